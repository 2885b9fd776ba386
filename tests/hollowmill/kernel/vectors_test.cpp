#include "hollowmill/kernel/vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class VectorsTest : public testing::RunTimeTolerances {};

TEST_F(VectorsTest, VectorAngleCoversEveryQuadrantAndAxis) {
  struct Case {
    double y;
    double x;
    double angle;
  };
  const Case cases[] = {
      {0, 1, 0},
      {1, 1, std::numbers::pi / 4},
      {1, 0, std::numbers::pi / 2},
      {1, -1, 3 * std::numbers::pi / 4},
      {0, -1, std::numbers::pi},
      {-1, -1, 5 * std::numbers::pi / 4},
      {-1, 0, 3 * std::numbers::pi / 2},
      {-1, 1, 7 * std::numbers::pi / 4},
      {0, 0, 0},
      {-1e-6, 1, 0},                    // y below the coincidence tolerance
      {5e-5, -1, std::numbers::pi},     // the same on the negative x axis
      {3, 2e-5, std::numbers::pi / 2},  // x below the coincidence tolerance
      {-2e-3, 1, 2 * std::numbers::pi + std::atan2(-2e-3, 1.0)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(NearlyEqual(VectorAngle(c.y, c.x), c.angle, 1e-12))
        << "VectorAngle(" << c.y << ", " << c.x << ") = " << VectorAngle(c.y, c.x);
  }
}

// The searches and joins pass over a distance this bound settles; the rounded distance must never
// come out below it, nor below the bound's own answer at any scale or direction, nearly along an
// axis or nearly diagonal.
TEST_F(VectorsTest, TheDistanceIsNeverBelowItsQuickBound) {
  std::mt19937 random(65);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> scale(-300, 300);
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    const Point2D p{std::ldexp(unit(random), scale(random)), unit(random)};
    Point2D q{p.x + std::ldexp(unit(random), scale(random)), p.y + unit(random)};
    if (i % 3 == 1) q.y = p.y + std::ldexp(unit(random), scale(random) / 4 - 60);  // along x
    if (i % 3 == 2) q.y = p.y + (q.x - p.x) * (1.0 + std::ldexp(unit(random), -40));
    const double bound = PointDistanceAtLeast(p, q);
    const double distance = PointDistance(p, q);
    ASSERT_LE(bound, distance) << p.x << " " << p.y << " " << q.x << " " << q.y;
    ++compared;
  }
  EXPECT_EQ(PointDistanceAtLeast({0, 0}, {3, -4}), 4.0);
  EXPECT_EQ(PointDistanceAtLeast({1, 1}, {1, 1}), 0.0);
  const double huge = std::numeric_limits<double>::max();
  EXPECT_LE(PointDistanceAtLeast({-huge, 0}, {0, 1}), PointDistance({-huge, 0}, {0, 1}));
  EXPECT_EQ(compared, 200000);
}

// `v` moved `steps` representable doubles up (or down, for negative steps).
double StepsAway(double v, int steps) {
  for (int i = 0; i < steps; ++i) v = std::nextafter(v, std::numeric_limits<double>::infinity());
  for (int i = 0; i > steps; --i) v = std::nextafter(v, -std::numeric_limits<double>::infinity());
  return v;
}

