#pragma once
// An ellipse as tests check approximations of it: its centre and two conjugate half diameters,
// c + u cos t + v sin t, with the exact point at a parameter, the larger half axis, and the
// distance of any point from the ellipse, found without the code under test.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marvane::test_support {

struct EllipseFrame {
  double cx = 0, cy = 0, ux = 0, uy = 0, vx = 0, vy = 0;

  double X(double t) const { return cx + ux * std::cos(t) + vx * std::sin(t); }
  double Y(double t) const { return cy + uy * std::cos(t) + vy * std::sin(t); }
  // Positive when the parameter runs anticlockwise.
  double Turning() const { return ux * vy - uy * vx; }

  // The larger half axis: the largest distance from the centre over a fine sweep.
  double Longest() const {
    double longest = 0;
    for (int i = 0; i < 4096; ++i) {
      const double t = 2 * std::numbers::pi * i / 4096;
      longest = std::max(longest, std::hypot(X(t) - cx, Y(t) - cy));
    }
    return longest;
  }

  // The parameter of a point near the ellipse: (u v)^-1 (p - c) taken as (cos t, sin t).
  double ParameterOf(double x, double y) const {
    const double det = Turning(), px = x - cx, py = y - cy;
    return std::atan2((ux * py - uy * px) / det, (vy * px - vx * py) / det);
  }

  // The distance of (x, y) from the ellipse: the nearest point is sought about the point of the
  // ellipse at the point's own parameter (seen edge on, about the nearest of a sweep).
  double Distance(double x, double y) const {
    const auto far = [&](double t) { return std::hypot(X(t) - x, Y(t) - y); };
    double t = 0;
    if (Turning() != 0) {
      t = ParameterOf(x, y);
    } else {
      for (int i = 1; i < 512; ++i) {
        const double s = 2 * std::numbers::pi * i / 512;
        if (far(s) < far(t)) t = s;
      }
    }
    double lo = t - 0.05, hi = t + 0.05;
    for (int i = 0; i < 50; ++i) {
      const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
      if (far(a) < far(b)) {
        hi = b;
      } else {
        lo = a;
      }
    }
    return far((lo + hi) / 2);
  }
};

}  // namespace marvane::test_support
