// Arc constructors from tangents, points and centres, complements, and polycurve constructors.

#include <cmath>

#include "hollowmill/kernel/arc_construction.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

CurvePtr CurveFinishArc(const std::optional<BulgeArc>& arc, double end) {
  if (!arc) return nullptr;
  return CurveNewArcRecord(*arc, end);
}

CurvePtr CurveNewArcStartTangent(Point2D start, Point2D tangent, Point2D end) {
  return CurveFinishArc(ArcNewStartTangent(start, tangent, end), 1.0);
}

CurvePtr CurveNewArcEndTangent(Point2D start, Point2D end, Point2D tangent) {
  return CurveFinishArc(ArcNewEndTangent(start, end, tangent), 1.0);
}

CurvePtr CurveNewArcThreePoints(Point2D start, Point2D middle, Point2D end) {
  return CurveNewArcRecord(ArcNewThreePoints(start, middle, end), 1.0);
}

CurvePtr CurveNewArcTwoTangents(Point2D start, Point2D startTangent, Point2D end,
                                Point2D endTangent) {
  return CurveFinishArc(ArcNewTwoTangents(start, startTangent, end, endTangent), 1.0);
}

CurvePtr CurveNewArcCentreEnds(Point2D centre, Point2D start, Point2D end, int direction) {
  if (PointsCoincide(start, end)) return CurveNewCircleThrough(centre, start);
  return CurveFinishArc(ArcNewCentreEnds(start, end, centre, direction), 1.0);
}

CurvePtr CurveNewCorner(Point2D corner, double d, Point2D incoming, Point2D outgoing) {
  return CurveNewArcRecord(ArcNewCorner(corner, d, incoming, outgoing), 1.0);
}

CurvePtr CurveNewArcBetweenOffsets(Point2D a, Point2D b, Point2D p, Point2D q, double d) {
  return CurveNewArcRecord(ArcNewBetweenOffsets(a, b, p, q, d), 1.0);
}

CurvePtr CurveNewCircleThroughDir(Point2D centre, Point2D point, int direction) {
  BulgeArc arc = ArcNewCircleThrough(centre, point);
  if (direction != 1) ArcFlipSenseRecord(arc);
  return CurveNewArcRecord(arc, 2.0);
}

CurvePtr CurveNewComplement(const Curve& arc) {
  const BulgeArc* record = std::get_if<BulgeArc>(&arc.geometry);
  if (record == nullptr) return nullptr;
  return CurveFinishArc(ArcComplementRecord(*record), 1.0);
}

CurvePtr CurveNewPolyCurve(std::int32_t capacity, std::int32_t count) {
  CurvePtr curve = CurveNew();
  if (!curve) return nullptr;
  curve->geometry = PolyCurveNew(capacity, count);
  return curve;
}

CurvePtr CurveNewPolygon(std::span<const Point2D> points) {
  CurvePtr curve = CurveNew();
  if (!curve) return nullptr;
  const auto n = static_cast<std::int32_t>(points.size());
  curve->geometry = PolyCurveFromPoints(points);
  curve->start = {0.0, 0};
  curve->end = {static_cast<double>(n - 1), n - 2};
  CurveUpdateBox(*curve);
  return curve;
}

CurvePtr CurveNewPolyCurveAt(Point2D point) {
  return CurveNewPolyCurveWith(point, 10);
}

CurvePtr CurveNewPolyCurveWith(Point2D point, std::int32_t capacity) {
  CurvePtr curve = CurveNewPolyCurve(capacity, 1);
  if (!curve) return nullptr;
  if (!PolyCurveSetFirst(std::get<PolyCurve>(curve->geometry), point)) return nullptr;
  curve->start = {0.0, 0};
  curve->end = {0.0, -1};
  curve->box = BoxFromPoint(point);
  return curve;
}

}  // namespace marvane::hollowmill