// The test of a distance against a bound answers as the distance itself does: bounds at the
// distance and a bit either side of it, of twice it (where the quick squared test of the short
// side gives way) and of the larger coordinate difference (where the quick test of the long side
// does), at every scale and nearly along an axis or the diagonal; then not a number, infinities,
// differences that overflow or fall below the normal numbers, and bounds that are zero, negative,
// subnormal or whose square overflows.
TEST_F(VectorsTest, ADistanceWithinABoundAnswersAsTheDistance) {
  const auto check = [](Point2D p, Point2D q, double bound) {
    return PointDistanceWithin(p, q, bound) == (PointDistance(p, q) <= bound);
  };
  std::mt19937 random(65);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> scale(-300, 300);
  std::uniform_int_distribution<int> step(-3, 3);
  int agreed = 0;
  for (int i = 0; i < 100000; ++i) {
    const Point2D p{std::ldexp(unit(random), scale(random)), unit(random)};
    Point2D q{p.x + std::ldexp(unit(random), scale(random)), p.y + unit(random)};
    if (i % 3 == 1) q.y = p.y + std::ldexp(unit(random), scale(random) / 4 - 60);  // along x
    if (i % 3 == 2) q.y = p.y + (q.x - p.x) * (1.0 + std::ldexp(unit(random), -40));
    const double distance = PointDistance(p, q);
    const double bounds[] = {StepsAway(distance, step(random)),
                             StepsAway(2.0 * distance, step(random)),
                             StepsAway(PointDistanceAtLeast(p, q), step(random)),
                             std::ldexp(std::abs(unit(random)), scale(random))};
    for (const double bound : bounds) {
      ASSERT_TRUE(check(p, q, bound))
          << std::hexfloat << p.x << " " << p.y << " " << q.x << " " << q.y << " " << bound;
      ++agreed;
    }
  }
  EXPECT_EQ(agreed, 400000);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double huge = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double least = std::numeric_limits<double>::min();
  struct Case {
    const char* name;
    Point2D p;
    Point2D q;
    double bound;
  };
  const Case cases[] = {
      {"the same point, bound zero", {1, 1}, {1, 1}, 0.0},
      {"the same point, bound minus zero", {1, 1}, {1, 1}, -0.0},
      {"the same point, negative bound", {1, 1}, {1, 1}, -1.0},
      {"a 3-4-5 triangle at its length", {0, 0}, {3, -4}, 5.0},
      {"a 3-4-5 triangle just short of it", {0, 0}, {3, -4}, std::nextafter(5.0, 0.0)},
      {"a 3-4-5 triangle at twice its length", {0, 0}, {3, -4}, 10.0},
      {"not a number in x", {nan, 0}, {0, 0}, 1.0},
      {"not a number in y beside a short x", {0, nan}, {0.5, 0}, 1.0},
      {"not a number in y, infinity in x", {0, nan}, {inf, 0}, inf},
      {"an infinite difference, infinite bound", {-inf, 0}, {0, 0}, inf},
      {"a difference that overflows", {-huge, 0}, {huge, 0}, huge},
      {"squares that overflow under an infinite bound", {0, 0}, {huge, huge}, inf},
      {"a bound whose square overflows", {0, 0}, {1e200, 1e200}, 1.5e200},
      {"a bound whose quarter square overflows", {0, 0}, {1e154, 1e154}, 3e154},
      {"squares that underflow to zero", {0, 0}, {1e-170, 1e-170}, 1e-170},
      {"squares that underflow, a bound just over the length",
       {0, 0},
       {1e-162, 1e-162},
       std::sqrt(2.0) * 1e-162 * (1.0 + 1e-15)},
      {"squares that underflow, a bound just under the length",
       {0, 0},
       {1e-162, 1e-162},
       std::sqrt(2.0) * 1e-162 * (1.0 - 1e-15)},
      {"subnormal differences and bound", {0, 0}, {3 * tiny, 4 * tiny}, 5 * tiny},
      {"subnormal differences past the bound", {0, 0}, {3 * tiny, 4 * tiny}, 4 * tiny},
      {"differences at the least normal number", {0, 0}, {least, least}, 2.0 * least},
      {"not a number as the bound", {0, 0}, {1, 1}, nan},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(check(c.p, c.q, c.bound)) << c.name;
    EXPECT_TRUE(check(c.q, c.p, c.bound)) << c.name << ", the points swapped";
  }
}

