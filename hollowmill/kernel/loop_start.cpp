/*
 * Moves the start of a closed loop to a chosen place and cuts edges in two. The calls that take a
 * point or an edge's middle work out a position and leave the rest to LoopSetStartAt, which cuts
 * the edge if the position is inside it, then turns the edge list and after it the crossing list.
 * In a cut the existing edge record stays as the later part, so pointers to it now name the
 * stretch after the cut.
 */
#include <limits>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Cuts the edge of the node at an interior parameter: a copy ending there goes in before the node
// and the edge itself now starts there. Null (loop unchanged) when memory runs out.
Edge* SplitBefore(Loop& loop, ListNode<Edge>* node, const CurveParam& at) {
  Edge* edge = node->data;
  Edge* before = EdgeCopy(edge);
  if (before == nullptr) return nullptr;
  if (ListInsertBefore(loop.edges, node, before) == nullptr) {
    EdgeFree(before);
    return nullptr;
  }
  before->owner = &loop;
  LoopEdited(&loop);
  // The ranges change only once the copy is in the list, so a failure above leaves the edge whole.
  // Cutting a forward edge from 0 to 10 at 4 leaves the copy 0 to 4 and the edge 4 to 10.
  EdgeSetRange(edge, &at, nullptr);
  EdgeSetRange(before, nullptr, &at);
  return before;
}

// Along the edge's running direction, a comes before b.
bool RunsBefore(const Edge& edge, double a, double b) {
  // On an edge running backwards from 10 to 0, parameter 8 comes before 5.
  return edge.direction >= 0 ? a < b : a > b;
}

// Turns the crossing list to begin with its first vertex on the earliest edge that carries one.
void RotateCrossingsToEdgeOrder(Loop& loop) {
  if (loop.crossings.empty()) return;
  // The list is turned, not sorted, so the vertices keep their order round the loop. With edges
  // now C, D, A, B and vertices on B, C, D, the search stops at C and the list becomes C, D, B.
  for (const Edge* edge : loop.edges) {
    for (ListNode<CrossingVertex>* node = loop.crossings.first(); node != nullptr;
         node = node->next) {
      if (node->data->edge == edge) {
        ListRotateTo(loop.crossings, node);
        return;
      }
    }
  }
}

}  // namespace

bool LoopSetStartAt(Loop* loop, const LoopPosition* position) {
  if (position == nullptr) return true;
  if (loop == nullptr || loop->edges.empty() || !loop->closed) return false;
  Edge* edge = position->edge;
  if (edge == nullptr) return true;
  ListNode<Edge>* node = ListFind(loop->edges, edge);
  if (node == nullptr) return false;
  const double t = position->param.t;
  ListNode<Edge>* new_first = nullptr;
  // The end of an edge is the start of the next, so no cut is needed; the end of the last edge is
  // where the loop starts already.
  if (Tolerances().SameParam(t, EdgeEndParam(edge).t)) {
    if (node->next == nullptr) return true;
    new_first = node->next;
  } else if (Tolerances().SameParam(t, EdgeStartParam(edge).t)) {
    new_first = node;
  } else {
    Edge* before = SplitBefore(*loop, node, position->param);
    if (before == nullptr) return false;
    // The cut is a smooth interior point, not a link.
    if (before->cornerKind == kCornerLinkPoint) before->cornerKind = kCornerTangent;
    // The vertices ahead of the cut now lie on the copy. With a forward edge cut at 5, one at 2
    // moves over and one at 7 stays; their parameters stand, as both parts keep the curve's
    // parameters.
    for (CrossingVertex* vertex : loop->crossings) {
      if (vertex->edge == edge && RunsBefore(*edge, vertex->param.t, t)) vertex->edge = before;
    }
    new_first = node;
  }
  LoopEdited(loop);
  // The edges must turn first, because the crossings are then matched to the new edge order.
  const bool rotated = ListRotateTo(loop->edges, new_first) != nullptr;
  RotateCrossingsToEdgeOrder(*loop);
  return rotated;
}

bool LoopSetStartNear(Loop* loop, Point2D point, bool endsToo, Point2D* nearest) {
  if (loop == nullptr || loop->edges.empty()) return false;
  LoopPosition position;
  Point2D found;
  if (!LoopNearestPoint(loop, point, endsToo, &position, &found)) return false;
  // Handed out before the start is moved, so the caller has it even if that fails, as on an open
  // loop.
  if (nearest != nullptr) *nearest = found;
  return LoopSetStartAt(loop, &position);
}

