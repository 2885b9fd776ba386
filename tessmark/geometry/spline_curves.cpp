/*
 * Computes spline curves from control points as plain lists of points, without touching the
 * drawing. The open kinds, chosen by keyword in OpenSplineCurve, each build their coefficients
 * once and pass a function of t to Sampled, which runs it over the inner samples. The cubic and
 * tension splines share a tridiagonal solve for the second derivatives at the control points, done
 * per axis. Closed curves take another path: ClosedSplinePolygon repeats a subdivision pass that
 * doubles the polygon. Unusable input gives an empty curve rather than an error.
 */
#include "tessmark/geometry/spline_curves.h"

#include <cmath>

#include "tessmark/geometry/value_entry.h"

namespace marvane::tessmark {

namespace {

constexpr std::int64_t kMaximumSamples = 10000;

SplinePoint Scaled(const SplinePoint& a, double f) {
  return {a.X * f, a.Y * f, a.Z * f};
}
SplinePoint Sum(const SplinePoint& a, const SplinePoint& b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}

// Five samples give t = 0, 0.25, 0.5, 0.75 and 1. At least two samples are needed, or the division
// is by zero; Sampled checks this first.
double Parameter(std::int64_t i, std::int64_t samples) {
  return static_cast<double>(i) / static_cast<double>(samples - 1);
}

// The inner samples by f(t); the ends on the first and last control point.
template <typename F>
std::vector<SplinePoint> Sampled(const std::vector<SplinePoint>& p, std::int64_t samples, F f) {
  std::vector<SplinePoint> c;
  if (p.empty() || samples < 2) return c;
  c.resize(static_cast<std::size_t>(samples));
  // The ends are copied, not computed, so they match the control points exactly and f never sees
  // the end samples. BSplineCurve depends on this: at the last knot its half-open intervals would
  // leave every basis value 0.
  c.front() = p.front();
  c.back() = p.back();
  for (std::int64_t i = 1; i + 1 < samples; ++i)
    c[static_cast<std::size_t>(i)] = f(Parameter(i, samples));
  return c;
}

double Coordinate(const SplinePoint& p, int axis) {
  return axis == 0 ? p.X : axis == 1 ? p.Y : p.Z;
}
double& Coordinate(SplinePoint& p, int axis) {
  return axis == 0 ? p.X : axis == 1 ? p.Y : p.Z;
}

// The number of the interval a parameter falls in, 1 to N - 1.
std::size_t Interval(double t, std::size_t n) {
  // With 5 points, t = 0.6 gives 0.6 * 4 = 2.4, so interval 3, the piece from p[2] to p[3]. The
  // cap keeps a t that reaches 1 on the last piece, so callers can index p[e].
  std::size_t e = static_cast<std::size_t>(t * static_cast<double>(n - 1)) + 1;
  return e > n - 1 ? n - 1 : e;
}

// The second-difference right-hand sides of the inner points, scaled.
std::vector<double> SecondDifferences(const std::vector<SplinePoint>& p, int axis, double scale) {
  std::vector<double> rhs;
  // With fewer than three points there are no inner points and the result is empty.
  for (std::size_t m = 1; m + 1 < p.size(); ++m) {
    rhs.push_back(scale * (Coordinate(p[m + 1], axis) - 2 * Coordinate(p[m], axis) +
                           Coordinate(p[m - 1], axis)));
  }
  return rhs;
}

// Unknowns for every point, 0 at both ends.
std::vector<double> WithNaturalEnds(const std::vector<double>& inner) {
  // A zero second derivative at both ends is what makes the spline natural. Two control points
  // leave only these zeros, and the curve becomes a straight line.
  std::vector<double> all(inner.size() + 2, 0.0);
  for (std::size_t i = 0; i < inner.size(); ++i) all[i + 1] = inner[i];
  return all;
}

double Sinh(double x) {
  return (std::exp(x) - std::exp(-x)) / 2;
}
double Cosh(double x) {
  return (std::exp(x) + std::exp(-x)) / 2;
}

}  // namespace

std::int64_t SampleCount(double spline_value, std::size_t control_points) {
  const double n = static_cast<double>(control_points);
  // With 4 control points, 3 gives 40 samples, 12 stays 12, and 4.5 becomes 5, because 3.5 rounds
  // to the even 4 before the 1 is added back.
  if (spline_value < n || spline_value > static_cast<double>(kMaximumSamples)) {
    return static_cast<std::int64_t>(10 * control_points);
  }
  return RoundHalfEven(spline_value - 1) + 1;
}

std::vector<SplinePoint> BezierCurve(const std::vector<SplinePoint>& p, std::int64_t samples) {
  const int degree = static_cast<int>(p.size()) - 1;
  std::vector<double> binomial(p.size(), 1.0);
  for (int j = 0; j <= degree; ++j) {
    double b = 1;
    if (degree > 0 && j > 0 && j != degree) {
      // The product of (1 + j / m) is the binomial coefficient without factorials, which would
      // grow quickly: degree 4 with j = 2 gives 3 * 2 = 6.
      for (int m = 1; m <= degree - j; ++m) b *= 1.0 + static_cast<double>(j) / m;
    }
    binomial[static_cast<std::size_t>(j)] = b;
  }
  return Sampled(p, samples, [&](double t) {
    SplinePoint c;
    for (int j = 0; j <= degree; ++j) {
      // These Bernstein weights add up to 1 at every t, so the sample is a weighted average of the
      // control points.
      const double w =
          binomial[static_cast<std::size_t>(j)] * std::pow(t, j) * std::pow(1 - t, degree - j);
      c = Sum(c, Scaled(p[static_cast<std::size_t>(j)], w));
    }
    return c;
  });
}

std::vector<SplinePoint> BSplineCurve(const std::vector<SplinePoint>& p, int order,
                                      std::int64_t samples) {
  const int n = static_cast<int>(p.size());
  const int k = order;
  std::vector<double> knots(static_cast<std::size_t>(n + k + 1));
  for (int m = 0; m <= n + k; ++m) {
    // k equal knots at the start and the end clamp the curve to its end points. For n = 5 and k =
    // 3 the knots are 0 0 0 1 2 3 3 3 3, and u runs from 0 to 3.
    knots[static_cast<std::size_t>(m)] =
        m < k ? 0.0
              : (m <= n - 1 ? static_cast<double>(m - k + 1) : static_cast<double>(n - k + 1));
  }
  auto U = [&](int m) { return knots[static_cast<std::size_t>(m)]; };
  return Sampled(p, samples, [&](double t) {
    const double u = t * static_cast<double>(n - k + 1);
    // Order-1 basis, then raised order by order; index n stays 0.
    std::vector<double> basis(static_cast<std::size_t>(n + 1), 0.0);
    for (int j = 0; j < n; ++j) {
      if (U(j) == U(j + 1) && U(j) == 0) continue;
      // The interval is half-open so that a u exactly on an inner knot belongs to one interval,
      // not two.
      basis[static_cast<std::size_t>(j)] = (U(j) <= u && u < U(j + 1)) ? 1.0 : 0.0;
    }
    for (int r = 2; r <= k; ++r) {
      // The update is done in place and must go upwards: entry j needs the lower-order values of j
      // and j + 1, and j + 1 has not been overwritten yet.
      for (int j = 0; j < n; ++j) {
        double value = 0;
        const double left = U(j + r - 1) - U(j);
        const double right = U(j + r) - U(j + 1);
        // Repeated knots make a span of width 0; its term counts as 0 instead of being divided by
        // zero.
        if (left != 0) value += (u - U(j)) / left * basis[static_cast<std::size_t>(j)];
        if (right != 0) value += (U(j + r) - u) / right * basis[static_cast<std::size_t>(j + 1)];
        basis[static_cast<std::size_t>(j)] = value;
      }
    }
    SplinePoint c;
    for (int j = 0; j < n; ++j)
      c = Sum(c, Scaled(p[static_cast<std::size_t>(j)], basis[static_cast<std::size_t>(j)]));
    return c;
  });
}

std::vector<double> SolveTridiagonal(double sub, double diag, double super,
                                     const std::vector<double>& rhs) {
  const std::size_t n = rhs.size();
  std::vector<double> x(n, 0.0);
  std::vector<double> c(n, 0.0), d(n, 0.0);
  double pivot = diag;
  for (std::size_t i = 0; i < n; ++i) {
    // Forward elimination removes the sub-diagonal term with the row before. For 1, 4, 1 and
    // right-hand sides 6, 6 the pivots are 4 and 3.75, and both unknowns come out as 1.2.
    if (i > 0) pivot = diag - sub * c[i - 1];
    if (pivot == 0) return x;
    c[i] = super / pivot;
    d[i] = (rhs[i] - (i > 0 ? sub * d[i - 1] : 0.0)) / pivot;
  }
  // Counts down because each unknown needs the one after it. The test before the decrement keeps
  // the unsigned index from wrapping and also copes with n = 0.
  for (std::size_t i = n; i-- > 0;) x[i] = d[i] - (i + 1 < n ? c[i] * x[i + 1] : 0.0);
  return x;
}

namespace {

// A single control point: every sample on it, where the spacing 1 / (N - 1) has no meaning.
std::vector<SplinePoint> OnePoint(const std::vector<SplinePoint>& p, std::int64_t samples) {
  // An empty p is fine here too, since Sampled returns before the function is called.
  return Sampled(p, samples, [&](double) { return p.front(); });
}

// The control polygon at equal parameter steps per piece: the limit of an overwhelming tension.
std::vector<SplinePoint> PolygonCurve(const std::vector<SplinePoint>& p, std::int64_t samples) {
  const std::size_t n = p.size();
  const double h = 1.0 / static_cast<double>(n - 1);
  return Sampled(p, samples, [&](double t) {
    const std::size_t e = Interval(t, n);
    const double f = (t - static_cast<double>(e - 1) * h) / h;
    return Sum(Scaled(p[e - 1], 1 - f), Scaled(p[e], f));
  });
}

}  // namespace

std::vector<SplinePoint> CubicSplineCurve(const std::vector<SplinePoint>& p, std::int64_t samples) {
  const std::size_t n = p.size();
  if (n < 2) return OnePoint(p, samples);
  const double h = 1.0 / static_cast<double>(n - 1);
  std::vector<double> moments[3];
  for (int axis = 0; axis < 3; ++axis) {
    // Each equation makes the slopes of two neighbouring cubic pieces agree at their shared point.
    // For coordinates 0, 1, 0, h is 0.5, the right-hand side is 24 * -2 = -48 and the middle
    // second derivative is -12.
    moments[axis] =
        WithNaturalEnds(SolveTridiagonal(1, 4, 1, SecondDifferences(p, axis, 6 / (h * h))));
  }
  return Sampled(p, samples, [&](double t) {
    const std::size_t e = Interval(t, n);
    const double a = t - static_cast<double>(e - 1) * h;
    SplinePoint c;
    for (int axis = 0; axis < 3; ++axis) {
      const double me = moments[axis][e - 1];
      const double me1 = moments[axis][e];
      const double p0 = Coordinate(p[e - 1], axis);
      const double p1 = Coordinate(p[e], axis);
      // The coefficients of a cubic in a, the distance into the piece, chosen so that it meets
      // both end points. In the 0, 1, 0 example the first piece is -4a^3 + 3a, which is 1 at a =
      // 0.5.
      const double c4 = (me1 - me) / (6 * h);
      const double c3 = me / 2;
      const double c2 = (p1 - p0) / h - (2 * me + me1) * h / 6;
      Coordinate(c, axis) = ((c4 * a + c3) * a + c2) * a + p0;
    }
    return c;
  });
}

std::vector<SplinePoint> TensionSplineCurve(const std::vector<SplinePoint>& p, double tension,
                                            std::int64_t samples) {
  const std::size_t n = p.size();
  if (n < 2) return OnePoint(p, samples);
  const double h = 1.0 / static_cast<double>(n - 1);
  const double s = tension;
  // No tension divides by zero and a huge one overflows the hyperbolic functions: the curve
  // tends to the cubic spline in the one case and to the control polygon in the other.
  if (s == 0) return CubicSplineCurve(p, samples);
  // This product is the size of the divisor s2 * sh used below, so testing it here covers the
  // later divisions and the smaller hyperbolic terms.
  if (!std::isfinite(s * s * Sinh(std::fabs(s * h)))) {
    return PolygonCurve(p, samples);
  }
  // a and d are the off-diagonal and diagonal factors of the slope conditions at the inner points.
  // Both stay the same when s changes sign.
  const double a = 1 / h - s / Sinh(s * h);
  const double d = 2 * s * Cosh(s * h) / Sinh(s * h) - 2 / h;
  std::vector<double> z[3];
  for (int axis = 0; axis < 3; ++axis) {
    z[axis] = WithNaturalEnds(SolveTridiagonal(a, d, a, SecondDifferences(p, axis, s * s / h)));
  }
  const double s2 = s * s;
  const double sh = Sinh(s * h);
  return Sampled(p, samples, [&](double t) {
    const std::size_t e = Interval(t, n);
    // l and m are the distances to the right and left end of the piece and add up to h. At m = 0
    // the ze terms cancel and p[e - 1] is left, so the curve passes through its points.
    const double l = static_cast<double>(e) * h - t;
    const double m = t - static_cast<double>(e - 1) * h;
    SplinePoint c;
    for (int axis = 0; axis < 3; ++axis) {
      const double ze = z[axis][e - 1];
      const double ze1 = z[axis][e];
      Coordinate(c, axis) =
          ze * Sinh(s * l) / (s2 * sh) + (Coordinate(p[e - 1], axis) - ze / s2) * l / h +
          ze1 * Sinh(s * m) / (s2 * sh) + (Coordinate(p[e], axis) - ze1 / s2) * m / h;
    }
    return c;
  });
}

std::vector<SplinePoint> SubdivideFourPoint(const std::vector<SplinePoint>& q) {
  const std::size_t m = q.size();
  std::vector<SplinePoint> out(2 * m);
  for (std::size_t i = 0; i < m; ++i) {
    // Indices wrap round the closed polygon; adding m before subtracting 1 keeps the unsigned
    // value from going below zero at i = 0.
    const SplinePoint& prev = q[(i + m - 1) % m];
    const SplinePoint& next = q[(i + 1) % m];
    const SplinePoint& after = q[(i + 2) % m];
    out[2 * i] = q[i];
    // The old points stay and one is inserted between each pair. The weights add up to 1:
    // neighbours 0, 1, 2, 3 give 27/16 - 3/16 = 1.5.
    out[2 * i + 1] = Sum(Scaled(Sum(q[i], next), 9.0 / 16), Scaled(Sum(prev, after), -1.0 / 16));
  }
  return out;
}

std::vector<SplinePoint> SubdivideSmoothing(const std::vector<SplinePoint>& q) {
  const std::size_t m = q.size();
  std::vector<SplinePoint> out(2 * m);
  for (std::size_t i = 0; i < m; ++i) {
    const SplinePoint& prev = q[(i + m - 1) % m];
    const SplinePoint& next = q[(i + 1) % m];
    // Here the old points move as well, so the curve only approximates them: 16 between two zeros
    // becomes 14, and the new midpoints are 8.
    out[2 * i] = Scaled(Sum(Sum(prev, Scaled(q[i], 14)), next), 1.0 / 16);
    out[2 * i + 1] = Scaled(Sum(q[i], next), 0.5);
  }
  return out;
}

double ClosedIterationValue(double v) {
  if (v == 0) return 0;
  // 0.5 becomes 5 and -9 becomes -5, while 1.5 and 7 pass unchanged.
  if (std::fabs(v) <= 1 || std::fabs(v) > 7) return v > 0 ? 5 : -5;
  return v;
}

std::vector<SplinePoint> ClosedSplinePolygon(const std::vector<SplinePoint>& p, double v) {
  const std::int64_t passes = std::llabs(RoundHalfEven(v));
  const bool smoothing = v < 0;
  // The limit also bounds the size, as each pass doubles the points: 5 points after 5 passes are
  // 160.
  if (passes < 1 || passes > (smoothing ? 6 : 7) || p.empty()) return {};
  std::vector<SplinePoint> q = p;
  for (std::int64_t i = 0; i < passes; ++i)
    q = smoothing ? SubdivideSmoothing(q) : SubdivideFourPoint(q);
  return q;
}

std::vector<SplinePoint> OpenSplineCurve(const std::string& kind, const std::vector<SplinePoint>& p,
                                         int parameter, std::int64_t samples) {
  if (p.size() < 2) return {};
  if (kind == kBSplineKind) {
    int k = parameter;
    // An order that does not fit becomes N, which leaves a single knot interval, so the curve
    // equals the Bezier curve of the same points.
    if (k < 2 || k > static_cast<int>(p.size())) k = static_cast<int>(p.size());
    return BSplineCurve(p, k, samples);
  }
  if (kind == kCubicKind) return CubicSplineCurve(p, samples);
  if (kind == kBezierKind) return BezierCurve(p, samples);
  if (kind == kTensionKind) return TensionSplineCurve(p, parameter, samples);
  return {};
}

}  // namespace marvane::tessmark
