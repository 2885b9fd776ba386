/*
 * Works out angles, rotations, mirrors and line tests from cross and dot products. The functions
 * that return an angle rest on VectorAngle, which snaps small components to the axes. Rotations
 * end in VectorRotateCS, so a caller turning many points can compute the cosine and sine once.
 */
#include "hollowmill/kernel/vectors.h"

#include <cmath>
#include <numbers>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

double VectorAngle(double y, double x) {
  const KernelTolerances& tol = Tolerances();
  const bool x_zero = tol.WithinCoincidence(x);
  const bool y_zero = tol.WithinCoincidence(y);
  if (!x_zero && !y_zero) {
    const double angle = std::atan2(y, x);
    // With the default tolerances, y = -1e-10 and x = 1000 give -1e-13, which stays just below
    // zero instead of jumping to nearly 2 pi.
    return angle < -tol.Resolution() ? angle + 2.0 * std::numbers::pi : angle;
  }
  if (!x_zero) return x > 0.0 ? 0.0 : std::numbers::pi;
  if (!y_zero) return y > 0.0 ? std::numbers::pi / 2.0 : 3.0 * std::numbers::pi / 2.0;
  return 0.0;
}

std::optional<Point2D> VectorNormalizeL1(Point2D v) {
  const double l1 = VectorL1Norm(v);
  if (l1 <= Tolerances().Coincidence()) return std::nullopt;
  return (1.0 / l1) * v;
}

bool VectorsParallel(Point2D a, Point2D b) {
  // A zero vector counts as parallel to anything, since both sides are then 0.
  return std::abs(VectorCross(a, b)) <=
         Tolerances().Resolution() * VectorL1Norm(a) * VectorL1Norm(b);
}

double VectorAngleBetween(Point2D a, Point2D b) {
  return VectorAngle(VectorCross(a, b), VectorDot(a, b));
}

double VectorDirectionAngle(Point2D v) {
  // Scaling first keeps VectorAngle from snapping short input: (5e-12, 5e-12) gives pi / 4, though
  // both components alone would count as zero.
  const std::optional<Point2D> unit = VectorNormalize(v);
  return unit ? VectorAngle(unit->y, unit->x) : 0.0;
}

double VectorSin(Point2D a, Point2D b) {
  return VectorCross(a, b) / (VectorLength(a) * VectorLength(b));
}

double VectorCos(Point2D a, Point2D b) {
  return VectorDot(a, b) / (VectorLength(a) * VectorLength(b));
}

bool VectorWithinAngle(Point2D a, Point2D b, Point2D c) {
  // The tests below are strict, so c pointing along a or b is outside.
  const double ab = VectorCross(a, b);
  if (ab > 0.0) return VectorCross(a, c) > 0.0 && VectorCross(c, b) > 0.0;
  if (ab < 0.0) return VectorCross(a, c) < 0.0 && VectorCross(c, b) < 0.0;
  return true;
}

Point2D VectorRotate(Point2D v, double angle) {
  return VectorRotateCS(v, std::cos(angle), std::sin(angle));
}

Point2D VectorRotateCS(Point2D v, double cos, double sin) {
  return {v.x * cos - v.y * sin, v.x * sin + v.y * cos};
}

Point2D PointRotateAbout(Point2D p, Point2D centre, double angle) {
  return centre + VectorRotate(p - centre, angle);
}

Point2D PointRotateAboutCS(Point2D p, Point2D centre, double cos, double sin) {
  return centre + VectorRotateCS(p - centre, cos, sin);
}

Point2D PointMirror(Point2D p, Point2D q, Point2D n) {
  return p - (2.0 * VectorDot(p - q, n)) * n;
}

Point2D VectorMirror(Point2D v, Point2D n) {
  return v - (2.0 * VectorDot(v, n)) * n;
}

double TriangleArea2(Point2D a, Point2D b, Point2D c) {
  return a.x * b.y - a.y * b.x + b.x * c.y - b.y * c.x + a.y * c.x - a.x * c.y;
}

double PointProjectOnLine(Point2D a, Point2D b, Point2D p, Point2D* foot) {
  const Point2D d = b - a;
  // Not clamped: t is 0 at a, 1 at b and leaves that range beyond them.
  const double t = VectorDot(d, p - a) / VectorLengthSquared(d);
  if (foot != nullptr) *foot = a + t * d;
  return t;
}

int PointSideOfLine(Point2D p, Point2D q, Point2D d) {
  // This is the distance from the line times the length of d, so the tolerance is a true distance
  // only for a unit d.
  const double c = VectorCross(p - q, d);
  const double tol = Tolerances().Coincidence();
  if (c > tol) return 1;
  if (c < -tol) return -1;
  return 0;
}

}  // namespace marvane::hollowmill
