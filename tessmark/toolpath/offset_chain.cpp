#include "tessmark/toolpath/offset_chain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "platform/file_io.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "tessmark/geometry/intersections.h"
#include "tessmark/toolpath/corner_trails.h"
#include "tessmark/toolpath/offset_chain_gap_array.h"
#include "tessmark/toolpath/offset_chain_position_set.h"
#include "tessmark/toolpath/offset_chain_rounding.h"

namespace marvane::tessmark {

namespace {

constexpr double kCornerRadius = 1e-7;
constexpr double kRadiusNudge = 3.17e-12;
constexpr double kSmallestCornerOffset = 1e-4;
constexpr double kTurnBackDegrees = 0.1;
constexpr double kTangentNudge = 1e-5;
constexpr int kStatusEveryPairs = 20;
constexpr std::int16_t kMerged = -11;
constexpr std::int16_t kDropped = -12;
constexpr double kSinglePassTrailRadius = 7e-5;
constexpr double kTrailRadiusMargin = 1e-4;
constexpr double kDefaultTrailStepOver = 1.4286;

// Two-pass states of a taper offset.
constexpr int kFirstPassWithTool = 3;
constexpr int kTaperPassDue = 2;

int Sign(double x) {
  return x > 0 ? 1 : x < 0 ? -1 : 0;
}
double Round(double x, int places) {
  return platform::PBROUND(x, places);
}
double Rad(double degrees) {
  return platform::PBDEGTORAD(degrees);
}

struct OffsetElement {
  std::int16_t Kind = 0;
  std::int16_t Attribute = 0;
  // Line: start X, Y, Z, end X, Y, Z. Arc: centre X, Y, Z, signed radius, start and end angle.
  std::array<double, 7> V{};
};

double LineDirectionDegrees(double x1, double y1, double x2, double y2) {
  double a = Round(DirectionDegrees(x2 - x1, y2 - y1), 3);
  if (a >= 360) a -= 360;
  return a;
}

// The smaller angle between two directions in degrees.
double AngleApart(double a, double b) {
  double diff = std::fmod(std::fabs(a - b), 360.0);
  if (diff > 180) diff = 360 - diff;
  return diff;
}

// Start and end brought to anticlockwise form, start in 0..360, end above it (a zero sweep is a
// full circle), as the drawing keeps arcs.
void NormaliseAngles(double& start, double& end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  start = std::fmod(start, 360.0);
  end = std::fmod(end, 360.0);
  if (end < 0) end += 360;
  if (start < 0) start += 360;
  while (end < start) end += 360;
  if (RoundToSame(end, start, 3)) end += 360;
  while (RoundsToAtLeast(start, 360, 3) && RoundsToAtLeast(end, 360, 3)) {
    start -= 360;
    end -= 360;
  }
}

// Corners are told apart by the elements either side, which no insertion changes.
using CornerKeyValues = std::array<double, 2 * 10>;
CornerKeyValues CornerKey(const ChainElement& a, const ChainElement& b) {
  CornerKeyValues key{};
  key[0] = a.Kind;
  key[10] = b.Kind;
  for (std::size_t k = 1; k < 10; ++k) {
    key[k] = a.D[k - 1];
    key[10 + k] = b.D[k - 1];
  }
  return key;
}

enum class Outcome {
  kJoined,          // the pair is joined (or needs nothing)
  kUnjoined,        // the pair stays unjoined; the walk goes on
  kResumeBefore,    // a failure: the walk is taken up again once from the element before
  kRestartJoin,     // the joining pass starts again from its first pair
  kRestartOffset,   // a corner arc was inserted: the offset pass runs again
  kRestartCorners,  // a corner arc was inserted: the corners are prepared again
  kStop,            // the corner command stops, or the user cancelled
};

// The corner trail file's text while a taper pass writes it.
struct TrailOutput {
  bool Opened = false;
  std::string Text;
  double MinimumRadius = kSinglePassTrailRadius;
};

class OffsetRun {
 public:
  OffsetRun(ChainArray& chain, double& d, OffsetContext& context, TrailOutput& trails)
      : chain_(chain), d_(d), ctx_(context), trails_(trails) {}

  // False when the run stopped (a cancel, or the corner command's hard stop).
  bool Run();

 private:
  double Slot(int slot) const { return ctx_.Params[slot]; }
  bool FirstTaperPass() const { return ctx_.TaperPassState == kFirstPassWithTool; }
  bool Sharp() const { return Slot(OperationParams::kCorner) == CornerCode::kSharp; }
  bool Roll() const { return Slot(OperationParams::kCorner) == CornerCode::kRoll; }
  double Tol() const { return ctx_.IntersectionTolerance.Value(); }

  bool RunPasses();
  void LoadChain();
  void StoreChain();
  ChainElement& Elem(int i) { return loaded_ ? elems_[At(i)] : chain_[i]; }
  const ChainElement& Elem(int i) const { return loaded_ ? elems_[At(i)] : chain_[i]; }

  // Corners.
  bool CornerArcBetween(const ChainElement& a, const ChainElement& b, ChainElement& arc) const;
  void PrepareCorners();
  bool InsertCornerAfter(int p, int n);

  // Offset pass.
  bool OffsetPass();
  bool OffsetElementAt(int i, int& previous_line);
  bool MergesWithLine(int i, int previous_line, double theta) const;
  bool FinishOffsetPass();
  void Drop(int i, std::int16_t mark);

  // Local restarts: after a corner arc, the passes are taken up where they could first differ.
  bool Survives(int i) const;
  bool CanRestartLocally(bool prepare) const;
  bool PreparesCorners(bool prepare) const;
  bool CopiesFirstForPreparation() const;
  bool PreparationAddsArc() const;
  bool PlanLocalRestart(int& cut, int& keep);
  void OpenGap(int k);
  bool RestartLocally(int cut, int keep);
  void StartPassRecords();
  void Decided(int i);
  void Changed(int i, bool end_side);

  // Joining pass.
  void BuildLinks();
  void Unlink(int i);
  Outcome Join(int p, int n, bool closing);
  Outcome JoinLines(int p, int n, bool closing);
  Outcome JoinLineArc(int p, int n);
  Outcome JoinArcLine(int p, int n);
  Outcome JoinArcs(int p, int n, bool closing);
  Outcome Failure(int p, int n, bool closing, bool line_missed, int& warning);
  bool TurnedBack(int i) const;
  bool InsideOut(int i) const;
  Outcome JoinAndVerify(bool build_links, int from);
  bool StatusPoint();
  void Compact();
  void WriteTrails();
  TrailElement TrailSide(int i) const;
  void Highlight(const ChainElement& e) const;
  std::pair<double, double> OffsetStart(int i) const;
  std::pair<double, double> OffsetEnd(int i) const;
  int NextUnjoined(int from) const;
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }
  int Prev(int i) const {
    const int d = prev_[At(i)];
    return d == 0 ? 0 : i - d;
  }
  int Next(int i) const {
    const int d = next_[At(i)];
    return d == 0 ? 0 : i + d;
  }
  void SetPrev(int i, int p) { prev_[At(i)] = p == 0 ? 0 : i - p; }
  void SetNext(int i, int n) { next_[At(i)] = n == 0 ? 0 : n - i; }
  int LineBefore(int i) const {
    const int d = scan_line_before_[At(i)];
    return d == 0 ? 0 : i - d;
  }
  void SetLineBefore(int i, int line) { scan_line_before_[At(i)] = line == 0 ? 0 : i - line; }

