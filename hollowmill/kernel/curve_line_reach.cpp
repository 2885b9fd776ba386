/*
 * Bounds how far past its stored box a curve's reported places may lie, then tests the box grown
 * by that bound against a line.
 */
#include "hollowmill/kernel/curve_line_reach.h"

#include <variant>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

std::optional<double> CurveReachBeyondBox(const Curve& curve, double resolution) {
  const auto length = [](Point2D a, Point2D b) {
    return std::abs(b.x - a.x) + std::abs(b.y - a.y);
  };
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return LineReachBeyondBox(*line, resolution);
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    if (arc->degenerate || curve.end.t > 1.0) return std::nullopt;
    // With ends (0, 0) and (3, 4) and bulge 1, this is 8 * 7 * 2 = 112 times the resolution.
    return 8.0 * resolution * length(arc->start, arc->end) * (1.0 + arc->bulge * arc->bulge);
  }
  return std::nullopt;
}

bool CurveClearOfLine(const Curve& curve, Point2D q, double cos, double sin) {
  const KernelTolerances& tol = Tolerances();
  const std::optional<double> beyond = CurveReachBeyondBox(curve, tol.Resolution());
  // Without a bound the box proves nothing, so the curve counts as not clear and must still be
  // read.
  if (!beyond) return false;
  const Box2D& box = curve.box;
  const Point2D centre{0.5 * (box.xmin + box.xmax), 0.5 * (box.ymin + box.ymax)};
  const Point2D half{0.5 * (box.xmax - box.xmin) + *beyond, 0.5 * (box.ymax - box.ymin) + *beyond};
  return BoxClearOfLine(centre, half, q, cos, sin, 2.0 * tol.Coincidence());
}

}  // namespace marvane::hollowmill
