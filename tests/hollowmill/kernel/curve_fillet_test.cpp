#include "hollowmill/kernel/curve_fillet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "hollowmill/kernel/curve_constructors.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class CurveFilletTest : public testing::RunTimeTolerances {};

// Distance from p to the infinite line through a and b.
double LineDistance(Point2D p, Point2D a, Point2D b) {
  return std::abs(VectorCross(b - a, p - a)) / PointDistance(a, b);
}

TEST_F(CurveFilletTest, RightAngleCornerOfTwoLines) {
  CurvePtr a = CurveNewLine({0, 0}, {10, 0});
  CurvePtr b = CurveNewLine({10, 0}, {10, 10});
  FilletTouch touch;
  ASSERT_TRUE(FilletCurves(*a, *b, 2, touch));
  EXPECT_TRUE(PointNear(touch.centre, {8, 2}, 1e-6));
  EXPECT_TRUE(PointNear(touch.point1, {8, 0}, 1e-6));
  EXPECT_TRUE(PointNear(touch.point2, {10, 2}, 1e-6));
  EXPECT_NEAR(touch.param1.t, 0.8, 1e-7);
  EXPECT_NEAR(touch.param2.t, 0.2, 1e-7);
}

// Lines meeting at the origin at many angles, given either way round, so that every pairing of
// ends is the nearest one in some case.
TEST_F(CurveFilletTest, LineCornersAtManyAnglesAndEndPairings) {
  const double r = 1.5;
  for (double degrees : {20.0, 45.0, 90.0, 120.0, 160.0}) {
    const double turn = degrees * std::numbers::pi / 180;
    const Point2D far1{-10, 0};
    const Point2D far2{10 * std::cos(std::numbers::pi - turn),
                       10 * std::sin(std::numbers::pi - turn)};
    for (int flips = 0; flips < 4; ++flips) {
      CurvePtr a = (flips & 1) ? CurveNewLine({0, 0}, far1) : CurveNewLine(far1, {0, 0});
      CurvePtr b = (flips & 2) ? CurveNewLine(far2, {0, 0}) : CurveNewLine({0, 0}, far2);
      FilletTouch touch;
      ASSERT_TRUE(FilletCurves(*a, *b, r, touch)) << degrees << " " << flips;
      EXPECT_NEAR(LineDistance(touch.centre, {0, 0}, far1), r, 1e-6) << degrees << " " << flips;
      EXPECT_NEAR(LineDistance(touch.centre, {0, 0}, far2), r, 1e-6) << degrees << " " << flips;
      EXPECT_NEAR(PointDistance(touch.centre, touch.point1), r, 1e-6);
      EXPECT_NEAR(PointDistance(touch.centre, touch.point2), r, 1e-6);
      // The circle sits inside the corner: on the bisector, touching both lines at equal
      // distances from the corner, on the lines' own stretches.
      EXPECT_NEAR(PointDistance(touch.point1, {0, 0}), PointDistance(touch.point2, {0, 0}), 1e-6);
      EXPECT_GT(touch.param1.t, a->start.t);
      EXPECT_LT(touch.param1.t, a->end.t);
      EXPECT_GT(touch.param2.t, b->start.t);
      EXPECT_LT(touch.param2.t, b->end.t);
      Point2D on1;
      ASSERT_TRUE(CurvePointAt(*a, touch.param1, on1));
      EXPECT_TRUE(PointNear(on1, touch.point1, 1e-9));
    }
  }
}

TEST_F(CurveFilletTest, LineIntoAnArc) {
  // A line arriving at the origin along +x, then a clockwise arc about (5, 0) rising from it.
  CurvePtr line = CurveNewLine({-10, 0}, {0, 0});
  CurvePtr arc = CurveNewArc({5, 0}, 5, std::numbers::pi, std::numbers::pi / 2, -1);
  FilletTouch touch;
  ASSERT_TRUE(FilletCurves(*line, *arc, 1, touch));
  // The circle of radius 1 above the line and outside the arc's circle.
  const Point2D centre{5 - std::sqrt(35.0), 1};
  EXPECT_TRUE(PointNear(touch.centre, centre, 1e-6));
  EXPECT_TRUE(PointNear(touch.point1, {centre.x, 0}, 1e-6));
  const Point2D onCircle = Point2D{5, 0} + (5.0 / 6.0) * (centre - Point2D{5, 0});
  EXPECT_TRUE(PointNear(touch.point2, onCircle, 1e-6));
}

