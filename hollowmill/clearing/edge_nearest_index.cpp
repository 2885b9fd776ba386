#include "hollowmill/clearing/edge_nearest_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Every place an edge offers: the foot of the perpendicular and the two ends.
template <typename Offer>
void EdgePlaces(Edge* edge, Point2D point, Offer offer) {
  if (edge == nullptr || edge->curve == nullptr) return;
  Point2D foot;
  CurveParam param;
  if (CurveProjectPoint(*edge->curve, point, &param, foot)) offer(param, foot);
  const CurveParam start = EdgeStartParam(edge);
  const CurveParam end = EdgeEndParam(edge);
  if (EdgePointAt(edge, start, foot)) offer(start, foot);
  if (EdgePointAt(edge, end, foot)) offer(end, foot);
}

// How far the point lies along the edge's tangent from the place: 0 when it stands square to it.
double Obliqueness(Edge* edge, const CurveParam& param, Point2D place, Point2D point) {
  Point2D tangent;
  if (!EdgeTangentAt(edge, param, tangent)) return 0.0;
  const Point2D unit = VectorNormalize(tangent).value_or(tangent);
  return std::abs(VectorDot(point - place, unit));
}

}  // namespace

bool EdgeNearestPlace(Edge* edge, Point2D point, NearestPlace& place) {
  bool found = false;
  double best = std::numeric_limits<double>::infinity();
  EdgePlaces(edge, point, [&](const CurveParam& param, Point2D foot) {
    const double d = PointDistance(point, foot);
    if (d < best) {
      best = d;
      place = {{edge, param}, foot, d};
      found = true;
    }
  });
  return found;
}

namespace {

// The squared distance from the point to the nearest of the places EdgePlaces offers on the edge,
// worked out directly for a line; infinity when the edge offers none. For other kinds the place
// itself is found on the way and kept in `place`.
double EdgeNearestSquared(Edge* edge, Point2D point, double resolution, NearestPlace& place,
                          bool& placed) {
  if (const auto* line = std::get_if<LineSegment>(&edge->curve->geometry)) {
    placed = false;
    const Curve& curve = *edge->curve;
    // The foot, where it is offered, is the nearest place of the whole line; otherwise the end on
    // the foot's side is the nearest of the range.
    Point2D foot;
    const double t = SegmentProjectPoint(*line, point, &foot);
    if (t >= curve.start.t - resolution && t <= curve.end.t + resolution) {
      return PointDistanceSquared(point, foot);
    }
    const double end = t < curve.start.t ? curve.start.t : curve.end.t;
    return PointDistanceSquared(point, SegmentPointAt(*line, end));
  }
  placed = EdgeNearestPlace(edge, point, place);
  return placed ? place.distance * place.distance : std::numeric_limits<double>::infinity();
}

}  // namespace

bool EdgeNearestIndex::Nearest(Point2D point, NearestPlace& place) const {
  if (tree_.root() < 0) return false;
  // The nearest edge first, searching the nearer boxes first so the rest prune away. Squared
  // distances rank the edges; only the winner's place is worked out in full.
  const double resolution = Tolerances().Resolution();
  double bestSquared = std::numeric_limits<double>::infinity();
  int bestIndex = -1;
  bool bestPlaced = false;
  NearestPlace candidate;
  struct Pending {
    int node;
    double squared;
  };
  Pending stack[64];
  int top = 0;
  stack[top++] = {tree_.root(), BoxDistanceSquared(tree_.node(tree_.root()).box, point)};
  while (top > 0) {
    const Pending pending = stack[--top];
    if (pending.squared > bestSquared) continue;
    const BoxRunTree::Node& node = tree_.node(pending.node);
    if (node.left < 0) {
      for (int i = node.first; i < node.last; ++i) {
        if (BoxDistanceSquared(tree_.box(i), point) > bestSquared) continue;
        bool placed = false;
        const double squared =
            EdgeNearestSquared(tree_.edge(i), point, resolution, candidate, placed);
        if (squared < bestSquared) {
          bestSquared = squared;
          bestIndex = i;
          bestPlaced = placed;
          if (placed) place = candidate;
        }
      }
      continue;
    }
    const double left = BoxDistanceSquared(tree_.node(node.left).box, point);
    const double right = BoxDistanceSquared(tree_.node(node.right).box, point);
    if (left <= right) {
      stack[top++] = {node.right, right};
      stack[top++] = {node.left, left};
    } else {
      stack[top++] = {node.left, left};
      stack[top++] = {node.right, right};
    }
  }
  if (bestIndex < 0) return false;
  if (!bestPlaced && !EdgeNearestPlace(tree_.edge(bestIndex), point, place)) return false;
  const double best = place.distance;
  // A foot square to its edge cannot be beaten; only at an edge end may a place about as near
  // stand squarer to its own edge.
  if (Obliqueness(place.position.edge, place.position.param, place.point, point) <=
      Tolerances().Resolution()) {
    return true;
  }
  // Then, of the places about as near, the one square to its edge.
  const double reach = best + Tolerances().Coincidence();
  std::vector<int> near;
  tree_.Overlapping(BoxFromPoint(point), reach, near);
  bool found = false;
  double bestOblique = 0.0;
  for (const int i : near) {
    Edge* edge = tree_.edge(i);
    EdgePlaces(edge, point, [&](const CurveParam& param, Point2D foot) {
      const double d = PointDistance(point, foot);
      if (d > reach) return;
      const double oblique = Obliqueness(edge, param, foot, point);
      if (found && !(oblique < bestOblique)) return;
      found = true;
      bestOblique = oblique;
      place = {{edge, param}, foot, d};
    });
  }
  return found;
}

}  // namespace marvane::hollowmill
