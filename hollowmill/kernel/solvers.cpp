#include "hollowmill/kernel/solvers.h"

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

Roots OneRoot(double t, std::int32_t mult) {
  Roots roots;
  roots.count = 1;
  roots.t[0] = t;
  roots.mult[0] = mult;
  return roots;
}

Roots TwoRoots(double t0, double t1) {
  Roots roots;
  roots.count = 2;
  roots.t = {std::min(t0, t1), std::max(t0, t1)};
  roots.mult = {1, 1};
  return roots;
}

Roots Degenerate() {
  Roots roots;
  roots.count = -1;
  return roots;
}

}  // namespace

Roots SolveLinear(double a, double b) {
  const KernelTolerances& tol = Tolerances();
  if (tol.WithinCoincidence(a)) {
    return tol.WithinCoincidence(b) ? Degenerate() : Roots{};
  }
  return OneRoot(-b / a, 1);
}

Roots SolveQuadratic(double a, double b, double c) {
  const KernelTolerances& tol = Tolerances();
  const double s = std::abs(a) + std::abs(b) + std::abs(c);
  if (s <= tol.Coincidence()) return Degenerate();
  a /= s;
  b /= s;
  c /= s;
  const double r = tol.Resolution();
  if (std::abs(a) <= r) return SolveLinear(b, c);
  if (std::abs(b) > r) {
    const double h = b / 2.0;
    const double d = h * h - a * c;
    // A discriminant this small against the leading coefficient is a tangency, not two roots.
    if (0.5 * std::abs(a) * r > std::abs(d)) return OneRoot(-h / a, 2);
    if (d < 0.0) return Roots{};
    const double root = std::sqrt(d);
    return TwoRoots((-h - root) / a, (root - h) / a);
  }
  if (std::abs(c) <= r) return OneRoot(0.0, 2);
  if ((c > 0.0) == (a > 0.0)) return Roots{};
  const double root = std::sqrt(-c / a);
  return TwoRoots(-root, root);
}

namespace {

// A coefficient within the snapping bound only says that a simple root lies near the end, not at
// it: the true root can be a good part of the interval away (coefficients of 1e-4 against a slope
// of 1e-3 put it 0.05 in). Newton steps from the end find it; a root that stays outside [0, 1] is
// left at the end so that meetings at segment ends are still found.
double PolishEndRoot(double b0, double b1, double b2, double end) {
  auto value = [&](double s) {
    return b0 * (1.0 - s) * (1.0 - s) + 2.0 * b1 * s * (1.0 - s) + b2 * s * s;
  };
  double s = end;
  for (int i = 0; i < 8; ++i) {
    const double slope = 2.0 * ((b1 - b0) * (1.0 - s) + (b2 - b1) * s);
    if (slope == 0.0) return end;
    const double next = s - value(s) / slope;
    if (next == s) break;
    s = next;
  }
  if (!(s >= 0.0 && s <= 1.0)) return end;
  if (std::abs(value(s)) > std::abs(value(end))) return end;
  return s;
}

}  // namespace

Roots SolveBernsteinQuadratic(double b0, double b1, double b2) {
  const KernelTolerances& tol = Tolerances();
  const double s = std::abs(b0) + std::abs(b1) + std::abs(b2);
  if (s <= tol.Coincidence()) return Degenerate();
  b0 /= s;
  b1 /= s;
  b2 /= s;
  const double e = 10.0 * tol.Resolution();
  if (std::abs(b0) > e && std::abs(b2) > e) {
    return SolveQuadratic(b0 - 2.0 * b1 + b2, 2.0 * (b1 - b0), b0);
  }
  if (std::abs(b0) > e) {
    // s = 1 is a root; the other one, when there is one, comes from the remaining linear factor.
    if (std::abs(b1) <= e) return OneRoot(1.0, 2);
    const double one = PolishEndRoot(b0, b1, b2, 1.0);
    if (std::abs(b0 - 2.0 * b1) > e) return TwoRoots(one, b0 / (b0 - 2.0 * b1));
    return OneRoot(one, 1);
  }
  // s = 0 is a root.
  if (std::abs(b1) <= e) return OneRoot(0.0, 2);
  const double zero = PolishEndRoot(b0, b1, b2, 0.0);
  if (std::abs(2.0 * b1 - b2) > e) return TwoRoots(zero, 2.0 * b1 / (2.0 * b1 - b2));
  return OneRoot(zero, 1);
}