// Whenever the solver answers, its circle has the radius asked for and touches both curves: the
// touch points lie on the curves and the radii to them stand square on the tangents there.
::testing::AssertionResult TouchesBoth(const Curve& a, const Curve& b, double r,
                                       const FilletTouch& touch) {
  CurveEvaluation e1;
  CurveEvaluation e2;
  if (!CurveEvaluateToSecond(a, touch.param1, e1) || !CurveEvaluateToSecond(b, touch.param2, e2)) {
    return ::testing::AssertionFailure() << "touch parameters do not evaluate";
  }
  const double tolerance = 1e-6 * std::max(1.0, r);
  for (const auto& [e, p] : {std::pair{e1, touch.point1}, std::pair{e2, touch.point2}}) {
    if (PointDistance(e.point, p) > tolerance) {
      return ::testing::AssertionFailure() << "a touch point is off its curve";
    }
    if (std::abs(PointDistance(touch.centre, p) - r) > tolerance) {
      return ::testing::AssertionFailure() << "a touch point is not at the radius";
    }
    const double cosine = VectorDot(touch.centre - p, e.first) /
                          (PointDistance(touch.centre, p) * VectorLength(e.first));
    if (std::abs(cosine) > 1e-5) {
      return ::testing::AssertionFailure() << "the circle crosses a curve, cosine " << cosine;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(CurveFilletTest, SeededCornersOfLinesAndArcs) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int arcSuccesses = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const Point2D corner{40 * unit(random) - 20, 40 * unit(random) - 20};
    const double heading = 2 * std::numbers::pi * unit(random);
    const double turn = (unit(random) < 0.5 ? -1 : 1) * (0.2 + 2.6 * unit(random));
    const double r = 0.2 + 2 * unit(random);
    // Long enough legs that the touch points fall on them.
    const double leg = r / std::tan((std::numbers::pi - std::abs(turn)) / 2) + 5;
    const Point2D in{std::cos(heading), std::sin(heading)};
    const Point2D out{std::cos(heading + turn), std::sin(heading + turn)};
    CurvePtr a = CurveNewLine(corner - leg * in, corner);
    CurvePtr b = CurveNewLine(corner, corner + leg * out);
    if (unit(random) < 0.5) CurveReverse(*a);
    if (unit(random) < 0.5) CurveReverse(*b);
    FilletTouch touch;
    ASSERT_TRUE(FilletCurves(*a, *b, r, touch)) << trial;
    EXPECT_TRUE(TouchesBoth(*a, *b, r, touch)) << trial;

    // The second leg bent into an arc that leaves the corner the same way. An arc curving into a
    // sharp corner may leave no room for the circle, so only answers are checked here.
    const double bend = (unit(random) < 0.5 ? -1 : 1) * (0.1 + 0.6 * unit(random));
    CurvePtr arc = CurveNewArcStartTangent(corner, out, corner + leg * VectorRotate(out, bend));
    ASSERT_TRUE(arc) << trial;
    FilletTouch onArc;
    if (FilletCurves(*a, *arc, r, onArc)) {
      ++arcSuccesses;
      EXPECT_TRUE(TouchesBoth(*a, *arc, r, onArc)) << trial;
    }
  }
  EXPECT_GT(arcSuccesses, 0);
}

TEST_F(CurveFilletTest, CornersWithoutAFilletFail) {
  CurvePtr a = CurveNewLine({0, 0}, {10, 0});
  CurvePtr straightOn = CurveNewLine({10, 0}, {20, 0});
  CurvePtr back = CurveNewLine({10, 0}, {0, 0.0});
  CurvePtr up = CurveNewLine({10, 0}, {10, 10});
  FilletTouch touch;
  EXPECT_FALSE(FilletCurves(*a, *straightOn, 1, touch));
  EXPECT_FALSE(FilletCurves(*a, *back, 1, touch));
  EXPECT_FALSE(FilletCurves(*a, *up, 0, touch));
  EXPECT_FALSE(FilletCurves(*a, *up, -1, touch));
  CurvePtr point = CurveNewPoint({10, 0}, {1, 0}, {0, 1});
  EXPECT_FALSE(FilletCurves(*a, *point, 1, touch));
}

TEST_F(CurveFilletTest, SolverStartsFromACommonCornerOrRefuses) {
  CurvePtr a = CurveNewLine({0, 0}, {10, 0});
  CurvePtr b = CurveNewLine({10, 0}, {10, 10});
  Point2D p1;
  Point2D p2;
  Point2D centre;
  CurveParam t1{1, 1};
  CurveParam t2{0, 1};
  ASSERT_TRUE(SolveFilletBetween(*a, t1, *b, t2, 2, p1, p2, centre));
  EXPECT_TRUE(PointNear(centre, {8, 2}, 1e-6));

  // Both active or nothing.
  t1 = {0.7, 1};
  t2 = {0.3, 1};
  EXPECT_FALSE(SolveFillet(*a, t1, false, *b, t2, true, 2, p1, p2, centre));
  EXPECT_FALSE(SolveFillet(*a, t1, true, *b, t2, false, 2, p1, p2, centre));

  // Two lines crossing in their middles share a point that is no end of either.
  CurvePtr across = CurveNewLine({5, -5}, {5, 5});
  t1 = {0.5, 1};
  t2 = {0.5, 1};
  const Point2D untouched{-1, -1};
  centre = untouched;
  EXPECT_FALSE(SolveFilletBetween(*a, t1, *across, t2, 1, p1, p2, centre));
  EXPECT_EQ(centre, untouched);
}

TEST_F(CurveFilletTest, StartPointsFarApartAimAtTheTangentLines) {
  CurvePtr a = CurveNewLine({0, 0}, {10, 0});
  CurvePtr b = CurveNewLine({10, 0}, {10, 10});
  struct Case {
    CurveParam t1, t2;
  };
  // Farther apart than the diameter, on either side of the touch points.
  const Case cases[] = {{{0.2, 1}, {0.8, 1}}, {{0.1, 1}, {0.05, 1}}, {{0.95, 1}, {0.9, 1}}};
  for (const Case& c : cases) {
    CurveParam t1 = c.t1;
    CurveParam t2 = c.t2;
    Point2D p1;
    Point2D p2;
    Point2D centre;
    ASSERT_TRUE(SolveFilletBetween(*a, t1, *b, t2, 2, p1, p2, centre)) << c.t1.t;
    EXPECT_TRUE(PointNear(centre, {8, 2}, 1e-6)) << c.t1.t;
    EXPECT_TRUE(PointNear(p1, {8, 0}, 1e-6)) << c.t1.t;
    EXPECT_TRUE(PointNear(p2, {10, 2}, 1e-6)) << c.t1.t;
  }
}

TEST_F(CurveFilletTest, NewtonStepWalksToTheFootOfThePerpendicular) {
  CurvePtr line = CurveNewLine({0, 0}, {10, 0});
  CurveParam t{0, 1};
  CurveEvaluation at;
  ASSERT_TRUE(CurveEvaluateToSecond(*line, t, at));
  // A foot beyond the step limit is reached in steps of 0.2.
  EXPECT_FALSE(CurveNewtonStep(*line, t, true, {3, 4}, at));
  EXPECT_NEAR(t.t, 0.2, 1e-12);
  EXPECT_FALSE(CurveNewtonStep(*line, t, true, {3, 4}, at));
  EXPECT_NEAR(t.t, 0.3, 1e-12);
  EXPECT_TRUE(PointNear(at.point, {3, 0}, 1e-12));
  EXPECT_TRUE(CurveNewtonStep(*line, t, true, {3, 4}, at));
  // An inactive curve has converged and stays.
  CurveParam held{0.9, 1};
  CurveEvaluation fixed = at;
  EXPECT_TRUE(CurveNewtonStep(*line, held, false, {3, 4}, fixed));
  EXPECT_EQ(held, (CurveParam{0.9, 1}));
  EXPECT_EQ(fixed.point, at.point);

  // On a circle, started near it, the step finds the foot in the centre's direction.
  CurvePtr circle = CurveNewCircle({0, 0}, 2);
  CurveParam u{0.4, 0};
  ASSERT_TRUE(CurveEvaluateToSecond(*circle, u, at));
  bool converged = false;
  for (int i = 0; i < 30 && !converged; ++i) {
    converged = CurveNewtonStep(*circle, u, true, {0, 5}, at);
  }
  EXPECT_TRUE(converged);
  EXPECT_TRUE(PointNear(at.point, {0, 2}, 1e-6));
}

TEST_F(CurveFilletTest, ParamWrapOnlyOnClosedCurves) {
  CurvePtr circle = CurveNewCircle({0, 0}, 1);
  CurvePtr arc = CurveNewArc({0, 0}, 1, 0, std::numbers::pi / 2, 1);
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  struct Case {
    const Curve* curve;
    double t;
    double wrapped;
  };
  const Case cases[] = {
      {circle.get(), -0.1, 1.9}, {circle.get(), 2.3, 0.3}, {circle.get(), 0.5, 0.5},
      {arc.get(), -0.1, -0.1},   {arc.get(), 1.2, 1.2},    {line.get(), 1.5, 1.5},
  };
  for (const Case& c : cases) {
    double t = c.t;
    CurveParamWrap(*c.curve, t);
    EXPECT_NEAR(t, c.wrapped, 1e-12) << c.t;
  }
}

TEST_F(CurveFilletTest, CentreErrorMeasuresAlongBothTangents) {
  const CurveEvaluation e1{{0, 0}, {1, 0}, {0, 0}};
  const CurveEvaluation e2{{0, 0}, {0, 1}, {0, 0}};
  EXPECT_DOUBLE_EQ(LineDistanceAbs({-3, 7}, e1), 3.0);
  EXPECT_DOUBLE_EQ(FilletCentreError({3, 4}, e1, e2), 5.0);
  EXPECT_DOUBLE_EQ(FilletCentreError({3e-5, -4e-5}, e1, e2), 0.0);
  EXPECT_NEAR(FilletCentreError({3e-5, 1e300}, e1, e2), 1e300, 1e285);
}

}  // namespace
}  // namespace marvane::hollowmill
