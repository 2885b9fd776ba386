#pragma once
// Constructors of curves: each takes a new curve record, sets its geometry and range with the spans
// of its kind and computes the box over the range.

#include <optional>
#include <span>

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// Every constructor answers null when the curve cannot be made; a null answer leaves nothing
// allocated.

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
// Null when the record is missing.
CurvePtr CurveFinishArc(const std::optional<BulgeArc>& arc, double end);

// Null when no arc leaves start along the tangent (or arrives along it) to end.
CurvePtr CurveNewArcStartTangent(Point2D start, Point2D tangent, Point2D end);
CurvePtr CurveNewArcEndTangent(Point2D start, Point2D end, Point2D tangent);
CurvePtr CurveNewArcThreePoints(Point2D start, Point2D middle, Point2D end);
CurvePtr CurveNewArcTwoTangents(Point2D start, Point2D startTangent, Point2D end,
                                Point2D endTangent);
// Start and end that coincide give the full circle through them.
CurvePtr CurveNewArcCentreEnds(Point2D centre, Point2D start, Point2D end, int direction);
CurvePtr CurveNewCorner(Point2D corner, double d, Point2D incoming, Point2D outgoing);
CurvePtr CurveNewArcBetweenOffsets(Point2D a, Point2D b, Point2D p, Point2D q, double d);
// Clockwise unless the direction flag is 1.
CurvePtr CurveNewCircleThroughDir(Point2D centre, Point2D point, int direction);
// The rest of the circle of an arc curve (the other half of a full circle); range [0, 1]. Null for
// other kinds.
CurvePtr CurveNewComplement(const Curve& arc);

// A polycurve curve with that capacity and count; vertices, range and box not set.
CurvePtr CurveNewPolyCurve(std::int32_t capacity, std::int32_t count);
// The polygon through the points; range [0, n - 1], box over it.
CurvePtr CurveNewPolygon(std::span<const Point2D> points);
// A one-vertex polycurve to be grown from the point.
CurvePtr CurveNewPolyCurveAt(Point2D point);
CurvePtr CurveNewPolyCurveWith(Point2D point, std::int32_t capacity);

// Range {0, 0} to {1, 0}, box of the point.
CurvePtr CurveNewPoint(Point2D point, Point2D startTangent, Point2D endTangent);

// Copies kind, range, box and the geometry itself into the destination.
void CurveCopyGeometry(const Curve& source, Curve& destination);

}  // namespace marvane::hollowmill
