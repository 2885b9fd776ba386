#pragma once
// The geometry of a line curve: the point at t is (1 - t) start + t end, and the derivative is
// end - start everywhere. Operations over a range [a, b] work on the part between those parameters;
// the whole segment is [0, 1]. Distances are tested against the coincidence tolerance, parameters
// against the resolution.

#include <array>
#include <cstdint>
#include <span>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/curve_param.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct LineSegment {
  Point2D start;
  Point2D end;
  bool operator==(const LineSegment&) const = default;
};

inline LineSegment SegmentNew(Point2D start, Point2D end) {
  return {start, end};
}
inline void SegmentSet(LineSegment& segment, Point2D start, Point2D end) {
  segment = {start, end};
}
inline LineSegment SegmentCopy(const LineSegment& segment) {
  return segment;
}
inline void SegmentCopyInto(const LineSegment& source, LineSegment& destination) {
  destination = source;
}
// The destination may be the source.
void SegmentReverse(const LineSegment& source, LineSegment& destination);

// ---- Evaluation and measures ----

// The point at t (unrestricted arithmetic).
inline Point2D SegmentPointAt(const LineSegment& segment, double t) {
  return (1.0 - t) * segment.start + t * segment.end;
}
// derivs[0] the point at t, derivs[1] end - start, higher orders zero; derivs holds order + 1
// points. Nothing is written for a negative order.
void SegmentEvaluate(const LineSegment& segment, double t, int order, std::span<Point2D> derivs);
void SegmentPointTangent(const LineSegment& segment, double t, Point2D* point, Point2D* tangent);
// The unclamped parameter of the foot of q; 0 for a segment of no extent.
double SegmentProjectPoint(const LineSegment& segment, Point2D q, Point2D* foot = nullptr);
// |end - start| (b - a), negative when b < a.
double SegmentLength(const LineSegment& segment, double a, double b);
// The size query on curves; the same value as the length.
double SegmentSize(const LineSegment& segment, double a, double b);
// The points at a and b and bulge 0; always true.
bool SegmentChord(const LineSegment& segment, double a, double b, Point2D& start, Point2D& end,
                  double& bulge);
Box2D SegmentBox(const LineSegment& segment, double a, double b);
bool SegmentIsHorizontal(const LineSegment& segment);
bool SegmentIsShort(const LineSegment& segment, double a, double b, double tolerance);
// 2 with the point copied to out when the segment turns left of the direction angle, else 0.
int SegmentTurnsLeftOf(const LineSegment& segment, Point2D point, double angle, Point2D* out);

// ---- Queries used by curves, loops and regions ----

// True when the foot of q lies within [a, b] (widened by the tolerance along the dominant axis) and
// within the tolerance of q. The parameter written is unclamped.
bool SegmentClosestWithin(const LineSegment& segment, double a, double b, Point2D q,
                          double tolerance, double* t = nullptr, double* distance = nullptr);
// Both points moved by d along the right-hand unit normal (positive d to the right of travel).
void SegmentOffset(const LineSegment& source, double d, LineSegment& destination);
// SegmentOffset for a segment whose unit direction `n` (VectorNormalize of end - start) is known.
// Inline, as offsets move lines by the ten thousand.
inline void SegmentOffsetAlong(const LineSegment& source, double d, Point2D n,
                               LineSegment& destination) {
  const Point2D shift = d * VectorPerpRight(n);
  destination = {source.start + shift, source.end + shift};
}

// Ray codes of the crossing tests.
inline constexpr int kRayCrossing = 1;
inline constexpr int kRayMiss = 0;
inline constexpr int kRayOnCurve = -1;
inline constexpr int kRayUndecided = -2;

// Whether the ray from q towards +x crosses the part [a, b]: 1 one crossing, 0 none, -1 q lies on
// the segment (0 instead when onCurve is not asked for), -2 undecided (the ray passes through an
// end of the range or runs along the segment; the caller tries another direction).
int SegmentRayCrossings(const LineSegment& segment, double a, double b, Point2D q, bool onCurve);
// The same for a ray in direction (cos, sin).
int SegmentRayCrossingsDir(const LineSegment& segment, double a, double b, Point2D q, double cos,
                           double sin, bool onCurve);
// True when an end of the range lies right of maxX, which is then raised to it.
bool SegmentRightmostUpdate(const LineSegment& segment, double a, double b, double& maxX,
                            double* t);
// The signed area of the triangle (o, point at a, point at b), o the origin when not given; summed
// over a closed loop it gives the loop's area, positive counter-clockwise.
double SegmentAreaTerm(const LineSegment& segment, double a, double b, const Point2D* o = nullptr);

