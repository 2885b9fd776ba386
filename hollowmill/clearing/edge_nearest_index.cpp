#include "hollowmill/clearing/edge_nearest_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

bool EdgeNearestIndex::Nearest(Point2D point, NearestPlace& place) const {
  if (tree_.root() < 0) return false;
  // The nearest distance first, searching the nearer boxes first so the rest prune away.
  double best = std::numeric_limits<double>::infinity();
  int stack[64];
  int top = 0;
  stack[top++] = tree_.root();
  while (top > 0) {
    const BoxRunTree::Node& node = tree_.node(stack[--top]);
    if (BoxDistanceSquared(node.box, point) > best * best) continue;
    if (node.left < 0) {
      for (int i = node.first; i < node.last; ++i) {
        if (BoxDistanceSquared(tree_.box(i), point) > best * best) continue;
        NearestPlace candidate;
        if (EdgeNearestPlace(tree_.edge(i), point, candidate) && candidate.distance < best) {
          best = candidate.distance;
          place = candidate;
        }
      }
      continue;
    }
    const bool leftNearer = BoxDistanceSquared(tree_.node(node.left).box, point) <=
                            BoxDistanceSquared(tree_.node(node.right).box, point);
    stack[top++] = leftNearer ? node.right : node.left;
    stack[top++] = leftNearer ? node.left : node.right;
  }
  if (best == std::numeric_limits<double>::infinity()) return false;
  // A foot square to its edge cannot be beaten; only at an edge end may a place about as near
  // stand squarer to its own edge.
  if (place.distance == best && Obliqueness(place.position.edge, place.position.param, place.point,
                                            point) <= Tolerances().Resolution()) {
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
