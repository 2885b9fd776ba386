#include "hollowmill/kernel/ray_hits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_line_reach.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The turn from an edge's tangent to its normal, along which the probe leaves the edge.
constexpr double kTangentToNormal = 1.570796326794897;
constexpr std::int32_t kOverlapEnd = -2;

// The probe is as long as the tolerance ratio, so that its parameters measure distance on the
// same scale everywhere (a hit counts as ahead when it lies more than the coincidence tolerance in
// front of the point). It is solved as a whole line against the edges, so it meets a boundary at
// any distance, however large the pocket.
CurvePtr Probe(Point2D from, double angle) {
  return CurveNewLineAngle(from, angle);
}

// The probe's meetings with the edge, appended to the hits; nothing for an edge whose reach lies
// clear of the probe's line, which meets nothing.
void ProbeEdge(const Curve& probe, Point2D from, double cos, double sin, Edge* edge,
               List<EdgeIntersection>& hits) {
  if (edge == nullptr || edge->curve == nullptr || CurveClearOfLine(*edge->curve, from, cos, sin)) {
    return;
  }
  CurveIntersectEdge(probe, edge, true, false, true, hits);
}

// The hits in the order of their probe parameters; equal ones keep the order they were found in.
std::vector<const EdgeIntersection*> AlongProbe(const List<EdgeIntersection>& hits) {
  std::vector<const EdgeIntersection*> sorted;
  for (const EdgeIntersection* hit : hits) sorted.push_back(hit);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
    return a->intersection.first.t < b->intersection.first.t;
  });
  return sorted;
}

// Between the probe start and the first hit lies inside; beyond it, every second stretch between
// hits does. The widest inside stretch gives the point.
bool WidestInsideMiddle(Point2D start, const List<EdgeIntersection>& hits, Point2D& point) {
  const std::vector<const EdgeIntersection*> sorted = AlongProbe(hits);
  if (sorted.empty()) return false;
  point = PointMidpoint(start, sorted[0]->intersection.point);
  double width = std::abs(sorted[0]->intersection.first.t);
  for (std::size_t i = 1; i + 1 < sorted.size(); i += 2) {
    const CurveIntersection& a = sorted[i]->intersection;
    const CurveIntersection& b = sorted[i + 1]->intersection;
    if (std::abs(b.first.t - a.first.t) > width) {
      point = PointMidpoint(a.point, b.point);
      width = std::abs(b.first.t - a.first.t);
    }
  }
  return true;
}

// The probe from the middle of the edge along its left normal, which points inside a loop that
// runs counter-clockwise.
bool InteriorProbe(const Edge* edge, Point2D& middle, CurvePtr& probe) {
  Point2D tangent;
  if (!EdgeMidPointTangent(edge, middle, tangent)) return false;
  probe = Probe(middle, VectorDirectionAngle(tangent) + kTangentToNormal);
  return probe != nullptr;
}

// The first hit along the angle and the first one the opposite way; outputs are written only when
// both exist.
template <typename FirstHit>
bool BothWays(FirstHit firstHit, double angle, Point2D* ahead, LoopPosition* aheadPosition,
              Point2D* behind, LoopPosition* behindPosition) {
  Point2D a;
  Point2D b;
  LoopPosition pa;
  LoopPosition pb;
  if (!firstHit(angle, &a, &pa) || !firstHit(angle + std::numbers::pi, &b, &pb)) return false;
  if (ahead != nullptr) *ahead = a;
  if (aheadPosition != nullptr) *aheadPosition = pa;
  if (behind != nullptr) *behind = b;
  if (behindPosition != nullptr) *behindPosition = pb;
  return true;
}

}  // namespace

bool HitIsAhead(bool forward, const EdgeIntersection& hit) {
  const double res = Tolerances().Resolution();
  const double t = hit.intersection.first.t;
  if (forward ? t > res : t < -res) return true;
  if (hit.intersection.multiplicity == kOverlapEnd) {
    const Edge* edge = hit.second;
    if (edge == nullptr || edge->curve == nullptr) return false;
    return hit.intersection.second.t < edge->curve->end.t - res;
  }
  return forward ? t >= -res : t <= res;
}

bool HitsNearest(const List<EdgeIntersection>& hits, bool forward, Point2D* point,
                 LoopPosition* position) {
  if (point == nullptr && position == nullptr) return true;
  const EdgeIntersection* best = nullptr;
  for (const EdgeIntersection* hit : hits) {
    if (!HitIsAhead(forward, *hit)) continue;
    if (best == nullptr || hit->intersection.first.t < best->intersection.first.t) best = hit;
  }
  if (best == nullptr) return false;
  if (point != nullptr) *point = best->intersection.point;
  if (position != nullptr) *position = {best->second, best->intersection.second};
  return true;
}

bool RegionFirstRayHit(const Region* region, Point2D point, double angle, Point2D* hit,
                       LoopPosition* position) {
  if (hit == nullptr && position == nullptr) return true;
  if (region == nullptr) return false;
  CurvePtr probe = Probe(point, angle);
  if (probe == nullptr) return false;
  const double cos = std::cos(angle);
  const double sin = std::sin(angle);
  OwnedEdgeIntersections hits;
  for (const Loop* loop : region->loops) {
    for (Edge* edge : loop->edges) ProbeEdge(*probe, point, cos, sin, edge, hits);
  }
  return HitsNearest(hits, true, hit, position);
}

