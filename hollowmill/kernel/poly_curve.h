#pragma once
// Polycurves: chains of straight and circular segments given by vertices and bulges, stored in
// blocks. The global parameter is the segment index counted over all blocks plus the local t of
// that segment.
//
// The operations below are the polycurve side of the generic curve operations.

#include <cstdint>
#include <memory>
#include <span>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/curve_param.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct PolyCurve;

bool PolyCurveEvaluate(const PolyCurve& poly, double t, int order, std::span<Point2D> derivs);
bool PolyCurvePointTangent(const PolyCurve& poly, double t, Point2D* point, Point2D* tangent);
double PolyCurveLengthOver(const PolyCurve& poly, double a, double b);
Box2D PolyCurveBox(const PolyCurve& poly, double a, double b);
bool PolyCurveClosestWithin(const PolyCurve& poly, double a, double b, Point2D q, double tolerance,
                            CurveParam* param, double* distance);
std::int32_t PolyCurveVertexCount(const PolyCurve& poly);
bool PolyCurveSegmentParts(const PolyCurve& poly, std::int32_t i, Point2D& start, Point2D& end,
                           double& bulge);
bool PolyCurveSegmentInfo(const PolyCurve& poly, std::int32_t i, Point2D* centre, Point2D* end,
                          double* radius, double* startAngle, double* sweep, int* sense);
std::unique_ptr<PolyCurve> PolyCurveSubRange(const PolyCurve& poly, double a, double b);

}  // namespace marvane::hollowmill
