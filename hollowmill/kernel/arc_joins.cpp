#include "hollowmill/kernel/arc_joins.h"

#include <cmath>

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/arc_window_kernels.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

struct PointTangent {
  Point2D point;
  Point2D tangent;
};

// The point and unit tangent of the arc at t, in the direction of travel.
PointTangent TravelAt(const BulgeArc& arc, double t, int direction) {
  PointTangent at;
  ArcPointTangentAt(arc, t, &at.point, &at.tangent);
  if (direction == -1) at.tangent = -at.tangent;
  at.tangent = VectorNormalize(at.tangent).value_or(at.tangent);
  return at;
}

// Of two candidate corners, the one nearer to both current ends (the second on a tie).
Point2D Nearer(Point2D x0, Point2D x1, Point2D p, Point2D q) {
  const double d0 = PointDistance(x0, p) + PointDistance(x0, q);
  const double d1 = PointDistance(x1, p) + PointDistance(x1, q);
  return d0 < d1 ? x0 : x1;
}

// A whole-circle meeting list with two distinct points.
bool TwoPoints(const ArcMeetings& meetings) {
  return meetings.count == 2;
}

}  // namespace

bool SegmentArcJoin(LineSegment& segment, double a, double b, int direction1, BulgeArc& arc,
                    double v, double u, int direction2) {
  if (arc.degenerate) return false;
  const double r = Tolerances().Resolution();
  const Point2D p = SegmentPointAt(segment, a);
  const Point2D joint = SegmentPointAt(segment, b);
  const Point2D raw = segment.end - segment.start;
  Point2D l = VectorNormalize(raw).value_or(raw);
  if (direction1 == -1) l = -l;
  const PointTangent at_join = TravelAt(arc, v, direction2);
  const PointTangent at_far = TravelAt(arc, u, direction2);

  Point2D x = joint;
  bool refit = true;
  const ArcMeetings crossings = std::abs(VectorCross(at_join.tangent, l)) > r
                                    ? LineCircleIntersect(segment, arc)
                                    : ArcMeetings{};
  if (TwoPoints(crossings)) {
    x = Nearer(crossings.at[0].point, crossings.at[1].point, joint, at_join.point);
  } else {
    // Tangent, or no two crossings: where a circle tangent to the arc's far tangent at its far
    // point touches the line.
    const Point2D df = at_far.point - p;
    const double g = VectorDot(at_far.tangent, l);
    if (std::abs(g) < 1.0 - r) {
      const double along = VectorDot(l, df);
      const double across = VectorDot(at_far.tangent, df);
      const Point2D x0 = p + ((along + across) / (g + 1.0)) * l;
      const Point2D x1 = p + ((along - across) / (1.0 - g)) * l;
      x = Nearer(x0, x1, joint, at_join.point);
    } else {
      refit = false;
    }
  }
  if (refit) SegmentRefit(segment, p, x, a, b);
  ArcRebuildToStart(arc, x, u, direction2);
  return true;
}

bool ArcSegmentJoin(BulgeArc& arc, double u, double v, int direction1, LineSegment& segment,
                    double a, double b, int direction2) {
  return SegmentArcJoin(segment, b, a, -direction2, arc, v, u, -direction1);
}

bool ArcsJoin(BulgeArc& first, double t1s, double t1, int direction1, BulgeArc& second, double t2,
              double t2e, int direction2) {
  if (first.degenerate || second.degenerate) return false;
  const double r = Tolerances().Resolution();
  const PointTangent end1 = TravelAt(first, t1, direction1);
  const PointTangent start2 = TravelAt(second, t2, direction2);
  const ArcMeetings crossings = std::abs(VectorCross(end1.tangent, start2.tangent)) > r
                                    ? CircleCircleIntersect(first, second)
                                    : ArcMeetings{};
  Point2D x;
  if (TwoPoints(crossings)) {
    x = Nearer(crossings.at[0].point, crossings.at[1].point, end1.point, start2.point);
  } else if (VectorDot(end1.tangent, start2.tangent) >= 0.0) {
    return ArcsTangentJoin(first, t1s, direction1, end1.point, end1.tangent, second, t2e,
                           direction2, start2.point, start2.tangent);
  } else {
    x = PointMidpoint(end1.point, start2.point);
  }
  ArcRebuildToEnd(first, x, t1s, direction1);
  ArcRebuildToStart(second, x, t2e, direction2);
  return true;
}

}  // namespace marvane::hollowmill