  ChainArray& chain_;
  double& d_;
  OffsetContext& ctx_;
  TrailOutput& trails_;
  double base_ = 0;
  double roll_ = 0;
  int first_ = 1;
  bool closed_ = false;
  bool stopped_ = false;
  int counter_ = 1;
  int pairs_since_status_ = 0;
  int inserts_left_ = 0;

  // The chain's elements once a corner arc went in (LoadChain to StoreChain), and their count.
  OffsetGapArray<ChainElement> elems_;
  int count_ = 0;
  bool loaded_ = false;
  // The unoffset elements either side of each corner given an arc while joining.
  std::set<CornerKeyValues> tried_corners_;
  OffsetGapArray<OffsetElement> off_;
  // Links between surviving elements, held as distances: an insertion moves none of them but the
  // two around it.
  OffsetGapArray<int> prev_, next_;
  OffsetGapArray<char> joined_;       // joined with the element after it
  OffsetGapArray<char> failed_once_;  // a join with the element after it failed once
  OffsetGapArray<int> warning_of_;    // the warning kind of the last failed join
  OffsetPositionSet unjoined_;        // heads of pairs not yet joined (kept in the fast order only)
  OffsetPositionSet dirty_;           // elements changed since they were verified
  int closing_p_ = 0, closing_n_ = 0;
  int closing_warning_ = 0;
  int first_survivor_ = 0, last_survivor_ = 0;

