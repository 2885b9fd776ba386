#include "tessmark/geometry/intersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace marvane::tessmark {
namespace {

using Code = ConstructionErrorCode;

const ConstructionTolerance kTolerance;  // 0.0002

TEST(ConstructionToleranceTest, FifthOfChainingToleranceWithFloor) {
  const struct {
    double chaining;
    double expected;
  } cases[] = {
      {0.001, 0.0002},        {0.01, 0.002},     {0, 0.0002},        {-1, 0.0002},
      {std::nan(""), 0.0002}, {0.0001, 0.00002}, {0.00005, 0.00002},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ConstructionTolerance(c.chaining).Value(), c.expected) << c.chaining;
  }
  EXPECT_DOUBLE_EQ(ConstructionTolerance().Value(), 0.0002);
}

TEST(LineFormTest, UnitNormalForm) {
  const LineForm line = MakeLineForm(1, 1, 4, 5);
  EXPECT_DOUBLE_EQ(line.P, 0.8);
  EXPECT_DOUBLE_EQ(line.Q, 0.6);
  // Both ends satisfy P x - Q y = R.
  EXPECT_NEAR(line.P * 1 - line.Q * 1 - line.R, 0, 1e-12);
  EXPECT_NEAR(line.P * 4 - line.Q * 5 - line.R, 0, 1e-12);
  const LineForm moved = OffsetLine(line, 2);
  // The offset line lies 2 along the normal (P, -Q).
  EXPECT_NEAR(moved.P * (1 + 2 * 0.8) - moved.Q * (1 - 2 * 0.6) - moved.R, 0, 1e-12);
}

TEST(LineFormTest, ZeroLengthLineGivesZeroForm) {
  const LineForm line = MakeLineForm(3, 7, 3, 7);
  EXPECT_EQ(line.P, 0);
  EXPECT_EQ(line.Q, 0);
  EXPECT_EQ(line.R, 0);
  EXPECT_EQ(IntersectLines(line, MakeLineForm(0, 0, 1, 1), kTolerance).State, Code::kParallelLines);
}

TEST(LineCoefficientsTest, ReadsTheElementsEnds) {
  CurrentElement e;
  e.Type = ElementType::kLine;
  e.D[1] = 2;
  e.D[2] = 3;
  e.D[4] = 5;
  e.D[5] = 7;
  const LineCoefficientsResult r = LineCoefficients(e);
  EXPECT_EQ(r.Dx, 3);
  EXPECT_EQ(r.Dy, 4);
  EXPECT_EQ(r.LengthSquared, 25);
  EXPECT_DOUBLE_EQ(r.Form.P, 0.8);
}

TEST(IntersectLinesTest, CrossingLines) {
  const IntersectionPoint x =
      IntersectLines(MakeLineForm(0, 0, 10, 10), MakeLineForm(0, 10, 10, 0), kTolerance);
  ASSERT_TRUE(x.Found());
  EXPECT_NEAR(x.X, 5, 1e-12);
  EXPECT_NEAR(x.Y, 5, 1e-12);
}

TEST(IntersectLinesTest, ParallelBelowTheToleranceAngle) {
  // The sine of the angle between the lines is compared with the tolerance: 0.0002 is about
  // 0.01146 degrees.
  const struct {
    double degrees;
    bool parallel;
  } cases[] = {{0, true},    {0.0100, true}, {0.0114, true}, {0.0116, false},
               {0.5, false}, {180, true},    {179.99, true}};
  for (const auto& c : cases) {
    const double a = c.degrees * std::numbers::pi / 180;
    const IntersectionPoint x =
        IntersectLines(MakeLineForm(0, 0, 10, 0),
                       MakeLineForm(0, 1, 10 * std::cos(a), 1 + 10 * std::sin(a)), kTolerance);
    EXPECT_EQ(x.State == Code::kParallelLines, c.parallel) << c.degrees;
  }
}

