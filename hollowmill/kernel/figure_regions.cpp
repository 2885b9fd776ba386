// Figures made from points.

#include "hollowmill/kernel/figure_regions.h"

#include <array>
#include <cmath>
#include <utility>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// The modulo closes the ring: with four points, the last line runs from point 3 to point 0. Two
// points give a line out and one back. A line that cannot be made or appended is left out, and the
// answer is false only when none remain.
bool PolygonCurves(std::span<const Point2D> points, List<Curve>& curves) {
  if (points.size() < 2) return false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    CurvePtr line = CurveNewLine(points[i], points[(i + 1) % points.size()]);
    // Released only once the list has taken the curve; otherwise the pointer still owns it and
    // frees it.
    if (line && ListAppend(curves, line.get()) != nullptr) line.release();
  }
  return !curves.empty();
}

// With origin (1, 1), w 3, h 2 and angle 0 the corners are (1, 1), (4, 1), (4, 3) and (1, 3). The
// third is p1 + p3 - p0, which keeps opposite sides parallel at any angle, taken in radians.
std::array<Point2D, 4> QuadCorners(const Point2D* origin, double w, double h, double angle) {
  const Point2D p0 = origin != nullptr ? *origin : Point2D{};
  const Point2D p1 = p0 + Point2D{w * std::cos(angle), h * std::sin(angle)};
  const Point2D p3 = p0 + Point2D{-w * std::sin(angle), h * std::cos(angle)};
  return {p0, p1, p1 + p3 - p0, p3};
}

Loop* LoopOfCurves(OwnedCurves curves) {
  return LoopFromCurves(nullptr, curves, nullptr, Tolerances().Coincidence());
}

}  // namespace

Region* PolygonRegion(std::span<const Point2D> points) {
  OwnedCurves curves;
  if (!PolygonCurves(points, curves)) return nullptr;
  return CurvesToRegionOneOuter(curves, nullptr, Tolerances().Coincidence());
}

Loop* PolygonLoop(std::span<const Point2D> points) {
  OwnedCurves curves;
  if (!PolygonCurves(points, curves)) return nullptr;
  return LoopOfCurves(std::move(curves));
}

Region* QuadRegion(const Point2D* origin, double w, double h, double angle) {
  const std::array<Point2D, 4> corners = QuadCorners(origin, w, h, angle);
  return PolygonRegion(corners);
}

Loop* QuadLoop(const Point2D* origin, double w, double h, double angle) {
  const std::array<Point2D, 4> corners = QuadCorners(origin, w, h, angle);
  return PolygonLoop(corners);
}

// The circle is closed by itself, so one curve is enough for the chaining. Null when it cannot be
// made or appended.
Region* CircleRegion(Point2D centre, double radius) {
  OwnedCurves curves;
  CurvePtr circle = CurveNewCircle(centre, radius);
  if (!circle || ListAppend(curves, circle.get()) == nullptr) return nullptr;
  circle.release();
  return CurvesToRegionOneOuter(curves, nullptr, Tolerances().Coincidence());
}

// Builds the same single curve as CircleRegion but chains it into a bare loop.
Loop* CircleLoop(Point2D centre, double radius) {
  OwnedCurves curves;
  CurvePtr circle = CurveNewCircle(centre, radius);
  if (!circle || ListAppend(curves, circle.get()) == nullptr) return nullptr;
  circle.release();
  return LoopOfCurves(std::move(curves));
}

}  // namespace marvane::hollowmill