// The test of a length times a factor against a value answers as the product itself does: values
// at the product and a bit either side of it, and at and about the quick bound's product, at
// every scale, nearly along an axis or the diagonal, with factors from tiny to huge; then not a
// number in either coordinate, the factor or the value, infinities, subnormal numbers, and zero
// or negative factors.
TEST_F(VectorsTest, ALengthTimesAFactorBelowAValueAnswersAsTheProduct) {
  const auto check = [](Point2D v, double s, double w) {
    return VectorLengthTimesBelow(v, s, w) == (VectorLength(v) * s < w);
  };
  std::mt19937 random(65);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> scale(-300, 300);
  std::uniform_int_distribution<int> step(-3, 3);
  int agreed = 0;
  for (int i = 0; i < 100000; ++i) {
    Point2D v{std::ldexp(unit(random), scale(random)), unit(random)};
    if (i % 3 == 1) v.y = std::ldexp(unit(random), scale(random) / 4 - 60);  // along x
    if (i % 3 == 2) v.y = v.x * (1.0 + std::ldexp(unit(random), -40));
    const double s = std::ldexp(std::abs(unit(random)), scale(random) / 2);
    const double values[] = {StepsAway(VectorLength(v) * s, step(random)),
                             StepsAway(2.0 * VectorL1Norm(v) * s, step(random)),
                             StepsAway(2.0 * PointDistanceAtLeast({}, v) * s, step(random)),
                             std::ldexp(unit(random), scale(random))};
    for (const double w : values) {
      ASSERT_TRUE(check(v, s, w)) << std::hexfloat << v.x << " " << v.y << " " << s << " " << w;
      ++agreed;
    }
  }
  EXPECT_EQ(agreed, 400000);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double huge = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    const char* name;
    Point2D v;
    double s;
    double w;
  };
  const Case cases[] = {
      {"a 3-4-5 triangle at its product", {3, -4}, 0.5, 2.5},
      {"a 3-4-5 triangle just over it", {3, -4}, 0.5, std::nextafter(2.5, 3.0)},
      {"not a number in y under a large value", {1, nan}, 1.0, 100.0},
      {"not a number in x under a large value", {nan, 1}, 1.0, 100.0},
      {"an infinite coordinate and not a number", {inf, nan}, 1.0, inf},
      {"an infinite coordinate under an infinite value", {-inf, 1}, 1.0, inf},
      {"a zero vector, an infinite factor", {0, 0}, inf, 1.0},
      {"not a number as the factor", {1, 1}, nan, 100.0},
      {"not a number as the value", {1, 1}, 1.0, nan},
      {"a negative factor under zero", {3, 4}, -1.0, 0.0},
      {"a negative factor just under its product", {3, 4}, -1.0, std::nextafter(-5.0, 0.0)},
      {"a negative factor at twice the larger coordinate", {3, 4}, -1.0, -7.9},
      {"a zero factor under zero", {3, 4}, 0.0, 0.0},
      {"a minus zero factor under zero", {3, 4}, -0.0, 0.0},
      {"a quick bound that overflows", {huge, huge}, 1.0, huge},
      {"subnormal coordinates just over the product", {3 * tiny, 4 * tiny}, 1.0, 6 * tiny},
      {"subnormal coordinates at the product", {3 * tiny, 4 * tiny}, 1.0, 5 * tiny},
      {"a product that underflows", {1e-200, 1e-200}, 1e-200, tiny},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(check(c.v, c.s, c.w)) << c.name;
    EXPECT_TRUE(check({c.v.y, c.v.x}, c.s, c.w)) << c.name << ", the coordinates swapped";
    EXPECT_TRUE(check(-1.0 * c.v, c.s, c.w)) << c.name << ", the vector reversed";
  }
}

TEST_F(VectorsTest, VectorAngleKeepsATinyNegativeAngle) {
  // Both components count, but the angle lies within the resolution below zero: it stays negative
  // rather than jumping to nearly 2 pi.
  const double angle = VectorAngle(-2e-4, 100.0);
  EXPECT_LT(angle, 0.0);
  EXPECT_GT(angle, -GetResolution());
  EXPECT_TRUE(NearlyEqual(angle, std::atan2(-2e-4, 100.0), 1e-12));
}

TEST_F(VectorsTest, NormalisationHasLimits) {
  const double r = GetResolution();
  const double c = Tolerances().Coincidence();
  EXPECT_FALSE(VectorNormalize({1e-6, 0}));
  EXPECT_FALSE(VectorNormalize({r, 0}));
  ASSERT_TRUE(VectorNormalize({r * (1 + 1e-9), 0}));
  EXPECT_TRUE(PointNear(*VectorNormalize({0, -2e-5}), {0, -1}));
  const std::optional<Point2D> huge = VectorNormalize({1e300, 1e300});
  ASSERT_TRUE(huge);
  EXPECT_TRUE(PointNear(*huge, {std::sqrt(0.5), std::sqrt(0.5)}, 1e-15));

  EXPECT_FALSE(VectorNormalizeL1({5e-5, 0}));
  EXPECT_FALSE(VectorNormalizeL1({c, 0}));
  ASSERT_TRUE(VectorNormalizeL1({3, -1}));
  EXPECT_TRUE(PointNear(*VectorNormalizeL1({3, -1}), {0.75, -0.25}));
}

TEST_F(VectorsTest, ParallelTestIsRelativeToTheVectors) {
  struct Case {
    Point2D a;
    Point2D b;
    bool parallel;
  };
  const Case cases[] = {
      {{1, 0}, {2, 0}, true},
      {{1, 0}, {-3, 0}, true},  // antiparallel
      {{1, 0}, {1, 1e-6}, true},
      {{1, 0}, {1, 1e-4}, false},
      {{1000, 0}, {1000, 1}, false},
      {{1000, 0}, {1000, 1e-3}, true},
      {{0.001, 0}, {0.001, 1e-9}, true},
      {{0.001, 0}, {0, 0.001}, false},
      {{0, 0}, {1, 1}, true},  // a zero vector
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VectorsParallel(c.a, c.b), c.parallel)
        << "(" << c.a.x << ", " << c.a.y << ") and (" << c.b.x << ", " << c.b.y << ")";
  }
}

