#pragma once
// Circular arcs stored by their end points and a bulge b = tan(theta / 4), theta the included angle
// (b > 0 counter-clockwise). t in [0, 1] runs along the arc, (1, 2] along its complement, so a half
// circle used over [0, 2] is a full circle. A degenerate arc has collapsed to its centre: it keeps
// a nominal geometry around that centre and evaluates to the centre everywhere.
//
// The arc is the rational quadratic Bezier curve with end weights 1 and middle weight cos(theta/2),
// which keeps evaluation exact and free of trigonometry.
//
// Window operations read only (start, bulge, end), so they apply to a polycurve segment as well as
// to an arc; record operations also honour the degenerate flag and are the arc side of the generic
// curve operations. Arcs without a circle (|4b| within the resolution) are straight chords.

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/curve_param.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct ArcWindow {
  Point2D start;
  double bulge = 0.0;
  Point2D end;
  bool operator==(const ArcWindow&) const = default;
};

// Every bit of the two windows is the same (see SameBits).
inline bool WindowsSameBits(const ArcWindow& a, const ArcWindow& b) {
  return SameBits(a.start.x, b.start.x) && SameBits(a.start.y, b.start.y) &&
         SameBits(a.end.x, b.end.x) && SameBits(a.end.y, b.end.y) && SameBits(a.bulge, b.bulge);
}

struct BulgeArc : ArcWindow {
  bool degenerate = false;
  bool operator==(const BulgeArc&) const = default;
};

// An axis extreme of a curve: its parameter and span, the extreme coordinate and +1 for a maximum,
// -1 for a minimum.
struct AxisExtremeRecord {
  double t = 0.0;
  std::int32_t span = 0;
  double value = 0.0;
  std::int32_t type = 0;
};

// ---- Copies ----

// The window of the source with the destination's flag kept.
inline void ArcCopyWindow(const ArcWindow& source, ArcWindow& destination) {
  destination = source;
}
inline void ArcCopyInto(const BulgeArc& source, BulgeArc& destination) {
  destination = source;
}

// ---- Window geometry ----

// True when the window has a circle (|4b| above the resolution). Inline, as every pair of arcs a
// boolean solves asks it before anything else.
inline bool ArcHasCircle(const ArcWindow& window) {
  return std::abs(4.0 * window.bulge) > Tolerances().Resolution();
}
// The point at t, strictly inside (0, 1), as ArcPointTangent gives it.
Point2D ArcInteriorPoint(const ArcWindow& window, double t);
// The first derivative at any real t, and the point when asked for.
void ArcPointDerivative(const ArcWindow& window, double t, Point2D* point, Point2D& derivative);
// Point and first derivative at any real t; outside [0, 1] the formulas run on round the circle.
// Inline, as boxes and chains ask for little else than a point, mostly an end point.
inline void ArcPointTangent(const ArcWindow& window, double t, Point2D* point,
                            Point2D* derivative) {
  if (derivative != nullptr) {
    ArcPointDerivative(window, t, point, *derivative);
  } else if (point != nullptr) {
    *point = t == 0.0 ? window.start : t == 1.0 ? window.end : ArcInteriorPoint(window, t);
  }
}
// derivs[0] the point, derivs[1 .. order] the derivatives; derivs holds order + 1 points. For
// orders of 2 and more nothing is written where the rational weight vanishes. Always true.
bool ArcEvaluateWindow(const ArcWindow& window, double t, int order, std::span<Point2D> derivs);
// {end, 1/b, start}: the rest of the circle.
std::optional<ArcWindow> ArcComplement(const ArcWindow& window);
// {end, -b, start}.
ArcWindow ArcReverse(const ArcWindow& window);
void ArcFlipSense(ArcWindow& window);
std::optional<Point2D> ArcCentre(const ArcWindow& window);
// -1 when the window has no circle.
double ArcRadiusFromChord(const ArcWindow& window);
double ArcSagitta(const ArcWindow& window);
// The chord length when the window has no circle.
double ArcLength(const ArcWindow& window);
// +-1/r; 0 for a chord within the coincidence tolerance.
double ArcCurvature(const ArcWindow& window);
// +1 counter-clockwise, -1 otherwise.
int ArcSenseOf(const ArcWindow& window);
// The directions of travel at the ends, as long as the chord.
Point2D ArcStartDirection(const ArcWindow& window);
Point2D ArcEndDirection(const ArcWindow& window);
inline double ArcBulgeOf(const ArcWindow& window) {
  return window.bulge;
}
// b times the unit right-hand normal of the chord.
Point2D ArcBulgeVector(const ArcWindow& window);
void ArcGetParts(const ArcWindow& window, Point2D* start, Point2D* end, double* bulge);