bool LoopSetStartMid(Loop* loop, Edge* edge, const Point2D* point) {
  if (loop == nullptr || loop->edges.empty()) return false;
  Edge* chosen = edge;
  if (chosen == nullptr && point != nullptr) {
    double best = std::numeric_limits<double>::infinity();
    for (Edge* candidate : loop->edges) {
      Point2D mid;
      if (!EdgeMidPoint(candidate, mid)) continue;
      const double d = PointDistance(mid, *point);
      if (d < best) {
        best = d;
        chosen = candidate;
      }
    }
  }
  // Reached with neither edge nor point given, or when no edge's middle could be evaluated.
  if (chosen == nullptr) chosen = LoopFirstEdge(loop);
  const LoopPosition position{chosen, EdgeMidParam(chosen)};
  return LoopSetStartAt(loop, &position);
}

bool LoopRotateToEdge(Loop* loop, Edge* edge) {
  if (loop == nullptr) return false;
  ListNode<Edge>* node = ListFind(loop->edges, edge);
  if (node == nullptr) return false;
  // Only the edge list turns here; the crossing list keeps its beginning, unlike in
  // LoopSetStartAt.
  LoopEdited(loop);
  return ListRotateTo(loop->edges, node) != nullptr;
}

bool LoopRotateToNearestEdge(Loop* loop, Point2D point) {
  LoopPosition position;
  if (!LoopNearestPoint(loop, point, false, &position, nullptr)) return false;
  return LoopRotateToEdge(loop, position.edge);
}

Edge* LoopSplitEdgeAt(Loop* loop, const LoopPosition& position) {
  if (loop == nullptr || loop->edges.empty() || !loop->closed) return nullptr;
  Edge* edge = position.edge;
  if (edge == nullptr || edge->curve == nullptr) return nullptr;
  const double t = position.param.t;
  // Both ends of the curve are tried, so the edge's direction does not matter; a cut there would
  // leave an empty part.
  if (Tolerances().SameParam(t, edge->curve->start.t) ||
      Tolerances().SameParam(t, edge->curve->end.t)) {
    return nullptr;
  }
  ListNode<Edge>* node = ListFind(loop->edges, edge);
  if (node == nullptr) return nullptr;
  return SplitBefore(*loop, node, position.param);
}

Edge* LoopSplitEdgeApart(Loop* loop, const LoopPosition& position) {
  if (loop == nullptr || loop->edges.empty() || !loop->closed) return nullptr;
  Edge* edge = position.edge;
  if (edge == nullptr || edge->curve == nullptr) return nullptr;
  ListNode<Edge>* node = ListFind(loop->edges, edge);
  Point2D at;
  Point2D start;
  Point2D end;
  if (node == nullptr || !EdgePointAt(edge, position.param, at) || !EdgeStartPoint(edge, start) ||
      !EdgeEndPoint(edge, end)) {
    return nullptr;
  }
  // A parameter at an end to the bit is that end even where the edge is shorter than its rounding.
  const double t = position.param.t;
  const bool atStart = t == EdgeStartParam(edge).t || PointsCoincide(at, start);
  const bool atEnd = t == EdgeEndParam(edge).t || PointsCoincide(at, end);
  // On success the edge returned is the one that ends at the position. Where the edge is so short
  // that both its ends coincide with the point, the nearer end decides, and a tie goes to the end.
  if (atEnd && (!atStart || PointDistance(at, end) <= PointDistance(at, start))) return edge;
  // The edge that ends here is the one before; for the first edge of a closed loop that is the
  // last.
  if (atStart) return node->prev != nullptr ? node->prev->data : loop->edges.last()->data;
  return SplitBefore(*loop, node, position.param);
}

Edge* LoopSplitEdgeNear(Loop* loop, Point2D point, Point2D& nearest) {
  LoopPosition position;
  // Null may also mean that the nearest place is an end of an edge; `nearest` is then still the
  // point found.
  if (!LoopNearestPoint(loop, point, true, &position, &nearest)) return nullptr;
  return LoopSplitEdgeAt(loop, position);
}

}  // namespace marvane::hollowmill
