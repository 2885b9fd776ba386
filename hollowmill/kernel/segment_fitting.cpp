// Re-fitting segments to new end points over a fixed range, and joining consecutive lines at one
// corner.

#include <cmath>

#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

void SegmentRefit(LineSegment& segment, Point2D S, Point2D E, double a, double b) {
  const double span = b - a;
  if (Tolerances().WithinResolution(span)) return;
  segment.start = (1.0 / span) * (b * S - a * E);
  segment.end = (1.0 / span) * ((1.0 - a) * E - (1.0 - b) * S);
}

void SegmentMoveStart(LineSegment& segment, Point2D start, double a, double b) {
  SegmentRefit(segment, start, SegmentPointAt(segment, b), a, b);
}

void SegmentMoveEnd(LineSegment& segment, Point2D end, double a, double b) {
  SegmentRefit(segment, SegmentPointAt(segment, a), end, a, b);
}

bool SegmentsJoin(LineSegment& first, double a, double b, LineSegment& second, double c, double d) {
  const Point2D s1 = SegmentPointAt(first, a);
  const Point2D e1 = SegmentPointAt(first, b);
  const Point2D s2 = SegmentPointAt(second, c);
  const Point2D e2 = SegmentPointAt(second, d);
  const Point2D u1 = VectorNormalize(e1 - s1).value_or(e1 - s1);
  const Point2D u2 = VectorNormalize(e2 - s2).value_or(e2 - s2);
  const double k = VectorCross(u1, u2);

  Point2D corner;
  if (Tolerances().WithinResolution(k) && VectorDot(u1, u2) < 0.0) {
    // The second runs straight back along the first.
    corner = PointMidpoint(e1, s2);
  } else {
    const LinesMeeting meeting = LinesIntersect(s1, e1, s2, e2);
    if (std::abs(k) > 0.01 && meeting.result == 1) {
      corner = meeting.point;
    } else if (PointsCoincide(e1, s2)) {
      // Nearly straight lines that already meet keep their common point: the chord point would
      // move a corner that needs no mending.
      corner = PointMidpoint(e1, s2);
    } else {
      // Bridge the gap on the chord from the first start to the second end, at the ratio of the
      // lengths.
      const double l1 = PointDistance(s1, e1);
      const double l2 = PointDistance(s2, e2);
      // Two ranges of no length meet halfway rather than at a point of 0 / 0.
      const double f = l1 + l2 > 0.0 ? l1 / (l1 + l2) : 0.5;
      corner = (1.0 - f) * s1 + f * e2;
    }
  }
  SegmentRefit(first, s1, corner, a, b);
  SegmentRefit(second, corner, e2, c, d);
  return true;
}

}  // namespace marvane::hollowmill
