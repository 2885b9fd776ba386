#pragma once
// Small numeric helpers: linear and quadratic roots in power and Bernstein form, binomial
// coefficients and ranges. Coefficients are normalised by the sum of their magnitudes before any
// tolerance test, so the answers do not depend on the scale of the input.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace marvane::hollowmill {

// count: -1 degenerate (every coefficient negligible: every t solves it), 0 no real root, or the
// number of roots in `t` (ascending), each with its multiplicity in `mult` (2 for a double root).
struct Roots {
  int count = 0;
  std::array<double, 2> t{};
  std::array<std::int32_t, 2> mult{};
};

// a t + b = 0. A single root has multiplicity 1.
Roots SolveLinear(double a, double b);
// a t^2 + b t + c = 0.
Roots SolveQuadratic(double a, double b, double c);
// b0 (1 - s)^2 + 2 b1 s (1 - s) + b2 s^2 = 0. Roots are not limited to [0, 1]; callers keep those
// they need. An end coefficient within ten resolutions of the normalised sum makes its end a root,
// and a double one when the middle coefficient is as small, so that curves meeting or touching at
// an end meet there exactly.
Roots SolveBernsteinQuadratic(double b0, double b1, double b2);
// The same roots as they are, none moved onto an end: -1 when every coefficient is zero, else the
// real roots (one, double, where the discriminant is zero).
Roots SolveBernsteinQuadraticUnsnapped(double b0, double b1, double b2);
// Without the tangency test: -1 when negligible, the linear answer when a is negligible, else
// always two roots, equal when the discriminant is negative or zero.
Roots SolveQuadraticPlain(double a, double b, double c);

// The parameters where (p2 s^2 + p1 s + p0) / (q2 s^2 + q1 s + q0) is stationary.
Roots RationalStationaryPoints(double p2, double p1, double p0, double q2, double q1, double q0);
// Among the stationary parameters within [0, 1] (widened by the resolution), the one with the least
// value of the ratio.
std::optional<double> RationalQuadraticMin(double p2, double p1, double p0, double q2, double q1,
                                           double q0);

// Rows 0 .. n - 1 of Pascal's triangle; row i holds C(i, 0) .. C(i, i).
std::vector<std::vector<double>> BinomialTable(int n);

// {lo, hi}.
std::pair<double, double> OrderPair(double a, double b);
// False when the ranges [a0, a1] and [b0, b1] are apart by more than the coincidence tolerance.
bool RangesOverlap(double a0, double a1, double b0, double b1);

}  // namespace marvane::hollowmill
