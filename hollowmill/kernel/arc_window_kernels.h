#pragma once
// Low-level kernels of the loop queries on one arc window over a sub-range [a, b] of [0, 1]: ray
// crossings, the rightmost point, area terms, tangent directions, the corner points that replace an
// arc, re-fitting to new end points, the short-arc test and the joining of two arcs at a corner.
// They read a window only, so they serve arc records and polycurve segments alike; a window without
// a circle is handled as its straight chord.

#include <array>

#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve_param.h"

namespace marvane::hollowmill {

// Crossings (with multiplicity) of the ray from q towards +x with the window over [a, b]; -2 when a
// crossing right of q lies at a or b (the caller tries another ray); -1 when onCurve is asked for
// and q lies on the window. The ray codes are those of the line segments.
int ArcWindowRayCrossings(const ArcWindow& window, double a, double b, Point2D q, bool onCurve);
// The same for the ray from q in the direction (cos, sin).
int ArcWindowRayCrossingsDir(const ArcWindow& window, double a, double b, Point2D q, double cos,
                             double sin, bool onCurve);
// True, with maxX and t updated, when the part [a, b] reaches further right than maxX.
bool ArcWindowMaxX(const ArcWindow& window, double a, double b, double& maxX, double* t);
// The integral over [a, b] of (x dy - y dx) / 2, relative to the reference point when given; summed
// round a closed loop it is the loop's signed area.
double ArcWindowAreaTerm(const ArcWindow& window, double a, double b,
                         const Point2D* reference = nullptr);
// ArcWindowAreaTerm(window, 0, 1, &reference), the same value to the bit.
double ArcWindowWholeAreaTerm(const ArcWindow& window, const Point2D& reference);
// ArcWindowAreaTerm(window, a, b, &reference) for any other range, the same value to the bit.
double ArcWindowRangeAreaTerm(const ArcWindow& window, double a, double b,
                              const Point2D& reference);

struct ArcWindowParams {
  int count = 0;
  std::array<double, 2> t{};
};
// The parameters within [a, b] (widened by the resolution) where the tangent is parallel to the
// direction at the angle.
ArcWindowParams ArcWindowDirectionParams(const ArcWindow& window, double a, double b, double angle);

// The corner points that replace the window: start, the meeting of the end tangents, end (k = 3),
// or start, two points on the end tangents, end (k = 4, also used for half circles and more).
// Returns the number written.
int ArcWindowCornerPoints(const ArcWindow& window, int k, std::array<Point2D, 4>& points);
// The point of the window farthest from q.
Point2D ArcWindowFarthestPoint(const ArcWindow& window, Point2D q);
// New end points such that the points at a and b are S and E, bulge kept; unchanged when the two
// conditions do not determine the ends.
void ArcWindowRefit(ArcWindow& window, Point2D S, Point2D E, double a, double b);
// Whether the part [a, b] is short and flat against the tolerance; a part whose sagitta is within
// twice the coincidence tolerance straightens the whole window (bulge 0).
bool ArcWindowIsShort(ArcWindow& window, double a, double b, double tolerance);
// The number of chords that approximate the part [a, b] within the tolerance.
int ArcWindowChordCount(const ArcWindow& window, double a, double b, double tolerance);
// The parameter at arc length s from t, forwards (direction 1) or backwards.
double ArcWindowParamAtDistance(const ArcWindow& window, double t, double s, int direction);
// Walks the remaining distance from t towards the limit: true with the point and parameter when the
// limit is not passed, else false with the length walked taken off the remaining distance.
bool ArcWindowWalk(const ArcWindow& window, int direction, double t, double limit,
                   double& remaining, Point2D* point = nullptr, CurveParam* param = nullptr);

// The window rebuilt so that, in the order of travel (direction 1 along the window, -1 against
// it), it runs from its point at t, with the tangent there, to X (ToEnd) or from X to that point
// (ToStart).
void ArcRebuildToEnd(ArcWindow& window, Point2D x, double t, int direction);
void ArcRebuildToStart(ArcWindow& window, Point2D x, double t, int direction);

struct ArcJoinSolutions {
  int count = 0;
  std::array<double, 2> m{};
  std::array<double, 2> n{};
};
// The non-negative solutions (M, N), not both zero, of a M N + b M + c N + d = 0 together with
// x M + e N + f = 0.
ArcJoinSolutions ArcJoinSolve(double a, double b, double c, double d, double x, double e, double f);
// Moves the common end of two consecutive arcs (the first ending where the second begins, in the
// order of travel) to a new point so that each still passes through its point at t1 (t2) with its
// tangent there; p1, p2 are the current joining ends and k1, k2 the directions of travel there.
bool ArcsTangentJoin(ArcWindow& first, double t1, int direction1, Point2D p1, Point2D k1,
                     ArcWindow& second, double t2, int direction2, Point2D p2, Point2D k2);

}  // namespace marvane::hollowmill
