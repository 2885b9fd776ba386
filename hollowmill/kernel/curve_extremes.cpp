// Axis extremes, curvature and projection of curves of every kind.

#include <cmath>

#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

int CurveAxisExtremes(const Curve& curve, int axis, std::vector<AxisExtremeRecord>& out) {
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    return ArcAxisExtremes(*arc, curve.start.t, curve.end.t, axis, out);
  }
  if (const auto* poly = std::get_if<PolyCurve>(&curve.geometry)) {
    return PolyCurveAxisExtremes(*poly, curve.start.t, curve.end.t, axis, out);
  }
  return 0;
}

bool CurveExtremeCoordinate(const Curve& curve, int axis, int sense, double& value) {
  std::vector<AxisExtremeRecord> records;
  CurveAxisExtremes(curve, axis, records);
  bool have = false;
  auto offer = [&](double candidate) {
    if (!have || (sense == 1 ? candidate > value : candidate <= value)) value = candidate;
    have = true;
  };
  for (const AxisExtremeRecord& record : records) {
    if (record.type == sense) offer(record.value);
  }
  Point2D p;
  if (CurveStartPoint(curve, p)) offer(axis == 0 ? p.x : p.y);
  if (CurveEndPoint(curve, p)) offer(axis == 0 ? p.x : p.y);
  return true;
}

bool CurveCurvatureAt(const Curve& curve, const CurveParam& param, double& curvature) {
  switch (CurveKindOf(curve)) {
    case CurveKind::kLine:
      curvature = 0.0;
      return true;
    case CurveKind::kArc: {
      const std::optional<double> k = ArcCurvatureRecord(std::get<BulgeArc>(curve.geometry));
      if (!k) return false;
      curvature = *k;
      return true;
    }
    case CurveKind::kPolyCurve:
      curvature = PolyCurveCurvature(std::get<PolyCurve>(curve.geometry), param.t);
      return true;
    case CurveKind::kPointWithTangents:
    case CurveKind::kNone:
      return false;
  }
  return false;
}

namespace {

bool Project(const Curve& curve, Point2D point, CurveParam* param, Point2D& foot, bool bounded) {
  const double r = Tolerances().Resolution();
  CurveParam found;
  bool inside = false;
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    found = {SegmentProjectPoint(*line, point, &foot), 1};
    inside = !bounded || (found.t >= curve.start.t - r && found.t <= curve.end.t + r);
  } else if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    const double a = bounded ? curve.start.t : 0.0;
    const double b = bounded ? curve.end.t : 2.0;
    if (!ArcParamOfPoint(*arc, a, b, point, found.t, &foot)) return false;
    ParamSetSpan(found);
    inside = !bounded || (found.t >= curve.start.t && found.t <= curve.end.t);
  } else if (const auto* poly = std::get_if<PolyCurve>(&curve.geometry)) {
    if (!PolyCurveProjectPoint(*poly, curve.start.t, curve.end.t, point, found, &foot)) {
      return false;
    }
    ParamSetSpan(found);
    inside = true;
  } else {
    return false;
  }
  if (param != nullptr) *param = found;
  return inside;
}

}  // namespace

bool CurveProjectPoint(const Curve& curve, Point2D point, CurveParam* param, Point2D& foot) {
  return Project(curve, point, param, foot, true);
}

bool CurveProjectPointUnbounded(const Curve& curve, Point2D point, CurveParam* param,
                                Point2D& foot) {
  return Project(curve, point, param, foot, false);
}

}  // namespace marvane::hollowmill