TEST(IntersectLineCircleTest, SidesBeforeAndBeyondTheFoot) {
  const LineForm line = MakeLineForm(-10, 3, 10, 3);
  const Circle circle{0, 0, 5};
  const IntersectionPoint before = IntersectLineCircle(line, circle, 1, kTolerance);
  const IntersectionPoint beyond = IntersectLineCircle(line, circle, -1, kTolerance);
  const IntersectionPoint zero_side = IntersectLineCircle(line, circle, 0, kTolerance);
  ASSERT_TRUE(before.Found() && beyond.Found() && zero_side.Found());
  EXPECT_NEAR(before.X, -4, 1e-12);  // towards the line's start
  EXPECT_NEAR(before.Y, 3, 1e-12);
  EXPECT_NEAR(beyond.X, 4, 1e-12);
  EXPECT_NEAR(zero_side.X, -4, 1e-12);  // 0 counts as +1
}

TEST(IntersectLineCircleTest, TouchingAndMissingAtTheBoundaries) {
  const Circle circle{0, 0, 5};
  const struct {
    double y;  // the line y = const
    ConstructionState state;
    bool one_point;
  } cases[] = {
      {5 - 0.000005, Code::kNone, true},  // within 0.00001 of touching: the foot for both sides
      {5 - 0.00002, Code::kNone, false},  // a real chord
      {5 + 0.00019, Code::kNone, true},   // missing by less than the tolerance still touches
      {5 + 0.00021, Code::kLineMissesCircle, false},
      {-5 - 0.00021, Code::kLineMissesCircle, false},
  };
  for (const auto& c : cases) {
    const LineForm line = MakeLineForm(-10, c.y, 10, c.y);
    const IntersectionPoint a = IntersectLineCircle(line, circle, 1, kTolerance);
    const IntersectionPoint b = IntersectLineCircle(line, circle, -1, kTolerance);
    EXPECT_EQ(a.State, c.state) << c.y;
    EXPECT_EQ(b.State, c.state) << c.y;
    if (c.state != Code::kNone) continue;
    if (c.one_point) {
      EXPECT_EQ(a.X, 0) << c.y;
      EXPECT_EQ(b.X, 0) << c.y;
      EXPECT_NEAR(a.Y, c.y, 1e-12);
    } else {
      EXPECT_LT(a.X, 0);
      EXPECT_GT(b.X, 0);
    }
  }
}

TEST(IntersectCirclesTest, SidesLeftAndRightOfTheCentreLine) {
  const Circle c1{0, 0, 5};
  const Circle c2{8, 0, 5};
  const IntersectionPoint left = IntersectCircles(c1, c2, 1, kTolerance);
  const IntersectionPoint right = IntersectCircles(c1, c2, -1, kTolerance);
  const IntersectionPoint middle = IntersectCircles(c1, c2, 0, kTolerance);
  ASSERT_TRUE(left.Found() && right.Found() && middle.Found());
  EXPECT_NEAR(left.X, 4, 1e-12);
  EXPECT_NEAR(left.Y, 3, 1e-12);
  EXPECT_NEAR(right.Y, -3, 1e-12);
  EXPECT_NEAR(middle.Y, 0, 1e-12);
}

TEST(IntersectCirclesTest, TouchingNestedAndConcentric) {
  const struct {
    const char* name;
    Circle c1;
    Circle c2;
    ConstructionState state;
    double x;  // the one point on the line of centres, when found
  } cases[] = {
      {"touch outside", {0, 0, 5}, {10, 0, 5}, Code::kNone, 5},
      {"touch outside within tolerance", {0, 0, 5}, {10.00015, 0, 5}, Code::kNone, 5.000075},
      {"apart beyond tolerance", {0, 0, 5}, {10.00025, 0, 5}, Code::kCirclesApart, 0},
      {"touch inside", {0, 0, 5}, {2, 0, 3}, Code::kNone, 5},
      {"touch inside within tolerance", {0, 0, 5}, {1.99995, 0, 3}, Code::kNone, 5},
      // Inside, the miss grows by (r1 + r2 - d) / 2d on the way to the chord: no touch is found.
      {"touch inside, chord beyond tolerance",
       {0, 0, 5},
       {1.99985, 0, 3},
       Code::kTangencyImpossible,
       0},
      {"nested", {0, 0, 5}, {1, 0, 3}, Code::kCirclesApart, 0},
      {"nested, small one first", {1, 0, 3}, {0, 0, 5}, Code::kCirclesApart, 0},
      {"concentric, equal radius", {2, 2, 4}, {2, 2, 4}, Code::kConcentric, 0},
      {"concentric within tolerance", {2, 2, 4}, {2.0001, 2, 4}, Code::kConcentric, 0},
  };
  for (const auto& c : cases) {
    for (const int side : {1, -1}) {
      const IntersectionPoint x = IntersectCircles(c.c1, c.c2, side, kTolerance);
      EXPECT_EQ(x.State, c.state) << c.name;
      if (x.Found()) {
        EXPECT_NEAR(x.X, c.x, 2e-4) << c.name;
        EXPECT_NEAR(x.Y, 0, 1e-9) << c.name;
        EXPECT_TRUE(std::isfinite(x.X) && std::isfinite(x.Y)) << c.name;
      }
    }
  }
}

