/*
 * Answers measuring, projecting, offsetting and walking queries on one straight segment, by
 * arithmetic on the difference of its ends. A range is neither clamped nor reordered, so
 * parameters outside 0 to 1 lie on the extended line. Nothing is kept between calls, and a null
 * pointer output is skipped. Projection, the closest-point test and stepping by distance each
 * handle a segment of no extent before they divide.
 */
#include "hollowmill/kernel/line_segment.h"

#include <cmath>
#include <optional>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

void SegmentReverse(const LineSegment& source, LineSegment& destination) {
  // Both ends are read into a temporary before the assignment, which is what lets source and
  // destination be the same object.
  destination = {source.end, source.start};
}

void SegmentEvaluate(const LineSegment& segment, double t, int order, std::span<Point2D> derivs) {
  if (order < 0) return;
  derivs[0] = SegmentPointAt(segment, t);
  if (order >= 1) derivs[1] = segment.end - segment.start;
  for (int k = 2; k <= order; ++k) derivs[static_cast<std::size_t>(k)] = Point2D{};
}

void SegmentPointTangent(const LineSegment& segment, double t, Point2D* point, Point2D* tangent) {
  if (point != nullptr) *point = SegmentPointAt(segment, t);
  if (tangent != nullptr) *tangent = segment.end - segment.start;
}

double SegmentProjectPoint(const LineSegment& segment, Point2D q, Point2D* foot) {
  const KernelTolerances& tol = Tolerances();
  const Point2D d = segment.end - segment.start;
  double t = 0.0;
  // Division is skipped only when both components are negligible; the foot is then the start. For
  // (0,0) to (4,0) and q (6,3), t is 24 / 16 = 1.5 and the foot (6,0).
  if (!tol.WithinCoincidence(d.x) || !tol.WithinCoincidence(d.y)) {
    t = VectorDot(q - segment.start, d) / VectorLengthSquared(d);
  }
  if (foot != nullptr) *foot = segment.start + t * d;
  return t;
}

double SegmentLength(const LineSegment& segment, double a, double b) {
  return VectorLength(segment.end - segment.start) * (b - a);
}

double SegmentSize(const LineSegment& segment, double a, double b) {
  return SegmentLength(segment, a, b);
}

bool SegmentChord(const LineSegment& segment, double a, double b, Point2D& start, Point2D& end,
                  double& bulge) {
  start = SegmentPointAt(segment, a);
  end = SegmentPointAt(segment, b);
  bulge = 0.0;
  return true;
}

Box2D SegmentBox(const LineSegment& segment, double a, double b) {
  // A straight part has its extreme coordinates at its ends, so two points suffice, in either
  // order of a and b.
  Box2D box = BoxFromPoint(SegmentPointAt(segment, a));
  BoxAddPoint(box, SegmentPointAt(segment, b));
  return box;
}

bool SegmentIsHorizontal(const LineSegment& segment) {
  return Tolerances().SameCoordinate(segment.start.y, segment.end.y);
}

bool SegmentIsShort(const LineSegment& segment, double a, double b, double tolerance) {
  return SegmentLength(segment, a, b) <= tolerance;
}

int SegmentTurnsLeftOf(const LineSegment& segment, Point2D point, double angle, Point2D* out) {
  const Point2D d = segment.end - segment.start;
  // The cross product of the direction (cos, sin) with d; a parallel or opposite segment gives
  // zero in exact arithmetic and so does not count as left.
  if (std::cos(angle) * d.y - std::sin(angle) * d.x > 0.0) {
    if (out != nullptr) *out = point;
    return 2;
  }
  return 0;
}

bool SegmentClosestWithin(const LineSegment& segment, double a, double b, Point2D q,
                          double tolerance, double* t, double* distance) {
  const Point2D d = segment.end - segment.start;
  const double length_squared = VectorLengthSquared(d);
  // A segment of no extent has no foot to offer.
  if (length_squared == 0.0) return false;
  const double foot_t = VectorDot(q - segment.start, d) / length_squared;
  // The tolerance in parameter units, along the axis the segment runs most along.
  const double f = tolerance / (std::abs(d.y) >= std::abs(d.x) ? std::abs(d.y) : std::abs(d.x));
  // Written as a negated condition so that a NaN parameter is rejected too. With tolerance 0.01
  // and d = (10, 2), f is 0.001.
  if (!(foot_t >= a - f && foot_t <= b + f)) return false;
  // Written before the distance test, so t may change even when the answer is false.
  if (t != nullptr) *t = foot_t;
  const double gap = PointDistance(segment.start + foot_t * d, q);
  if (!(gap <= tolerance)) return false;
  if (distance != nullptr) *distance = gap;
  return true;
}

void SegmentOffset(const LineSegment& source, double d, LineSegment& destination) {
  const Point2D raw = source.end - source.start;
  // When no unit direction can be had, the raw difference stands in; with coincident ends it is
  // zero and the segment stays put.
  SegmentOffsetAlong(source, d, VectorNormalize(raw).value_or(raw), destination);
}

bool SegmentFartherEnd(const LineSegment& segment, Point2D q, double a, double b, Point2D& out) {
  const Point2D at_a = SegmentPointAt(segment, a);
  const Point2D at_b = SegmentPointAt(segment, b);
  out = PointDistanceSquared(at_b, q) > PointDistanceSquared(at_a, q) ? at_b : at_a;
  return true;
}

double SegmentParamAtDistance(const LineSegment& segment, double t, double s, int direction) {
  const double length = VectorLength(segment.end - segment.start);
  // A negligible length gives no step, leaving t unchanged instead of dividing by almost nothing.
  const double step = Tolerances().WithinCoincidence(length) ? 0.0 : s / length;
  return direction == 1 ? t + step : t - step;
}

bool SegmentWalk(const LineSegment& segment, int direction, double t, double limit,
                 double& remaining, Point2D* point, CurveParam* param) {
  const double length = VectorLength(segment.end - segment.start);
  const double r = Tolerances().Resolution();
  const double step = remaining / length;
  const double next = direction == 1 ? t + step : t - step;
  const bool reached = direction == 1 ? next <= limit + r : next >= limit - r;
  if (!reached) {
    // Only the stretch up to the limit is used up: with length 10, t 0.25, limit 1 and 12
    // remaining, next is 1.45, 7.5 is taken off and 4.5 remains.
    remaining -= length * std::abs(limit - t);
    return false;
  }
  remaining = 0.0;
  if (point != nullptr) *point = SegmentPointAt(segment, next);
  if (param != nullptr) *param = {next, 1};
  return true;
}

}  // namespace marvane::hollowmill
