/*
 * Finds where a line meets another line or an arc, and compares two sets of such meetings.
 * ReferenceLinesAndArcs picks a solver by the kinds of the two curves and hands it their parameter
 * ranges; its meetings carry t1 on the first curve and t2 on the second. The line-line path tests
 * the ranges as it solves, while the line-arc path solves first and lets ReferenceKeepWithin drop
 * what falls outside. The order of the floating-point operations is part of the answer, so even an
 * algebraically equal rewrite can change the last bits.
 */
#pragma once
// The line-line and line-arc solvers of the crossing search as they were written before they were
// made cheaper (both lengths worked out in full, meetings copied and their sides turned twice),
// kept as the reference the quicker code must match to the last bit; and the comparison of meeting
// sets.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/solvers.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill::testing {

// Solves first.start + t1 * d1 = second.start + t2 * d2 by cross products. For (0,0)-(4,0) and
// (1,-1)-(1,3), g = 16 and e = f = 4, so t1 = t2 = 0.25 and the point is (1, 0).
inline SegmentMeetings ReferenceSegmentsIntersect(const LineSegment& first, double a, double b,
                                                  const LineSegment& second, double c, double d,
                                                  bool force) {
  if (SegmentsCoincide(first, second)) return SegmentsOverlapIdentical(first, a, b, c, d);
  const KernelTolerances& tol = Tolerances();
  const Point2D d1 = first.end - first.start;
  const Point2D d2 = second.end - second.start;
  const Point2D w = second.start - first.start;
  const double g = VectorCross(d1, d2);
  const double e = VectorCross(w, d2);
  const double f = VectorCross(w, d1);
  const double c0 = tol.Coincidence();
  // With force set, nearly parallel lines are still solved as a crossing and the overlap is not
  // tried here.
  if (!force) {
    const double len1 = VectorLength(d1);
    const double len2 = VectorLength(d2);
    // Dividing by len1 turns g into how far the second line drifts from the first's direction over
    // its length, and f into the distance of second.start from the first line. Both within c0
    // means the lines run together; parallel but apart gives no meetings.
    if (std::abs(g) <= len1 * c0) {
      return std::abs(f) <= len1 * c0 ? SegmentsOverlap(first, a, b, second, c, d)
                                      : SegmentMeetings{};
    }
    // The same test measured from the second line, since with unequal lengths only one of the two
    // may pass.
    if (std::abs(g) <= len2 * c0) {
      return std::abs(e) <= len2 * c0 ? SegmentsOverlap(first, a, b, second, c, d)
                                      : SegmentMeetings{};
    }
  }
  SegmentMeetings meetings;
  // Still needed when force skips the tests above: exactly parallel lines would divide by zero
  // below.
  if (g == 0.0) return meetings;
  const double t1 = e / g;
  const double t2 = f / g;
  const double r = tol.Resolution();
  if (a - r < t1 && t1 < b + r && c - r < t2 && t2 < d + r) {
    meetings.at[0] = {t1, t2, first.start + t1 * d1, kMeetCrossing};
    meetings.count = 1;
  }
  return meetings;
}

inline ArcMeetings ReferenceBulgeSegmentLineIntersect(const ArcWindow& segment,
                                                      const LineSegment& line) {
  ArcMeetings meetings;
  const Point2D raw = line.end - line.start;
  const double norm = VectorL1Norm(raw);
  // A line without length has no direction to measure against.
  if (norm == 0.0) return meetings;
  // Scaled by the L1 norm, n is not in general of unit length, but e0, m and e2 all carry the same
  // factor, so the exact roots stay put.
  const Point2D n = (1.0 / norm) * raw;
  const double b = segment.bulge;
  // With the bulge as the tangent of a quarter of the sweep, s and c are the sine and cosine of
  // half the sweep. A bulge of 0.5 gives s = 0.8 and c = 0.6; a bulge of 0 gives 0 and 1, leaving
  // a straight segment.
  const double s = 2.0 * b / (1.0 + b * b);
  const double c = 1.0 - b * s;
  const double e0 = VectorCross(segment.start - line.start, n);
  const double e2 = VectorCross(segment.end - line.start, n);
  const double m = (e0 + e2) * c + VectorDot(n, segment.end - segment.start) * s;
  const Roots roots = SolveBernsteinQuadratic(e0, m / 2.0, e2);
  // A negative count is taken as the segment lying along the line, so its chord is overlapped with
  // the line instead.
  if (roots.count < 0) {
    const SegmentMeetings found =
        SegmentsOverlap(LineSegment{segment.start, segment.end}, 0.0, 1.0, line, 0.0, 1.0);
    for (int i = 0; i < found.count; ++i) {
      const SegmentMeeting& at = found.at[static_cast<std::size_t>(i)];
      meetings.Add({at.t1, at.t2, at.point, at.multiplicity, false});
    }
    return meetings;
  }
  const double r = Tolerances().Resolution();
  for (int i = 0; i < roots.count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const double t = roots.t[ui];
    // Roots slightly past an end are kept as they are, not clamped to 0 or 1.
    if (t < -r || t > 1.0 + r) continue;
    Point2D point;
    ArcPointTangent(segment, t, &point, nullptr);
    meetings.Add(
        {t, PointProjectOnLine(line.start, line.end, point), point, roots.mult[ui], false});
  }
  return meetings;
}

