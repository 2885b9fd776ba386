#pragma once
// Queries over a curve's range that hand the curve's geometry to the line or the arc routine:
// walking a length along it, its farthest point from a point, and where its tangent runs parallel
// to a direction. Polycurves and points with tangents are not handled.

#include <array>

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// The parameter at a length along the curve from a start value towards the other bound. With
// direction 1 the start value defaults to the range start and the other bound to the range end;
// otherwise the walk runs backwards from the range end towards the range start. `from` and `to`
// replace the start value and the other bound when given.
//
// A line always finds the value; its span then tells where it lies: 2 above the upper of the two
// bounds, 0 below the lower, 1 between them (each widened by the resolution). An arc that finds the
// value gives it with its usual span (the integer part); when the walk runs past an end of the
// whole circle the value is that end and the span is 2 above the other bound, 0 below the start
// value and left as it was otherwise. False, param untouched, for other kinds; false as well when
// the arc's walk finds no value.
bool CurveParamAtLength(const Curve& curve, const CurveParam* from, const CurveParam* to,
                        double length, int direction, CurveParam& param);

// The point of the range [from or the range start, to or the range end] farthest from q; false for
// kinds other than line and arc.
bool CurveFarthestPoint(const Curve& curve, Point2D q, const CurveParam* from, const CurveParam* to,
                        Point2D& farthest);

// Up to four parameters of an arc's range where its tangent is parallel to the direction at the
// angle, the arc's own before its complement's, with their spans; the count. 0 for
// kinds other than arc.
int CurveParallelParams(const Curve& curve, double angle, std::array<CurveParam, 4>& params);

}  // namespace marvane::hollowmill