bool EdgesFirstRayHit(const List<Edge>& edges, Point2D point, double angle, Point2D* hit,
                      LoopPosition* position) {
  if (hit == nullptr && position == nullptr) return true;
  CurvePtr probe = Probe(point, angle);
  if (probe == nullptr) return false;
  const double cos = std::cos(angle);
  const double sin = std::sin(angle);
  OwnedEdgeIntersections hits;
  for (Edge* edge : edges) ProbeEdge(*probe, point, cos, sin, edge, hits);
  return HitsNearest(hits, true, hit, position);
}

bool LoopFirstRayHit(const Loop* loop, Point2D point, double angle, Point2D* hit,
                     LoopPosition* position) {
  if (hit == nullptr && position == nullptr) return true;
  if (loop == nullptr) return false;
  return EdgesFirstRayHit(loop->edges, point, angle, hit, position);
}

RegionRayHitIndex::RegionRayHitIndex(const Region* region)
    : region_(region), resolution_(Tolerances().Resolution()) {
  if (region == nullptr) return;
  std::size_t count = 0;
  for (const Loop* loop : region->loops) count += static_cast<std::size_t>(loop->edges.count());
  // Filled in place: the edges with a curve are at most all of them.
  std::vector<Box2D> boxes(count);
  edges_.resize(count);
  std::size_t taken = 0;
  for (const Loop* loop : region->loops) {
    for (Edge* edge : loop->edges) {
      if (edge->curve == nullptr) continue;
      const Curve& curve = *edge->curve;
      const std::optional<double> beyond = CurveReachBeyondBox(curve, resolution_);
      const Box2D& box = curve.box;
      walk_ = walk_ || !beyond.has_value() || !std::isfinite(*beyond);
      if (walk_) {
        edges_.resize(taken);
        return;
      }
      const Box2D grown{box.xmin - *beyond, box.ymin - *beyond, box.xmax + *beyond,
                        box.ymax + *beyond};
      extent_ = std::max({extent_, std::abs(grown.xmin), std::abs(grown.xmax), std::abs(grown.ymin),
                          std::abs(grown.ymax)});
      edges_[taken] = edge;
      boxes[taken] = grown;
      ++taken;
    }
  }
  edges_.resize(taken);
  boxes.resize(taken);
  walk_ = !std::isfinite(extent_);
  if (!walk_) tree_ = BoxRunTree(std::move(boxes));
}

bool RegionRayHitIndex::FirstHit(Point2D point, double angle, Point2D* hit,
                                 LoopPosition* position) const {
  const KernelTolerances& tol = Tolerances();
  // A reach measured at a finer resolution falls short of the probe's.
  if (walk_ || tol.Resolution() > resolution_ || !std::isfinite(point.x) ||
      !std::isfinite(point.y)) {
    return RegionFirstRayHit(region_, point, angle, hit, position);
  }
  if (hit == nullptr && position == nullptr) return true;
  if (region_ == nullptr) return false;
  CurvePtr probe = Probe(point, angle);
  if (probe == nullptr) return false;
  const double cos = std::cos(angle);
  const double sin = std::sin(angle);
  // A grown box and its curve's box with the reach added are the same box rounded apart; the
  // margin's share of every coordinate met keeps the tree's test the stricter one.
  const double margin =
      2.0 * tol.Coincidence() + 1e-9 * (1.0 + extent_ + std::abs(point.x) + std::abs(point.y));
  OwnedEdgeIntersections hits;
  tree_.VisitNearLine(point, cos, sin, margin, [&](int i) {
    ProbeEdge(*probe, point, cos, sin, edges_[static_cast<std::size_t>(i)], hits);
    return true;
  });
  return HitsNearest(hits, true, hit, position);
}

bool RegionTwoRayHits(const Region* region, Point2D point, double angle, Point2D* ahead,
                      LoopPosition* aheadPosition, Point2D* behind, LoopPosition* behindPosition) {
  return BothWays([&](double a, Point2D* hit,
                      LoopPosition* at) { return RegionFirstRayHit(region, point, a, hit, at); },
                  angle, ahead, aheadPosition, behind, behindPosition);
}

bool LoopTwoRayHits(const Loop* loop, Point2D point, double angle, Point2D* ahead,
                    LoopPosition* aheadPosition, Point2D* behind, LoopPosition* behindPosition) {
  return BothWays([&](double a, Point2D* hit,
                      LoopPosition* at) { return LoopFirstRayHit(loop, point, a, hit, at); },
                  angle, ahead, aheadPosition, behind, behindPosition);
}

bool LoopInteriorPoint(const Loop* loop, Point2D& point) {
  const Edge* edge = LoopLastPositiveEdge(loop);
  if (edge == nullptr) return false;
  Point2D middle;
  CurvePtr probe;
  if (!InteriorProbe(edge, middle, probe)) return false;
  OwnedEdgeIntersections hits;
  CurveIntersectLoop(*probe, loop, false, false, true, hits);
  return WidestInsideMiddle(middle, hits, point);
}

bool RegionInteriorPoint(const Region* region, Point2D& point) {
  if (region == nullptr || region->loops.empty()) return false;
  for (const Edge* edge : region->loops.first()->data->edges) {
    Point2D middle;
    CurvePtr probe;
    if (!InteriorProbe(edge, middle, probe)) continue;
    OwnedEdgeIntersections hits;
    for (const Loop* loop : region->loops) {
      CurveIntersectLoop(*probe, loop, false, false, true, hits);
    }
    if (WidestInsideMiddle(middle, hits, point)) return true;
  }
  return false;
}

}  // namespace marvane::hollowmill
