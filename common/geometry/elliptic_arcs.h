#pragma once
// An elliptic arc as circular arcs that follow it within a tolerance, for readers of drawings
// whose element kinds have no ellipse: each piece is the circular arc through two points of the
// ellipse and the ellipse point halfway between them by parameter, so that the pieces meet end to
// end and the first and last end exactly where the ellipse does. A piece of an ellipse seen edge
// on (whose three points are in one line) is straight.
//
// The ellipse is given by its points: whatever maps the parameter to the plane (an ellipse's
// centre and axes, a circle under an affine map) stays with the caller.

#include <functional>
#include <optional>
#include <vector>

namespace marvane::geometry {

struct PlanePoint {
  double X = 0, Y = 0;
};

struct EllipsePiece {
  PlanePoint From, To;  // points of the ellipse, in the order the parameter runs
  bool Round = false;   // false: the straight piece from From to To
  PlanePoint Centre;    // of a round piece
  double Radius = 0;
  // The turn from From to To about the centre, in radians: positive anticlockwise. Less than a
  // full turn either way.
  double Turn = 0;
};

// The minor half axis of a drawing file's ellipse, seen from above: the extrusion direction
// (nx, ny, nz) crossed with the major half axis (mx, my, mz), scaled by the ratio of minor to
// major, so that (0, 0, -1) lays it clockwise of the major axis. A direction of no length is
// taken as (0, 0, 1). None when an axis has no length (a ratio not above 0, a major axis of none)
// or a number is not finite: such an ellipse is a line or a point.
std::optional<PlanePoint> MinorHalfAxis(double mx, double my, double mz, double nx, double ny,
                                        double nz, double ratio);

// Whether an ellipse running from parameter `start` to `end` (radians) is whole: a sweep of a
// full turn or more, one short of it by no more than a file's rounding of 2 pi to six places (so
// that the outline closes), or one of nothing.
bool SweepsWholeEllipse(double start, double end);

// How far the pieces may stray from an ellipse whose larger half axis is `longest`: a
// ten-thousandth of it, and no more than half the default chaining tolerance on a large one, so
// that the shape is kept within what a cut can show.
double EllipseFitTolerance(double longest);

// The pieces that follow the ellipse point `at(t)` from parameter `start` through `sweep`
// (radians, above 0 and at most a full turn). A piece is halved until it strays from the
// ellipse by no more than `tolerance` where it strays most, at most eight times.
std::vector<EllipsePiece> FitEllipticArc(const std::function<PlanePoint(double)>& at, double start,
                                         double sweep, double tolerance);

}  // namespace marvane::geometry