  // What the current pass did, for taking up the next pass where it could first differ. A pass
  // is a deterministic walk from the first pair: until it reaches the first position the last
  // pass changed for good, it repeats the last pass exactly.
  struct Visit {
    int Position;
    long Event;  // the number of pairs walked this pass, this one included
  };
  struct Change {
    long Event;
    int Position;
    bool EndSide;
    bool Closing;
  };
  OffsetGapArray<OffsetElement> fresh_;  // each element as the offset pass left it
  // The line the offset pass carried into each position, as a distance back.
  OffsetGapArray<int> scan_line_before_;
  std::vector<Visit> visits_;    // each position's first pair this pass, in walk order
  std::vector<Change> changes_;  // joined ends, in walk order
  long event_ = 0;
  bool closing_now_ = false;
  int closing_saved_at_ = 0;  // the first element's start before the closing pair was joined
  OffsetElement closing_saved_;
  int first_decision_ = 0, last_decision_ = 0;  // positions of the chain changes; 0 none
  int max_touched_ = 0;
  int inserted_at_ = 0;
  long restart_event_ = 0;  // the walk event a local restart takes up from
};

bool OffsetRun::Run() {
  first_ = std::max(1, ctx_.FirstElementIndex);
  if (first_ > chain_.Count) return true;
  // A tapered wall without a tool diameter: the offset grows with the depth below the chain.
  if ((ctx_.TaperMode || ctx_.TaperPassState > 0) && Slot(OperationParams::kToolDiameter) == 0 &&
      ctx_.TaperAngle > 0) {
    const double z0 = chain_[first_].D[3];
    d_ = std::tan(Rad(ctx_.TaperAngle)) * std::fabs(z0 - Slot(OperationParams::kDepth)) * Sign(d_);
  }
  base_ = d_;
  roll_ = d_;
  if (Roll() && d_ != 0 && Sign(d_) != Sign(chain_.LastRollOffset)) {
    chain_.LastRollOffset = d_;
    chain_.CornerPreparationDone = false;
  }
  closed_ = ChainIsClosed(chain_);
  // Each inserted corner arc restarts the passes; a bound keeps a chain that keeps asking for
  // more from running on.
  inserts_left_ = chain_.Count + 100;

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

bool OffsetRun::CornerArcBetween(const ChainElement& a, const ChainElement& b,
                                 ChainElement& arc) const {
  double in = 0;
  double out = 0;
  if (a.Kind == ChainElementKind::kArc) {
    in = a.D[8] + 90 * Sign(a.D[6]);
    if (in > 360) in -= 360;
  } else {
    in = DirectionDegrees(a.D[4] - a.D[1], a.D[5] - a.D[2]);
  }
  double cx = 0, cy = 0, cz = 0;
  if (b.Kind == ChainElementKind::kArc) {
    out = b.D[7] + 90 * Sign(b.D[6]);
    std::tie(cx, cy) = ArcStartPoint(b);
    cz = b.D[5];
  } else {
    out = DirectionDegrees(b.D[4] - b.D[1], b.D[5] - b.D[2]);
    cx = b.D[1];
    cy = b.D[2];
    cz = b.D[3];
  }
  // fmod rather than repeated steps of 360: angles read from a file may be huge.
  double turn = std::fmod(out - in, 360.0);
  if (turn < 0) turn += 360;
  // Rounded to one place the turn is 0 or 360 only within a tenth of a degree of them, and
  // rounded to three it can reach 180 only from close by.
  if (turn < 0.1 || turn > 359.9) {
    const double turn1 = Round(turn, 1);
    if (turn1 == 0 || turn1 == 360) return false;
  }
  const double turn3 = std::fabs(turn - 180) < 0.002 ? Round(turn, 3) : turn;
  double rho = turn3 > 180 ? -kCornerRadius : kCornerRadius;
  if (turn3 == 180) {
    const bool a_arc = a.Kind == ChainElementKind::kArc;
    const bool b_arc = b.Kind == ChainElementKind::kArc;
    if (a_arc && b_arc) {
      rho = -kCornerRadius * Sign(roll_);
    } else if (a_arc || b_arc) {
      rho = -kCornerRadius * Sign(a_arc ? a.D[6] : b.D[6]);
    }
  }
  if (Sign(rho) == Sign(roll_)) return false;
  double start = in + 90 * Sign(roll_);
  double end = out + 90 * Sign(roll_);
  if (rho < 0 && start < end) end -= 360;
  if (rho > 0 && end < start) end += 360;
  for (int guard = 0; end - start > 360 && guard < 8; ++guard) end -= 360;
  for (int guard = 0; start - end > 360 && guard < 8; ++guard) start -= 360;
  for (int guard = 0; start >= 360 && end >= 360 && guard < 8; ++guard) {
    start -= 360;
    end -= 360;
  }
  arc = ChainElement{};
  arc.Kind = ChainElementKind::kArc;
  arc.Attribute = b.Attribute;
  arc.D = {0, cx, cy, cx, cy, cz, rho + kRadiusNudge, start, end};
  return true;
}

void OffsetRun::PrepareCorners() {
  bool copied = false;
  if (CopiesFirstForPreparation()) {
    chain_[chain_.Count + 1] = chain_[first_ + 1];
    ++chain_.Count;
    copied = true;
  }
  // One pass into a new run of elements: inserting each arc by moving the rest of the chain up
  // would take time growing with the square of the chain's length.
  int count = chain_.Count;
  std::vector<ChainElement> run;
  run.reserve(static_cast<std::size_t>(chain_.Count - first_) * 2);
  int j = first_ + 1;
  if (j <= chain_.Count) run.push_back(chain_[j++]);
  bool preparing = true;
  for (; j <= chain_.Count; ++j) {
    const ChainElement& b = chain_[j];
    while (preparing) {
      if (count > chain_.Capacity() || run.back().Kind < 0 || b.Kind < 0) {
        preparing = false;
        break;
      }
      ChainElement arc;
      if (!CornerArcBetween(run.back(), b, arc)) break;
      if (count >= chain_.Capacity()) {
        preparing = false;
        break;
      }
      run.push_back(arc);
      ++count;
    }
    run.push_back(b);
  }
  for (std::size_t k = 0; k < run.size(); ++k) chain_[first_ + 1 + static_cast<int>(k)] = run[k];
  chain_.Count = count;
  if (copied) --chain_.Count;
}

bool OffsetRun::InsertCornerAfter(int p, int n) {
  if (inserts_left_ <= 0 || count_ >= chain_.Capacity()) return false;
  ChainElement arc;
  if (!CornerArcBetween(Elem(p), Elem(n), arc)) return false;
  // A corner arc that did not cure the failing corner (it was dropped again, for instance when the
  // elements between p and n had vanished) would be followed by another and another, each costing
  // a whole new pass: a corner gets one arc, then the failure takes its other way out.
  if (!tried_corners_.insert(CornerKey(Elem(p), Elem(n))).second) return false;
  --inserts_left_;
  if (!loaded_) LoadChain();
  elems_.Insert(At(p + 1), arc);
  ++count_;
  inserted_at_ = p + 1;
  return true;
}

void OffsetRun::Drop(int i, std::int16_t mark) {
  Elem(i).Kind = mark;
  off_[static_cast<std::size_t>(i)].Kind = mark;
  Decided(i);
}

void OffsetRun::Decided(int i) {
  first_decision_ = first_decision_ == 0 ? i : std::min(first_decision_, i);
  last_decision_ = std::max(last_decision_, i);
  max_touched_ = std::max(max_touched_, i);
}

void OffsetRun::Changed(int i, bool end_side) {
  dirty_.Insert(i);
  max_touched_ = std::max(max_touched_, i);
  changes_.push_back({event_, i, end_side, closing_now_});
}

bool OffsetRun::OffsetPass() {
  StartPassRecords();
  const int count = count_;
  const std::size_t size = static_cast<std::size_t>(count) + 3;
  off_.Assign(size, OffsetElement{});
  scan_line_before_.Assign(size, 0);
  d_ = base_;
  int previous_line = 0;
  for (int i = first_; i <= count; ++i) {
    SetLineBefore(i, previous_line);
    if (!OffsetElementAt(i, previous_line)) return false;
  }
  fresh_ = off_;
  return FinishOffsetPass();
}

// A line runs on in the direction of the line before it: the two become one.
bool OffsetRun::MergesWithLine(int i, int previous_line, double theta) const {
  const ChainElement& e = Elem(i);
  const ChainElement& p = Elem(previous_line);
  const double theta_p = platform::PBANG(p.D[4] - p.D[1], p.D[5] - p.D[2]);
  const bool stop_move = e.Attribute == ChainAttribute::kStopTag && ctx_.StopBeforeMove == 2;
  return RoundsToZero(theta - theta_p, 4) && p.Attribute != ChainAttribute::kStopTag &&
         !stop_move && !FirstTaperPass();
}

// Offsets element i; previous_line is the line just before it that a line running on would
// merge with (0 none). False when the corner command had to stop.
bool OffsetRun::OffsetElementAt(int i, int& previous_line) {
  ChainElement& e = Elem(i);
  OffsetElement& o = off_[static_cast<std::size_t>(i)];
  o.Kind = e.Kind;
  o.Attribute = e.Attribute;
  if (e.Kind < 0) return true;
  if (e.Kind == ChainElementKind::kStart || i == first_) {
    for (int k = 1; k <= 6; ++k)
      o.V[static_cast<std::size_t>(k)] = e.D[static_cast<std::size_t>(k)];
    previous_line = 0;
    return true;
  }
  if (e.Kind == ChainElementKind::kMove) {
    o.Kind = ChainElementKind::kLine;
    o.Attribute = ChainAttribute::kFormerMove;
  }
  const bool arc = e.Kind == ChainElementKind::kArc;
  if (arc) {
    o.V = {0, e.D[3], e.D[4], e.D[5], e.D[6], e.D[7], e.D[8]};

  } else {
    for (int k = 1; k <= 6; ++k)
      o.V[static_cast<std::size_t>(k)] = e.D[static_cast<std::size_t>(k)];
  }
  if (e.Attribute == ChainAttribute::kOwnZ && ctx_.ChainZMode) {
    double a = Rad(arc ? e.D[5] : e.D[3]);
    if (Slot(OperationParams::kCompensation) == CompensationCode::kRight) a = -a;
    d_ = base_ + std::fabs(ctx_.LevelZ) * std::tan(a);
    const double b = ctx_.BallEntry;
    if (d_ > 0) {
      d_ -= std::fabs(b / 2 * std::tan(a) + (b - b * std::cos(a)));
    } else {
      d_ += std::fabs(b / 2 * std::tan(a) - (b - b * std::cos(a)));
    }
    if (b > 0 && Slot(OperationParams::kEdgeAllowance) > b) {
      d_ += Slot(OperationParams::kToolDiameter) - b;
    }
  }
  if (chain_.ChainOwnZ) {
    o.V[3] = ctx_.LevelZ;
    if (!arc) o.V[6] = ctx_.LevelZ;
  }
  bool as_line = !arc;
  if (arc) {
    previous_line = 0;
    const double r = o.V[4];
    if (ctx_.KeepVanishingArcs) {
      const double m = o.V[5] + (o.V[6] - o.V[5]) / 2;
      const double ball = Slot(OperationParams::kToolDiameter) / 2;
      const double k = (d_ - ball * Sign(d_)) / std::cos(Rad(m - o.V[5]));
      const double r2 = r - ball * Sign(d_);
      o.V[4] = r2;
      o.V[1] -= std::cos(Rad(m)) * k * Sign(r2);
      o.V[2] -= std::sin(Rad(m)) * k * Sign(r2);
      return true;
    }
    const double r2 = r - d_;
    if (Sign(r2) != Sign(r) || Round(r2, 6) == 0) {
      if (ctx_.CornerCommand && Round(r - d_, 5) == 0) {
        ctx_.AbortFlag = -1;
        return false;
      }
      // The trails would follow a contour that lost an arc: none for this call.
      ctx_.TaperMode = false;
      if (!ctx_.BothSides && ctx_.DrawCurrent) {
        CurrentElement shown;
        shown.Type = ElementType::kArc;
        shown.D = {0, e.D[3], e.D[4], e.D[5], std::fabs(r), e.D[7], e.D[8], 0, 0};
        if (r < 0) std::swap(shown.D[5], shown.D[6]);
        shown.Colour = e.Attribute;
        ctx_.DrawCurrent(shown, e.Attribute);
      }
      if (Sharp() && std::fabs(d_) > std::fabs(r)) {
        Drop(i, kDropped);
        return true;
      }
      const auto [sx, sy] = ArcStartPoint(e);
      const auto [ex, ey] = ArcEndPoint(e);
      const double z = o.V[3];
      e.Kind = ChainElementKind::kLine;
      e.D = {0, sx, sy, z, ex, ey, z, 0, 0};
      Decided(i);
      o.Kind = ChainElementKind::kLine;
      o.V = {0, sx, sy, z, ex, ey, z};
      as_line = true;
    } else {
      o.V[4] = r2;
      if (std::fabs(r) < Tol()) {
        const auto [sx, sy] = OffsetStart(i);
        const auto [ex, ey] = OffsetEnd(i);
        if (Distance(sx, sy, ex, ey) < 2 * ctx_.ChainingTolerance) Drop(i, kDropped);
      }
    }
  }
  if (!as_line) return true;
  const double theta = platform::PBANG(e.D[4] - e.D[1], e.D[5] - e.D[2]);
  if (previous_line > 0) {
    const ChainElement& p = Elem(previous_line);
    if (MergesWithLine(i, previous_line, theta)) {
      Decided(i);
      e.D[1] = p.D[1];
      e.D[2] = p.D[2];
      e.D[3] = p.D[3];
      o.V[1] = p.D[1];
      o.V[2] = p.D[2];
      if (!chain_.ChainOwnZ) o.V[3] = p.D[3];
      Drop(previous_line, kMerged);
    }
  }
  if (d_ != 0) {
    const double normal = theta + Rad(90.0 * Sign(d_));
    const double vx = std::fabs(d_) * std::cos(normal);
    const double vy = std::fabs(d_) * std::sin(normal);
    o.V[1] += vx;
    o.V[2] += vy;
    o.V[4] += vx;
    o.V[5] += vy;
  }
  previous_line = i;
  return true;
}

void OffsetRun::StartPassRecords() {
  visits_.clear();
  changes_.clear();
  event_ = 0;
  closing_now_ = false;
  closing_saved_at_ = 0;
  first_decision_ = last_decision_ = 0;
  max_touched_ = 0;
  inserted_at_ = 0;
}

bool OffsetRun::Survives(int i) const {
  const std::int16_t kind = off_[static_cast<std::size_t>(i)].Kind;
  return i > first_ && (kind == ChainElementKind::kLine || kind == ChainElementKind::kArc);
}

// The offset pass and the walk are taken up locally only where they are plain functions of the
// chain: modes that carry state along the whole chain (slopes, tapers) or prepare every corner
// again run the passes in full.
bool OffsetRun::CanRestartLocally(bool prepare) const {
  return ctx_.JoinOrder == OffsetJoinOrder::kResumeAtChange && !ctx_.ChainZMode &&
         !ctx_.TaperMode && ctx_.TaperPassState == 0 && inserted_at_ > 0 &&
         !(PreparesCorners(prepare) && PreparationAddsArc());
}

bool OffsetRun::PreparesCorners(bool prepare) const {
  return prepare && !chain_.CornerPreparationDone && Roll() &&
         std::fabs(d_) > kSmallestCornerOffset;
}

bool OffsetRun::CopiesFirstForPreparation() const {
  return closed_ && count_ <= chain_.Capacity() && first_ + 1 <= count_;
}

// Whether preparing the corners as they stand would add an arc. The preparation stops at the
// first dropped element, so after a first pass this mostly looks at a short stretch.
bool OffsetRun::PreparationAddsArc() const {
  const bool copied = CopiesFirstForPreparation();
  const int last = count_ + (copied ? 1 : 0);
  const auto element = [&](int j) -> const ChainElement& {
    return copied && j == last ? Elem(first_ + 1) : Elem(j);
  };
  if (first_ + 1 > last) return false;
  const ChainElement* before = &element(first_ + 1);
  for (int j = first_ + 2; j <= last; ++j) {
    const ChainElement& b = element(j);
    if (last > chain_.Capacity() || before->Kind < 0 || b.Kind < 0) return false;
    ChainElement arc;
    if (CornerArcBetween(*before, b, arc)) return last < chain_.Capacity();
    before = &b;
  }
  return false;
}

// The pass just ended by inserting a corner arc. Below the first position it changed for good
// (cut), a new pass would repeat it exactly until it walks the pair of the last element kept
// below the cut (keep). False when the walk cannot be taken up there; the arrays are then left
// for a full pass to rebuild.
bool OffsetRun::PlanLocalRestart(int& cut, int& keep) {
  const int k = inserted_at_;
  const int x = first_decision_ > 0 ? std::min(first_decision_, k) : k;
  int p = x - 1;
  while (p > first_ && !Survives(p)) --p;
  if (p <= first_) return false;
  const auto visit =
      std::lower_bound(visits_.begin(), visits_.end(), p,
                       [](const Visit& v, int position) { return v.Position < position; });
  if (visit == visits_.end() || visit->Position != p) return false;
  const long event = visit->Event;
  // After that moment the pass may have changed only the end of p, what lies at or above the
  // cut, and the start of the first element through the closing pair (kept aside).
  const auto later = std::lower_bound(changes_.begin(), changes_.end(), event,
                                      [](const Change& c, long e) { return c.Event < e; });
  for (auto c = later; c != changes_.end(); ++c) {
    if (c->Position >= x || (c->Position == p && c->EndSide)) continue;
    if (c->Closing && c->Position == closing_saved_at_) continue;
    return false;
  }
  OpenGap(k);
  // A line at the cut merging with the line below it would change the kept part.
  int j = x;
  while (j <= count_ && Elem(j).Kind < 0) ++j;
  const int line_before = LineBefore(x);
  if (j <= count_ && line_before > 0 &&
      (Elem(j).Kind == ChainElementKind::kLine || Elem(j).Kind == ChainElementKind::kMove)) {
    const ChainElement& e = Elem(j);
    const double theta = platform::PBANG(e.D[4] - e.D[1], e.D[5] - e.D[2]);
    if (MergesWithLine(j, line_before, theta)) return false;
  }
  cut = x;
  keep = p;
  restart_event_ = event;
  return true;
}

// Makes room in the pass's arrays for the element inserted at k.
void OffsetRun::OpenGap(int k) {
  const int count_before = static_cast<int>(off_.size()) - 3;
  // Links are distances: only the one across the gap grows.
  int below = k - 1;
  while (below > first_ && !Survives(below)) --below;
  const int above = below > first_ ? Next(below) : 0;
  // So are the lines the offset pass carried: only those carried across the gap grow, up to the
  // first element above it that the pass did not skip.
  const int line_at_gap = LineBefore(k);
  for (int j = k; j <= count_before; ++j) {
    const int line = LineBefore(j);
    if (line > 0 && line < k) ++scan_line_before_[At(j)];
    if (Elem(j + 1).Kind >= 0) break;
  }
  const std::size_t at = At(k);
  prev_.Insert(at, 0);
  next_.Insert(at, 0);
  joined_.Insert(at, 0);
  failed_once_.Insert(at, 0);
  warning_of_.Insert(at, 0);
  // The arc meets the line that the element after it met.
  scan_line_before_.Insert(at, line_at_gap == 0 ? 0 : k - line_at_gap);
  off_.Insert(at, OffsetElement{});
  fresh_.Insert(at, OffsetElement{});
  if (below > first_ && above > 0) {
    SetNext(below, above + 1);
    SetPrev(above + 1, below);
  }
  unjoined_.OpenAt(k);
  dirty_.OpenAt(k);
  for (int* position :
       {&first_survivor_, &last_survivor_, &max_touched_, &last_decision_, &closing_saved_at_}) {
    if (*position >= k) ++*position;
  }
}

namespace {
// The fields a join sets at the start and at the end of an offset element.
void CopyStart(OffsetElement& to, const OffsetElement& from) {
  if (to.Kind == ChainElementKind::kArc) {
    to.V[5] = from.V[5];
  } else {
    to.V[1] = from.V[1];
    to.V[2] = from.V[2];
    to.V[3] = from.V[3];
  }
}
void CopyEnd(OffsetElement& to, const OffsetElement& from) {
  if (to.Kind == ChainElementKind::kArc) {
    to.V[6] = from.V[6];
  } else {
    to.V[4] = from.V[4];
    to.V[5] = from.V[5];
    to.V[6] = from.V[6];
  }
}
}  // namespace

// The pass after a corner arc, taken up at the walk of keep's pair: the offset pass runs again
// from the cut until it carries the same state as before into unchanged elements, and what the
// last pass did at and above the cut is set back to the offset pass's result.
bool OffsetRun::RestartLocally(int cut, int keep) {
  const int changed_to = std::max(last_decision_, inserted_at_);
  const int touched_to = max_touched_;
  visits_.erase(
      std::lower_bound(visits_.begin(), visits_.end(), keep,
                       [](const Visit& v, int position) { return v.Position < position; }),
      visits_.end());
  changes_.erase(std::lower_bound(changes_.begin(), changes_.end(), restart_event_,
                                  [](const Change& c, long e) { return c.Event < e; }),
                 changes_.end());
  event_ = restart_event_ - 1;
  first_decision_ = last_decision_ = 0;
  max_touched_ = keep;
  inserted_at_ = 0;

  d_ = base_;
  int previous_line = LineBefore(cut);
  int i = cut;
  for (; i <= count_; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const int settled = std::max(changed_to, last_decision_);
    if (i > settled && LineBefore(i) == previous_line &&
        (previous_line == 0 || previous_line > settled)) {
      break;
    }
    SetLineBefore(i, previous_line);
    off_[at] = OffsetElement{};
    if (!OffsetElementAt(i, previous_line)) return false;
  }
  const int scanned_to = i - 1;
  for (int j = cut; j <= scanned_to; ++j) {
    fresh_[static_cast<std::size_t>(j)] = off_[static_cast<std::size_t>(j)];
  }

  const int reset_to = std::min(std::max({touched_to, changed_to, scanned_to}), count_);
  for (int j = cut; j <= reset_to; ++j) {
    const auto at = static_cast<std::size_t>(j);
    off_[at] = fresh_[at];
    prev_[at] = next_[at] = 0;
    joined_[at] = failed_once_[at] = 0;
    warning_of_[at] = 0;
    unjoined_.Erase(j);
    dirty_.Erase(j);
  }
  const auto kept = static_cast<std::size_t>(keep);
  CopyEnd(off_[kept], fresh_[kept]);
  joined_[kept] = failed_once_[kept] = 0;
  warning_of_[kept] = 0;
  if (closing_saved_at_ > 0 && closing_saved_at_ < cut) {
    CopyStart(off_[static_cast<std::size_t>(closing_saved_at_)], closing_saved_);
  }
  closing_saved_at_ = 0;
  closing_p_ = closing_n_ = 0;
  closing_warning_ = 0;

  // Links through the part set back.
  int last = keep;
  dirty_.Insert(keep);
  for (int j = cut; j <= reset_to; ++j) {
    if (!Survives(j)) continue;
    SetNext(last, j);
    SetPrev(j, last);
    unjoined_.Insert(last);
    dirty_.Insert(j);
    last = j;
  }
  int after = reset_to + 1;
  while (after <= count_ && !Survives(after)) ++after;
  if (after <= count_) {
    SetNext(last, after);
    SetPrev(after, last);
    unjoined_.Insert(last);
  } else {
    SetNext(last, 0);
    unjoined_.Erase(last);
    last_survivor_ = last;
  }

  if (!FinishOffsetPass()) return false;
  // The status count as a walk from the first pair would have it on reaching keep.
  const long total = pairs_since_status_ + (restart_event_ - 1);
  if (!ctx_.SweepRows && !chain_.ChainOwnZ) {
    pairs_since_status_ = static_cast<int>(total % kStatusEveryPairs);
    counter_ = 1 + static_cast<int>(total / kStatusEveryPairs);
  } else {
    pairs_since_status_ = static_cast<int>(total);
  }
  return true;
}

bool OffsetRun::FinishOffsetPass() {
  if (!ctx_.SweepRows && !chain_.ChainOwnZ) {
    counter_ = 1;
    if (!StatusPoint()) return false;
  }
  // A tool with a diameter is offset first; the taper offset with its trails follows.
  if (ctx_.TaperMode) {
    ctx_.TaperMode = false;
    ctx_.TaperPassState =
        Slot(OperationParams::kToolDiameter) != 0 ? kFirstPassWithTool : kTaperPassDue;
  }
  return true;
}

bool OffsetRun::StatusPoint() {
  if (ctx_.ShowPrompt)
    ctx_.ShowPrompt(std::string(kProcessingData) + " " + std::to_string(counter_));
  if (ctx_.ProcessEvents) ctx_.ProcessEvents();
  if (ctx_.AbortRequested && ctx_.AbortRequested()) {
    ctx_.StopCode = kStopCodeCancelled;
    stopped_ = true;
    return false;
  }
  return true;
}

std::pair<double, double> OffsetRun::OffsetStart(int i) const {
  const OffsetElement& o = off_[static_cast<std::size_t>(i)];
  if (o.Kind == ChainElementKind::kArc) {
    return {o.V[1] + std::fabs(o.V[4]) * std::cos(Rad(o.V[5])),
            o.V[2] + std::fabs(o.V[4]) * std::sin(Rad(o.V[5]))};
  }
  return {o.V[1], o.V[2]};
}

std::pair<double, double> OffsetRun::OffsetEnd(int i) const {
  const OffsetElement& o = off_[static_cast<std::size_t>(i)];
  if (o.Kind == ChainElementKind::kArc) {
    return {o.V[1] + std::fabs(o.V[4]) * std::cos(Rad(o.V[6])),
            o.V[2] + std::fabs(o.V[4]) * std::sin(Rad(o.V[6]))};
  }
  return {o.V[4], o.V[5]};
}

void OffsetRun::BuildLinks() {
  const std::size_t size = static_cast<std::size_t>(count_) + 3;
  prev_.Assign(size, 0);
  next_.Assign(size, 0);
  joined_.Assign(size, 0);
  failed_once_.Assign(size, 0);
  warning_of_.Assign(size, 0);
  unjoined_.Reset(static_cast<int>(size));
  dirty_.Reset(static_cast<int>(size));
  closing_p_ = closing_n_ = 0;
  closing_warning_ = 0;
  int last = 0;
  first_survivor_ = 0;
  for (int i = first_ + 1; i <= count_; ++i) {
    const std::int16_t kind = off_[static_cast<std::size_t>(i)].Kind;
    if (kind != ChainElementKind::kLine && kind != ChainElementKind::kArc) continue;
    if (last > 0) {
      SetNext(last, i);
      unjoined_.Insert(last);
    } else {
      first_survivor_ = i;
    }
    SetPrev(i, last);
    dirty_.Insert(i);
    last = i;
  }
  last_survivor_ = last;
}

void OffsetRun::Unlink(int i) {
  const int p = Prev(i);
  const int n = Next(i);
  unjoined_.Erase(i);
  dirty_.Erase(i);
  max_touched_ = std::max(max_touched_, i);
  if (p > 0) {
    // p was joined, or failed, with i: never with n, which comes later.
    SetNext(p, n);
    joined_[At(p)] = failed_once_[At(p)] = 0;
    if (n > 0) {
      unjoined_.Insert(p);
    } else {
      unjoined_.Erase(p);
    }
  } else {
    first_survivor_ = n;
  }
  if (n > 0) {
    SetPrev(n, p);
  } else {
    last_survivor_ = p;
  }
  prev_[At(i)] = next_[At(i)] = 0;
}

bool OffsetRun::TurnedBack(int i) const {
  const ChainElement& e = Elem(i);
  const OffsetElement& o = off_[static_cast<std::size_t>(i)];
  // A line whose offset shrank to a point has no direction left to compare: it vanished.
  if (Distance(o.V[1], o.V[2], o.V[4], o.V[5]) < Tol() &&
      Distance(e.D[1], e.D[2], e.D[4], e.D[5]) >= Tol()) {
    return true;
  }
  // The directions are compared at three places; rounding moves each by half a unit at most,
  // so only a difference near the limit needs them rounded.
  const double apart = AngleApart(DirectionDegrees(e.D[4] - e.D[1], e.D[5] - e.D[2]),
                                  DirectionDegrees(o.V[4] - o.V[1], o.V[5] - o.V[2]));
  if (apart > kTurnBackDegrees + 0.002) return true;
  if (apart < kTurnBackDegrees - 0.002) return false;
  const double a = LineDirectionDegrees(e.D[1], e.D[2], e.D[4], e.D[5]);
  const double b = LineDirectionDegrees(o.V[1], o.V[2], o.V[4], o.V[5]);
  // Directions either side of 0 degrees are near, not 360 degrees apart.
  return AngleApart(a, b) > kTurnBackDegrees;
}

bool OffsetRun::InsideOut(int i) const {
  const ChainElement& e = Elem(i);
  const OffsetElement& o = off_[static_cast<std::size_t>(i)];
  double s1 = e.D[7], e1 = e.D[8];
  if (e.D[6] < 0) std::swap(s1, e1);
  NormaliseAngles(s1, e1);
  double s2 = o.V[5], e2 = o.V[6];
  if (o.V[4] < 0) std::swap(s2, e2);
  NormaliseAngles(s2, e2);
  double sweep2 = e2 - s2;
  if (sweep2 > 360) sweep2 -= 360;
  const double sweep1 = e1 - s1;
  return std::fabs(sweep1 - sweep2) > 180 || RoundsToZero(sweep2 * std::fabs(o.V[4]), 2);
}

Outcome OffsetRun::JoinLines(int p, int n, bool closing) {
  OffsetElement& a = off_[static_cast<std::size_t>(p)];
  OffsetElement& b = off_[static_cast<std::size_t>(n)];
  const LineForm la = MakeLineForm(a.V[1], a.V[2], a.V[4], a.V[5]);
  const LineForm lb = MakeLineForm(b.V[1], b.V[2], b.V[4], b.V[5]);
  const IntersectionPoint joint = IntersectLines(la, lb, ctx_.IntersectionTolerance);
  double jx = a.V[4], jy = a.V[5];
  if (!joint.Found()) {
    if (closing) return Outcome::kJoined;
  } else {
    jx = joint.X;
    jy = joint.Y;
  }
  double length = Distance(a.V[1], a.V[2], a.V[4], a.V[5]);
  if (length == 0) length = 1e-6;
  const double z = a.V[3] + (a.V[6] - a.V[3]) * Distance(a.V[1], a.V[2], jx, jy) / length;
  a.V[4] = jx;
  a.V[5] = jy;
  a.V[6] = z;
  b.V[1] = jx;
  b.V[2] = jy;
  b.V[3] = z;
  Changed(p, true);
  Changed(n, false);
  if (TurnedBack(p)) {
    if (ctx_.CornerCommand) {
      ctx_.AbortFlag = -1;
      return Outcome::kStop;
    }
    Drop(p, kMerged);
    Unlink(p);
    return Outcome::kRestartJoin;
  }
  return Outcome::kJoined;
}

namespace {
// Of the two solutions, the one nearer to (x, y); nothing found when the first failed.
IntersectionPoint Nearer(const IntersectionPoint& a, const IntersectionPoint& b, double x,
                         double y) {
  if (!a.Found()) return b.Found() ? b : a;
  if (!b.Found()) return a;
  return Distance(b.X, b.Y, x, y) < Distance(a.X, a.Y, x, y) ? b : a;
}
}  // namespace

Outcome OffsetRun::JoinLineArc(int p, int n) {
  OffsetElement& a = off_[static_cast<std::size_t>(p)];
  OffsetElement& b = off_[static_cast<std::size_t>(n)];
  const LineForm line = MakeLineForm(a.V[1], a.V[2], a.V[4], a.V[5]);
  const Circle circle{b.V[1], b.V[2], std::fabs(b.V[4])};
  const IntersectionPoint joint =
      Nearer(IntersectLineCircle(line, circle, 1, ctx_.IntersectionTolerance),
             IntersectLineCircle(line, circle, -1, ctx_.IntersectionTolerance), a.V[4], a.V[5]);
  if (!joint.Found()) return Outcome::kUnjoined;
  a.V[4] = joint.X;
  a.V[5] = joint.Y;
  double angle = DirectionDegrees(joint.X - b.V[1], joint.Y - b.V[2]);
  if (b.V[6] > 360) angle += 360;
  b.V[5] = angle;
  Changed(p, true);
  Changed(n, false);
  if (RoundsToZero((b.V[6] - b.V[5]) * std::fabs(b.V[4]), 2)) {
    if (ctx_.CornerCommand) {
      ctx_.AbortFlag = -1;
      return Outcome::kStop;
    }
    Drop(n, kDropped);
    Unlink(n);
  }
  return Outcome::kJoined;
}

Outcome OffsetRun::JoinArcLine(int p, int n) {
  OffsetElement& a = off_[static_cast<std::size_t>(p)];
  OffsetElement& b = off_[static_cast<std::size_t>(n)];
  const LineForm line = MakeLineForm(b.V[1], b.V[2], b.V[4], b.V[5]);
  const Circle circle{a.V[1], a.V[2], std::fabs(a.V[4])};
  const IntersectionPoint joint =
      Nearer(IntersectLineCircle(line, circle, 1, ctx_.IntersectionTolerance),
             IntersectLineCircle(line, circle, -1, ctx_.IntersectionTolerance), b.V[1], b.V[2]);
  if (!joint.Found()) return Outcome::kUnjoined;
  b.V[1] = joint.X;
  b.V[2] = joint.Y;
  b.V[3] = a.V[3];
  double angle = DirectionDegrees(joint.X - a.V[1], joint.Y - a.V[2]);
  if (a.V[6] > 360) angle += 360;
  a.V[6] = angle;
  Changed(p, true);
  Changed(n, false);
  return Outcome::kJoined;
}

Outcome OffsetRun::JoinArcs(int p, int n, bool closing) {
  OffsetElement& a = off_[static_cast<std::size_t>(p)];
  OffsetElement& b = off_[static_cast<std::size_t>(n)];
  const double apart = Distance(a.V[1], a.V[2], b.V[1], b.V[2]);
  if (apart < Tol()) {
    const bool merge = !closing && ctx_.FirstElementIndex == 0 && !FirstTaperPass() &&
                       a.Attribute != ChainAttribute::kStopTag &&
                       b.Attribute != ChainAttribute::kStopTag;
    if (!merge) return Outcome::kJoined;
    a.V[6] = b.V[6];
    Elem(p).D[1] = Elem(n).D[1];
    Elem(p).D[2] = Elem(n).D[2];
    Elem(p).D[8] = Elem(n).D[8];
    a.Attribute = b.Attribute;
    Elem(p).Attribute = Elem(n).Attribute;
    Changed(p, true);
    Decided(p);
    Drop(n, kDropped);
    Unlink(n);
    return Outcome::kRestartJoin;
  }
  Circle first{a.V[1], a.V[2], std::fabs(a.V[4])};
  Circle second{b.V[1], b.V[2], std::fabs(b.V[4])};
  const auto solve = [&]() {
    const double ex = a.V[1] + first.R * std::cos(Rad(a.V[6]));
    const double ey = a.V[2] + first.R * std::sin(Rad(a.V[6]));
    return Nearer(IntersectCircles(first, second, apart, 1, ctx_.IntersectionTolerance),
                  IntersectCircles(first, second, apart, -1, ctx_.IntersectionTolerance), ex, ey);
  };
  IntersectionPoint joint = solve();
  if (joint.State == ConstructionErrorCode::kTangencyImpossible) {
    // Circles that nearly touch: the smaller radius is nudged out, then in.
    double& smaller = first.R <= second.R ? first.R : second.R;
    smaller += kTangentNudge;
    joint = solve();
    if (!joint.Found()) {
      smaller -= 2 * kTangentNudge;
      joint = solve();
    }
  }
  if (!joint.Found()) return Outcome::kUnjoined;
  double angle = DirectionDegrees(joint.X - a.V[1], joint.Y - a.V[2]);
  if (a.V[5] > angle && a.V[4] > 0) angle += 360;
  a.V[6] = angle;
  b.V[5] = DirectionDegrees(joint.X - b.V[1], joint.Y - b.V[2]);
  Changed(p, true);
  Changed(n, false);
  return Outcome::kJoined;
}

Outcome OffsetRun::Failure(int p, int n, bool closing, bool line_missed, int& warning) {
  const bool p_arc = off_[static_cast<std::size_t>(p)].Kind == ChainElementKind::kArc;
  const bool n_arc = off_[static_cast<std::size_t>(n)].Kind == ChainElementKind::kArc;
  if (!line_missed) {
    // Two circles without a crossing.
    warning = 2;
    if (!closing && InsertCornerAfter(p, n)) return Outcome::kRestartCorners;
    if (ctx_.CornerCommand) {
      ctx_.AbortFlag = -1;
      return Outcome::kStop;
    }
    Drop(n, kDropped);
    Unlink(n);
    return Outcome::kRestartJoin;
  }
  warning = 1;
  if (closing) return Outcome::kUnjoined;
  if (InsertCornerAfter(p, n)) return Outcome::kRestartOffset;
  if (ctx_.ChainZMode) {
    if (ctx_.CornerCommand) {
      ctx_.AbortFlag = -1;
      return Outcome::kStop;
    }
    if (p_arc) {
      Drop(p, kDropped);
      Unlink(p);
    }
    if (n_arc) {
      Drop(n, kDropped);
      Unlink(n);
    }
    return Outcome::kRestartJoin;
  }
  const bool drop_p = p_arc &&
                      off_[static_cast<std::size_t>(n)].Attribute != ChainAttribute::kOwnZ &&
                      !chain_.ChainOwnZ;
  const bool drop_n = n_arc && off_[static_cast<std::size_t>(n)].Attribute != ChainAttribute::kOwnZ;
  if ((drop_p || drop_n) && ctx_.CornerCommand) {
    ctx_.AbortFlag = -1;
    return Outcome::kStop;
  }
  if (drop_p) {
    Drop(p, kDropped);
    Unlink(p);
  }
  if (drop_n) {
    Drop(n, kDropped);
    Unlink(n);
  }
  return Outcome::kResumeBefore;
}

Outcome OffsetRun::Join(int p, int n, bool closing) {
  const bool p_arc = off_[static_cast<std::size_t>(p)].Kind == ChainElementKind::kArc;
  const bool n_arc = off_[static_cast<std::size_t>(n)].Kind == ChainElementKind::kArc;
  Outcome outcome;
  if (!p_arc && !n_arc) {
    outcome = JoinLines(p, n, closing);
  } else if (!p_arc) {
    outcome = JoinLineArc(p, n);
  } else if (!n_arc) {
    outcome = JoinArcLine(p, n);
  } else {
    outcome = JoinArcs(p, n, closing);
  }
  if (outcome != Outcome::kUnjoined) return outcome;
  int warning = 0;
  outcome = Failure(p, n, closing, !(p_arc && n_arc), warning);
  if (closing) {
    closing_warning_ = warning;
  } else {
    warning_of_[static_cast<std::size_t>(p)] = warning;
  }
  return outcome;
}

int OffsetRun::NextUnjoined(int from) const {
  if (ctx_.JoinOrder == OffsetJoinOrder::kResumeAtChange) {
    return unjoined_.NextFrom(from);
  }
  // The plain walk: every surviving element in turn, skipping pairs joined already.
  for (int i = std::max(from, 1); i <= count_; ++i) {
    const std::int16_t kind = off_[static_cast<std::size_t>(i)].Kind;
    if (i <= first_ || (kind != ChainElementKind::kLine && kind != ChainElementKind::kArc)) {
      continue;
    }
    if (Next(i) > 0 && !joined_[At(i)]) return i;
  }
  return 0;
}

Outcome OffsetRun::JoinAndVerify(bool build_links, int from) {
  if (build_links) BuildLinks();
  while (true) {
    const int p = NextUnjoined(from);
    if (p > 0) {
      const int n = Next(p);
      const int before = Prev(p);
      const bool failed_before = failed_once_[At(p)] != 0;
      ++event_;
      if (visits_.empty() || p > visits_.back().Position) visits_.push_back({p, event_});
      // A walked pair may leave marks on p (a failed join) that a local restart must clear.
      max_touched_ = std::max(max_touched_, p);
      if (++pairs_since_status_ >= kStatusEveryPairs && !ctx_.SweepRows && !chain_.ChainOwnZ) {
        pairs_since_status_ = 0;
        ++counter_;
        if (!StatusPoint()) return Outcome::kStop;
      }
      const Outcome outcome = Join(p, n, false);
      switch (outcome) {
        case Outcome::kJoined:
          // A join that dropped n leaves p a new neighbour to join later.
          if (Next(p) == n) {
            joined_[At(p)] = 1;
            unjoined_.Erase(p);
          }
          from = p + 1;
          break;
        case Outcome::kUnjoined:
          from = p + 1;
          break;
        case Outcome::kResumeBefore:
          if (failed_before) {
            from = p + 1;
          } else {
            // Once n is dropped, p has not failed with its new neighbour.
            if (Next(p) == n) failed_once_[At(p)] = 1;
            from = before > 0 ? before : p;
          }
          break;
        case Outcome::kRestartJoin:
          from = first_ + 1;
          break;
        default:
          return outcome;
      }
      continue;
    }
    // The closing pair, once every other pair was walked.
    if (closed_ && first_survivor_ > 0 && last_survivor_ != first_survivor_ &&
        !(closing_p_ == last_survivor_ && closing_n_ == first_survivor_)) {
      ctx_.OpenChain = 0;
      const int last = last_survivor_;
      const int first = first_survivor_;
      if (closing_saved_at_ == 0) {
        closing_saved_at_ = first;
        closing_saved_ = off_[static_cast<std::size_t>(first)];
      }
      closing_now_ = true;
      const Outcome outcome = Join(last, first, true);
      closing_now_ = false;
      if (outcome == Outcome::kJoined) {
        closing_p_ = last;
        closing_n_ = first;
        closing_warning_ = 0;
      } else if (outcome == Outcome::kRestartJoin) {
        from = first_ + 1;
        continue;
      } else if (outcome != Outcome::kUnjoined) {
        return outcome;
      } else {
        // Not joinable as it stands: not tried again until something changes.
        closing_p_ = last;
        closing_n_ = first;
      }
    }
    // Verification: lines that turned back and arcs turned inside out are removed.
    bool marked = false;
    std::vector<int> to_check;
    if (ctx_.JoinOrder == OffsetJoinOrder::kResumeAtChange) {
      // Only what changed since it was last verified can fail now.
      for (int i = dirty_.NextFrom(0); i > 0; i = dirty_.NextFrom(i + 1)) {
        to_check.push_back(i);
        dirty_.Erase(i);
      }
    } else {
      for (int i = first_survivor_; i > 0; i = Next(i)) {
        to_check.push_back(i);
      }
      dirty_.Reset(dirty_.Size());
    }
    for (const int i : to_check) {
      const std::int16_t kind = off_[static_cast<std::size_t>(i)].Kind;
      bool bad = false;
      if (kind == ChainElementKind::kLine) {
        bad = TurnedBack(i);
      } else if (kind == ChainElementKind::kArc) {
        bad = InsideOut(i);
      }
      if (!bad) continue;
      if (ctx_.CornerCommand) {
        ctx_.AbortFlag = -1;
        return Outcome::kStop;
      }
      Drop(i, kind == ChainElementKind::kLine ? kMerged : kDropped);
      Unlink(i);
      marked = true;
    }
    if (!marked) {
      if (ctx_.TaperPassState == kTaperPassDue && !trails_.Opened) {
        trails_.Opened = true;
        trails_.Text = "0\r\n";
        ctx_.TaperPassState = 0;
        WriteTrails();
      }
      break;
    }
    from = first_ + 1;
  }
  // A pair left unjoined is reported to the acceptance question.
  for (int i = first_survivor_; i > 0; i = Next(i)) {
    if (Next(i) > 0 && !joined_[At(i)]) {
      const int warning = warning_of_[static_cast<std::size_t>(i)];
      if (ctx_.OffsetWarning == 0 || warning == 1) ctx_.OffsetWarning = warning == 0 ? 2 : warning;
    }
  }
  if (closed_ && first_survivor_ > 0 && last_survivor_ != first_survivor_ &&
      closing_warning_ != 0) {
    if (ctx_.OffsetWarning == 0 || closing_warning_ == 1) ctx_.OffsetWarning = closing_warning_;
  }
  return Outcome::kJoined;
}

TrailElement OffsetRun::TrailSide(int i) const {
  const ChainElement& e = Elem(i);
  if (e.Kind == ChainElementKind::kArc)
    return {true, e.D[3], e.D[4], e.D[1], e.D[2], e.D[6], e.D[5]};
  return {false, e.D[1], e.D[2], e.D[4], e.D[5], 0, e.D[3]};
}

// One entry for each joined corner in the order of the joins, the closing corner last.
void OffsetRun::WriteTrails() {
  TrailSettings settings;
  settings.Distance = d_;
  settings.Depth = Slot(OperationParams::kDepth);
  settings.MinimumAngle = ctx_.TrailMinimumAngle;
  settings.MinimumRadius = trails_.MinimumRadius;
  const double step_over = ctx_.TrailStepOver == 0 ? kDefaultTrailStepOver : ctx_.TrailStepOver;
  settings.Step = step_over * ctx_.StepoverFactor;
  settings.FollowCorner = ctx_.TrailFollowCorner;
  settings.Tolerance = ctx_.IntersectionTolerance;
  if (ctx_.DrawTrailPoint) {
    settings.DrawPoint = [this](const TrailPoint& point) {
      ctx_.DrawTrailPoint(point.X, point.Y, point.Z);
    };
  }
  const auto corner = [&](int p, int n) {
    const OffsetElement& o = off_[static_cast<std::size_t>(p)];
    const auto [jx, jy] = OffsetEnd(p);
    const double jz = o.Kind == ChainElementKind::kArc ? o.V[3] : o.V[6];
    trails_.Text += TrailEntryText(CornerTrail(TrailSide(p), TrailSide(n), jx, jy, jz, settings));
  };
  for (int p = first_survivor_; p > 0; p = Next(p)) {
    const int n = Next(p);
    if (n > 0 && joined_[At(p)]) corner(p, n);
  }
  if (closed_ && first_survivor_ > 0 && last_survivor_ != first_survivor_ &&
      closing_p_ == last_survivor_ && closing_n_ == first_survivor_ && closing_warning_ == 0) {
    corner(last_survivor_, first_survivor_);
  }
}

void OffsetRun::Highlight(const ChainElement& e) const {
  if (!ctx_.HighlightCurrent) return;
  CurrentElement shown;
  const double depth = Slot(OperationParams::kDepth);
  if (e.Kind == ChainElementKind::kArc) {
    shown.Type = ElementType::kArc;
    shown.D = {0, e.D[3], e.D[4], depth, std::fabs(e.D[6]), e.D[7], e.D[8], 0, 0};
    if (e.D[6] < 0) std::swap(shown.D[5], shown.D[6]);
  } else {
    shown.Type = ElementType::kLine;
    shown.D = {0, e.D[1], e.D[2], depth, e.D[4], e.D[5], depth, 0, 0};
  }
  ctx_.HighlightCurrent(shown);
}

void OffsetRun::Compact() {
  int kept = first_;
  for (int i = first_ + 1; i <= chain_.Count; ++i) {
    const OffsetElement& o = off_[static_cast<std::size_t>(i)];
    if (o.Kind != ChainElementKind::kLine && o.Kind != ChainElementKind::kArc) continue;
    ChainElement e;
    e.Kind = o.Kind;
    e.Attribute = o.Attribute;
    if (o.Kind == ChainElementKind::kArc) {
      double end = o.V[6];
      if (o.V[4] > 0 && end - o.V[5] > 360) end -= 360;
      e.D = {0, 0, 0, o.V[1], o.V[2], o.V[3], o.V[4], o.V[5], end};
      const auto [x, y] = ArcEndPoint(e);
      e.D[1] = x;
      e.D[2] = y;
    } else {
      e.D = {0, o.V[1], o.V[2], o.V[3], o.V[4], o.V[5], o.V[6], 0, 0};
    }
    chain_[++kept] = e;
    if (ctx_.FirstElementIndex > 0) Highlight(e);
  }
  if (ctx_.ShowPrompt) ctx_.ShowPrompt("");
  const bool empty = kept == first_;
  chain_.Count = empty && ctx_.FirstElementIndex == 0 ? 0 : kept;
  chain_.CornerPreparationDone = true;
  if (!empty) {
    ChainElement& start = chain_[first_];
    const ChainElement& e = chain_[first_ + 1];
    if (e.Kind == ChainElementKind::kArc) {
      const auto [x, y] = ArcStartPoint(e);
      start.D[1] = start.D[4] = x;
      start.D[2] = start.D[5] = y;
    } else {
      start.D[1] = start.D[4] = e.D[1];
      start.D[2] = start.D[5] = e.D[2];
      start.D[3] = start.D[6] = e.D[3];
    }
  }
}

}  // namespace

bool ChainIsClosed(const ChainArray& chain) {
  return Round(chain.ChainStartX - chain.ChainEndX, 3) == 0 &&
         Round(chain.ChainStartY - chain.ChainEndY, 3) == 0;
}

void MarkChainEnds(ChainArray& chain) {
  if (chain.Count < 1) return;
  chain.ChainStartX = chain[1].D[1];
  chain.ChainStartY = chain[1].D[2];
  const ChainElement& last = chain[chain.Count];
  if (last.Kind == ChainElementKind::kArc) {
    chain.ChainEndX = last.D[1];
    chain.ChainEndY = last.D[2];
  } else {
    chain.ChainEndX = last.D[4];
    chain.ChainEndY = last.D[5];
  }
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
