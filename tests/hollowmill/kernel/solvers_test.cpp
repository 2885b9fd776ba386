#include "hollowmill/kernel/solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;

struct RootCase {
  double a;
  double b;
  double c;
  int count;
  std::vector<double> roots;
  std::vector<int> mult;
};

void ExpectRoots(const Roots& found, const RootCase& k, const char* solver) {
  SCOPED_TRACE(::testing::Message() << solver << "(" << k.a << ", " << k.b << ", " << k.c << ")");
  ASSERT_EQ(found.count, k.count);
  for (std::size_t i = 0; i < k.roots.size(); ++i) {
    EXPECT_TRUE(NearlyEqual(found.t[i], k.roots[i], 1e-9)) << found.t[i] << " vs " << k.roots[i];
    EXPECT_EQ(found.mult[i], k.mult[i]);
  }
}

class SolversTest : public testing::RunTimeTolerances {};

TEST_F(SolversTest, LinearRoots) {
  EXPECT_EQ(SolveLinear(0, 0).count, -1);
  EXPECT_EQ(SolveLinear(5e-5, 1).count, 0);
  const Roots one = SolveLinear(2, -1);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.t[0], 0.5);
  EXPECT_EQ(one.mult[0], 1);
}

TEST_F(SolversTest, QuadraticInPowerForm) {
  const double s3 = std::sqrt(3.0);
  const RootCase cases[] = {
      {1, -2, 1, 1, {1}, {2}},         // double root
      {1, 0, -4, 2, {-2, 2}, {1, 1}},  // no linear term
      {1, 0, 4, 0, {}, {}},            // no real root
      {0, 0, 0, -1, {}, {}},           // degenerate
      {0, 2, -1, 1, {0.5}, {1}},       // through the linear case
      {1, -3, 2, 2, {1, 2}, {1, 1}},   // two roots
      {-1, 0, 4, 2, {-2, 2}, {1, 1}},  // ascending with a negative leading term
      {2, 4, 2 + 1e-9, 1, {-1}, {2}},  // a tangency within the resolution
      {1, 0, 0, 1, {0}, {2}},          // double root at zero
      {-2, 2, 1, 2, {(1 - s3) / 2, (1 + s3) / 2}, {1, 1}},
  };
  for (const RootCase& k : cases) ExpectRoots(SolveQuadratic(k.a, k.b, k.c), k, "SolveQuadratic");
}

TEST_F(SolversTest, QuadraticInBernsteinForm) {
  const double s3 = std::sqrt(3.0);
  const RootCase cases[] = {
      {1, 0, 0, 1, {1}, {2}},  // s = 1 double
      {0, 1, -1, 2, {0, 2.0 / 3}, {1, 1}},
      {1, -1, 1, 1, {0.5}, {2}},  // through the general case
      // Positive over [0, 1] but not without roots: both lie outside the interval.
      {1, 2, 1, 2, {(1 - s3) / 2, (1 + s3) / 2}, {1, 1}},
      {0, 0, 1, 1, {0}, {2}},         // s = 0 double
      {0, 1, 2, 1, {0}, {1}},         // s = 0 and no second root
      {2, 1, 0, 1, {1}, {1}},         // s = 1 and no second root
      {1, 1, 0, 2, {-1, 1}, {1, 1}},  // s = 1 and another outside
      {0, 0, 0, -1, {}, {}},
  };
  for (const RootCase& k : cases) {
    ExpectRoots(SolveBernsteinQuadratic(k.a, k.b, k.c), k, "SolveBernsteinQuadratic");
  }
}

