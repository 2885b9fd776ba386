#include "hollowmill/kernel/offset_derivatives.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/kernel/solvers.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class OffsetDerivativesTest : public testing::RunTimeTolerances {};

TEST_F(OffsetDerivativesTest, LineOffsetRightOfTravel) {
  const std::array<Point2D, 4> line{{{0.5, 0}, {1, 0}, {0, 0}, {0, 0}}};
  std::array<Point2D, 3> offset;
  ASSERT_TRUE(OffsetDerivatives(line, 2, 2, offset));
  EXPECT_TRUE(PointNear(offset[0], {0.5, -2}));
  EXPECT_TRUE(PointNear(offset[1], {1, 0}));
  EXPECT_TRUE(PointNear(offset[2], {0, 0}));
}

// Derivatives of r (cos t, sin t): each order turns the vector a quarter further.
std::vector<Point2D> CircleDerivatives(double r, double t, int count) {
  std::vector<Point2D> derivs;
  for (int k = 0; k < count; ++k) {
    const double a = t + k * std::numbers::pi / 2;
    derivs.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return derivs;
}

TEST_F(OffsetDerivativesTest, CounterClockwiseCircleGrowsOutwards) {
  const double r = 2;
  const double d = 0.5;
  for (double t : {0.0, 0.7, 2.0, 4.5}) {
    const std::vector<Point2D> curve = CircleDerivatives(r, t, 6);
    std::array<Point2D, 5> offset;
    ASSERT_TRUE(OffsetDerivatives(curve, d, 4, offset));
    const std::vector<Point2D> expected = CircleDerivatives(r + d, t, 5);
    for (std::size_t k = 0; k < offset.size(); ++k) {
      EXPECT_TRUE(PointNear(offset[k], expected[k], 1e-12)) << "order " << k << " at t " << t;
    }
    EXPECT_NEAR(VectorLength(offset[1]), VectorLength(curve[1]) * (r + d) / r, 1e-12);
  }
}

// A cubic with varying speed and curvature: C(t) = (t + t^3 / 3, t^2 - t^3 / 2 + 0.2 t).
std::array<Point2D, 5> Cubic(double t) {
  return {{{t + t * t * t / 3, t * t - t * t * t / 2 + 0.2 * t},
           {1 + t * t, 2 * t - 1.5 * t * t + 0.2},
           {2 * t, 2 - 3 * t},
           {2, -3},
           {0, 0}}};
}

Point2D OffsetPointOf(double t, double d) {
  const std::array<Point2D, 5> c = Cubic(t);
  Point2D point;
  EXPECT_TRUE(
      OffsetDerivatives(std::span<const Point2D>(c).first(2), d, 0, std::span<Point2D>(&point, 1)));
  return point;
}

TEST_F(OffsetDerivativesTest, AgreeWithFiniteDifferences) {
  const double h = 1e-3;
  for (double d : {-0.3, 0.25, 1.5}) {
    for (double t : {-0.8, 0.1, 0.6, 1.3}) {
      std::array<Point2D, 4> offset;
      ASSERT_TRUE(OffsetDerivatives(Cubic(t), d, 3, offset));
      const Point2D m2 = OffsetPointOf(t - 2 * h, d);
      const Point2D m1 = OffsetPointOf(t - h, d);
      const Point2D p0 = OffsetPointOf(t, d);
      const Point2D p1 = OffsetPointOf(t + h, d);
      const Point2D p2 = OffsetPointOf(t + 2 * h, d);
      const Point2D first = (1 / (2 * h)) * (p1 - m1);
      const Point2D second = (1 / (h * h)) * (p1 - 2.0 * p0 + m1);
      const Point2D third = (1 / (2 * h * h * h)) * (p2 - 2.0 * p1 + 2.0 * m1 - m2);
      SCOPED_TRACE(::testing::Message() << "t " << t << " d " << d);
      EXPECT_TRUE(PointNear(offset[0], p0, 1e-14));
      EXPECT_TRUE(PointNear(offset[1], first, 1e-5));
      EXPECT_TRUE(PointNear(offset[2], second, 1e-4));
      EXPECT_TRUE(PointNear(offset[3], third, 1e-3));
    }
  }
}

TEST_F(OffsetDerivativesTest, SpeedDerivativesAgreeWithFiniteDifferences) {
  const double h = 1e-4;
  const auto speed = [](double t) { return VectorLength(Cubic(t)[1]); };
  const std::vector<std::vector<double>> binomial = BinomialTable(3);
  for (double t : {-0.5, 0.3, 1.1}) {
    const std::array<Point2D, 5> c = Cubic(t);
    std::array<double, 3> sigma;
    ASSERT_TRUE(SpeedDerivatives(std::span<const Point2D>(c).subspan(1), binomial, 2, sigma));
    EXPECT_NEAR(sigma[0], speed(t), 1e-14);
    EXPECT_NEAR(sigma[1], (speed(t + h) - speed(t - h)) / (2 * h), 1e-7);
    EXPECT_NEAR(sigma[2], (speed(t + h) - 2 * speed(t) + speed(t - h)) / (h * h), 1e-5);
  }
}

TEST_F(OffsetDerivativesTest, StationaryPointHasNoNormal) {
  const std::array<Point2D, 3> still{{{1, 1}, {0, 0}, {1, 0}}};
  std::array<Point2D, 2> out;
  EXPECT_FALSE(OffsetDerivatives(still, 1, 1, out));
  EXPECT_FALSE(UnitNormalDerivatives(still, 1, out));
  const std::array<Point2D, 3> crawling{{{1, 1}, {5e-6, 0}, {1, 0}}};
  EXPECT_FALSE(OffsetDerivatives(crawling, 1, 1, out));
}

TEST_F(OffsetDerivativesTest, UnitNormalIsTheTangentTurnedClockwise) {
  const std::array<Point2D, 2> rising{{{0, 0}, {0, 3}}};
  Point2D normal;
  ASSERT_TRUE(UnitNormalDerivatives(rising, 0, std::span<Point2D>(&normal, 1)));
  EXPECT_TRUE(PointNear(normal, {1, 0}));
}

}  // namespace
}  // namespace marvane::hollowmill
