#include "hollowmill/kernel/curve_constructors.h"

#include <cmath>

#include "hollowmill/kernel/arc_construction.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

CurvePtr CurveNewLine(Point2D start, Point2D end) {
  const LineSegment segment = SegmentNew(start, end);
  return CurvePtr(CurvePool().Make(segment, SegmentBox(segment, 0.0, 1.0), CurveParam{0.0, 1},
                                   CurveParam{1.0, 2}));
}

CurvePtr CurveNewLineDir(Point2D point, Point2D vector) {
  return CurveNewLine(point, point + vector);
}

CurvePtr CurveNewLineAngle(Point2D point, double angle) {
  const double length = GetCoincidenceRatio();
  return CurveNewLine(point, point + length * Point2D{std::cos(angle), std::sin(angle)});
}

CurvePtr CurveNewArcRecord(const BulgeArc& arc, double end) {
  const CurveParam last{end, end > 1.0 + Tolerances().Resolution() ? 1 : 0};
  return CurvePtr(CurvePool().Make(arc, ArcBox(arc, 0.0, end), CurveParam{0.0, 0}, last));
}

CurvePtr CurveNewArc(Point2D centre, double radius, double startAngle, double sweep,
                     int direction) {
  double end = 1.0;
  const BulgeArc arc = ArcNewCentreAngles(centre, radius, startAngle, sweep, direction, &end);
  return CurveNewArcRecord(arc, end);
}

CurvePtr CurveNewArcBulge(Point2D start, Point2D end, double bulge) {
  return CurveNewArcRecord(ArcInitBulge(start, end, bulge), 1.0);
}

CurvePtr CurveNewCircle(Point2D centre, double radius) {
  return CurveNewArcRecord(ArcNewCircle(centre, radius), 2.0);
}

CurvePtr CurveNewCircleThrough(Point2D centre, Point2D point) {
  return CurveNewArcRecord(ArcNewCircleThrough(centre, point), 2.0);
}

CurvePtr CurveNewPoint(Point2D point, Point2D startTangent, Point2D endTangent) {
  return CurvePtr(CurvePool().Make(PointWithTangents{point, startTangent, endTangent},
                                   BoxFromPoint(point), CurveParam{0.0, 0}, CurveParam{1.0, 0}));
}

void CurveCopyGeometry(const Curve& source, Curve& destination) {
  destination.geometry = source.geometry;
  destination.start = source.start;
  destination.end = source.end;
  destination.box = source.box;
}

}  // namespace marvane::hollowmill
