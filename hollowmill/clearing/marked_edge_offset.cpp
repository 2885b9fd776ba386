/*
 * Copies each loop of a region, settles the side bits on its edges and cuts the copy into runs of
 * edges alike in those bits. Runs marked side 2 alone are replaced by their offset plus connectors
 * back to where they began and ended; other runs pass through unmoved. The pieces of all the loops
 * gather in one list, which is joined end to end and nested into regions only after the last loop,
 * so the connectors must meet the unmoved runs' ends.
 */
#include "hollowmill/clearing/marked_edge_offset.h"

#include <cmath>
#include <vector>

#include "hollowmill/clearing/edge_corner_type.h"
#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_end_joining.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/loop_nesting.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Two edges without any bit share none, so they count as different here.
bool ShareBits(const Edge* a, const Edge* b) {
  return (a->flags & b->flags) != 0;
}

// A side-2 stretch meeting a side-1 stretch at a concave corner cannot be moved past it: both
// edges there stay.
void KeepConcaveMeetings(Loop& outer) {
  // Turning an edge to side 1 can set it against a side-2 neighbour already passed, so the scan
  // starts again after each change. It ends because each change leaves fewer edges whose flags are
  // not exactly side 1.
  bool changed = true;
  while (changed) {
    changed = false;
    for (ListNode<Edge>* node = outer.edges.first(); node != nullptr && !changed;
         node = node->next) {
      ListNode<Edge>* next =
          node->next != nullptr ? node->next : (outer.closed ? outer.edges.first() : nullptr);
      if (next == nullptr || next == node || ShareBits(node->data, next->data)) continue;
      if (EdgeCornerType(*node->data, *next->data) != kCornerConcave) continue;
      node->data->flags = kEdgeSide1;
      next->data->flags = kEdgeSide1;
      changed = true;
    }
  }
}

// One side-1 edge is enough to hold the whole island. The mask then leaves its side-2 edges with
// no bit, so CutIntoRuns makes each a run of its own, and such runs are not moved.
void SettleIsland(Loop& island) {
  bool anySide1 = false;
  bool anySide2 = false;
  for (const Edge* edge : island.edges) {
    anySide1 = anySide1 || (edge->flags & kEdgeSide1) != 0;
    anySide2 = anySide2 || (edge->flags & kEdgeSide2) != 0;
  }
  const std::int32_t keep = anySide1 || !anySide2 ? kEdgeSide1 : kEdgeSide2;
  for (Edge* edge : island.edges) edge->flags &= keep;
}

// Cuts the loop's edges into runs of edges that share a bit with the run's first edge.
bool CutIntoRuns(Loop& loop, List<Loop>& runs) {
  LoopEdited(&loop);
  while (!loop.edges.empty()) {
    OwnedEdges run;
    const Edge* first = ListFirstData(loop.edges);
    const std::int32_t flags = first->flags;
    while (!loop.edges.empty() && (ListFirstData(loop.edges)->flags & flags) != 0) {
      ListNode<Edge>* node = loop.edges.first();
      loop.edges.Unlink(node);
      run.Link(run.last(), node);
    }
    if (run.empty()) {  // an edge without any bit forms a run of its own
      ListNode<Edge>* node = loop.edges.first();
      loop.edges.Unlink(node);
      run.Link(run.last(), node);
    }
    Loop* made = LoopNew(nullptr, std::move(run));
    if (made == nullptr) return false;
    // The run's loop takes its edges' bits, but its gaps were never joined.
    made->flags = flags & ~kLoopGapsJoined;
    ListAppend(runs, made);
  }
  return true;
}

// Side 2 replaces whatever side bits the new edge came with, as on the moved edges it extends.
// With capMode the bulge of 1 makes a half circle whose diameter is the gap.
void AddConnector(Loop& loop, Point2D from, Point2D to, bool capMode, bool atBack) {
  CurvePtr curve = capMode ? CurveNewArcBulge(from, to, 1.0) : CurveNewLine(from, to);
  if (curve == nullptr) return;
  if (Edge* edge = LoopAddCurve(&loop, std::move(curve), 1, kCornerNone, atBack)) {
    edge->flags = (edge->flags & ~kEdgeSideMask) | kEdgeSide2;
  }
}

// The moved stretch, joined back to where the run began and ended.
bool MoveRun(Loop& run, double distance, bool capMode, List<Loop>& pieces) {
  Point2D start;
  Point2D end;
  const bool hasEnds = LoopStartPoint(&run, start) && LoopEndPoint(&run, end);
  OffsetSpec sharp;
  sharp.mode = 1;
  List<Loop> moved;
  if (!LoopOffset(run, distance, &sharp, moved)) return false;
  for (Loop* loop : moved) LoopSetEdgeSide2(loop);
  const KernelTolerances& tol = Tolerances();
  // A run that ends where it began needs no connectors. Otherwise a run from (0,0) to (10,0) at
  // distance 2 moves to y = -2, and gains (0,0) to (0,-2) in front and (10,-2) to (10,0) behind,
  // keeping one direction throughout.
  if (hasEnds && !moved.empty() &&
      !(tol.SameCoordinate(start.x, end.x) && tol.SameCoordinate(start.y, end.y))) {
    Point2D movedStart;
    Point2D movedEnd;
    if (LoopStartPoint(ListFirstData(moved), movedStart)) {
      AddConnector(*ListFirstData(moved), start, movedStart, capMode, false);
    }
    if (LoopEndPoint(ListLastData(moved), movedEnd)) {
      AddConnector(*ListLastData(moved), movedEnd, end, capMode, true);
    }
  }
  ListSplice(pieces, moved);
  return true;
}

}  // namespace

bool RegionOffsetMarkedEdges(const Region& region, double distance, bool capMode,
                             List<Region>& out) {
  if (std::abs(distance) <= Tolerances().Coincidence()) {
    Region* copy = RegionCopy(&region);
    if (copy == nullptr) return false;
    ListAppend(out, copy);
    return true;
  }
  OwnedLoops pieces;
  bool ok = true;
  bool outer = true;
  for (const Loop* source : region.loops) {
    LoopPtr loop(LoopCopy(source));
    if (loop == nullptr) {
      ok = false;
      break;
    }
    // KeepConcaveMeetings reads this to decide whether the last edge meets the first.
    loop->closed = source->closed;
    if (outer) {
      KeepConcaveMeetings(*loop);
    } else {
      SettleIsland(*loop);
    }
    outer = false;
    List<Loop> runs;
    ok = CutIntoRuns(*loop, runs);
    for (ListNode<Loop>* node = runs.first(); node != nullptr && ok; node = node->next) {
      Loop* run = node->data;
      if ((run->flags & kEdgeSide2) == 0 || (run->flags & kEdgeSide1) != 0) continue;
      ok = MoveRun(*run, distance, capMode, pieces);
      LoopFree(run);
      // The emptied node keeps the loop below from handing the freed run to the pieces.
      node->data = nullptr;
    }
    // Runs left after a failure go over too, so the pieces own them.
    for (Loop* run : runs) {
      if (run != nullptr) ListAppend(pieces, run);
    }
    ListClear(runs);
    if (!ok) break;
  }
  OwnedLoops joined;
  // This is reached after a failure as well, so `out` may gain regions even when the answer is
  // false.
  LoopsJoinEndToEnd(pieces, joined);
  for (Loop* loop : joined) LoopUpdateClosed(loop);
  LoopsNest(joined, out);
  return ok;
}

}  // namespace marvane::hollowmill
