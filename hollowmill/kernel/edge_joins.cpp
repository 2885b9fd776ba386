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

// The gap between the points when it can decide anything, and no more than `below` otherwise.
// The gap of points closer than both bounds by a clear margin cannot join them nor raise the
// largest gap, and its length is left unworked: most junctions of an offset chain are so.
double GapUnlessBelow(Point2D end, Point2D start, double fine, double largest) {
  const double dx = start.x - end.x;
  const double dy = start.y - end.y;
  const double squared = dx * dx + dy * dy;
  const double below = std::min(fine, largest);
  if (squared < below * below * (1.0 - 1e-9)) return 0.0;
  return PointDistance(end, start);
}

// The edge's running start or end point, the one EdgeStartPoint or EdgeEndPoint gives: worked out
// here for lines and for arc records at their own ends, which is nearly every edge of a chain.
bool RunningEnd(const Edge* edge, bool atEnd, Point2D& point) {
  if (edge != nullptr && edge->curve != nullptr) {
    const Curve& curve = *edge->curve;
    const double t = (edge->direction >= 0) == atEnd ? curve.end.t : curve.start.t;
    if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
      point = (1.0 - t) * line->start + t * line->end;
      return true;
    }
    if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
        arc != nullptr && !arc->degenerate && (t == 0.0 || t == 1.0)) {
      point = t == 0.0 ? arc->start : arc->end;
      return true;
    }
  }
  return atEnd ? EdgeEndPoint(edge, point) : EdgeStartPoint(edge, point);
}

// Joins b's start to a's end unless they already meet within the fine tolerance, and raises the
// largest gap met by theirs.
bool JoinRaisingLargest(Edge* a, Edge* b, double& largest) {
  Point2D end;
  Point2D start;
  if (!RunningEnd(a, true, end) || !RunningEnd(b, false, start)) return false;
  const double fine = Tolerances().Fine();
  const double gap = GapUnlessBelow(end, start, fine, largest);
  largest = std::max(largest, gap);
  if (gap <= fine) return false;
  return CurvesJoinKeepBoxes(*a->curve, a->direction, *b->curve, b->direction);
}

// |dx| + |dy| is at most 1.5 times the length, so a chord whose |dx| + |dy| is over three times
// the length is longer than it without working the length out.
bool ChordClearlyLonger(Point2D start, Point2D end, double length) {
  return PointDistanceL1(start, end) > 3.0 * length;
}

// A whole arc record whose ends lie farther apart than the length is not short, and neither is a
// line that is clearly longer. The general test works the part out first and comes to the same
// answer; the long chains of an offset are mostly such edges.
bool WholeArcLongerThan(const Curve& curve, double length) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return curve.start.t == 0.0 && curve.end.t == 1.0 &&
           ChordClearlyLonger(line->start, line->end, length);
  }
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  return arc != nullptr && !arc->degenerate && curve.start.t == 0.0 && curve.end.t == 1.0 &&
         (ChordClearlyLonger(arc->start, arc->end, length) ||
          PointDistance(arc->start, arc->end) > length);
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
  double largest = 0.0;
  const auto join = [&](Edge* a, Edge* b) {
    if (JoinRaisingLargest(a, b, largest)) {
      if (moved.empty() || moved.back() != a->curve.get()) moved.push_back(a->curve.get());
      moved.push_back(b->curve.get());
    }
  };
  for (ListNode<Edge>* node = edges.first(); node != nullptr && node->next != nullptr;
       node = node->next) {
    join(node->data, node->next->data);
  }
  if (edges.count() > 1) {
    Point2D end;
    Point2D start;
    if (EdgeEndPoint(edges.last()->data, end) && EdgeStartPoint(edges.first()->data, start) &&
        PointDistance(end, start) <= gap) {
      join(edges.last()->data, edges.first()->data);
    }
  }
  for (Curve* curve : moved) CurveUpdateBox(*curve);
  return largest;
}

}  // namespace marvane::hollowmill