Roots SolveBernsteinQuadraticUnsnapped(double b0, double b1, double b2) {
  const double s = std::abs(b0) + std::abs(b1) + std::abs(b2);
  if (s == 0.0) return Degenerate();
  b0 /= s;
  b1 /= s;
  b2 /= s;
  // a s^2 + 2 h s + b0, whose quarter discriminant is b1^2 - b0 b2.
  const double a = b0 - 2.0 * b1 + b2;
  const double h = b1 - b0;
  const double d = b1 * b1 - b0 * b2;
  if (d < 0.0) return Roots{};
  if (a == 0.0) return h == 0.0 ? Roots{} : OneRoot(-b0 / (2.0 * h), 1);
  // The root smaller in size taken without cancellation; the other from the product b0 / a.
  const double q = -(h + std::copysign(std::sqrt(d), h));
  if (q == 0.0) return OneRoot(0.0, 2);
  if (d == 0.0) return OneRoot(q / a, 2);
  return TwoRoots(q / a, b0 / q);
}

Roots SolveQuadraticPlain(double a, double b, double c) {
  const KernelTolerances& tol = Tolerances();
  if (std::abs(a) + std::abs(b) + std::abs(c) <= tol.Coincidence()) return Degenerate();
  if (tol.WithinCoincidence(a)) return SolveLinear(b, c);
  const double d = b * b / 4.0 - a * c;
  const double root = std::sqrt(std::max(0.0, d));
  return TwoRoots((-b / 2.0 - root) / a, (-b / 2.0 + root) / a);
}

Roots RationalStationaryPoints(double p2, double p1, double p0, double q2, double q1, double q0) {
  const double ps = std::abs(p2) + std::abs(p1) + std::abs(p0);
  const double qs = std::abs(q2) + std::abs(q1) + std::abs(q0);
  p2 /= ps;
  p1 /= ps;
  p0 /= ps;
  q2 /= qs;
  q1 /= qs;
  q0 /= qs;
  return SolveQuadratic(p1 * q2 - p2 * q1, 2.0 * (q2 * p0 - p2 * q0), q1 * p0 - p1 * q0);
}

std::optional<double> RationalQuadraticMin(double p2, double p1, double p0, double q2, double q1,
                                           double q0) {
  const Roots roots = RationalStationaryPoints(p2, p1, p0, q2, q1, q0);
  const double r = Tolerances().Resolution();
  std::optional<double> best;
  double best_value = 0.0;
  for (int i = 0; i < roots.count; ++i) {
    const double s = roots.t[static_cast<std::size_t>(i)];
    if (s < -r || s > 1.0 + r) continue;
    const double value = (p2 * s * s + p1 * s + p0) / (q2 * s * s + q1 * s + q0);
    if (!best || value < best_value) {
      best = s;
      best_value = value;
    }
  }
  return best;
}

std::vector<std::vector<double>> BinomialTable(int n) {
  std::vector<std::vector<double>> table;
  table.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    std::vector<double> row(static_cast<std::size_t>(i) + 1, 1.0);
    for (int j = 1; j <= i / 2; ++j) {
      const auto& above = table.back();
      const double value =
          above[static_cast<std::size_t>(j - 1)] + above[static_cast<std::size_t>(j)];
      row[static_cast<std::size_t>(j)] = value;
      row[static_cast<std::size_t>(i - j)] = value;
    }
    table.push_back(std::move(row));
  }
  return table;
}

std::pair<double, double> OrderPair(double a, double b) {
  return a >= b ? std::pair{b, a} : std::pair{a, b};
}

bool RangesOverlap(double a0, double a1, double b0, double b1) {
  const double c = Tolerances().Coincidence();
  return !(b0 - c > a1 || a0 - c > b1);
}

}  // namespace marvane::hollowmill