TEST_F(VectorsTest, AnglesBetweenAndOfDirections) {
  EXPECT_EQ(VectorAngleBetween({2, 3}, {2, 3}), 0.0);
  EXPECT_TRUE(NearlyEqual(VectorAngleBetween({1, 0}, {0, -1}), 3 * std::numbers::pi / 2));
  EXPECT_TRUE(NearlyEqual(VectorAngleBetween({0, 1}, {-1, 0}), std::numbers::pi / 2));
  EXPECT_EQ(VectorDirectionAngle({0, 0}), 0.0);
  EXPECT_TRUE(NearlyEqual(VectorDirectionAngle({0, -2}), 3 * std::numbers::pi / 2));
  EXPECT_TRUE(NearlyEqual(VectorSin({1, 0}, {0, 5}), 1.0));
  EXPECT_TRUE(NearlyEqual(VectorCos({1, 0}, {-5, 0}), -1.0));
  EXPECT_TRUE(VectorWithinAngle({1, 0}, {0, 1}, {1, 1}));
  EXPECT_FALSE(VectorWithinAngle({1, 0}, {0, 1}, {-1, 1}));
  EXPECT_TRUE(VectorWithinAngle({0, 1}, {1, 0}, {1, 1}));  // clockwise pair
  EXPECT_TRUE(VectorWithinAngle({1, 0}, {2, 0}, {-1, -1}));
}

TEST_F(VectorsTest, RotationsAndMirrors) {
  EXPECT_TRUE(PointNear(VectorRotate({1, 0}, std::numbers::pi / 2), {0, 1}));
  EXPECT_TRUE(PointNear(PointRotateAbout({2, 1}, {1, 1}, std::numbers::pi), {0, 1}));
  EXPECT_TRUE(PointNear(PointRotateAboutCS({2, 1}, {1, 1}, 0, -1), {1, 0}));
  EXPECT_TRUE(PointNear(PointMirror({3, 2}, {0, 1}, {0, 1}), {3, 0}));
  EXPECT_TRUE(PointNear(VectorMirror({1, 1}, {1, 0}), {-1, 1}));
}

TEST_F(VectorsTest, SidesAreasAndProjections) {
  EXPECT_EQ(TriangleArea2({0, 0}, {1, 0}, {0, 1}), 1.0);
  EXPECT_EQ(TriangleArea2({0, 0}, {0, 1}, {1, 0}), -1.0);
  // Right of travel along +x is below the line.
  EXPECT_EQ(PointSideOfLine({0.5, -1}, {0, 0}, {1, 0}), 1);
  EXPECT_EQ(PointSideOfLine({0.5, 1}, {0, 0}, {1, 0}), -1);
  EXPECT_EQ(PointSideOfLine({0.5, 5e-5}, {0, 0}, {1, 0}), 0);
  EXPECT_TRUE(PointNear(PointOffsetRight({0, 0}, {1, 0}, 2), {0, -2}));
  Point2D foot;
  EXPECT_TRUE(NearlyEqual(PointProjectOnLine({0, 0}, {2, 0}, {3, 5}, &foot), 1.5));
  EXPECT_TRUE(PointNear(foot, {3, 0}));
  const VectorQuotient q = VectorRatio({1, 1}, {3, 1}, {1, 3});
  EXPECT_TRUE(NearlyEqual(q.re, 0.0));
  EXPECT_TRUE(NearlyEqual(q.im, 1.0));
}

TEST_F(VectorsTest, CoincidenceIsTestedPerCoordinate) {
  const double c = Tolerances().Coincidence();
  EXPECT_TRUE(PointsCoincide({1, 1}, {1 + c, 1 - c}));
  EXPECT_FALSE(PointsCoincide({1, 1}, {1 + 2 * c, 1}));
  EXPECT_TRUE(PointIsZero({-0.5 * c, 0.5 * c}));
  EXPECT_EQ(PointDistanceL1({1, 1}, {2, -1}), 3.0);
  EXPECT_EQ(PointDistance({0, 0}, {3, 4}), 5.0);
  EXPECT_EQ(PointDistanceSquared({0, 0}, {3, 4}), 25.0);
}

}  // namespace
}  // namespace marvane::hollowmill
