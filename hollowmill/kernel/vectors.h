#pragma once
// Points, vectors and angles of the plane. One record serves as point and as vector. Every test
// against a tolerance reads the current kernel tolerances: coordinates against the coincidence
// tolerance, directions and normalised quantities against the resolution. Angles are radians,
// counter-clockwise positive.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

struct Point2D {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Point2D&) const = default;
};

// Two points as one record (the preview keeps line ends this way).
struct PointPair {
  Point2D first;
  Point2D second;
};

inline Point2D operator+(Point2D a, Point2D b) {
  return {a.x + b.x, a.y + b.y};
}
inline Point2D operator-(Point2D a, Point2D b) {
  return {a.x - b.x, a.y - b.y};
}
inline Point2D operator-(Point2D a) {
  return {-a.x, -a.y};
}
inline Point2D operator*(double s, Point2D a) {
  return {s * a.x, s * a.y};
}

// The direction angle of (x, y) in [0, 2 pi), y first. Components within the coincidence tolerance
// count as zero; an atan2 result just below zero (within the resolution) is kept as it is.
double VectorAngle(double y, double x);

// Coincidence: each coordinate within the coincidence tolerance.
// Equal to the last bit: unlike ==, 0 and -0 differ and a NaN matches itself. For tables of
// answers keyed by their inputs, where an answer read back must be the one the formulas give.
inline bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline bool PointsCoincide(Point2D p, Point2D q) {
  const KernelTolerances& tol = Tolerances();
  return tol.SameCoordinate(p.x, q.x) && tol.SameCoordinate(p.y, q.y);
}
inline bool PointIsZero(Point2D p) {
  const KernelTolerances& tol = Tolerances();
  return tol.WithinCoincidence(p.x) && tol.WithinCoincidence(p.y);
}

inline double VectorLengthSquared(Point2D v) {
  return v.x * v.x + v.y * v.y;
}
// Inline, as the nearest-place searches and the joins ask for them at every edge end.
inline double PointDistance(Point2D p, Point2D q) {
  return std::hypot(q.x - p.x, q.y - p.y);
}
inline double PointDistanceSquared(Point2D p, Point2D q) {
  return VectorLengthSquared(q - p);
}
inline double PointDistanceL1(Point2D p, Point2D q) {
  return std::abs(q.x - p.x) + std::abs(q.y - p.y);
}
// A bound PointDistance never falls below, worked out without it: the length of a vector is never
// below its larger coordinate, nor is the rounded length, so a test of the distance against a
// bound is mostly settled by this alone.
inline double PointDistanceAtLeast(Point2D p, Point2D q) {
  return std::max(std::abs(q.x - p.x), std::abs(q.y - p.y));
}
// PointDistance(p, q) <= bound, decided as that test decides it, mostly without the root: a larger
// coordinate difference beyond the bound puts the length beyond it (see above), and a squared
// length below a quarter of the bound's square keeps the length below half the bound through any
// rounding of the squares, the sum and the root (the quarter is taken of the bound before it is
// squared, so that the square overflows only where no finite sum reaches it). Not a number, huge
// and tiny values fall through both to the length itself.
inline bool PointDistanceWithin(Point2D p, Point2D q, double bound) {
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  if (std::max(std::abs(dx), std::abs(dy)) > bound) return false;
  if (dx * dx + dy * dy < 0.25 * bound * bound) return true;
  return std::hypot(dx, dy) <= bound;
}

inline Point2D VectorAdd(Point2D a, Point2D b) {
  return a + b;
}
inline Point2D VectorSub(Point2D a, Point2D b) {
  return a - b;
}
inline Point2D VectorNegate(Point2D a) {
  return -a;
}
inline Point2D VectorScale(Point2D a, double s) {
  return s * a;
}
// p + d v
inline Point2D PointAlongVector(Point2D p, Point2D v, double d) {
  return p + d * v;
}
// s a + t b
inline Point2D VectorCombine(Point2D a, double s, Point2D b, double t) {
  return s * a + t * b;
}
// p + s a + t b
inline Point2D PointCombine(Point2D p, double s, Point2D a, double t, Point2D b) {
  return p + s * a + t * b;
}
inline Point2D PointLerp(Point2D p, Point2D q, double t) {
  return (1.0 - t) * p + t * q;
}
inline Point2D PointMidpoint(Point2D p, Point2D q) {
  return 0.5 * (p + q);
}
// The vector turned clockwise: the right-hand normal direction of travel along v.
inline Point2D VectorPerpRight(Point2D v) {
  return {v.y, -v.x};
}
// p moved by d to the right of v.
inline Point2D PointOffsetRight(Point2D p, Point2D v, double d) {
  return {p.x + d * v.y, p.y - d * v.x};
}

