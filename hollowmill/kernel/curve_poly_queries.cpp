// Polycurve queries made through a curve.

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {
namespace {

const PolyCurve* PolyOf(const Curve& curve) {
  return std::get_if<PolyCurve>(&curve.geometry);
}

}  // namespace

std::int32_t CurvePolyVertexCount(const Curve& curve) {
  const PolyCurve* poly = PolyOf(curve);
  return poly == nullptr ? 0 : PolyCurveVertexCount(*poly);
}

bool CurvePolySegmentInfo(const Curve& curve, std::int32_t i, Point2D* centre, Point2D* end,
                          double* radius, double* startAngle, double* sweep, int* sense) {
  const PolyCurve* poly = PolyOf(curve);
  if (poly == nullptr || i < 0 || i >= PolyCurveVertexCount(*poly) - 1) return false;
  return PolyCurveSegmentInfo(*poly, i, centre, end, radius, startAngle, sweep, sense);
}

bool CurvePolySegment(const Curve& curve, std::int32_t i, Point2D& start, Point2D& end,
                      double& bulge) {
  const PolyCurve* poly = PolyOf(curve);
  return poly != nullptr && PolyCurveSegmentParts(*poly, i, start, end, bulge);
}

bool CurvePolyTrim(Curve& curve, const CurveParam* start, const CurveParam* end) {
  const PolyCurve* poly = PolyOf(curve);
  if (poly == nullptr) return false;
  const double a = start != nullptr ? start->t : curve.start.t;
  const double b = end != nullptr ? end->t : curve.end.t;
  std::unique_ptr<PolyCurve> part = PolyCurveSubRange(*poly, a, b);
  if (!part) return false;
  const std::int32_t n = PolyCurveVertexCount(*part);
  curve.geometry = std::move(*part);
  curve.start = {0.0, 0};
  curve.end = {static_cast<double>(n - 1), n - 2};
  CurveUpdateBox(curve);
  return true;
}

}  // namespace marvane::hollowmill
