#pragma once
// Constructors of curves: each takes a new curve record, sets its geometry and range with the spans
// of its kind and computes the box over the range.

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// Range {0, 1} to {1, 2}, box over [0, 1].
CurvePtr CurveNewLine(Point2D start, Point2D end);
// From the point to point + vector.
CurvePtr CurveNewLineDir(Point2D point, Point2D vector);
// From the point along the direction angle, as long as the coincidence ratio of the tolerances.
CurvePtr CurveNewLineAngle(Point2D point, double angle);
// An arc about the centre from the start angle over the sweep (direction 1 counter-clockwise);
// range [0, 1], or [0, 2] for a full circle. A radius within the coincidence tolerance gives a
// degenerate arc whose every point is the centre.
CurvePtr CurveNewArc(Point2D centre, double radius, double startAngle, double sweep, int direction);
// Range [0, 1].
CurvePtr CurveNewArcBulge(Point2D start, Point2D end, double bulge);
// The full circle from angle 0, counter-clockwise; range [0, 2].
CurvePtr CurveNewCircle(Point2D centre, double radius);
// The full circle from the point, counter-clockwise; range [0, 2].
CurvePtr CurveNewCircleThrough(Point2D centre, Point2D point);
// An arc curve over [0, end] with the spans of the range and its box.
CurvePtr CurveNewArcRecord(const BulgeArc& arc, double end);

// Range {0, 0} to {1, 0}, box of the point.
CurvePtr CurveNewPoint(Point2D point, Point2D startTangent, Point2D endTangent);

// Copies kind, range, box and the geometry itself into the destination.
void CurveCopyGeometry(const Curve& source, Curve& destination);

}  // namespace marvane::hollowmill