// The signed included angle of a bulge.
double BulgeToAngle(double bulge);

// ---- Whole-arc queries ----

// Fills what is asked for. The end point is written first, even when the call then fails; fails
// without a circle or when a requested centre or radius cannot be formed. The start angle is the
// direction of start - centre, the sweep signed.
bool ArcInfo(const ArcWindow& window, Point2D* centre, Point2D* end, double* radius,
             double* startAngle, double* sweep, int* sense);
// The circle through P and Q tangent to T at P; nothing when P and Q coincide, T is zero or T is
// parallel to Q - P.
std::optional<Point2D> CircleCentreTangentThrough(Point2D p, Point2D tangent, Point2D q);

// ---- Records (flag-aware) ----

// A degenerate record gives its centre and zero derivatives; t is clamped into [0, 2] and values
// beyond 1 are evaluated on the complement.
bool ArcEvaluate(const BulgeArc& arc, double t, int order, std::span<Point2D> derivs);
// The point and tangent as ArcEvaluate, except that a degenerate record keeps the tangent of its
// nominal arc. Always true.
bool ArcPointTangentAt(const BulgeArc& arc, double t, Point2D* point, Point2D* tangent);
// The length of [a, b] within [0, 2]; 0 when degenerate.
double ArcLengthOver(const BulgeArc& arc, double a, double b);
Box2D ArcBox(const BulgeArc& arc, double a, double b);
// Whether q lies within the tolerance (|dx| + |dy|) of the range [a, b]; the parameter and its span
// and the Euclidean distance of the foot when asked.
bool ArcClosestWithin(const BulgeArc& arc, double a, double b, Point2D q, double tolerance,
                      CurveParam* param, double* distance);
// The points at a and b and the bulge between them; false when degenerate.
bool ArcChord(const BulgeArc& arc, double a, double b, Point2D& start, Point2D& end, double& bulge);
// The destination may be the source.
void ArcReverseRecord(const BulgeArc& arc, BulgeArc& out);
void ArcFlipSenseRecord(BulgeArc& arc);
std::optional<BulgeArc> ArcComplementRecord(const BulgeArc& arc);
std::optional<Point2D> ArcCentreOf(const BulgeArc& arc);
// 0 when degenerate.
double ArcRadius(const BulgeArc& arc);
int ArcSense(const BulgeArc& arc);
double ArcSweep(const BulgeArc& arc, double a, double b);
double ArcAngleAt(const BulgeArc& arc, double t);
double ArcParamAt(const BulgeArc& arc, double angle);
double ArcBulge(const BulgeArc& arc);
// The direction angle of start - centre.
double ArcStartAngle(const BulgeArc& arc);
inline bool ArcIsDegenerate(const BulgeArc& arc) {
  return arc.degenerate;
}
// Nothing when degenerate or the chord is within the coincidence tolerance.
std::optional<double> ArcCurvatureRecord(const BulgeArc& arc);
// The parameter of q, a point on the arc's circle, within [a, b]: the nearer of the arc and
// complement candidates. A point at the centre answers the middle of the range.
bool ArcParamOfPoint(const BulgeArc& arc, double a, double b, Point2D q, double& t,
                     Point2D* foot = nullptr);
// Appends the maximum and minimum of the axis (0 x, 1 y) that lie within [a, b]; their count.
int ArcAxisExtremes(const BulgeArc& arc, double a, double b, int axis,
                    std::vector<AxisExtremeRecord>& out);
inline std::optional<Point2D> ArcCircleCentre(Point2D p, Point2D tangent, Point2D q) {
  return CircleCentreTangentThrough(p, tangent, q);
}

}  // namespace marvane::hollowmill
