// Points, tangents and offset points of curves, dispatched by the kind of geometry.

#include <array>
#include <cmath>
#include <vector>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/offset_derivatives.h"
#include "hollowmill/kernel/overloaded.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

bool CurveEvaluate(const Curve& curve, const CurveParam& param, int order,
                   std::span<Point2D> derivs) {
  return std::visit(
      Overloaded{
          [](const std::monostate&) { return false; },
          [&](const LineSegment& line) {
            SegmentEvaluate(line, param.t, order, derivs);
            return true;
          },
          [&](const BulgeArc& arc) { return ArcEvaluate(arc, param.t, order, derivs); },
          [&](const PolyCurve& poly) { return PolyCurveEvaluate(poly, param.t, order, derivs); },
          [&](const PointWithTangents& point) {
            return PointEvaluate(point, param.t, order, derivs);
          },
      },
      curve.geometry);
}

bool CurvePointAt(const Curve& curve, const CurveParam& param, Point2D& point) {
  return CurveEvaluate(curve, param, 0, std::span<Point2D>(&point, 1));
}

bool CurvePointTangentAt(const Curve& curve, const CurveParam& param, Point2D* point,
                         Point2D* tangent) {
  return std::visit(
      Overloaded{
          [](const std::monostate&) { return false; },
          [&](const LineSegment& line) {
            SegmentPointTangent(line, param.t, point, tangent);
            return true;
          },
          [&](const BulgeArc& arc) { return ArcPointTangentAt(arc, param.t, point, tangent); },
          [&](const PolyCurve& poly) {
            return PolyCurvePointTangent(poly, param.t, point, tangent);
          },
          [&](const PointWithTangents& record) {
            return PointPointTangent(record, param.t, point, tangent);
          },
      },
      curve.geometry);
}

bool CurveTangentAt(const Curve& curve, const CurveParam& param, Point2D& tangent) {
  return CurvePointTangentAt(curve, param, nullptr, &tangent);
}

double CurveDirectionAngleAt(const Curve& curve, const CurveParam& param) {
  Point2D tangent;
  if (!CurveTangentAt(curve, param, tangent)) return 0.0;
  return VectorDirectionAngle(tangent);
}

bool CurveStartPoint(const Curve& curve, Point2D& point) {
  return CurvePointAt(curve, curve.start, point);
}
bool CurveStartTangent(const Curve& curve, Point2D& tangent) {
  return CurveTangentAt(curve, curve.start, tangent);
}
bool CurveStartPointTangent(const Curve& curve, Point2D* point, Point2D* tangent) {
  return CurvePointTangentAt(curve, curve.start, point, tangent);
}
double CurveStartAngle(const Curve& curve) {
  return CurveDirectionAngleAt(curve, curve.start);
}
bool CurveEndPoint(const Curve& curve, Point2D& point) {
  return CurvePointAt(curve, curve.end, point);
}
bool CurveEndTangent(const Curve& curve, Point2D& tangent) {
  return CurveTangentAt(curve, curve.end, tangent);
}
bool CurveEndPointTangent(const Curve& curve, Point2D* point, Point2D* tangent) {
  return CurvePointTangentAt(curve, curve.end, point, tangent);
}
double CurveEndAngle(const Curve& curve) {
  return CurveDirectionAngleAt(curve, curve.end);
}

CurveParam CurveMidParam(const Curve& curve) {
  CurveParam mid{(curve.start.t + curve.end.t) / 2.0, 0};
  ParamNormalize(curve, mid);
  return mid;
}

bool CurveMidPoint(const Curve& curve, Point2D& point) {
  return CurvePointTangentAt(curve, CurveMidParam(curve), &point, nullptr);
}

bool CurveMidPointTangent(const Curve& curve, int direction, Point2D& point, Point2D& tangent) {
  if (!CurvePointTangentAt(curve, CurveMidParam(curve), &point, &tangent)) return false;
  if (direction == -1) tangent = -tangent;
  return true;
}

bool CurveOffsetPoint(const Curve& curve, const CurveParam& param, double d, Point2D& point) {
  std::array<Point2D, 2> derivs;
  if (!CurveEvaluate(curve, param, 1, derivs)) return false;
  if (VectorLength(derivs[1]) <= Tolerances().Resolution()) return false;
  return OffsetDerivatives(derivs, d, 0, std::span<Point2D>(&point, 1));
}

bool CurveOffsetEvaluate(const Curve& curve, const CurveParam& param, int order, double d,
                         std::span<Point2D> out) {
  std::vector<Point2D> derivs(static_cast<std::size_t>(order) + 2);
  if (!CurveEvaluate(curve, param, order + 1, derivs)) return false;
  return OffsetDerivatives(derivs, d, order, out);
}

bool CurveSample(const Curve& curve, const CurveParam* from, const CurveParam* to, int n,
                 std::span<Point2D> points, Point2D& startTangent, Point2D& endTangent) {
  if (n <= 1) return false;
  const CurveParam first = from != nullptr ? *from : curve.start;
  const CurveParam last = to != nullptr ? *to : curve.end;
  const double step = (last.t - first.t) / (n - 1);
  for (int i = 0; i < n; ++i) {
    const CurveParam at{i == n - 1 ? last.t : first.t + i * step, 0};
    if (!CurvePointAt(curve, at, points[static_cast<std::size_t>(i)])) return false;
  }
  return CurveTangentAt(curve, first, startTangent) && CurveTangentAt(curve, last, endTangent);
}

}  // namespace marvane::hollowmill
