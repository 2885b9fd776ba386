#pragma once
// Seeded curves for the intersection tests and benchmark: dense closed polycurves with many arcs.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/curve_constructors.h"

namespace marvane::hollowmill::testing {

// A closed star-like polycurve of n segments about the centre, every other segment an arc of a
// random bulge, so that two of them with different phases cross many times.
inline CurvePtr DenseClosedPolyCurve(int n, Point2D centre, double radius, double phase,
                                     std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> bulge(-0.4, 0.4);
  std::uniform_real_distribution<double> jitter(-0.02, 0.02);
  std::vector<Point2D> points;
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * std::numbers::pi * k / n;
    const double r = radius * (1.0 + 0.25 * std::sin(7.0 * a + phase) + jitter(random));
    points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  points.push_back(points.front());
  CurvePtr curve = CurveNewPolygon(points);
  PolyCurve& poly = std::get<PolyCurve>(curve->geometry);
  for (int k = 0; k < n; k += 2) poly.vertices[static_cast<std::size_t>(k)].bulge = bulge(random);
  CurveUpdateBox(*curve);
  return curve;
}

}  // namespace marvane::hollowmill::testing
