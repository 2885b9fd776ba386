#include "tessmark/toolpath/offset_chain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/file_io.h"
#include "tessmark/toolpath/offset_chain_run.h"

namespace marvane::tessmark {
namespace offset_run {
namespace {

// Below this a line is a point: drawings written with few decimals leave lines whose two ends
// round to the same point, and such a line has no direction for its offset or its corners.
constexpr double kPointLineLength = 1e-9;

// Takes the lines of no length (in X, Y and Z) after the first element out of the chain.
void DropPointLines(ChainArray& chain, int first) {
  int kept = first;
  for (int i = first + 1; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    const bool point = e.Kind == ChainElementKind::kLine &&
                       std::hypot(e.D[4] - e.D[1], e.D[5] - e.D[2]) <= kPointLineLength &&
                       std::fabs(e.D[6] - e.D[3]) <= kPointLineLength;
    if (point) continue;
    if (++kept != i) chain[kept] = e;
  }
  chain.Count = kept;
}

}  // namespace

bool OffsetRun::Run() {
  first_ = std::max(1, ctx_.FirstElementIndex);
  if (first_ > chain_.Count) return true;
  DropPointLines(chain_, first_);
  // A tapered wall without a tool diameter: the offset grows with the depth below the chain.
  if ((ctx_.TaperMode || ctx_.TaperPassState > 0) && Slot(OperationParams::kToolDiameter) == 0 &&
      ctx_.TaperAngle > 0) {
    const double z0 = LineOf(chain_[first_]).z1;
    d_ = std::tan(Rad(ctx_.TaperAngle)) * std::fabs(z0 - Slot(OperationParams::kDepth)) * Sign(d_);
  }
  base_ = d_;
  roll_ = d_;
  if ((Roll() || Sharp()) && d_ != 0 && Sign(d_) != Sign(chain_.LastRollOffset)) {
    chain_.LastRollOffset = d_;
    chain_.CornerPreparationDone = false;
  }
  closed_ = ChainIsClosed(chain_);
  // Each inserted corner arc restarts the passes; a bound keeps a chain that keeps asking for
  // more from running on.
  corners_.inserts_left = chain_.Count + 100;

  // Successive sweep rows of a closed chain run in opposite directions.
  if (closed_ && ctx_.SweepRows) {
    ctx_.OpenChain = 0;
    ++ctx_.SweepRowCounter;
    const double s4 = Sign(Slot(OperationParams::kToolDiameter));
    if (s4 != 0) {
      ctx_.LeadRadius = std::fabs(ctx_.LeadRadius) * s4;
      ctx_.ExitRadius = std::fabs(ctx_.ExitRadius) * s4;
    }
    if (ctx_.SweepRowCounter % 2 == 0) {
      ctx_.LeadRadius = -ctx_.LeadRadius;
      ctx_.ExitRadius = -ctx_.ExitRadius;
      d_ = -d_;
      roll_ = -roll_;
      base_ = -base_;
      ReverseChain(chain_);
    }
  }

  if (PreparesCorners(true)) LeaveOutHairsAway(chain_, first_, closed_, roll_, Tol());
  count_ = chain_.Count;
  const bool completed = RunPasses();
  StoreChain();
  if (!completed) return false;
  Compact();
  return true;
}

// The passes over the chain until one ends without inserting a corner arc. False when the run
// stopped.
bool OffsetRun::RunPasses() {
  bool prepare = true;
  bool local = false;
  int cut = 0, keep = 0;
  while (true) {
    Outcome outcome;
    if (local) {
      if (!RestartLocally(cut, keep)) return false;
      outcome = JoinAndVerify(false, keep);
    } else {
      // The corners are prepared in the chain itself; a corner arc inserted later moves the passes
      // to a copy with free room.
      StoreChain();
      if (PreparesCorners(prepare)) PrepareCorners();
      count_ = chain_.Count;
      if (!OffsetPass()) return false;
      outcome = JoinAndVerify(true, first_ + 1);
    }
    if (outcome == Outcome::kStop) return false;
    if (outcome == Outcome::kRestartCorners || outcome == Outcome::kRestartOffset) {
      prepare = outcome == Outcome::kRestartCorners;
      local = CanRestartLocally(prepare) && PlanLocalRestart(cut, keep);
      // A preparation that adds nothing leaves only its copy of the first element after the
      // chain's end.
      if (local && PreparesCorners(prepare) && CopiesFirstForPreparation()) {
        chain_[count_ + 1] = Elem(first_ + 1);
      }
      continue;
    }
    return true;
  }
}

void OffsetRun::LoadChain() {
  elems_.Assign(static_cast<std::size_t>(chain_.Count) + 1, ChainElement{});
  for (int i = 0; i <= chain_.Count; ++i) elems_[At(i)] = chain_[i];
  count_ = chain_.Count;
  loaded_ = true;
}

// Writes the copy back; the places after the chain's end are left as they are, as inserting
// into the chain itself would leave them.
void OffsetRun::StoreChain() {
  if (!loaded_) return;
  for (int i = 0; i <= count_; ++i) chain_[i] = elems_[At(i)];
  chain_.Count = count_;
  loaded_ = false;
}

bool OffsetRun::StatusPoint() {
  if (ctx_.ShowPrompt)
    ctx_.ShowPrompt(std::string(kProcessingData) + " " + std::to_string(counter_));
  if (ctx_.ProcessEvents) ctx_.ProcessEvents();
  if (ctx_.AbortRequested && ctx_.AbortRequested()) {
    ctx_.StopCode = kStopCodeCancelled;
    return false;
  }
  return true;
}

}  // namespace offset_run

namespace {
// After a first pass with the tool, arcs up to the tool's radius are its own rounding: no trail.
constexpr double kTrailRadiusMargin = 1e-4;
}  // namespace

using offset_run::kFirstPassWithTool;
using offset_run::kTaperPassDue;
using offset_run::OffsetRun;
using offset_run::Round;
using offset_run::TrailOutput;

bool ChainIsClosed(const ChainArray& chain) {
  return Round(chain.ChainStartX - chain.ChainEndX, 3) == 0 &&
         Round(chain.ChainStartY - chain.ChainEndY, 3) == 0;
}

bool LeaveOutHairsAway(ChainArray& chain, int first, double d, double tolerance) {
  return offset_run::LeaveOutHairsAway(chain, std::max(1, first), ChainIsClosed(chain), d,
                                       tolerance);
}

void MarkChainEnds(ChainArray& chain) {
  if (chain.Count < 1) return;
  const ChainElement& first = chain[1];
  const ConstLineView start = LineOf(first);
  chain.ChainStartX = start.x1;
  chain.ChainStartY = start.y1;
  const ChainElement& last = chain[chain.Count];
  if (last.Kind == ChainElementKind::kArc) {
    // An arc keeps its end point in D1, D2.
    chain.ChainEndX = last.D[1];
    chain.ChainEndY = last.D[2];
  } else {
    const ConstLineView line = LineOf(last);
    chain.ChainEndX = line.x2;
    chain.ChainEndY = line.y2;
  }
}

double OffsetDistanceFor(double wanted) {
  return std::fabs(wanted) < kZeroOffsetNudge ? wanted + kZeroOffsetNudge : wanted;
}

void OffsetChain(ChainArray& chain, double& d, OffsetContext& context) {
  context.AbortFlag = 0;
  context.OffsetWarning = 0;
  context.TrailFileError.clear();
  const double kept_diameter = context.Params[OperationParams::kToolDiameter];
  TrailOutput trails;
  bool completed = OffsetRun(chain, d, context, trails).Run();
  const bool second_pass = completed && context.TaperPassState == kFirstPassWithTool;
  if (second_pass) {
    // The taper pass over the chain the tool's offset produced.
    context.TaperPassState = kTaperPassDue;
    trails.MinimumRadius = kept_diameter / 2 + kTrailRadiusMargin;
    context.Params[OperationParams::kToolDiameter] = 0;
    completed = OffsetRun(chain, d, context, trails).Run();
  }
  bool written = false;
  if (trails.Opened) {
    if (const platform::FileError error = platform::ReplaceFile(context.TrailFile, trails.Text)) {
      context.TrailFileError = *error;
    } else {
      written = true;
    }
  }
  // The tool diameter set aside for the taper pass is the caller's again, also after a stop.
  if (second_pass) context.Params[OperationParams::kToolDiameter] = kept_diameter;
  // The writer reads the trails exactly when the flag is left set.
  context.TaperMode = written && context.StopCode != kStopCodeCancelled;
  if (completed) context.TaperPassState = 0;
}

}  // namespace marvane::tessmark