inline double VectorDot(Point2D a, Point2D b) {
  return a.x * b.x + a.y * b.y;
}
inline double VectorCross(Point2D a, Point2D b) {
  return a.x * b.y - a.y * b.x;
}
inline double VectorLength(Point2D v) {
  return std::hypot(v.x, v.y);
}
inline double VectorL1Norm(Point2D v) {
  return std::abs(v.x) + std::abs(v.y);
}
// VectorLength(v) * s < w, decided as that test decides it, mostly without the root. The rounded
// length is never above twice the larger coordinate, a number at or below the rounded |x| + |y|,
// so for a factor not below zero twice that sum times it rounds to no less than the length times
// it; the sum, unlike the larger coordinate, is not a number wherever the length is.
inline bool VectorLengthTimesBelow(Point2D v, double s, double w) {
  if (s >= 0.0 && 2.0 * VectorL1Norm(v) * s < w) return true;
  return VectorLength(v) * s < w;
}

// The unit vector; nothing when |x| + |y| is within the resolution. Dividing by the L1 norm first
// keeps huge and tiny vectors away from overflow and underflow. Inline, as an offset turns the
// directions of its lines and corners into unit vectors by the ten thousand.
inline std::optional<Point2D> VectorNormalize(Point2D v) {
  const double l1 = VectorL1Norm(v);
  if (l1 <= Tolerances().Resolution()) return std::nullopt;
  const Point2D scaled = (1.0 / l1) * v;
  return (1.0 / VectorLength(scaled)) * scaled;
}
// v / (|x| + |y|); nothing when that norm is within the coincidence tolerance.
std::optional<Point2D> VectorNormalizeL1(Point2D v);
// Parallel or antiparallel within the resolution, relative to both vectors' sizes.
bool VectorsParallel(Point2D a, Point2D b);
// The counter-clockwise angle from a to b in [0, 2 pi).
double VectorAngleBetween(Point2D a, Point2D b);
// The direction angle of v; 0 when v cannot be normalised.
double VectorDirectionAngle(Point2D v);
double VectorSin(Point2D a, Point2D b);
double VectorCos(Point2D a, Point2D b);
// Whether c lies inside the smaller angle from a to b (true when a and b are parallel).
bool VectorWithinAngle(Point2D a, Point2D b, Point2D c);

Point2D VectorRotate(Point2D v, double angle);
Point2D VectorRotateCS(Point2D v, double cos, double sin);
Point2D PointRotateAbout(Point2D p, Point2D centre, double angle);
Point2D PointRotateAboutCS(Point2D p, Point2D centre, double cos, double sin);
// Mirror of p in the line through q with unit normal n.
Point2D PointMirror(Point2D p, Point2D q, Point2D n);
Point2D VectorMirror(Point2D v, Point2D n);

// Twice the signed area of the triangle; positive when a, b, c run counter-clockwise.
double TriangleArea2(Point2D a, Point2D b, Point2D c);
// The parameter of the foot of p on the line a -> b (a and b must differ); the foot itself when
// asked.
double PointProjectOnLine(Point2D a, Point2D b, Point2D p, Point2D* foot = nullptr);
// +1 when p lies right of the line through q along d, -1 left, 0 on it within the coincidence
// tolerance.
int PointSideOfLine(Point2D p, Point2D q, Point2D d);

// The complex quotient (b - o) / (a - o): along and across a - o, in units of |a - o|^2.
struct VectorQuotient {
  double re = 0.0;
  double im = 0.0;
};
inline VectorQuotient VectorRatio(Point2D o, Point2D a, Point2D b) {
  const Point2D u = a - o;
  const Point2D w = b - o;
  const double norm = VectorLengthSquared(u);
  return {VectorDot(u, w) / norm, VectorCross(u, w) / norm};
}

}  // namespace marvane::hollowmill
