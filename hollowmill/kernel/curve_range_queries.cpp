// Length walks, farthest points and parallel tangents over a curve's range.

#include "hollowmill/kernel/curve_range_queries.h"

#include <cstddef>

#include "hollowmill/kernel/arc_range_queries.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// 2 above the upper bound, 0 below the lower, `inside` between them.
std::int32_t PositionCode(double t, double lower, double upper, std::int32_t inside) {
  const double r = Tolerances().Resolution();
  if (t > upper + r) return 2;
  if (t < lower - r) return 0;
  return inside;
}

}  // namespace

bool CurveParamAtLength(const Curve& curve, const CurveParam* from, const CurveParam* to,
                        double length, int direction, CurveParam& param) {
  const bool forwards = direction == 1;
  const double startValue = from != nullptr ? from->t : (forwards ? curve.start.t : curve.end.t);
  const double otherBound = to != nullptr ? to->t : (forwards ? curve.end.t : curve.start.t);

  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    const double t = SegmentParamAtDistance(*line, startValue, length, direction);
    const double lower = forwards ? startValue : otherBound;
    const double upper = forwards ? otherBound : startValue;
    param = {t, PositionCode(t, lower, upper, 1)};
    return true;
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    double t = startValue;
    if (ArcParamAtDistance(*arc, startValue, length, direction, t)) {
      param.t = t;
      ParamSetSpan(param);
      return true;
    }
    // The code compares with the start value and the other bound as given, whichever way the
    // walk runs: running forwards past the circle's end gives 2, backwards past its start 0.
    param.span = PositionCode(t, startValue, otherBound, param.span);
    param.t = t;
    return false;
  }
  return false;
}

bool CurveFarthestPoint(const Curve& curve, Point2D q, const CurveParam* from, const CurveParam* to,
                        Point2D& farthest) {
  const double a = from != nullptr ? from->t : curve.start.t;
  const double b = to != nullptr ? to->t : curve.end.t;
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return SegmentFartherEnd(*line, q, a, b, farthest);
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    farthest = ArcFarthestPoint(*arc, q, a, b);
    return true;
  }
  return false;
}

int CurveParallelParams(const Curve& curve, double angle, std::array<CurveParam, 4>& params) {
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  if (arc == nullptr) return 0;
  const ArcRangeParams found = ArcParallelParams(*arc, curve.start.t, curve.end.t, angle);
  for (int i = 0; i < found.count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    params[slot].t = found.t[slot];
    ParamSetSpan(params[slot]);
  }
  return found.count;
}

}  // namespace marvane::hollowmill
