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

// How far outside an arc's box a foot lies beyond its range widened by the resolution.
double ClearOfRange(const PlainArc& on, const KernelTolerances& tol) {
  const Point2D chord = on.arc->end - on.arc->start;
  return 10.0 * tol.Coincidence() + 8.0 * tol.Resolution() * std::sqrt(VectorLengthSquared(chord));
}

// The points the circle solver tries for two distinct circles, base + h across and base - h
// across: their two crossings, or where they miss each other (h = 0) the point between them on
// the line of centres. Worked out as the solver works them out.
struct Candidates {
  Point2D base;
  Point2D across;
  double h = 0.0;
};

// The base point, as a part of `towards` from the centre, and the half chord for a circle of radius
// `own` about `centre` and one of radius `other` about centre + towards.
[[gnu::always_inline]] inline Candidates ChordFrom(Point2D centre, Point2D towards, double own,
                                                   double other, Point2D across) {
  const double g =
      1.0 / ((towards.x / own) * (towards.x / own) + (towards.y / own) * (towards.y / own));
  const double l =
      1.0 / ((towards.x / other) * (towards.x / other) + (towards.y / other) * (towards.y / other));
  const double k = (g + 1.0 - l) / 2.0;
  const double h = g - k * k > 0.0 ? std::sqrt(g - k * k) : 0.0;
  return {centre + k * towards, across, h};
}

// Inline: a call of its own costs the tests a tenth of their work. Like the solver, it works from
// the smaller circle's centre where the first circle is over ten times the size of the second:
// from the larger one the candidates round so coarsely that their feet on a small circle lie apart
// by more than the coincidence tolerance, and a crossing the solver finds would be turned away.
[[gnu::always_inline]] inline Candidates CandidatesOf(const PlainArc& one, const PlainArc& two) {
  const Point2D d = two.centre - one.centre;
  const Point2D across{-d.y, d.x};
  if (one.radius > 10.0 * two.radius) {
    return ChordFrom(two.centre, one.centre - two.centre, two.radius, one.radius, across);
  }
  return ChordFrom(one.centre, d, one.radius, two.radius, across);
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
  if (PointIsZero(two->centre - one->centre)) return false;
  const Candidates candidates = CandidatesOf(*one, *two);
  const double clear = ClearOfRange(*one, tol);
  for (const double side : {1.0, -1.0}) {
    // Circles that touch give one candidate twice.
    if (side < 0.0 && candidates.h == 0.0) break;
    const Point2D candidate = candidates.base + (side * candidates.h) * candidates.across;
    if (Within(candidate, one->centre, 0.01 * one->radius) ||
        Within(candidate, two->centre, 0.01 * two->radius)) {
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

bool ArcsMeetNowhere(PlainArcs& own, std::size_t i, PlainArcs& other, std::size_t j) {
  const Curve& ownCurve = own.CurveOf(i);
  const Curve& otherCurve = other.CurveOf(j);
  if (!BoxesOverlap(ownCurve.box, otherCurve.box)) return true;
  const KernelTolerances& tol = Tolerances();
  const double c0 = tol.Coincidence();
  // Arcs that share an end meet there: no need to look further.
  const auto* x = std::get_if<BulgeArc>(&ownCurve.geometry);
  const auto* y = std::get_if<BulgeArc>(&otherCurve.geometry);
  if (x == nullptr || y == nullptr || Within(x->start, y->start, 2.0 * c0) ||
      Within(x->start, y->end, 2.0 * c0) || Within(x->end, y->start, 2.0 * c0) ||
      Within(x->end, y->end, 2.0 * c0)) {
    return false;
  }
  const PlainArc* one = own.Of(i);
  const PlainArc* two = other.Of(j);
  if (one == nullptr || two == nullptr) return false;
  // Circles the solver may take for one are met along their shared stretch, not at candidates.
  if (Within(one->centre, two->centre, 8.0 * c0) &&
      std::abs(one->radius - two->radius) <= 8.0 * c0) {
    return false;
  }
  const Candidates candidates = CandidatesOf(*one, *two);
  for (const double side : {1.0, -1.0}) {
    if (side < 0.0 && candidates.h == 0.0) break;
    const Point2D candidate = candidates.base + (side * candidates.h) * candidates.across;
    if (Within(candidate, one->centre, 0.01 * one->radius) ||
        Within(candidate, two->centre, 0.01 * two->radius)) {
      return false;
    }
    const Point2D foot = RadialFoot(*one, candidate);
    const Point2D otherFoot = RadialFoot(*two, candidate);
    if (!Within(foot, otherFoot, 2.0 * c0)) continue;
    // A meeting beyond either range is dropped.
    if (BoxGap(ownCurve.box, foot) > ClearOfRange(*one, tol)) continue;
    if (BoxGap(otherCurve.box, otherFoot) > ClearOfRange(*two, tol)) continue;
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
