// Nearest-end chaining of edges and the closing of nearly closed loops.

#include "hollowmill/kernel/edge_chaining.h"

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/chain_end_match.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/curve_lists.h"
#include "hollowmill/kernel/edge_joins.h"
#include "hollowmill/kernel/loop_area_bound.h"
#include "hollowmill/kernel/neighbour_meetings.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

// Builds chains from loose edges, joins the gaps in them and closes loops whose ends nearly meet.
// Chaining is greedy: each pass measures the remaining edges against both chain ends and moves the
// nearest one's list node across, without copying the edge. Curves can enter as a list, be wrapped
// in edges and go through chaining and gap joining in turn. For loops, the gaps-joined flag is
// shared by both gap passes, so whichever runs first makes the other do nothing.
bool EdgesChainNearest(List<Edge>& edges, double gap, List<Edge>& out) {
  if (edges.empty()) return true;
  const double tol = std::max(gap, Tolerances().Coincidence());
  ListNode<Edge>* first = edges.first();
  edges.Unlink(first);
  out.Link(out.last(), first);
  Point2D chain_start;
  Point2D chain_end;
  EdgeStartPoint(first->data, chain_start);
  EdgeEndPoint(first->data, chain_end);
  while (!edges.empty()) {
    ListNode<Edge>* best = nullptr;
    ChainEndMatch best_match;
    Point2D best_start;
    Point2D best_end;
    for (ListNode<Edge>* node = edges.first(); node != nullptr; node = node->next) {
      Point2D s;
      Point2D t;
      // An edge whose ends cannot be evaluated is passed over; if only such edges remain, no best
      // is found and the chaining fails.
      if (!EdgeStartPoint(node->data, s) || !EdgeEndPoint(node->data, t)) continue;
      const ChainEndMatch match = ChainEndNearest(chain_start, chain_end, s, t);
      // The strict comparison keeps the earlier edge in the list when two are equally near.
      if (best == nullptr || match.distance < best_match.distance) {
        best = node;
        best_match = match;
        best_start = s;
        best_end = t;
      }
    }
    if (best == nullptr || best_match.distance > tol) return false;
    edges.Unlink(best);
    Edge* edge = best->data;
    // The chain's new end is taken from the points read before any turning. With the chain ending
    // at (10, 0), an edge from (15, 0) to (10, 0) matches by its end, is reversed, and its old
    // start (15, 0) becomes the chain end.
    switch (best_match.code) {
      case kChainEndItemStart:
        out.Link(out.last(), best);
        chain_end = best_end;
        break;
      case kChainEndItemEnd:
        edge->direction = -edge->direction;
        out.Link(out.last(), best);
        chain_end = best_start;
        break;
      case kChainStartItemStart:
        edge->direction = -edge->direction;
        out.Link(nullptr, best);
        chain_start = best_end;
        break;
      default:
        out.Link(nullptr, best);
        chain_start = best_start;
        break;
    }
  }
  return true;
}

bool EdgesFromCurvesChained(List<Curve>& curves, double gap, List<Edge>& out) {
  CurvesExplode(curves);
  OwnedEdges edges;
  ListFreeWith(std::move(curves), [&](Curve* curve) {
    if (Edge* edge = EdgeNew(nullptr, CurvePtr(curve), 1)) {
      // The edge already owns the curve here, so freeing the edge releases both when the list
      // cannot take it.
      if (ListAppend(edges, edge) == nullptr) EdgeFree(edge);
    }
  });
  // The chain grows at its head as well as its tail, so it is built in a list of its own; edges
  // put at the head would otherwise land before whatever `out` already holds.
  List<Edge> chain;
  // A chain that stops early is still joined and handed over, and the edges left behind are freed
  // with their list.
  EdgesChainNearest(edges, gap, chain);
  EdgesJoinGaps(chain, gap);
  ListSplice(out, chain);
  return true;
}

double LoopJoinEdges(Loop* loop, double gap) {
  if (loop == nullptr || (loop->flags & kLoopGapsJoined) != 0) return 0.0;
  const double largest = EdgesJoinGaps(loop->edges, gap);
  loop->flags |= kLoopGapsJoined;
  return largest;
}

namespace {

// EdgesCloseGaps for a loop whose area is bounded: the bound is widened by what the pass moves,
// rather than lost. Out of line, as few loops carry one.
[[gnu::noinline]] void CloseGapsWideningBound(Loop& loop, double gap) {
  // Must be made before the pass, which reports edges to it as they leave and move; the bound is
  // widened only once the pass is done.
  AreaBoundEdits edits(loop);
  EdgesCloseGaps(loop.edges, gap, edits.Active() ? &edits : nullptr);
  edits.Widen(loop);
}

}  // namespace

void LoopCloseGaps(Loop* loop, double gap) {
  if (loop == nullptr || (loop->flags & kLoopGapsJoined) != 0) return;
  // A circle in two halves has no gap and no short edge: nothing would move.
  if (loop->edges.count() != 2 || !LoopIsCircleInHalves(*loop)) {
    if ((loop->flags & kLoopAreaBounded) != 0) {
      CloseGapsWideningBound(*loop, gap);
    } else {
      EdgesCloseGaps(loop->edges, gap);
    }
  }
  // Set even when the circle test skipped the pass, so later calls return at once.
  loop->flags |= kLoopGapsJoined;
}

double LoopsJoinEdges(const List<Loop>& loops, double gap) {
  double largest = 0.0;
  for (Loop* loop : loops) largest = std::max(largest, LoopJoinEdges(loop, gap));
  return largest;
}

bool EdgesCloseAtIntersection(Edge* a, Edge* b, Point2D loopStart, Point2D loopEnd,
                              double distance) {
  if (a == nullptr || b == nullptr || !a->curve || !b->curve) return false;
  OwnedCurveIntersections meetings;
  // Whole curves are solved, so a meeting may lie beyond an edge's present range and lengthen the
  // edge rather than cut it.
  CurvesIntersectByKind(*a->curve, *b->curve, meetings);
  const double a_end = EdgeEndParam(a).t;
  const double b_start = EdgeStartParam(b).t;
  const CurveIntersection* best = nullptr;
  double best_score = 0.0;
  for (const CurveIntersection* meeting : meetings) {
    // Nearness is in parameters, not lengths. With a ending at 1 and b starting at 0, a meeting at
    // 0.95 and 0.1 scores 0.15 and beats one at 0.5 and 0.02, which scores 0.52.
    const double score = std::abs(a_end - meeting->first.t) + std::abs(b_start - meeting->second.t);
    if (best == nullptr || score < best_score) {
      best = meeting;
      best_score = score;
    }
  }
  if (best != nullptr && PointDistance(best->point, loopStart) <= distance &&
      PointDistance(best->point, loopEnd) <= distance) {
    EdgeSetRange(a, nullptr, &best->first);
    EdgeSetRange(b, &best->second, nullptr);
  }
  return !meetings.empty();
}

bool LoopTryClose(Loop* loop, double distance) {
  if (loop == nullptr || loop->closed) return true;
  Point2D start;
  Point2D end;
  // Ends that cannot be evaluated answer true and leave the closed mark as it was.
  if (!LoopStartPoint(loop, start) || !LoopEndPoint(loop, end)) return true;
  if (PointDistance(start, end) > distance) {
    loop->closed = false;
    return false;
  }
  loop->closed =
      EdgesCloseAtIntersection(LoopLastEdge(loop), LoopFirstEdge(loop), start, end, distance);
  return loop->closed;
}

}  // namespace marvane::hollowmill
