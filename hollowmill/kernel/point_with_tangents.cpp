#include "hollowmill/kernel/point_with_tangents.h"

#include <optional>

#include "hollowmill/kernel/arc_construction.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

std::optional<Point2D> TangentAt(const PointWithTangents& record, double t) {
  const KernelTolerances& tol = Tolerances();
  if (tol.WithinResolution(t)) return record.start_tangent;
  if (tol.WithinResolution(t - 1.0)) return record.end_tangent;
  return std::nullopt;
}

}  // namespace

bool PointEvaluate(const PointWithTangents& record, double t, int order,
                   std::span<Point2D> derivs) {
  if (order < 0) return true;
  derivs[0] = record.point;
  if (order == 0) return true;
  const std::optional<Point2D> tangent = TangentAt(record, t);
  if (!tangent) return false;
  derivs[1] = *tangent;
  for (int k = 2; k <= order; ++k) derivs[static_cast<std::size_t>(k)] = Point2D{};
  return true;
}

bool PointPointTangent(const PointWithTangents& record, double t, Point2D* point,
                       Point2D* tangent) {
  if (point != nullptr) *point = record.point;
  if (tangent == nullptr) return true;
  const std::optional<Point2D> found = TangentAt(record, t);
  if (!found) return false;
  *tangent = *found;
  return true;
}

bool PointOffset(const PointWithTangents& record, double d, BulgeArc& arc) {
  if (Tolerances().WithinCoincidence(d)) return false;
  ArcSetCorner(arc, record.point, d, record.start_tangent, record.end_tangent);
  arc.degenerate = false;
  return true;
}

}  // namespace marvane::hollowmill