// The same coefficients near an end, snapped and as they are: ends of opposite signs hold one
// root between them, a way in from the end whose coefficient lies within the snapping bound.
TEST_F(SolversTest, UnsnappedBernsteinRootsStayWhereThePolynomialVanishes) {
  const double s3 = std::sqrt(3.0);
  const double r = std::sqrt(1e-5 / 2.0);
  const RootCase cases[] = {
      {-1e-5, 0, 2, 2, {-r / (1 - r), r / (1 + r)}, {1, 1}},         // across s = 0
      {2, 0, -1e-5, 2, {1 - r / (1 + r), 1 + r / (1 - r)}, {1, 1}},  // across s = 1
      {1e-5, 0, 2, 0, {}, {}},                                       // above the axis all along
      {0, 0, 1, 1, {0}, {2}},                                        // touching at s = 0
      {1, -1, 1, 1, {0.5}, {2}},                                     // touching inside
      {0, 1, -1, 2, {0, 2.0 / 3}, {1, 1}},
      {1, 2, 1, 2, {(1 - s3) / 2, (1 + s3) / 2}, {1, 1}},
      {1, 0.5, 0, 1, {1}, {1}},  // straight: one root
      {0, 0, 0, -1, {}, {}},
  };
  for (const RootCase& k : cases) {
    ExpectRoots(SolveBernsteinQuadraticUnsnapped(k.a, k.b, k.c), k,
                "SolveBernsteinQuadraticUnsnapped");
  }
  // The snapping solver puts the first two on their ends, as a double root.
  EXPECT_EQ(SolveBernsteinQuadratic(-1e-5, 0, 2).t[0], 0.0);
  EXPECT_EQ(SolveBernsteinQuadratic(-1e-5, 0, 2).mult[0], 2);
}

TEST_F(SolversTest, BernsteinRootsMakeThePolynomialVanish) {
  const double coefficients[][3] = {{3, -1, 2}, {-1, 4, -2}, {0.5, -0.25, 0.1}};
  for (const auto& b : coefficients) {
    const Roots roots = SolveBernsteinQuadratic(b[0], b[1], b[2]);
    for (int i = 0; i < roots.count; ++i) {
      const double s = roots.t[static_cast<std::size_t>(i)];
      const double value = b[0] * (1 - s) * (1 - s) + 2 * b[1] * s * (1 - s) + b[2] * s * s;
      EXPECT_NEAR(value, 0.0, 1e-12) << "root " << s;
    }
  }
}

TEST_F(SolversTest, PlainQuadraticAlwaysAnswersTwo) {
  const Roots none = SolveQuadraticPlain(1, 0, 4);
  EXPECT_EQ(none.count, 2);
  EXPECT_EQ(none.t[0], none.t[1]);
  const Roots two = SolveQuadraticPlain(-1, 0, 4);
  EXPECT_EQ(two.t[0], -2.0);
  EXPECT_EQ(two.t[1], 2.0);
  EXPECT_EQ(SolveQuadraticPlain(0, 2, -1).t[0], 0.5);
}

TEST_F(SolversTest, RationalMinimum) {
  // (s^2 - s + 1) / 1 is least at s = 0.5.
  const std::optional<double> s = RationalQuadraticMin(1, -1, 1, 0, 0, 1);
  ASSERT_TRUE(s);
  EXPECT_TRUE(NearlyEqual(*s, 0.5));
  // s^2 + 1 is stationary only at 0, which lies within the interval.
  EXPECT_TRUE(NearlyEqual(*RationalQuadraticMin(1, 0, 1, 0, 0, 1), 0.0));
  // (s - 3)^2 is least outside [0, 1].
  EXPECT_FALSE(RationalQuadraticMin(1, -6, 9, 0, 0, 1));
}

TEST_F(SolversTest, BinomialRows) {
  const std::vector<std::vector<double>> table = BinomialTable(5);
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0], (std::vector<double>{1}));
  EXPECT_EQ(table[1], (std::vector<double>{1, 1}));
  EXPECT_EQ(table[2], (std::vector<double>{1, 2, 1}));
  EXPECT_EQ(table[3], (std::vector<double>{1, 3, 3, 1}));
  EXPECT_EQ(table[4], (std::vector<double>{1, 4, 6, 4, 1}));
}

TEST_F(SolversTest, PairsAndRanges) {
  EXPECT_EQ(OrderPair(3, 1), (std::pair<double, double>{1, 3}));
  EXPECT_EQ(OrderPair(1, 3), (std::pair<double, double>{1, 3}));
  EXPECT_TRUE(RangesOverlap(0, 1, 1 + 5e-5, 2));
  EXPECT_FALSE(RangesOverlap(0, 1, 1 + 2e-4, 2));
}

}  // namespace
}  // namespace marvane::hollowmill