inline void ReferenceKeepWithin(ArcMeetings& meetings, double a, double b, double c, double d) {
  const double r = Tolerances().Resolution();
  int kept = 0;
  for (int i = 0; i < meetings.count; ++i) {
    // Compacts in place: kept never passes i, so no unread meeting is overwritten. If only the
    // second of three is out of range, the third moves to slot 1 and the count becomes 2.
    const ArcMeeting m = meetings.at[static_cast<std::size_t>(i)];
    if (m.t1 < a - r || m.t1 > b + r || m.t2 < c - r || m.t2 > d + r) continue;
    meetings.at[static_cast<std::size_t>(kept++)] = m;
  }
  meetings.count = kept;
}

// The line first, over [a, b]; the arc over [c, d].
inline ArcMeetings ReferenceSegmentArcIntersect(const LineSegment& segment, double a, double b,
                                                const BulgeArc& arc, double c, double d) {
  const double r = Tolerances().Resolution();
  // A range reaching past the arc's own ends needs the full circle, as the bulge solver drops
  // roots outside 0 to 1.
  const bool whole = c < -r || d > 1.0 + r;
  ArcMeetings meetings =
      whole ? LineCircleIntersect(segment, arc) : ReferenceBulgeSegmentLineIntersect(arc, segment);
  // The bulge solver puts the arc's parameter in t1, so its sides are turned to put the line
  // first.
  if (!whole) ArcMeetingsSwapSides(meetings);
  // Must come before the filter, which would turn a negative count into 0.
  if (meetings.count < 0) return meetings;
  ReferenceKeepWithin(meetings, a, b, c, d);
  return meetings;
}

// The meetings of two lines or a line and an arc over their ranges, with the ranges and the boxes
// test the crossing search applies; false for other kinds and for two arcs.
inline bool ReferenceLinesAndArcs(const Curve& first, const Curve& second, int flag2,
                                  ArcMeetings& meetings) {
  meetings = ArcMeetings{};
  const auto* line1 = std::get_if<LineSegment>(&first.geometry);
  const auto* line2 = std::get_if<LineSegment>(&second.geometry);
  const auto* arc1 = std::get_if<BulgeArc>(&first.geometry);
  const auto* arc2 = std::get_if<BulgeArc>(&second.geometry);
  // Past these two checks each curve is a line or an arc and at least one is a line, so the
  // pointers used below are not null.
  if (line1 == nullptr && line2 == nullptr) return false;
  if ((line1 == nullptr && arc1 == nullptr) || (line2 == nullptr && arc2 == nullptr)) return false;
  // True with an empty set: the pair is of a handled kind but has no meetings.
  if (!BoxesOverlap(first.box, second.box)) return true;
  const double a = first.start.t;
  const double b = first.end.t;
  const double c = second.start.t;
  const double d = second.end.t;
  if (line1 != nullptr && line2 != nullptr) {
    const SegmentMeetings found =
        ReferenceSegmentsIntersect(*line1, a, b, *line2, c, d, flag2 != 0);
    for (int k = 0; k < found.count; ++k) {
      const SegmentMeeting& at = found.at[static_cast<std::size_t>(k)];
      meetings.Add({at.t1, at.t2, at.point, at.multiplicity, false});
    }
  } else if (line1 != nullptr) {
    meetings = ReferenceSegmentArcIntersect(*line1, a, b, *arc2, c, d);
  } else {
    // The line is the second curve here, so the ranges go in swapped and the sides are turned back
    // afterwards.
    meetings = ReferenceSegmentArcIntersect(*line2, c, d, *arc1, a, b);
    if (meetings.count > 0) ArcMeetingsSwapSides(meetings);
  }
  return true;
}

inline bool SameBitsPoint(Point2D p, Point2D q) {
  return SameBits(p.x, q.x) && SameBits(p.y, q.y);
}

// Equal counts and, meeting by meeting, every field to the last bit.
inline ::testing::AssertionResult SameMeetings(const ArcMeetings& actual,
                                               const ArcMeetings& expected) {
  // Checked first so that one index serves both sets; the order of the meetings counts too.
  if (actual.count != expected.count) {
    return ::testing::AssertionFailure()
           << actual.count << " meetings instead of " << expected.count;
  }
  for (int k = 0; k < actual.count; ++k) {
    const ArcMeeting& x = actual.at[static_cast<std::size_t>(k)];
    const ArcMeeting& y = expected.at[static_cast<std::size_t>(k)];
    if (!SameBits(x.t1, y.t1) || !SameBits(x.t2, y.t2) || !SameBitsPoint(x.point, y.point) ||
        x.multiplicity != y.multiplicity || x.near_tangent != y.near_tangent) {
      // The point and near_tangent are compared but not printed, so the two triples can read
      // alike.
      return ::testing::AssertionFailure()
             << "meeting " << k << " (" << x.t1 << ", " << x.t2 << ", " << x.multiplicity
             << ") is not (" << y.t1 << ", " << y.t2 << ", " << y.multiplicity << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Line meetings have no near_tangent, so both sides get false and it cannot cause a mismatch.
inline ::testing::AssertionResult SameMeetings(const SegmentMeetings& actual,
                                               const SegmentMeetings& expected) {
  ArcMeetings x;
  ArcMeetings y;
  for (int k = 0; k < actual.count; ++k) {
    const SegmentMeeting& at = actual.at[static_cast<std::size_t>(k)];
    x.Add({at.t1, at.t2, at.point, at.multiplicity, false});
  }
  for (int k = 0; k < expected.count; ++k) {
    const SegmentMeeting& at = expected.at[static_cast<std::size_t>(k)];
    y.Add({at.t1, at.t2, at.point, at.multiplicity, false});
  }
  return SameMeetings(x, y);
}

}  // namespace marvane::hollowmill::testing
