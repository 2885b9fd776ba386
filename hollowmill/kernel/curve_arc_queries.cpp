// Arc queries made through a curve: centre, radius, sense, angles and sweep over the curve's range.

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {
namespace {

const BulgeArc* ArcOf(const Curve& curve) {
  return std::get_if<BulgeArc>(&curve.geometry);
}

// The direction angle from the centre to the point at t (at most 2) of the nominal arc.
std::optional<double> AngleOfPoint(const BulgeArc& arc, double t) {
  const std::optional<Point2D> centre = ArcCentreOf(arc);
  if (!centre) return std::nullopt;
  Point2D start;
  if (t <= 1.0) {
    ArcPointTangent(arc, t, &start, nullptr);
  } else {
    const std::optional<ArcWindow> complement = ArcComplement(arc);
    if (!complement) return std::nullopt;
    ArcPointTangent(*complement, t - 1.0, &start, nullptr);
  }
  const std::optional<Point2D> radial = VectorNormalizeL1(start - *centre);
  if (!radial) return std::nullopt;
  return VectorAngle(radial->y, radial->x);
}

}  // namespace

bool CurveArcInfo(const Curve& curve, Point2D* centre, double* radius, double* startAngle,
                  double* sweep, int* sense) {
  const BulgeArc* arc = ArcOf(curve);
  if (arc == nullptr) return false;
  if (centre != nullptr) {
    const std::optional<Point2D> found = ArcCentreOf(*arc);
    if (!found) return false;
    *centre = *found;
  }
  if (radius != nullptr) *radius = ArcRadius(*arc);
  if (sense != nullptr) *sense = ArcSense(*arc);
  if (startAngle != nullptr) {
    const std::optional<double> angle = AngleOfPoint(*arc, std::min(curve.start.t, 2.0));
    if (!angle) return false;
    *startAngle = *angle;
  }
  if (sweep != nullptr) *sweep = ArcSweep(*arc, curve.start.t, curve.end.t);
  return true;
}

bool CurveArcCentre(const Curve& curve, Point2D& centre) {
  const BulgeArc* arc = ArcOf(curve);
  if (arc == nullptr) return false;
  const std::optional<Point2D> found = ArcCentreOf(*arc);
  if (!found) return false;
  centre = *found;
  return true;
}

bool CurveArcRadius(const Curve& curve, double& radius) {
  const BulgeArc* arc = ArcOf(curve);
  if (arc == nullptr) return false;
  radius = ArcRadius(*arc);
  return true;
}

bool CurveArcSense(const Curve& curve, int& sense) {
  const BulgeArc* arc = ArcOf(curve);
  if (arc == nullptr) return false;
  sense = ArcSense(*arc);
  return true;
}

bool CurveArcStartAngle(Curve& curve, double& angle) {
  const BulgeArc* arc = ArcOf(curve);
  if (arc == nullptr) return false;
  if (!ArcCentreOf(*arc)) return false;
  if (curve.start.t >= 2.0) curve.start.t = 2.0;
  const std::optional<double> found = AngleOfPoint(*arc, curve.start.t);
  if (!found) return false;
  angle = *found;
  return true;
}

bool CurveArcSweep(const Curve& curve, double& sweep) {
  const BulgeArc* arc = ArcOf(curve);
  if (arc == nullptr) return false;
  sweep = ArcSweep(*arc, curve.start.t, curve.end.t);
  return true;
}

bool CurveArcAngleAt(const Curve& curve, const CurveParam& param, double& angle) {
  const BulgeArc* arc = ArcOf(curve);
  if (arc == nullptr) return false;
  angle = ArcAngleAt(*arc, param.t);
  return true;
}

bool CurveArcParamAtAngle(const Curve& curve, double angle, CurveParam& param) {
  const BulgeArc* arc = ArcOf(curve);
  if (arc == nullptr) return false;
  param.t = ArcParamAt(*arc, angle);
  ParamSetSpan(param);
  return true;
}

}  // namespace marvane::hollowmill
