#pragma once
// Building arc records from the data callers have: centre and angles, circles, three points, end
// points with tangents, a centre with two ends, the rounded corner of an offset.
//
// Setters fill the window of an existing record and leave the flag to the caller; when they cannot
// form an arc they leave bulge 0 (a straight record) and say so. The New forms return whole records
// with the flag set, and nothing when the arc cannot be formed. A radius within the coincidence
// tolerance never fails: it gives a degenerate record whose nominal geometry surrounds the centre.

#include <optional>

#include "hollowmill/kernel/bulge_arc.h"

namespace marvane::hollowmill {

// Direction 1 runs counter-clockwise, any other clockwise.
void ArcSetCentreAngles(ArcWindow& window, Point2D centre, double radius, double startAngle,
                        double sweep, int direction);
// Sets the whole record and returns the end parameter of its curve: 2 for a full circle (stored as
// its first half), else 1.
double ArcInitCentreAngles(BulgeArc& arc, Point2D centre, double radius, double startAngle,
                           double sweep, int direction);
BulgeArc ArcNewCentreAngles(Point2D centre, double radius, double startAngle, double sweep,
                            int direction, double* endParam = nullptr);

// The full circle (range [0, 2]) starting at angle 0.
void ArcSetCircle(ArcWindow& window, Point2D centre, double radius);
void ArcInitCircle(BulgeArc& arc, Point2D centre, double radius);
BulgeArc ArcNewCircle(Point2D centre, double radius);
// The full circle starting at the point.
void ArcSetCircleThrough(ArcWindow& window, Point2D centre, Point2D point);
void ArcInitCircleThrough(BulgeArc& arc, Point2D centre, Point2D point);
BulgeArc ArcNewCircleThrough(Point2D centre, Point2D point);

void ArcSetBulge(ArcWindow& window, Point2D start, Point2D end, double bulge);
BulgeArc ArcInitBulge(Point2D start, Point2D end, double bulge);
void ArcSetStraight(ArcWindow& window, Point2D start, Point2D end);

// The arc from start through the middle point to end (the long way round when the middle point
// lies beyond the chord's ends).
void ArcSetThreePoints(ArcWindow& window, Point2D start, Point2D middle, Point2D end);
BulgeArc ArcNewThreePoints(Point2D start, Point2D middle, Point2D end);

// The arc leaving start along the tangent; false (bulge 0) for a chord or tangent within the
// coincidence tolerance.
bool ArcSetStartTangent(ArcWindow& window, Point2D start, Point2D tangent, Point2D end);
std::optional<BulgeArc> ArcNewStartTangent(Point2D start, Point2D tangent, Point2D end);
// The arc arriving at end along the tangent.
std::optional<BulgeArc> ArcNewEndTangent(Point2D start, Point2D end, Point2D tangent);
// A compromise between the arcs given by either tangent.
bool ArcSetTwoTangents(ArcWindow& window, Point2D start, Point2D startTangent, Point2D end,
                       Point2D endTangent);
std::optional<BulgeArc> ArcNewTwoTangents(Point2D start, Point2D startTangent, Point2D end,
                                          Point2D endTangent);
// The tangent of half the direction angle of (x, y), the vector first turned into x > 0.
double HalfAngleTan(double x, double y);

// The arc about the centre from start to end (direction 1 counter-clockwise); ends at different
// distances from the centre leave start at right angles to its radius.
bool ArcSetCentreEnds(ArcWindow& window, Point2D start, Point2D end, Point2D centre, int direction);
std::optional<BulgeArc> ArcNewCentreEnds(Point2D start, Point2D end, Point2D centre, int direction);

// The rounded corner of an offset by d (to the right of travel) at a corner with the incoming and
// outgoing directions; a left turn takes the long way round.
void ArcSetCorner(ArcWindow& window, Point2D corner, double d, Point2D incoming, Point2D outgoing);
// Degenerate (with nominal distance) when |d| is within the resolution.
BulgeArc ArcNewCorner(Point2D corner, double d, Point2D incoming, Point2D outgoing);
// The arc joining the two points, each offset by d to the right of its direction.
void ArcSetBetweenOffsets(ArcWindow& window, Point2D a, Point2D b, Point2D p, Point2D q, double d);
BulgeArc ArcNewBetweenOffsets(Point2D a, Point2D b, Point2D p, Point2D q, double d);

}  // namespace marvane::hollowmill
