#include "hollowmill/kernel/boolean_twins.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

std::optional<PlainArc> PlainArcOf(const Curve& curve) {
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  if (arc == nullptr || arc->degenerate || !ArcHasCircle(*arc)) return std::nullopt;
  if (curve.start.t != 0.0 || curve.end.t != 1.0) return std::nullopt;
  const std::optional<Point2D> centre = ArcCentre(*arc);
  if (!centre) return std::nullopt;
  return PlainArc{arc, *centre, ArcRadiusFromChord(*arc)};
}

Point2D RadialFoot(const PlainArc& on, Point2D p) {
  const Point2D away = p - on.centre;
  return on.centre + (on.radius / std::sqrt(VectorLengthSquared(away))) * away;
}

// The tests compare squared distances: they only need to be sure, not exact.
bool Within(Point2D p, Point2D q, double distance) {
  return PointDistanceSquared(p, q) <= distance * distance;
}

double BoxGap(const Box2D& box, Point2D p) {
  const double dx = std::max({box.xmin - p.x, p.x - box.xmax, 0.0});
  const double dy = std::max({box.ymin - p.y, p.y - box.ymax, 0.0});
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

PlainArcs::PlainArcs(const std::vector<Edge*>& edges)
    : edges_(&edges), arcs_(edges.size()), known_(edges.size(), 0) {}

void PlainArcs::WorkOut(std::size_t i) {
  const std::optional<PlainArc> plain = PlainArcOf(CurveOf(i));
  known_[i] = plain ? 1 : -1;
  if (plain) arcs_[i] = *plain;
}

bool ArcsAreTwins(PlainArcs& own, std::size_t i, PlainArcs& other, std::size_t j, double hair) {
  // The ends first: they turn most pairs away without a circle worked out.
  const auto* x = std::get_if<BulgeArc>(&own.CurveOf(i).geometry);
  const auto* y = std::get_if<BulgeArc>(&other.CurveOf(j).geometry);
  if (x == nullptr || y == nullptr || !Within(x->start, y->start, hair) ||
      !Within(x->end, y->end, hair)) {
    return false;
  }
  const PlainArc* a = own.Of(i);
  const PlainArc* b = other.Of(j);
  if (a == nullptr || b == nullptr || (a->arc->bulge > 0.0) != (b->arc->bulge > 0.0)) return false;
  return Within(a->centre, b->centre, hair) && std::abs(a->radius - b->radius) <= hair;
}

bool ArcMeetsOnlyNearEnds(PlainArcs& own, std::size_t i, PlainArcs& other, std::size_t j,
                          double near) {
  const Curve& ownCurve = own.CurveOf(i);
  // The solver is not asked about curves whose boxes do not meet.
  if (!BoxesOverlap(ownCurve.box, other.CurveOf(j).box)) return true;
  const PlainArc* one = own.Of(i);
  const PlainArc* two = other.Of(j);
  if (one == nullptr || two == nullptr) return false;
  const KernelTolerances& tol = Tolerances();
  const double c0 = tol.Coincidence();
  // The candidates as the circle solver makes them: the two crossings of the circles, or where
  // they miss each other the point between them on the line of centres.
  const Point2D d = two->centre - one->centre;
  if (PointIsZero(d)) return false;
  const double r1 = one->radius;
  const double r2 = two->radius;
  const double g = 1.0 / ((d.x / r1) * (d.x / r1) + (d.y / r1) * (d.y / r1));
  const double l = 1.0 / ((d.x / r2) * (d.x / r2) + (d.y / r2) * (d.y / r2));
  const double k = (g + 1.0 - l) / 2.0;
  const double h = g - k * k > 0.0 ? std::sqrt(g - k * k) : 0.0;
  const Point2D base = one->centre + k * d;
  const Point2D across{-d.y, d.x};
  const Point2D chord = one->arc->end - one->arc->start;
  // A foot this far outside the arc's box lies beyond its range widened by the resolution.
  const double clear = 10.0 * c0 + 8.0 * tol.Resolution() * std::sqrt(VectorLengthSquared(chord));
  for (const double side : {1.0, -1.0}) {
    // Circles that touch give one candidate twice.
    if (side < 0.0 && h == 0.0) break;
    const Point2D candidate = base + (side * h) * across;
    if (Within(candidate, one->centre, 0.01 * r1) || Within(candidate, two->centre, 0.01 * r2)) {
      return false;
    }
    const Point2D foot = RadialFoot(*one, candidate);
    // Feet this far apart are never taken for one meeting.
    if (!Within(foot, RadialFoot(*two, candidate), 2.0 * c0)) continue;
    if (Within(foot, one->arc->start, near) || Within(foot, one->arc->end, near)) continue;
    if (BoxGap(ownCurve.box, foot) > clear) continue;
    return false;
  }
  return true;
}

double CurveDistanceAtLeast(const Curve& curve, Point2D point) {
  const double gap = BoxGap(curve.box, point);
  if (gap > 0.0) return gap;
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    const Point2D along = line->end - line->start;
    const double length = VectorLength(along);
    if (!(length > 0.0)) return 0.0;
    return std::abs(VectorCross(along, point - line->start)) / length;
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    if (arc->degenerate || !ArcHasCircle(*arc)) return 0.0;
    const std::optional<Point2D> centre = ArcCentre(*arc);
    if (!centre) return 0.0;
    return std::abs(PointDistance(point, *centre) - ArcRadiusFromChord(*arc));
  }
  return 0.0;
}

}  // namespace marvane::hollowmill
