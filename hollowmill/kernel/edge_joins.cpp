#include "hollowmill/kernel/edge_joins.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/curve_join.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The gap between the edges before the join; `joined` tells whether the curves were moved.
double JoinKeepingBoxes(Edge* a, Edge* b, bool& joined) {
  joined = false;
  Point2D end;
  Point2D start;
  if (!EdgeEndPoint(a, end) || !EdgeStartPoint(b, start)) return 0.0;
  const double gap = PointDistance(end, start);
  // Ends that already meet within the fine tolerance need no corner: the rebuild would move them
  // by rounding only, and most junctions of an offset chain are of this kind.
  if (gap <= Tolerances().Fine()) return gap;
  joined = CurvesJoinKeepBoxes(*a->curve, a->direction, *b->curve, b->direction);
  return gap;
}

// A whole arc record whose ends lie farther apart than the length is not short. The general test
// works its sub-arc out first and comes to the same answer; the long chains of an offset are
// mostly such arcs.
bool WholeArcLongerThan(const Curve& curve, double length) {
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  return arc != nullptr && !arc->degenerate && curve.start.t == 0.0 && curve.end.t == 1.0 &&
         PointDistance(arc->start, arc->end) > length;
}

}  // namespace

double EdgesJoinAt(Edge* a, Edge* b) {
  bool joined = false;
  const double gap = JoinKeepingBoxes(a, b, joined);
  if (joined) {
    CurveUpdateBox(*a->curve);
    CurveUpdateBox(*b->curve);
  }
  return gap;
}

void EdgesDropShort(List<Edge>& edges, double length) {
  if (edges.count() <= 1) return;
  for (ListNode<Edge>* node = edges.first(); node != nullptr;) {
    ListNode<Edge>* next = node->next;
    Edge* edge = node->data;
    if (edge != nullptr && edge->curve != nullptr && !WholeArcLongerThan(*edge->curve, length) &&
        CurveIsShort(*edge->curve, length)) {
      EdgeFree(edge);
      edges.Erase(node);
    }
    node = next;
  }
}

double EdgesJoinGaps(List<Edge>& edges, double gap) {
  EdgesDropShort(edges, Tolerances().Coincidence());
  // Most curves are moved at both ends; their boxes are worked out once, after the last move.
  std::vector<Curve*> moved;
  const auto join = [&](Edge* a, Edge* b) {
    bool joined = false;
    const double found = JoinKeepingBoxes(a, b, joined);
    if (joined) {
      if (moved.empty() || moved.back() != a->curve.get()) moved.push_back(a->curve.get());
      moved.push_back(b->curve.get());
    }
    return found;
  };
  double largest = 0.0;
  for (ListNode<Edge>* node = edges.first(); node != nullptr && node->next != nullptr;
       node = node->next) {
    largest = std::max(largest, join(node->data, node->next->data));
  }
  if (edges.count() > 1) {
    Point2D end;
    Point2D start;
    if (EdgeEndPoint(edges.last()->data, end) && EdgeStartPoint(edges.first()->data, start) &&
        PointDistance(end, start) <= gap) {
      largest = std::max(largest, join(edges.last()->data, edges.first()->data));
    }
  }
  for (Curve* curve : moved) CurveUpdateBox(*curve);
  return largest;
}

}  // namespace marvane::hollowmill
