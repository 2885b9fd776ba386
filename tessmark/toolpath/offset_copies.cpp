#include "tessmark/toolpath/offset_copies.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chain_file.h"

namespace marvane::tessmark {
namespace {

// Copy-pen drawing while the copies are added, and the fillet's both-sides state, both ended at
// every exit.
class CopyPenScope {
 public:
  CopyPenScope(const OffsetCopiesHooks& hooks, OffsetContext& context, bool fillet)
      : hooks_(hooks), context_(context) {
    // A fillet offsets to both sides: the arcs that vanish on the way are not drawn.
    context_.BothSides = fillet;
  }
  ~CopyPenScope() {
    context_.BothSides = false;
    if (hooks_.SetCopyPen) hooks_.SetCopyPen(false);
  }
  CopyPenScope(const CopyPenScope&) = delete;
  CopyPenScope& operator=(const CopyPenScope&) = delete;
  void On() const {
    if (hooks_.SetCopyPen) hooks_.SetCopyPen(true);
  }

 private:
  const OffsetCopiesHooks& hooks_;
  OffsetContext& context_;
};

// One offset; false when it failed: the corner command stopped, or nothing was left.
bool OffsetOnce(ChainArray& chain, double distance, OffsetContext& context) {
  double d = OffsetDistanceFor(distance);
  context.AbortFlag = 0;
  OffsetChain(chain, d, context);
  if (context.AbortFlag != 0) return false;
  return chain.Count >= 2;
}

// Copies the chain element into the current element as a drawing element. Own-Z lines carry
// their end Z as the attribute and start at the Z remembered in own_z; arcs take it.
void SetUpCurrent(CurrentElement& current, const ChainElement& e, double& own_z) {
  current.Type = e.Kind == ChainElementKind::kArc    ? ElementType::kArc
                 : e.Kind == ChainElementKind::kLine ? ElementType::kLine
                                                     : ElementType::kPoint;
  current.Colour = e.Attribute;
  current.Group = 0;
  current.Attribute = 0.0;
  auto& d = current.D;
  if (e.Kind == ChainElementKind::kArc) {
    double r = e.D[6];
    double start = e.D[7];
    double end = e.D[8];
    if (r < 0) {
      r = -r;
      std::swap(start, end);
    }
    d[1] = e.D[3];
    d[2] = e.D[4];
    d[3] = e.D[5];
    d[4] = r;
    d[5] = start;
    d[6] = end;
    if (e.Attribute == ChainAttribute::kOwnZ) {
      current.Attribute = d[3];
      d[3] = own_z;
    }
  } else {
    for (int i = 1; i <= 6; ++i) d[static_cast<std::size_t>(i)] = e.D[static_cast<std::size_t>(i)];
    if (e.Kind == ChainElementKind::kLine && e.Attribute == ChainAttribute::kOwnZ) {
      current.Attribute = d[6];
      d[6] = d[3];
      own_z = d[3];
    }
  }
}

// The first and last points of the chain's lines and arcs; false when it has none.
struct ChainEnds {
  std::pair<double, double> first;
  std::pair<double, double> last;
};
bool EndsOf(const ChainArray& chain, ChainEnds& ends) {
  bool found = false;
  for (int i = 2; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    if (e.Kind != ChainElementKind::kLine && e.Kind != ChainElementKind::kArc) continue;
    if (!found) ends.first = ChainElementStart(e);
    ends.last = ChainElementEnd(e);
    found = true;
  }
  return found;
}

// Two points the offsets' round trip brings back to the same place: the ends of the offset
// lines are worked out afresh at each step, so they come back within rounding, far inside the
// thousandth the chains are joined at.
bool SamePlace(std::pair<double, double> a, std::pair<double, double> b) {
  const double scale = std::max({1.0, std::fabs(a.first), std::fabs(a.second)});
  return std::fabs(a.first - b.first) <= 1e-6 * scale &&
         std::fabs(a.second - b.second) <= 1e-6 * scale;
}

// Whether a fillet's rounded copy can stand in for the open chain it was made from: it starts
// and ends where the chain does. A spike narrower than twice the radius at an open end is lost
// on the round trip, and what comes back then starts or ends elsewhere.
bool KeepsOpenEnds(const ChainEnds& before, const ChainArray& rounded) {
  ChainEnds after;
  return EndsOf(rounded, after) && SamePlace(before.first, after.first) &&
         SamePlace(before.last, after.last);
}

}  // namespace

OffsetCopiesResult OffsetGeometry(DrawingDatabase& db, const OffsetCopiesRequest& request,
                                  OffsetContext& context, const OffsetCopiesHooks& hooks) {
  OffsetCopiesResult result;
  CopyPenScope pen(hooks, context, request.Fillet);
  int copies = request.Copies <= 0 ? 1 : request.Copies;

  const std::filesystem::path file = ChainTempFilePath(request.TempFolder, request.ChainNumber);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    result.ChainMissing = true;
    return result;
  }

  ChainArray chain;
  chain.CurrentChainFile = file.filename().string();
  ChainReadOptions read;
  read.TempFolder = request.TempFolder;
  read.ForOffset = true;
  read.AbortRequested = context.AbortRequested;
  read.ProcessEvents = context.ProcessEvents;
  ReadChain(chain, read);
  if (chain.StopCode == kStopCodeCancelled) {
    chain.StopCode = 0;
    result.Stopped = true;
    return result;
  }
  // The copies stay where the chain is drawn, not at a machining level.
  chain.ChainOwnZ = false;
  if (chain.Count < 2) {
    result.Stopped = true;
    return result;
  }

  context.Params[OperationParams::kCorner] =
      request.RollCorners ? CornerCode::kRoll : CornerCode::kSharp;
  context.CornerCommand = request.CommandState == kCornerCommandState;
  const double d = request.Step;
  // The ends of an open chain, as read; a closed chain has none to keep.
  const bool open = !ChainIsClosed(chain);
  const ChainEnds picked{{chain.ChainStartX, chain.ChainStartY},
                         {chain.ChainEndX, chain.ChainEndY}};

  while (copies > 0) {
    pen.On();
    if (!OffsetOnce(chain, d, context)) {
      result.Stopped = true;
      return result;
    }
    if (request.Fillet) {
      if (!OffsetOnce(chain, -2 * d, context)) {
        result.Stopped = true;
        return result;
      }
      copies = 1;
      pen.On();
      if (!OffsetOnce(chain, d, context) || (open && !KeepsOpenEnds(picked, chain))) {
        result.Stopped = true;
        return result;
      }
      // The rounded copy exists: only now may the picked chain go.
      if (hooks.SetCommand) hooks.SetCommand(CommandCode::kDeleteChain);
      if (hooks.ReleasePickedChain) hooks.ReleasePickedChain(request.ChainNumber);
      if (hooks.SetCommand) hooks.SetCommand(0);
      result.Released = true;
    }

    double own_z = chain[1].D[3];
    for (int i = 2; i <= chain.Count; ++i) {
      const ChainElement& e = chain[i];
      if (e.Kind == ChainElementKind::kStart || e.Kind < 0) continue;
      SetUpCurrent(db.Current, e, own_z);
      if (db.Current.Type == ElementType::kArc) db.NormaliseArc();
      if (!db.NextElementIndex()) {
        result.Stopped = true;
        return result;
      }
      if (!db.SaveElem(db.Store.Count)) continue;
      if (db.Hooks.DrawElement) db.Hooks.DrawElement(db.Current, db.Current.Colour);
      db.CountElement();
      ++result.ElementsAdded;
    }
    --copies;
  }
  return result;
}

}  // namespace marvane::tessmark
