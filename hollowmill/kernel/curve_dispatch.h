#pragma once
// Thin operations that hand a curve's geometry and its own range to the line or the arc routine.
// Polycurves and points with tangents are not handled: each operation says what it answers then.

#include <array>

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// Raises the running maximum x with the curve's rightmost point and gives its parameter; false
// at once when the curve's box ends left of the maximum. False for other kinds.
bool CurveRightmostUpdate(const Curve& curve, double& maxX, CurveParam* param);
// Crossing code of the ray from the point towards +x; 0 at once when the box is out of the ray's
// reach, and 0 for other kinds.
int CurveRayCrossings(const Curve& curve, Point2D point, bool onCurve);
int CurveRayCrossingsDir(const Curve& curve, Point2D point, bool onCurve, double cos, double sin);
// The curve's term of a signed-area sum about the centre; 0 for other kinds.
double CurveAreaTerm(const Curve& curve, const Point2D* centre);
// Re-fit so that the point at the range start (end) is the point; the box is recomputed for
// every kind.
void CurveMoveStartTo(Curve& curve, Point2D point);
void CurveMoveEndTo(Curve& curve, Point2D point);
// -1 for other kinds.
double CurveSize(const Curve& curve);
bool CurveIsShort(Curve& curve, double tolerance);
// 1 for a line and for bounds within the resolution; 0 for other kinds.
int CurveChordCount(const Curve& curve, const CurveParam* from, const CurveParam* to,
                    double tolerance);
bool CurveIsHorizontalLine(const Curve& curve);
int CurveArcCornerPoints(const Curve& curve, bool four, std::array<Point2D, 4>& points);

}  // namespace marvane::hollowmill
