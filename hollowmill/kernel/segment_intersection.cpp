// Where two line segments meet over their ranges: one crossing, or the ends of a shared stretch of
// collinear segments, or the single point where collinear ranges touch end to end.

#include <cmath>
#include <utility>

#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/solvers.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

void Add(SegmentMeetings& meetings, double t1, double t2, Point2D point,
         std::int32_t multiplicity) {
  meetings.at[static_cast<std::size_t>(meetings.count)] = {t1, t2, point, multiplicity};
  ++meetings.count;
}

void SortByFirstParam(SegmentMeetings& meetings) {
  if (meetings.count == 2 && meetings.at[1].t1 < meetings.at[0].t1) {
    std::swap(meetings.at[0], meetings.at[1]);
  }
}

bool InRange(double t, double lo, double hi) {
  return lo <= t && t <= hi;
}

// A segment's points and feet worked out here with SegmentPointAt's and SegmentProjectPoint's own
// arithmetic, its direction and squared length once: the overlap test asks for four of each, most
// of them for the chords of near-flat corner arcs lying along their neighbouring lines.
class SegmentFeet {
 public:
  SegmentFeet(const LineSegment& segment, const KernelTolerances& tol)
      : segment_(segment),
        d_(segment.end - segment.start),
        proper_(!tol.WithinCoincidence(d_.x) || !tol.WithinCoincidence(d_.y)),
        squared_(VectorLengthSquared(d_)) {}

  Point2D At(double t) const { return (1.0 - t) * segment_.start + t * segment_.end; }
  double Foot(Point2D q) const {
    return proper_ ? VectorDot(q - segment_.start, d_) / squared_ : 0.0;
  }

 private:
  const LineSegment& segment_;
  Point2D d_;
  bool proper_;
  double squared_;
};

bool Coincide(const KernelTolerances& tol, Point2D p, Point2D q) {
  return tol.SameCoordinate(p.x, q.x) && tol.SameCoordinate(p.y, q.y);
}

// Whether |x| <= |v| c0, with |v| as VectorLength gives it, the length worked out only when the L1
// norm n does not already settle it. The true length lies between n / sqrt 2 and n; the factors
// below keep both bounds on their side of the computed length with room for every rounding, and
// rounded products keep their order, so a settled answer is the one the length would give. Far
// from 1 the bounds are not trusted (n may overflow where the length does not).
class LengthBound {
 public:
  explicit LengthBound(Point2D v) : v_(v), l1_(std::abs(v.x) + std::abs(v.y)) {
    bounded_ = l1_ >= 1e-200 && l1_ <= 1e200;
  }

  bool Covers(double x, double c0) {
    const double size = std::abs(x);
    if (!known_) {
      if (bounded_ && c0 >= 0.0) {
        if (size > l1_ * kAbove * c0) return false;
        if (size <= l1_ * kBelow * c0) return true;
      }
      length_ = VectorLength(v_);
      known_ = true;
    }
    return size <= length_ * c0;
  }

 private:
  static constexpr double kAbove = 1.0 + 0x1p-40;
  static constexpr double kBelow = 0.7;
  Point2D v_;
  double l1_;
  bool bounded_ = false;
  bool known_ = false;
  double length_ = 0.0;
};

}  // namespace

LinesMeeting LinesIntersect(Point2D p0, Point2D p1, Point2D q0, Point2D q1) {
  const KernelTolerances& tol = Tolerances();
  const Point2D d = p1 - p0;
  const Point2D e = q1 - q0;
  const Point2D w = q0 - p0;
  const double cross = VectorCross(d, e);
  if (VectorL1Norm(e) * VectorL1Norm(d) * tol.Resolution() >= std::abs(cross)) {
    const bool one_line = std::abs(VectorCross(w, d)) <= VectorL1Norm(d) * tol.Coincidence();
    return {one_line ? -1 : 0, 0.0, 0.0, {}};
  }
  const double t = VectorCross(w, e) / cross;
  const double u = VectorCross(w, d) / cross;
  return {1, t, u, p0 + t * d};
}

bool SegmentsCoincide(const LineSegment& first, const LineSegment& second) {
  return PointsCoincide(first.start, second.start) && PointsCoincide(first.end, second.end);
}

namespace {

// CrossParamsWithin with the crossing's point on the first line, from its start and direction d1.
[[gnu::always_inline]] inline bool CrossingWithin(Point2D start, Point2D d1, double g, double e,
                                                  double f, double a, double b, double c, double d,
                                                  SegmentMeeting& at) {
  double t1 = 0.0;
  double t2 = 0.0;
  if (!CrossParamsWithin(g, e, f, a, b, c, d, t1, t2)) return false;
  at = {t1, t2, start + t1 * d1, kMeetCrossing};
  return true;
}

}  // namespace

bool SegmentsCross(const LineSegment& first, double a, double b, const LineSegment& second,
                   double c, double d, SegmentMeeting& at) {
  const Point2D d1 = first.end - first.start;
  const Point2D d2 = second.end - second.start;
  const Point2D w = second.start - first.start;
  return CrossingWithin(first.start, d1, VectorCross(d1, d2), VectorCross(w, d2),
                        VectorCross(w, d1), a, b, c, d, at);
}

