// The kind-dispatched family of thin curve operations.

#include "hollowmill/kernel/curve_dispatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hollowmill/kernel/arc_range_queries.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Whether the box of an arc used within its window settles that it raises no maxX. With a circle,
// the window raises maxX only by reaching the coincidence tolerance past it (ArcWindowMaxX): with
// one of the range's ends, whose points the box holds to the bit, or with the circle's rightmost
// point, which the box holds but for rounding, a few units in the last place of the coordinates
// and of the radius (at most the box's size over the bulge, or the size past a half circle). Where
// 32 such units stay below half the tolerance, a box reaching less than half the tolerance past
// maxX answers for the arc. Most arcs met on the walk for a loop's rightmost point end where that
// point was reached, or short of it.
bool ArcBoxRaisesNothing(const Curve& curve, const BulgeArc& arc, double maxX) {
  const KernelTolerances& tol = Tolerances();
  const Box2D& box = curve.box;
  if (!(box.xmax < maxX + 0.5 * tol.Coincidence()) || arc.degenerate || !ArcHasCircle(arc) ||
      curve.end.t > 1.0 + tol.Resolution()) {
    return false;
  }
  const double size = (box.xmax - box.xmin) + (box.ymax - box.ymin);
  const double reach =
      std::abs(box.xmin) + std::abs(box.xmax) + size / std::min(std::abs(arc.bulge), 1.0);
  return 32.0 * std::numeric_limits<double>::epsilon() * reach < 0.5 * tol.Coincidence();
}

// CurveRightmostUpdate of an arc, out of line: most curves walked are lines.
[[gnu::noinline]] bool ArcRightmostUpdateOf(const Curve& curve, const BulgeArc& arc, double& maxX,
                                            CurveParam* param) {
  if (ArcBoxRaisesNothing(curve, arc, maxX)) return false;
  double t = 0.0;
  if (!ArcRightmostUpdate(arc, curve.start.t, curve.end.t, maxX, &t)) return false;
  if (param != nullptr) {
    *param = {t, 0};
    ParamSetSpan(*param);
  }
  return true;
}

}  // namespace

bool CurveRightmostUpdate(const Curve& curve, double& maxX, CurveParam* param) {
  if (curve.box.xmax < maxX) return false;
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    double t = 0.0;
    const bool raised = SegmentRightmostUpdate(*line, curve.start.t, curve.end.t, maxX, &t);
    if (raised && param != nullptr) *param = {t, 1};
    return raised;
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    return ArcRightmostUpdateOf(curve, *arc, maxX, param);
  }
  return false;
}

int CurveRayCrossings(const Curve& curve, Point2D point, bool onCurve) {
  const double c0 = Tolerances().Coincidence();
  if (point.x - c0 > curve.box.xmax || point.y < curve.box.ymin - c0 ||
      point.y > curve.box.ymax + c0) {
    return 0;
  }
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return SegmentRayCrossings(*line, curve.start.t, curve.end.t, point, onCurve);
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    return ArcRayCrossings(*arc, curve.start.t, curve.end.t, point, onCurve);
  }
  return 0;
}

int CurveRayCrossingsDir(const Curve& curve, Point2D point, bool onCurve, double cos, double sin) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return SegmentRayCrossingsDir(*line, curve.start.t, curve.end.t, point, cos, sin, onCurve);
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    return ArcRayCrossingsDir(*arc, curve.start.t, curve.end.t, point, cos, sin, onCurve);
  }
  return 0;
}

double CurveAreaTerm(const Curve& curve, const Point2D* centre) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return SegmentAreaTerm(*line, curve.start.t, curve.end.t, centre);
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    return ArcAreaTerm(*arc, curve.start.t, curve.end.t, centre);
  }
  return 0.0;
}

void CurveMoveStartTo(Curve& curve, Point2D point) {
  if (auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    SegmentMoveStart(*line, point, curve.start.t, curve.end.t);
  } else if (auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    ArcMoveStart(*arc, point, curve.start.t, curve.end.t);
  }
  CurveUpdateBox(curve);
}

void CurveMoveEndTo(Curve& curve, Point2D point) {
  if (auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    SegmentMoveEnd(*line, point, curve.start.t, curve.end.t);
  } else if (auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    ArcMoveEnd(*arc, point, curve.start.t, curve.end.t);
  }
  CurveUpdateBox(curve);
}

double CurveSize(const Curve& curve) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return SegmentSize(*line, curve.start.t, curve.end.t);
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    return ArcSize(*arc, curve.start.t, curve.end.t);
  }
  return -1.0;
}

bool CurveIsShort(Curve& curve, double tolerance) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return SegmentIsShort(*line, curve.start.t, curve.end.t, tolerance);
  }
  if (auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    return ArcIsShort(*arc, curve.start.t, curve.end.t, tolerance);
  }
  return false;
}

int CurveChordCount(const Curve& curve, const CurveParam* from, const CurveParam* to,
                    double tolerance) {
  const double a = from != nullptr ? from->t : 0.0;
  const double b = to != nullptr ? to->t : 1.0;
  if (std::holds_alternative<LineSegment>(curve.geometry)) return 1;
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    if (Tolerances().SameParam(a, b)) return 1;
    return ArcChordCount(*arc, a, b, tolerance);
  }
  return 0;
}

bool CurveIsHorizontalLine(const Curve& curve) {
  const auto* line = std::get_if<LineSegment>(&curve.geometry);
  return line != nullptr && SegmentIsHorizontal(*line);
}

int CurveArcCornerPoints(const Curve& curve, bool four, std::array<Point2D, 4>& points) {
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  if (arc == nullptr) return 0;
  return ArcCornerPoints(*arc, four ? 4 : 3, points);
}

}  // namespace marvane::hollowmill
