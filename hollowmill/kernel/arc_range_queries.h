#pragma once
// The arc side of the curve-level queries. Each takes an arc record and the curve's range [a, b]
// within [0, 2]; a range that runs on into the complement is split into its part on the arc and
// its part on the complement, and the window kernel runs on each (complement parameters come back
// with 1 added).

#include <array>

#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve_param.h"

namespace marvane::hollowmill {

// Crossing code as for lines: the count, -1 on the curve, -2 undecided. A degenerate record is a
// point: -1 when it lies on the ray, else 0.
int ArcRayCrossings(const BulgeArc& arc, double a, double b, Point2D q, bool onCurve);
int ArcRayCrossingsDir(const BulgeArc& arc, double a, double b, Point2D q, double cos, double sin,
                       bool onCurve);
// True, with maxX and t updated, when the range reaches further right than maxX.
bool ArcRightmostUpdate(const BulgeArc& arc, double a, double b, double& maxX, double* t);
// The area term of the range (as for segments); 0 when degenerate.
double ArcAreaTerm(const BulgeArc& arc, double a, double b, const Point2D* reference = nullptr);

struct ArcRangeParams {
  int count = 0;
  std::array<double, 4> t{};
};
// Parameters where the tangent is parallel to the direction at the angle, the arc's first.
ArcRangeParams ArcParallelParams(const BulgeArc& arc, double a, double b, double angle);
// Chords that approximate the range within the tolerance; 0 when degenerate.
int ArcChordCount(const BulgeArc& arc, double a, double b, double tolerance);

// The record re-fitted so that its point at a (ArcMoveStart) or b (ArcMoveEnd) is the new point,
// the other end of the range and the bulge staying as they were.
void ArcMoveStart(BulgeArc& arc, Point2D point, double a, double b);
void ArcMoveEnd(BulgeArc& arc, Point2D point, double a, double b);
// The larger of the range's chord and the height of its middle point over that chord.
double ArcSize(const BulgeArc& arc, double a, double b);
bool ArcIsShort(BulgeArc& arc, double a, double b, double tolerance);
int ArcCornerPoints(const BulgeArc& arc, int k, std::array<Point2D, 4>& points);
// The point of the range farthest from q.
Point2D ArcFarthestPoint(const BulgeArc& arc, Point2D q, double a, double b);
// The parameter at arc length s from t (forwards for direction 1) over [0, 2]; false when the walk
// passes an end of that range other than exactly onto it.
bool ArcParamAtDistance(const BulgeArc& arc, double t, double s, int direction, double& out);
// As SegmentWalk.
bool ArcWalk(const BulgeArc& arc, int direction, double t, double limit, double& remaining,
             Point2D* point = nullptr, CurveParam* param = nullptr);

}  // namespace marvane::hollowmill
