#include "hollowmill/kernel/arc_intersection.h"

#include <cmath>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// A range that leaves the arc itself, so that the whole circle must be solved.
bool ReachesComplement(double a, double b) {
  const double r = Tolerances().Resolution();
  return a < -r || b > 1.0 + r;
}

bool IsFullRange(double a, double b) {
  const KernelTolerances& tol = Tolerances();
  return tol.WithinResolution(a) && tol.SameParam(b, 2.0);
}

// Parameters that name the same point: equal, or the two ends of a full circle.
bool SameCircleParam(double u, double v) {
  const KernelTolerances& tol = Tolerances();
  return tol.SameParam(u, v) || tol.SameParam(std::abs(u - v), 2.0);
}

}  // namespace

ArcMeetings SegmentArcIntersect(const LineSegment& segment, double a, double b, const BulgeArc& arc,
                                double c, double d, bool /*force*/) {
  ArcMeetings meetings;
  SegmentArcMeetings(segment, a, b, arc, c, d, false, meetings);
  return meetings;
}

void SegmentArcMeetings(const LineSegment& segment, double a, double b, const BulgeArc& arc,
                        double c, double d, bool arcFirst, ArcMeetings& meetings) {
  if (ReachesComplement(c, d)) {
    meetings = LineCircleIntersect(segment, arc);
    if (meetings.count < 0) return;
    ArcMeetingsKeepWithin(meetings, a, b, c, d);
    if (arcFirst) ArcMeetingsSwapSides(meetings);
    return;
  }
  // The window solver names the arc first; the range test keeps the same meetings whichever side
  // comes first, so they are turned round only when the line is to come first.
  BulgeSegmentLineIntersect(arc, segment, meetings);
  if (meetings.count < 0) return;
  if (arcFirst) {
    ArcMeetingsKeepWithin(meetings, c, d, a, b);
    return;
  }
  ArcMeetingsSwapSides(meetings);
  ArcMeetingsKeepWithin(meetings, a, b, c, d);
}

ArcMeetings ArcsIntersect(const BulgeArc& first, double a, double b, const BulgeArc& second,
                          double c, double d, bool force) {
  // Either range reaching into its complement needs the whole circles; the windows alone would
  // miss meetings on the complement.
  ArcMeetings meetings = ReachesComplement(a, b) || ReachesComplement(c, d)
                             ? CircleCircleIntersect(first, second)
                             : BulgeSegmentsIntersect(first, second);
  if (meetings.count == kOneSupport) {
    meetings = force ? ArcMeetings{} : ArcsOverlap(first, a, b, second, c, d);
    return meetings;
  }
  ArcMeetingsKeepWithin(meetings, a, b, c, d);
  return meetings;
}

ArcMeetings ArcsOverlap(const BulgeArc& first, double x, double a, const BulgeArc& second, double b,
                        double c) {
  const double r = Tolerances().Resolution();
  const bool full1 = IsFullRange(x, a);
  const bool full2 = IsFullRange(b, c);
  ArcMeetings meetings;

  // A meeting of an end of one arc with the other; the found parameter decides whether it is the
  // end of a shared stretch or a mere touch.
  const auto offer = [&](double own, const BulgeArc& owner, const BulgeArc& other, double lo,
                         double hi, bool ownIsFirst) {
    Point2D point;
    ArcPointTangentAt(owner, own, &point, nullptr);
    double found = 0.0;
    if (!ArcParamOfPoint(other, lo, hi, point, found)) return;
    const bool inside = std::abs(found - lo) > r && std::abs(found - hi) > r;
    const std::int32_t multiplicity = full1 || full2 || inside ? kMeetOverlapEnd : kMeetTouching;
    const double t1 = ownIsFirst ? own : found;
    const double t2 = ownIsFirst ? found : own;
    if (multiplicity == kMeetTouching) {
      for (int i = 0; i < meetings.count; ++i) {
        const ArcMeeting& earlier = meetings.at[static_cast<std::size_t>(i)];
        if (SameCircleParam(earlier.t1, t1) && SameCircleParam(earlier.t2, t2)) return;
      }
    }
    meetings.Add({t1, t2, point, multiplicity, false});
  };

  offer(x, first, second, b, c, true);
  offer(a, first, second, b, c, true);
  if (full1 && full2 && meetings.count == 2) {
    // The two circles coincide whole: the start of one meets the start of the other, the end the
    // end.
    ArcMeeting& last = meetings.at[1];
    if (SameCircleParam(last.t2, b)) last.t2 = c;
    ArcMeetingsSortByFirst(meetings);
    return meetings;
  }
  offer(b, second, first, x, a, false);
  offer(c, second, first, x, a, false);

  if (meetings.count == 2) {
    ArcMeeting& m0 = meetings.at[0];
    ArcMeeting& m1 = meetings.at[1];
    const KernelTolerances& tol = Tolerances();
    const auto pairs = [&](double first_end, double second_end, double other_first_end,
                           double other_second_end) {
      return tol.SameParam(m0.t1, first_end) && tol.SameParam(m0.t2, second_end) &&
             tol.SameParam(m1.t1, other_first_end) && tol.SameParam(m1.t2, other_second_end);
    };
    // Ends meeting ends: the two arcs are the same arc, run the same way or (as the common edge of
    // two neighbouring regions) the other way round, unless they are the two arcs into which
    // those ends cut the circle, which only touch. The middle of the first tells.
    const auto same_arc = [&]() {
      Point2D middle;
      ArcPointTangentAt(first, (x + a) / 2.0, &middle, nullptr);
      double t = 0.0;
      return ArcParamOfPoint(second, b, c, middle, t);
    };
    if (m0.multiplicity == kMeetTouching && m1.multiplicity == kMeetTouching &&
        (pairs(x, b, a, c) || pairs(x, c, a, b)) && same_arc()) {
      m0.multiplicity = kMeetOverlapEnd;
      m1.multiplicity = kMeetOverlapEnd;
    }
  }
  ArcMeetingsSortByFirst(meetings);
  return meetings;
}

}  // namespace marvane::hollowmill