TEST(DirectionTest, DegreesFromZeroToBelow360) {
  EXPECT_DOUBLE_EQ(DirectionDegrees(1, 0), 0);
  EXPECT_DOUBLE_EQ(DirectionDegrees(0, 1), 90);
  EXPECT_DOUBLE_EQ(DirectionDegrees(0, -1), 270);
  EXPECT_DOUBLE_EQ(DirectionDegrees(0, 0), 0);
}

// ---------------------------------------------------------------------------------------------
// Every reported intersection lies on both elements.

double OffLine(const LineForm& line, double x, double y) {
  return std::fabs(line.P * x - line.Q * y - line.R);
}

double OffCircle(const Circle& c, double x, double y) {
  return std::fabs(std::hypot(x - c.Cx, y - c.Cy) - std::fabs(c.R));
}

TEST(IntersectionPropertyTest, ReportedPointsLieOnBothElements) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> coordinate(-100, 100);
  std::uniform_real_distribution<double> radius(0.01, 80);
  const auto line = [&] {
    return MakeLineForm(coordinate(random), coordinate(random), coordinate(random),
                        coordinate(random));
  };
  const auto circle = [&] {
    return Circle{coordinate(random), coordinate(random), radius(random)};
  };
  // Near a touch the point may lie off by up to the tolerance; a clear crossing is exact.
  const double loose = 2 * kTolerance.Value();
  const double exact = 1e-7;
  int found_lines = 0, found_line_circles = 0, found_circles = 0;

  for (int round = 0; round < 20000; ++round) {
    const LineForm l1 = line();
    const LineForm l2 = line();
    const IntersectionPoint x = IntersectLines(l1, l2, kTolerance);
    if (x.Found()) {
      ++found_lines;
      const double scale = std::max({1.0, std::fabs(x.X), std::fabs(x.Y)});
      EXPECT_LT(OffLine(l1, x.X, x.Y), exact * scale);
      EXPECT_LT(OffLine(l2, x.X, x.Y), exact * scale);
    }

    const Circle c1 = circle();
    for (const int side : {1, -1}) {
      const IntersectionPoint p = IntersectLineCircle(l1, c1, side, kTolerance);
      if (!p.Found()) continue;
      ++found_line_circles;
      const double gap = c1.R - std::fabs(l1.R - l1.P * c1.Cx + l1.Q * c1.Cy);
      const double allowed = gap > 1e-3 ? exact : loose;
      EXPECT_LT(OffLine(l1, p.X, p.Y), exact);
      EXPECT_LT(OffCircle(c1, p.X, p.Y), allowed);
    }

    const Circle c2 = circle();
    const double d = std::hypot(c2.Cx - c1.Cx, c2.Cy - c1.Cy);
    for (const int side : {1, -1}) {
      const IntersectionPoint p = IntersectCircles(c1, c2, d, side, kTolerance);
      if (!p.Found()) continue;
      ++found_circles;
      const bool clear = d - c1.R - c2.R < -1e-3 && d - std::fabs(c1.R - c2.R) > 1e-3;
      const double allowed = clear ? exact * std::max(1.0, c1.R / std::max(d, 1e-3)) : loose;
      EXPECT_LT(OffCircle(c1, p.X, p.Y), allowed);
      EXPECT_LT(OffCircle(c2, p.X, p.Y), allowed);
    }
  }
  // The drawing of random elements must have exercised every primitive.
  EXPECT_GT(found_lines, 1000);
  EXPECT_GT(found_line_circles, 1000);
  EXPECT_GT(found_circles, 1000);
}

}  // namespace
}  // namespace marvane::tessmark
