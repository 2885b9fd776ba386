// Spline curves against references written here from their textbook definitions: Bezier curves
// by Bernstein sums, clamped B-splines by de Boor's algorithm, natural cubic splines by their
// moment system solved by plain Gaussian elimination; and the closed subdivision counts.

#include "tessmark/geometry/spline_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace marvane::tessmark {
namespace {

using Points = std::vector<SplinePoint>;

// The later tests pick these by index and hard-code their sizes: entry 0 has three points, entry 1
// five points and so four spans, entry 2 eight points and so seven spans. Changing a polygon means
// changing those numbers too.
const Points kPolygons[] = {
    {{0, 0, 0}, {10, 5, 1}, {20, -5, 2}},
    {{0, 0, 0}, {3, 7, 0}, {9, 8, 1}, {12, 1, -2}, {20, 4, 0}},
    {{1, 1, 0}, {2, 5, 0}, {6, 6, 0}, {9, 2, 0}, {13, 3, 0}, {15, 9, 0}, {20, 0, 0}, {25, 5, 5}},
};

// Works through the gamma function, where tgamma(n + 1) is n!, so the result is a double that may
// be off by rounding. With at most eight points n stays at 7 or below, far from overflow.
double Choose(int n, int k) {
  return std::tgamma(n + 1.0) / (std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0));
}

// The degree is one less than the point count. At t = 0 the first weight is pow(0, 0), which is 1,
// and the other weights are 0, so the sum starts on the first control point and in the same way
// ends on the last.
SplinePoint BernsteinSum(const Points& p, double t) {
  const int n = static_cast<int>(p.size()) - 1;
  SplinePoint c;
  for (int j = 0; j <= n; ++j) {
    const double w = Choose(n, j) * std::pow(t, j) * std::pow(1 - t, n - j);
    c.X += w * p[j].X;
    c.Y += w * p[j].Y;
    c.Z += w * p[j].Z;
  }
  return c;
}

// The parameter u runs from 0 to n - order + 1 over a knot vector with the end knots repeated
// order times. Five points at order 3 give 0 0 0 1 2 3 3 3, which is n + order knots.
SplinePoint DeBoor(const Points& p, int order, double u) {
  const int n = static_cast<int>(p.size());
  const int degree = order - 1;
  std::vector<double> knots;
  for (int i = 0; i < order; ++i) knots.push_back(0);
  for (int i = 1; i <= n - order; ++i) knots.push_back(i);
  for (int i = 0; i < order; ++i) knots.push_back(n - order + 1);
  // The search stops at n - 1 because the spans are half open and u at the right end lies in none
  // of them. With the knots 0 0 0 1 2 3 3 3 and u = 3 it stops at l = 4, the span from 2 to 3.
  int l = degree;
  while (l < n - 1 && !(knots[l] <= u && u < knots[l + 1])) ++l;
  std::vector<SplinePoint> d(p.begin() + (l - degree), p.begin() + l + 1);
  for (int r = 1; r <= degree; ++r) {
    // Runs downwards because each round overwrites d in place: d[j - 1] must still hold the value
    // of the previous round when d[j] is computed.
    for (int j = degree; j >= r; --j) {
      const double denominator = knots[j + 1 + l - r] - knots[j + l - degree];
      // Repeated knots would make this a division by zero; a weight of 0 then takes the left point
      // alone.
      const double alpha = denominator == 0 ? 0 : (u - knots[j + l - degree]) / denominator;
      d[j] = {(1 - alpha) * d[j - 1].X + alpha * d[j].X, (1 - alpha) * d[j - 1].Y + alpha * d[j].Y,
              (1 - alpha) * d[j - 1].Z + alpha * d[j].Z};
    }
  }
  return d[degree];
}

