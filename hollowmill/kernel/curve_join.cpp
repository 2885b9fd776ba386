// Corner joins of two curves handed to the line and arc join routines.

#include "hollowmill/kernel/curve_join.h"

#include <utility>

#include "hollowmill/kernel/arc_joins.h"

namespace marvane::hollowmill {
namespace {

// The range in the order of travel.
std::pair<double, double> TravelRange(const Curve& curve, int direction) {
  if (direction == 1) return {curve.start.t, curve.end.t};
  return {curve.end.t, curve.start.t};
}

void ResetArcRange(Curve& curve) {
  if (!std::holds_alternative<BulgeArc>(curve.geometry)) return;
  curve.start = {0.0, 0};
  curve.end = {1.0, 0};
}

bool JoinGeometry(Curve& first, int d1, Curve& second, int d2) {
  const auto [a, b] = TravelRange(first, d1);
  const auto [c, d] = TravelRange(second, d2);
  auto* line1 = std::get_if<LineSegment>(&first.geometry);
  auto* arc1 = std::get_if<BulgeArc>(&first.geometry);
  auto* line2 = std::get_if<LineSegment>(&second.geometry);
  auto* arc2 = std::get_if<BulgeArc>(&second.geometry);
  if (line1 != nullptr && line2 != nullptr) return SegmentsJoin(*line1, a, b, *line2, c, d);
  if (line1 != nullptr && arc2 != nullptr) return SegmentArcJoin(*line1, a, b, d1, *arc2, c, d, d2);
  if (arc1 != nullptr && line2 != nullptr) return ArcSegmentJoin(*arc1, a, b, d1, *line2, c, d, d2);
  if (arc1 != nullptr && arc2 != nullptr) return ArcsJoin(*arc1, a, b, d1, *arc2, c, d, d2);
  return false;
}

}  // namespace

bool CurvesJoinKeepBoxes(Curve& first, int firstDirection, Curve& second, int secondDirection) {
  if (!JoinGeometry(first, firstDirection, second, secondDirection)) return false;
  ResetArcRange(first);
  ResetArcRange(second);
  return true;
}

bool CurvesJoin(Curve& first, int firstDirection, Curve& second, int secondDirection) {
  if (!CurvesJoinKeepBoxes(first, firstDirection, second, secondDirection)) return false;
  // A moved line end changes the line's box as much as a rebuilt arc changes the arc's.
  CurveUpdateBox(first);
  CurveUpdateBox(second);
  return true;
}

}  // namespace marvane::hollowmill