SegmentMeetings SegmentsIntersect(const LineSegment& first, double a, double b,
                                  const LineSegment& second, double c, double d, bool force) {
  if (SegmentsCoincide(first, second)) return SegmentsOverlapIdentical(first, a, b, c, d);
  const KernelTolerances& tol = Tolerances();
  const Point2D d1 = first.end - first.start;
  const Point2D d2 = second.end - second.start;
  const Point2D w = second.start - first.start;
  const double g = VectorCross(d1, d2);
  const double e = VectorCross(w, d2);
  const double f = VectorCross(w, d1);
  const double c0 = tol.Coincidence();
  if (!force) {
    // Neighbouring edges run nearly along each other or clearly across, so the L1 norms mostly
    // settle both tests without a square root.
    LengthBound len1(d1);
    if (len1.Covers(g, c0)) {
      return len1.Covers(f, c0) ? SegmentsOverlap(first, a, b, second, c, d) : SegmentMeetings{};
    }
    LengthBound len2(d2);
    if (len2.Covers(g, c0)) {
      return len2.Covers(e, c0) ? SegmentsOverlap(first, a, b, second, c, d) : SegmentMeetings{};
    }
  }
  SegmentMeetings meetings;
  SegmentMeeting at;
  if (CrossingWithin(first.start, d1, g, e, f, a, b, c, d, at)) {
    Add(meetings, at.t1, at.t2, at.point, at.multiplicity);
  }
  return meetings;
}

SegmentMeetings SegmentsOverlapIdentical(const LineSegment& segment, double a, double b, double c,
                                         double d) {
  const KernelTolerances& tol = Tolerances();
  const auto [l1, h1] = OrderPair(a, b);
  const auto [l2, h2] = OrderPair(c, d);
  SegmentMeetings meetings;
  if (tol.SameParam(h1, l2)) {
    Add(meetings, h1, l2, SegmentPointAt(segment, l2), kMeetOverlapEnd);
  } else if (tol.SameParam(l1, h2)) {
    Add(meetings, l1, h2, SegmentPointAt(segment, l1), kMeetOverlapEnd);
  } else if (!(h1 < l2 || h2 < l1)) {
    const double lo = std::max(l1, l2);
    const double hi = std::min(h1, h2);
    Add(meetings, lo, lo, SegmentPointAt(segment, lo), kMeetOverlapEnd);
    Add(meetings, hi, hi, SegmentPointAt(segment, hi), kMeetOverlapEnd);
  }
  return meetings;
}

SegmentMeetings SegmentsOverlap(const LineSegment& first, double a, double b,
                                const LineSegment& second, double c, double d) {
  const KernelTolerances& tol = Tolerances();
  const SegmentFeet on_first(first, tol);
  const SegmentFeet on_second(second, tol);
  const Point2D s1 = on_first.At(a);
  const Point2D e1 = on_first.At(b);
  const Point2D s2 = on_second.At(c);
  const Point2D e2 = on_second.At(d);
  const bool first_proper = !Coincide(tol, s1, e1);
  const bool second_proper = !Coincide(tol, s2, e2);
  SegmentMeetings meetings;

  if (first_proper && second_proper) {
    const bool along_y = std::abs(e1.y - s1.y) >= std::abs(e1.x - s1.x);
    const bool first_rises = along_y ? e1.y > s1.y : e1.x > s1.x;
    const bool second_rises = along_y ? e2.y > s2.y : e2.x > s2.x;
    const bool same_way = first_rises == second_rises;

    if (const double u = on_second.Foot(s1); InRange(u, c, d)) {
      Add(meetings, a, u, s1, kMeetOverlapEnd);
    }
    if (const double u = on_second.Foot(e1); InRange(u, c, d)) {
      Add(meetings, b, u, e1, kMeetOverlapEnd);
    }
    // An end of the second range that falls on the only record so far is the same meeting; when
    // it sits where the first range ends (in the direction of the second), the ranges only touch.
    const auto offer_second_end = [&](Point2D point, double t2, double touch_end) {
      if (meetings.count >= 2) return false;
      const double v = on_first.Foot(point);
      if (!InRange(v, a, b)) return false;
      if (meetings.count == 1 && tol.SameParam(v, meetings.at[0].t1)) {
        if (tol.SameParam(meetings.at[0].t1, touch_end)) {
          meetings.at[0].multiplicity = kMeetTouching;
          return true;
        }
        return false;
      }
      Add(meetings, v, t2, point, kMeetOverlapEnd);
      return false;
    };
    if (offer_second_end(s2, c, same_way ? b : a)) return meetings;
    if (offer_second_end(e2, d, same_way ? a : b)) return meetings;
    if (meetings.count == 1 && same_way) meetings.at[0].multiplicity = kMeetTouching;
    SortByFirstParam(meetings);
    return meetings;
  }

  if (!second_proper) {
    if (first_proper) {
      const double v = on_first.Foot(s2);
      if (InRange(v, a, b)) Add(meetings, v, c, s2, kMeetOverlapEnd);
    } else if (Coincide(tol, s1, s2)) {
      Add(meetings, a, c, s1, kMeetOverlapEnd);
    }
    return meetings;
  }
  const double u = on_second.Foot(s1);
  if (InRange(u, c, d)) Add(meetings, a, u, s1, kMeetOverlapEnd);
  return meetings;
}

}  // namespace marvane::hollowmill
