// Curve records, the pool they come from, copies and the kind of a curve.

#include "hollowmill/kernel/curve.h"

#include <cmath>
#include <variant>

#include "hollowmill/kernel/overloaded.h"

namespace marvane::hollowmill {

void CurveFreeGeometry(Curve& curve) {
  curve.geometry = std::monostate{};
}

void CurvePoolSetSize(std::int32_t slots) {
  CurvePool().SetSize(slots);
}

CurvePtr CurveAlloc() {
  return CurvePtr(CurvePool().Alloc());
}

CurvePtr CurveNew() {
  return CurvePtr(CurvePool().Make());
}

namespace {

// A copy built straight from the payload, so a line, arc or point record is copied as plain data
// without going through the general copy of the geometry.
template <typename Payload>
Curve* CopyOfPayload(const Payload& payload, const Curve& curve) {
  return CurvePool().Make(payload, curve.box, curve.start, curve.end);
}

}  // namespace

CurvePtr CurveCopy(const Curve& curve) {
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry))
    return CurvePtr(CopyOfPayload(*arc, curve));
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry))
    return CurvePtr(CopyOfPayload(*line, curve));
  if (std::holds_alternative<std::monostate>(curve.geometry)) return nullptr;
  return CurvePtr(CurvePool().Make(curve));
}

void ParamNormalize(const Curve& curve, CurveParam& param) {
  std::visit(Overloaded{
                 [](const std::monostate&) {},
                 [&](const LineSegment&) { param.span = 1; },
                 [&](const BulgeArc&) { ParamSetSpan(param); },
                 [&](const PolyCurve&) { ParamSetSpan(param); },
                 [](const PointWithTangents&) {},
             },
             curve.geometry);
}

}  // namespace marvane::hollowmill
