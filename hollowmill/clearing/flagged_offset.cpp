#include "hollowmill/clearing/flagged_offset.h"

#include <cmath>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {
namespace {

// A straight line from the loop's end to the point, unless it already ends there.
bool BridgeTo(Loop* loop, Point2D to) {
  Point2D end;
  if (!LoopEndPoint(loop, end)) return false;
  if (PointsCoincide(end, to)) return true;
  return LoopAddCurve(loop, CurveNewLine(end, to), 1, kCornerNone, true) != nullptr;
}

}  // namespace

bool OffsetRunsJoinIntoLoops(const List<Loop>& pieces, List<Loop>& out) {
  Loop* current = nullptr;
  for (const Loop* piece : pieces) {
    if (piece->edges.empty()) continue;
    LoopPtr copy(LoopCopy(piece));
    if (!copy) return false;
    Point2D start;
    if (current != nullptr && LoopStartPoint(copy.get(), start) && BridgeTo(current, start)) {
      LoopJoin(current, copy.get());
      continue;
    }
    copy->flags &= ~kEdgeSideMask;
    current = copy.get();
    if (ListAppend(out, copy.release()) == nullptr) {
      LoopFree(current);
      return false;
    }
  }
  if (current == nullptr) return true;
  Point2D start;
  if (!LoopStartPoint(current, start) || !BridgeTo(current, start)) return false;
  LoopUpdateClosed(current);
  return true;
}

bool LoopOffsetFlagged(const Loop& loop, double distance, List<Loop>& out) {
  List<Loop> runs = LoopSplitBySide(&loop);
  List<Loop> moved;
  bool ok = true;
  for (ListNode<Loop>* node = runs.first(); ok && node != nullptr; node = node->next) {
    const std::int32_t side = node->data->flags & kEdgeSideMask;
    if (side == kEdgeSide1) ok = LoopOffset(*node->data, -distance, nullptr, moved);
    if (side == kEdgeSide2) ok = LoopOffset(*node->data, distance, nullptr, moved);
  }
  ListFreeWith(std::move(runs), LoopFree);
  const std::int32_t before = out.count();
  ok = ok && OffsetRunsJoinIntoLoops(moved, out);
  ListFreeWith(std::move(moved), LoopFree);
  ListNode<Loop>* node = out.first();
  for (std::int32_t i = 0; i < before && node != nullptr; ++i) node = node->next;
  Loop* source = loop.source != nullptr ? loop.source : const_cast<Loop*>(&loop);
  for (; node != nullptr; node = node->next) {
    LoopJoinEdges(node->data, 100.0 * Tolerances().Coincidence());
    node->data->source = source;
    node->data->flags |= loop.flags;
  }
  return ok;
}

bool RegionOffsetFlagged(Region& region, double distance, List<Region>& out) {
  List<Loop> loops;
  for (const Loop* loop : region.loops) {
    if (!LoopOffsetFlagged(*loop, distance, loops)) {
      ListFreeWith(std::move(loops), LoopFree);
      return false;
    }
  }
  const std::int32_t before = out.count();
  const bool ok = OffsetLoopsToRegions(loops, true, out);
  ListNode<Region>* node = out.first();
  for (std::int32_t i = 0; i < before && node != nullptr; ++i) node = node->next;
  for (; node != nullptr; node = node->next) node->data->source = &region;
  return ok;
}

}  // namespace marvane::hollowmill
