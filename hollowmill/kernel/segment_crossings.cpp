// Ray crossings, rightmost ends and area terms: the line side of point classification and loop
// measures.

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// The stored end point itself when the point at t lies within the coincidence tolerance of it, so
// that neighbouring segments that share a vertex see exactly the same point. By distance: on a
// long line the parameter resolution reaches past the whole of a short piece at its end. Inline:
// both ends of a range are asked for together, and they share the tolerance and the reach.
[[gnu::always_inline]] inline Point2D ExactPointAt(const LineSegment& segment, double t) {
  const double c = Tolerances().Coincidence();
  const Point2D d = segment.end - segment.start;
  const double reach = std::max(std::abs(d.x), std::abs(d.y));
  if (std::abs(t) * reach <= c) return segment.start;
  if (std::abs(t - 1.0) * reach <= c) return segment.end;
  return SegmentPointAt(segment, t);
}

int OnCurveCode(bool onCurve) {
  return onCurve ? kRayOnCurve : kRayMiss;
}

}  // namespace

int SegmentRayCrossings(const LineSegment& segment, double a, double b, Point2D q, bool onCurve) {
  const KernelTolerances& tol = Tolerances();
  const double c = tol.Coincidence();
  const Point2D s = ExactPointAt(segment, a);
  const Point2D e = ExactPointAt(segment, b);
  if (PointsCoincide(q, s) || PointsCoincide(q, e)) return OnCurveCode(onCurve);
  if (s.y > q.y + c && e.y > q.y + c) return kRayMiss;
  if (s.y < q.y - c && e.y < q.y - c) return kRayMiss;
  if (s.x < q.x - c && e.x < q.x - c) return kRayMiss;

  if (!tol.SameCoordinate(e.y, s.y)) {
    const Point2D d = segment.end - segment.start;
    const double k = (q.y - segment.start.y) / d.y;
    // A crossing within the coincidence tolerance of an end is shared with the neighbour there and
    // rounds either way, so another ray decides. Judged by distance: on a short piece of a long
    // line the parameter resolution spans the whole piece.
    const double reach = std::max(std::abs(d.x), std::abs(d.y));
    if (std::abs(k - a) * reach <= c || std::abs(k - b) * reach <= c) return kRayUndecided;
    if (k < a || k > b) return kRayMiss;
    const double x = segment.start.x + k * (segment.end.x - segment.start.x);
    if (x <= q.x - c) return kRayMiss;
    if (x < q.x + c) return OnCurveCode(onCurve);
    return kRayCrossing;
  }

  // Horizontal within the tolerance: the ray either misses it, runs along it, or q lies on it.
  if (s.x <= q.x - c && e.x <= q.x - c) return kRayMiss;
  if (s.x > q.x - c && e.x > q.x - c) return kRayUndecided;
  return OnCurveCode(onCurve);
}

int SegmentRayCrossingsDir(const LineSegment& segment, double a, double b, Point2D q, double cos,
                           double sin, bool onCurve) {
  // Turning the segment by minus the ray's angle about q lays the ray onto +x.
  const LineSegment turned{PointRotateAboutCS(segment.start, q, cos, -sin),
                           PointRotateAboutCS(segment.end, q, cos, -sin)};
  return SegmentRayCrossings(turned, a, b, q, onCurve);
}

bool SegmentRightmostUpdate(const LineSegment& segment, double a, double b, double& maxX,
                            double* t) {
  const Point2D s = ExactPointAt(segment, a);
  const Point2D e = ExactPointAt(segment, b);
  const bool start_wins = s.x >= e.x;
  const double x = start_wins ? s.x : e.x;
  if (!(x > maxX)) return false;
  maxX = x;
  if (t != nullptr) *t = start_wins ? a : b;
  return true;
}

double SegmentAreaTerm(const LineSegment& segment, double a, double b, const Point2D* o) {
  const Point2D origin = o != nullptr ? *o : Point2D{};
  return (b - a) / 2.0 * VectorCross(segment.start - origin, segment.end - origin);
}

}  // namespace marvane::hollowmill