// Re-fits the segment so that the point at a becomes S and the point at b becomes E, the range
// staying [a, b]. Nothing happens for a range shorter than the resolution.
void SegmentRefit(LineSegment& segment, Point2D S, Point2D E, double a, double b);
void SegmentMoveStart(LineSegment& segment, Point2D start, double a, double b);
void SegmentMoveEnd(LineSegment& segment, Point2D end, double a, double b);
// Makes the end of range [a, b] of the first and the start of range [c, d] of the second meet in
// one corner. Ranges are given in the order of travel. Always true.
bool SegmentsJoin(LineSegment& first, double a, double b, LineSegment& second, double c, double d);
// The end of the range farther from q (the point at a on a tie); always true.
bool SegmentFartherEnd(const LineSegment& segment, Point2D q, double a, double b, Point2D& out);
// t moved by the distance s along (direction 1) or against the segment.
double SegmentParamAtDistance(const LineSegment& segment, double t, double s, int direction);
// Walks the remaining distance from t towards the limit; true with the point and parameter when the
// limit is not passed, else false with the walked length taken off the remaining distance.
bool SegmentWalk(const LineSegment& segment, int direction, double t, double limit,
                 double& remaining, Point2D* point = nullptr, CurveParam* param = nullptr);

// ---- Intersection of two segments ----

// Multiplicities of intersection records.
inline constexpr std::int32_t kMeetCrossing = 1;
inline constexpr std::int32_t kMeetTouching = -1;
inline constexpr std::int32_t kMeetOverlapEnd = -2;

struct SegmentMeeting {
  double t1 = 0.0;
  double t2 = 0.0;
  Point2D point;
  std::int32_t multiplicity = 0;
};

struct SegmentMeetings {
  int count = 0;
  std::array<SegmentMeeting, 2> at{};
};

// The meetings of range [a, b] of the first with range [c, d] of the second: a crossing, or the
// ends of a common stretch of collinear segments, or the single point where collinear ranges touch.
// `force` skips the parallel tests and solves as crossing lines.
SegmentMeetings SegmentsIntersect(const LineSegment& first, double a, double b,
                                  const LineSegment& second, double c, double d, bool force);
// The one meeting SegmentsIntersect, forced, finds between segments that do not coincide: the
// crossing of the lines through them, where it lies within both ranges (widened by the
// resolution). False, `at` untouched, where it finds none.
bool SegmentsCross(const LineSegment& first, double a, double b, const LineSegment& second,
                   double c, double d, SegmentMeeting& at);
// The crossing of the lines through two segments, from the cross products of their directions d1
// and d2 (g), and of the step w from the first's start to the second's with d2 (e) and with d1
// (f): its parameters, where they lie within both ranges [a, b] and [c, d] widened by the
// resolution. False, t1 and t2 untouched, for lines parallel to the bit or a crossing outside.
inline bool CrossParamsWithin(double g, double e, double f, double a, double b, double c, double d,
                              double& t1, double& t2) {
  if (g == 0.0) return false;
  const double s1 = e / g;
  const double s2 = f / g;
  const double r = Tolerances().Resolution();
  if (!(a - r < s1 && s1 < b + r && c - r < s2 && s2 < d + r)) return false;
  t1 = s1;
  t2 = s2;
  return true;
}
// The parameters of the crossing SegmentsCross finds, without its point; false, t1 and t2
// untouched, where it finds none. Inline, as an offset cuts back every concave junction of two
// lines at that crossing.
inline bool SegmentsCrossParams(const LineSegment& first, double a, double b,
                                const LineSegment& second, double c, double d, double& t1,
                                double& t2) {
  const Point2D d1 = first.end - first.start;
  const Point2D d2 = second.end - second.start;
  const Point2D w = second.start - first.start;
  return CrossParamsWithin(VectorCross(d1, d2), VectorCross(w, d2), VectorCross(w, d1), a, b, c, d,
                           t1, t2);
}
// Start on start and end on end within the coincidence tolerance.
bool SegmentsCoincide(const LineSegment& first, const LineSegment& second);
// The common part of two ranges of one segment.
SegmentMeetings SegmentsOverlapIdentical(const LineSegment& segment, double a, double b, double c,
                                         double d);
// The end points of the common part of two collinear ranges.
SegmentMeetings SegmentsOverlap(const LineSegment& first, double a, double b,
                                const LineSegment& second, double c, double d);

// The meeting of the two infinite lines p0-p1 and q0-q1: 1 with the parameters and point, 0 for
// distinct parallel lines, -1 when both lie on one supporting line. The parameters are not limited
// to [0, 1].
struct LinesMeeting {
  int result = 0;
  double t = 0.0;
  double u = 0.0;
  Point2D point;
};
LinesMeeting LinesIntersect(Point2D p0, Point2D p1, Point2D q0, Point2D q1);

}  // namespace marvane::hollowmill
