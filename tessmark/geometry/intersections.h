#pragma once
// Lines in unit-normal form and the intersections of lines and circles that every construction
// and editing command shares. Where two solutions exist, a side selector of +1 or -1 picks one.

#include "tessmark/drawing/element_record.h"
#include "tessmark/geometry/construction_state.h"
#include "tessmark/geometry/construction_tolerance.h"

namespace marvane::tessmark {

// The line P*x - Q*y = R, with (P, Q) = (dy, dx) / length; (P, -Q) is its unit normal and (Q, P)
// its unit direction. A zero-length line has P = Q = R = 0.
struct LineForm {
  double P = 0;
  double Q = 0;
  double R = 0;
};

LineForm MakeLineForm(double x1, double y1, double x2, double y2);
// The same line moved by offset along its normal (P, -Q).
LineForm OffsetLine(const LineForm& line, double offset);

// The line form of the line in an element (start D1, D2; end D4, D5) and its measures.
struct LineCoefficientsResult {
  LineForm Form;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double Dx = 0, Dy = 0;
  double LengthSquared = 0;
};
LineCoefficientsResult LineCoefficients(const CurrentElement& element);

struct Circle {
  double Cx = 0;
  double Cy = 0;
  double R = 0;
};

struct IntersectionPoint {
  ConstructionState State = ConstructionErrorCode::kNone;
  double X = 0;
  double Y = 0;
  bool Found() const { return State == ConstructionErrorCode::kNone; }
};

// Lines whose directions differ by a sine below the tolerance are parallel (state 1).
IntersectionPoint IntersectLines(const LineForm& first, const LineForm& second,
                                 const ConstructionTolerance& tolerance);

// Side +1 gives the point before the foot of the perpendicular from the centre (towards the
// line's start), side -1 the one beyond it; a side of 0 counts as +1. A line missing the circle
// by more than the tolerance is state 2; one within 0.00001 of touching gives the foot.
IntersectionPoint IntersectLineCircle(const LineForm& line, const Circle& circle, int side,
                                      const ConstructionTolerance& tolerance);

// distance is the distance between the centres. Side +1 gives the point left of the direction
// from the first centre to the second, -1 the one right of it, 0 the point on the line of centres.
// Circles apart or nested beyond the tolerance are state 3; no tangency possible is state 5;
// centres closer than the tolerance (no single crossing to find) are state 6.
IntersectionPoint IntersectCircles(const Circle& first, const Circle& second, double distance,
                                   int side, const ConstructionTolerance& tolerance);
IntersectionPoint IntersectCircles(const Circle& first, const Circle& second, int side,
                                   const ConstructionTolerance& tolerance);

// Direction of the vector (dx, dy) in degrees, 0 up to below 360.
double DirectionDegrees(double dx, double dy);
// An angle in degrees brought within one turn, 0 up to below 360 (never -0).
double DegreesWithinTurn(double degrees);
double Distance(double x1, double y1, double x2, double y2);

}  // namespace marvane::tessmark
