#include "hollowmill/kernel/edge_joins.h"

#include <algorithm>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/curve_join.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

double EdgesJoinAt(Edge* a, Edge* b) {
  Point2D end;
  Point2D start;
  if (!EdgeEndPoint(a, end) || !EdgeStartPoint(b, start)) return 0.0;
  const double gap = PointDistance(end, start);
  CurvesJoin(*a->curve, a->direction, *b->curve, b->direction);
  return gap;
}

void EdgesDropShort(List<Edge>& edges, double length) {
  if (edges.count() <= 1) return;
  for (ListNode<Edge>* node = edges.first(); node != nullptr;) {
    ListNode<Edge>* next = node->next;
    Edge* edge = node->data;
    if (edge != nullptr && edge->curve != nullptr && CurveIsShort(*edge->curve, length)) {
      EdgeFree(edge);
      edges.Erase(node);
    }
    node = next;
  }
}

double EdgesJoinGaps(List<Edge>& edges, double gap) {
  EdgesDropShort(edges, Tolerances().Coincidence());
  double largest = 0.0;
  for (ListNode<Edge>* node = edges.first(); node != nullptr && node->next != nullptr;
       node = node->next) {
    largest = std::max(largest, EdgesJoinAt(node->data, node->next->data));
  }
  if (edges.count() > 1) {
    Point2D end;
    Point2D start;
    if (EdgeEndPoint(edges.last()->data, end) && EdgeStartPoint(edges.first()->data, start) &&
        PointDistance(end, start) <= gap) {
      largest = std::max(largest, EdgesJoinAt(edges.last()->data, edges.first()->data));
    }
  }
  return largest;
}

}  // namespace marvane::hollowmill