// Natural cubic spline in one coordinate at parameter t, knots at i / (n - 1).
double NaturalCubic(const std::vector<double>& y, double t) {
  const int n = static_cast<int>(y.size());
  const double h = 1.0 / (n - 1);
  // The full (n x n) moment system with M_0 = M_{n-1} = 0, by Gaussian elimination.
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  a[0][0] = 1;
  a[n - 1][n - 1] = 1;
  // Each inner row states that the slopes of the two neighbouring cubics agree at knot i. For the
  // values 0, 5, -5 the spacing h is 0.5, the right side is -20 - 10 = -30 and the diagonal is
  // 1/3, so the middle moment is -90.
  for (int i = 1; i < n - 1; ++i) {
    a[i][i - 1] = h / 6;
    a[i][i] = 2 * h / 3;
    a[i][i + 1] = h / 6;
    a[i][n] = (y[i + 1] - y[i]) / h - (y[i] - y[i - 1]) / h;
  }
  // No row exchange is needed: in the inner rows the diagonal 2h/3 exceeds the sum of its two
  // neighbours, h/3, and the end rows are unit rows, so no pivot becomes zero.
  for (int c = 0; c < n; ++c) {
    for (int r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::vector<double> m(n);
  // Back substitution has to start at the last row, since each row needs the moments to its right.
  for (int r = n - 1; r >= 0; --r) {
    double s = a[r][n];
    for (int k = r + 1; k < n; ++k) s -= a[r][k] * m[k];
    m[r] = s / a[r][r];
  }
  // Without the limit t = 1 would select segment n - 1 and read y[n], past the end.
  int i = std::min(static_cast<int>(t * (n - 1)), n - 2);
  const double t0 = i * h, t1 = (i + 1) * h;
  // At t = t0 the cubic part gives m[i] * h * h / 6, which the linear part takes off again,
  // leaving y[i]. The same happens at t1 with y[i + 1], so the curve passes through its values.
  return m[i] * std::pow(t1 - t, 3) / (6 * h) + m[i + 1] * std::pow(t - t0, 3) / (6 * h) +
         (y[i] - m[i] * h * h / 6) * (t1 - t) / h +
         (y[i + 1] - m[i + 1] * h * h / 6) * (t - t0) / h;
}

// Compares each coordinate by itself, not the distance, and names the sample in a failure. A
// tolerance of 0 asks for equality.
void ExpectNear(const SplinePoint& a, const SplinePoint& b, double tolerance, const char* what,
                std::size_t i) {
  EXPECT_NEAR(a.X, b.X, tolerance) << what << " sample " << i;
  EXPECT_NEAR(a.Y, b.Y, tolerance) << what << " sample " << i;
  EXPECT_NEAR(a.Z, b.Z, tolerance) << what << " sample " << i;
}

TEST(SplineCurvesTest, BezierMatchesBernsteinSums) {
  for (const Points& p : kPolygons) {
    const Points c = BezierCurve(p, 23);
    ASSERT_EQ(c.size(), 23u);
    for (std::size_t i = 0; i < c.size(); ++i) {
      // 23 samples leave 22 intervals, so sample i sits at i / 22 and both ends of the curve are
      // included.
      ExpectNear(c[i], BernsteinSum(p, i / 22.0), 1e-9, "bezier", i);
    }
  }
}

TEST(SplineCurvesTest, ClampedBSplineMatchesDeBoorForEveryOrder) {
  for (const Points& p : kPolygons) {
    const int n = static_cast<int>(p.size());
    // Order 2 is the polygon itself, and order n has no inner knots, which makes it the Bezier
    // curve, so the loop covers both extremes.
    for (int order = 2; order <= n; ++order) {
      const Points c = BSplineCurve(p, order, 31);
      ASSERT_EQ(c.size(), 31u);
      for (std::size_t i = 0; i < c.size(); ++i) {
        // Spreads the samples evenly over the whole knot range. For five points at order 3 the
        // range is 0 to 3, so sample 10 falls on the inner knot u = 1.
        const double u = i / 30.0 * (n - order + 1);
        ExpectNear(c[i], DeBoor(p, order, u), 1e-9, "b-spline", i);
      }
    }
  }
}

TEST(SplineCurvesTest, OrderThreeOverThreePointsIsTheQuadraticBezierCurve) {
  // Three points at order 3 have the knots 0 0 0 1 1 1, a single span, on which the B-spline
  // weights are the Bernstein weights of degree 2.
  const Points& p = kPolygons[0];
  const Points b = OpenSplineCurve(kBSplineKind, p, 3, 30);
  const Points q = BezierCurve(p, 30);
  for (std::size_t i = 0; i < b.size(); ++i) ExpectNear(b[i], q[i], 1e-9, "order 3", i);
  // An order above N becomes N.
  const Points ten = OpenSplineCurve(kBSplineKind, p, 10, 30);
  for (std::size_t i = 0; i < b.size(); ++i) ExpectNear(ten[i], q[i], 1e-9, "order 10", i);
}

TEST(SplineCurvesTest, NaturalCubicMatchesItsMomentSystem) {
  for (const Points& p : kPolygons) {
    std::vector<double> xs, ys, zs;
    for (const SplinePoint& q : p) {
      xs.push_back(q.X);
      ys.push_back(q.Y);
      zs.push_back(q.Z);
    }
    // Each coordinate is its own natural spline over the same evenly spaced knots; the distances
    // between control points have no part in the parameter.
    const Points c = CubicSplineCurve(p, 41);
    for (std::size_t i = 0; i < c.size(); ++i) {
      const double t = i / 40.0;
      ExpectNear(c[i], {NaturalCubic(xs, t), NaturalCubic(ys, t), NaturalCubic(zs, t)}, 1e-9,
                 "cubic", i);
    }
  }
}

TEST(SplineCurvesTest, CubicAndTensionPassThroughEveryControlPoint) {
  const Points& p = kPolygons[2];
  // Seven spans of ten intervals put control point j at sample 10 * j, the index the loops below
  // use. Another polygon or density needs a new count here.
  const std::int64_t samples = 7 * 10 + 1;  // a sample on every control point
  for (double tension : {1.0, 30.0, 100.0}) {
    const Points c = TensionSplineCurve(p, tension, samples);
    for (std::size_t j = 0; j < p.size(); ++j) ExpectNear(c[j * 10], p[j], 1e-6, "tension", j);
  }
  const Points c = CubicSplineCurve(p, samples);
  for (std::size_t j = 0; j < p.size(); ++j) ExpectNear(c[j * 10], p[j], 1e-9, "cubic", j);
}

TEST(SplineCurvesTest, TensionOneComesNearTheCubicAndHundredNearThePolygon) {
  const Points& p = kPolygons[1];
  const Points cubic = CubicSplineCurve(p, 41);
  const Points loose = TensionSplineCurve(p, 1, 41);
  const Points tight = TensionSplineCurve(p, 100, 41);
  double loose_gap = 0, tight_gap = 0;
  for (std::size_t i = 0; i < cubic.size(); ++i) {
    // The gap is taken in X and Y alone, and at equal parameters, so it also grows when a point
    // lies on the right path but at the wrong place along it.
    loose_gap = std::max(loose_gap, std::hypot(loose[i].X - cubic[i].X, loose[i].Y - cubic[i].Y));
    // The polygon point at the same parameter.
    const double t = i / 40.0 * 4;
    // The parameter t runs from 0 to 4 over four edges. The limit keeps the last sample on edge 3
    // with f = 1 instead of reading a sixth point. Sample 25 gives t = 2.5, the middle of edge 2.
    const std::size_t e = std::min<std::size_t>(static_cast<std::size_t>(t), 3);
    const double f = t - e;
    const double px = p[e].X + f * (p[e + 1].X - p[e].X);
    const double py = p[e].Y + f * (p[e + 1].Y - p[e].Y);
    tight_gap = std::max(tight_gap, std::hypot(tight[i].X - px, tight[i].Y - py));
  }
  EXPECT_LT(loose_gap, 0.2);
  EXPECT_LT(tight_gap, 0.5);
}

// A spline read from a drawing may carry a tension no dialog lets through, or a single control
// point: its curve is still finite, the limit the formula tends to (no tension is the cubic
// spline, an overwhelming one the polygon, one point stays where it is).
TEST(SplineCurvesTest, TensionsAndPointCountsBeyondTheFormulaGiveItsLimit) {
  const Points& p = kPolygons[1];
  const Points cubic = CubicSplineCurve(p, 41);
  const Points none = TensionSplineCurve(p, 0, 41);
  ASSERT_EQ(none.size(), cubic.size());
  for (std::size_t i = 0; i < cubic.size(); ++i) ExpectNear(none[i], cubic[i], 1e-9, "none", i);
  for (const double tension : {1e4, 1e6}) {
    const Points tight = TensionSplineCurve(p, tension, 41);
    ASSERT_EQ(tight.size(), 41u);
    for (std::size_t i = 0; i < tight.size(); ++i) {
      const double t = i / 40.0 * 4;
      const std::size_t e = std::min<std::size_t>(static_cast<std::size_t>(t), 3);
      const double f = t - e;
      const SplinePoint on_polygon{p[e].X + f * (p[e + 1].X - p[e].X),
                                   p[e].Y + f * (p[e + 1].Y - p[e].Y),
                                   p[e].Z + f * (p[e + 1].Z - p[e].Z)};
      // A coordinate that is not a number fails this comparison as well, so the check also covers
      // the finiteness of the curve.
      ExpectNear(tight[i], on_polygon, 1e-3, "tight", i);
    }
  }
  const Points one = {{4, 5, 6}};
  // One point has no span to divide the parameter by. The requested number of samples must still
  // come back, each equal to the point exactly.
  for (const Points& c : {CubicSplineCurve(one, 10), TensionSplineCurve(one, 30, 10),
                          TensionSplineCurve(one, 0, 10)}) {
    ASSERT_EQ(c.size(), 10u);
    for (std::size_t i = 0; i < c.size(); ++i) ExpectNear(c[i], one[0], 0, "one point", i);
  }
}

TEST(SplineCurvesTest, SampleCountFallsBackToTenPerPoint) {
  // A value below the point count or above 10000 gives way to ten per point, so 5 over 8 points
  // becomes 80. Both limits themselves are accepted. The halves show the rounding: 12.5 becomes 13
  // and 14.5 becomes 15, where rounding to even would give 12 and 14.
  const std::tuple<double, std::size_t, std::int64_t> cases[] = {
      {5, 8, 80}, {10001, 3, 30}, {8, 8, 8}, {10000, 3, 10000}, {12.5, 3, 13}, {14.5, 3, 15}};
  for (const auto& [value, n, expected] : cases) {
    EXPECT_EQ(SampleCount(value, n), expected) << value << " over " << n;
  }
}

TEST(SplineCurvesTest, ClosedSubdivisionCounts) {
  const Points square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  // Each pass doubles the points, so three passes over 4 points give 4 * 8 = 32. A count of 0
  // gives an empty polygon.
  EXPECT_EQ(ClosedSplinePolygon(square, 3).size(), 32u);
  EXPECT_TRUE(ClosedSplinePolygon(square, 0).empty());
  // The entered value is brought to a size of 5 here and keeps its sign, which selects the scheme:
  // positive for four-point, negative for smoothing. Five passes over the square give 4 * 32
  // points.
  EXPECT_EQ(ClosedIterationValue(1), 5);
  EXPECT_EQ(ClosedIterationValue(-9), -5);
  EXPECT_EQ(ClosedSplinePolygon(square, ClosedIterationValue(1)).size(), 4u * 32);
  // The four-point scheme keeps the control points; smoothing moves them.
  const Points four = ClosedSplinePolygon(square, 3);
  // After three doublings seven new points lie between neighbouring control points, which puts
  // control point j at index 8 * j.
  for (std::size_t j = 0; j < 4; ++j) ExpectNear(four[j * 8], square[j], 1e-12, "four-point", j);
  const Points smooth = ClosedSplinePolygon(square, -3);
  ASSERT_EQ(smooth.size(), 32u);
  EXPECT_GT(std::hypot(smooth[0].X - square[0].X, smooth[0].Y - square[0].Y), 0.5);
  EXPECT_TRUE(ClosedSplinePolygon(square, -7).empty());
}

TEST(SplineCurvesTest, SolveTridiagonalStopsAtAZeroPivot) {
  // The rows check by hand: 4 * 1 + 2 = 6, 1 + 4 * 2 + 3 = 12, 2 + 4 * 3 + 4 = 18 and 3 + 4 * 4 =
  // 19.
  const std::vector<double> x = SolveTridiagonal(1, 4, 1, {6, 12, 18, 19});
  const std::vector<double> expected = {1, 2, 3, 4};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(x[i], expected[i], 1e-12);
  // This system has the solution 2, 1, but reaching it would take a row exchange. The zero first
  // pivot gives zeros of the full length instead.
  EXPECT_EQ(SolveTridiagonal(1, 0, 1, {1, 2}), (std::vector<double>{0, 0}));
}

}  // namespace
}  // namespace marvane::tessmark
