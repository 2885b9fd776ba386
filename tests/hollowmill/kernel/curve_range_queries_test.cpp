/*
 * Checks the queries that work along a curve's parameter range: walking a length, finding the
 * farthest point, finding where the tangent runs parallel to a direction, and telling on which
 * side of a horizontal level curves lie. The tests build small lines and arcs whose answers can be
 * worked out by hand, passing null for a bound to use the curve's own range. Case tables and lists
 * hold raw pointers, so the CurvePtr locals behind them must stay alive through the loops. Outputs
 * are often preset to odd values so that an untouched one shows.
 */
#include "hollowmill/kernel/curve_range_queries.h"

#include <gtest/gtest.h>

#include <numbers>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_levels.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class CurveRangeQueriesTest : public testing::RunTimeTolerances {};

TEST_F(CurveRangeQueriesTest, ParamAtLengthOnALineCodesWhereTheValueFalls) {
  CurvePtr line = CurveNewLine({0, 0}, {10, 0});
  const CurveParam from{0.2, 1};
  const CurveParam to{0.6, 1};
  struct Case {
    const char* name;
    const CurveParam* from;
    const CurveParam* to;
    double length;
    int direction;
    CurveParam expected;
  };
  const Case cases[] = {
      {"inside, forwards", nullptr, nullptr, 5, 1, {0.5, 1}},
      {"beyond the end", nullptr, nullptr, 15, 1, {1.5, 2}},
      {"backwards from the end", nullptr, nullptr, 5, -1, {0.5, 1}},
      {"backwards past the start", nullptr, nullptr, 15, -1, {-0.5, 0}},
      {"past a given bound", &from, &to, 5, 1, {0.7, 2}},
      {"onto a given bound", &from, &to, 4, 1, {0.6, 1}},
      {"backwards below a given bound", &to, &from, 5, -1, {0.1, 0}},
      {"a negative length walks back", nullptr, nullptr, -1, 1, {-0.1, 0}},
  };
  for (const Case& c : cases) {
    CurveParam param{9, 9};
    ASSERT_TRUE(CurveParamAtLength(*line, c.from, c.to, c.length, c.direction, param)) << c.name;
    EXPECT_NEAR(param.t, c.expected.t, 1e-12) << c.name;
    EXPECT_EQ(param.span, c.expected.span) << c.name;
  }
}

TEST_F(CurveRangeQueriesTest, ParamAtLengthOnAnArcWalksTheCircle) {
  // A quarter arc of radius 2 (length pi) from angle 0; the complement carries on to 2.
  CurvePtr arc = CurveNewArc({0, 0}, 2, 0, std::numbers::pi / 2, 1);
  CurveParam param{0, 7};
  ASSERT_TRUE(CurveParamAtLength(*arc, nullptr, nullptr, std::numbers::pi / 2, 1, param));
  EXPECT_NEAR(param.t, 0.5, 1e-9);
  EXPECT_EQ(param.span, 0);
  Point2D p;
  ASSERT_TRUE(CurvePointAt(*arc, param, p));
  EXPECT_TRUE(PointNear(p, {std::sqrt(2.0), std::sqrt(2.0)}, 1e-9));

  // Beyond the arc's own range the walk goes on along the complement.
  ASSERT_TRUE(CurveParamAtLength(*arc, nullptr, nullptr, 2 * std::numbers::pi, 1, param));
  // Half of the circumference 4 pi, walked from angle 0, ends at (-2, 0). That is pi beyond the
  // quarter arc, so t has passed 1 and the span is the complement's.
  EXPECT_GT(param.t, 1.0);
  EXPECT_EQ(param.span, 1);
  ASSERT_TRUE(CurvePointAt(*arc, param, p));
  EXPECT_TRUE(PointNear(p, {-2, 0}, 1e-9));

  // From the arc's end, past the end of the whole circle: the value is that end, coded above the
  // other bound.
  const CurveParam end{1, 0};
  param = {0, 7};
  // The complement is 3 pi long, so 3.5 pi from t = 1 overshoots the circle. Unlike a line, an arc
  // has nothing further to walk on: the call fails but still writes the clamped value.
  EXPECT_FALSE(CurveParamAtLength(*arc, &end, nullptr, 3.5 * std::numbers::pi, 1, param));
  EXPECT_EQ(param.t, 2.0);
  EXPECT_EQ(param.span, 2);
  // Backwards past the start of the circle: the value is 0, below the start value.
  param = {0, 7};
  // A null start with direction -1 begins at the arc's end, which has only pi of arc behind it.
  EXPECT_FALSE(CurveParamAtLength(*arc, nullptr, nullptr, 2 * std::numbers::pi, -1, param));
  EXPECT_EQ(param.t, 0.0);
  EXPECT_EQ(param.span, 0);
}

TEST_F(CurveRangeQueriesTest, OtherKindsAnswerNothing) {
  CurvePtr point = CurveNewPoint({1, 1}, {1, 0}, {0, 1});
  CurvePtr poly = CurveNewPolygon(std::vector<Point2D>{{0, 0}, {2, 0}, {2, 2}});
  for (const Curve* curve : {point.get(), poly.get()}) {
    CurveParam param{9, 9};
    EXPECT_FALSE(CurveParamAtLength(*curve, nullptr, nullptr, 1, 1, param));
    // A refused query must leave the caller's value as it was.
    EXPECT_EQ(param, (CurveParam{9, 9}));
    Point2D far{7, 7};
    EXPECT_FALSE(CurveFarthestPoint(*curve, {0, 0}, nullptr, nullptr, far));
    EXPECT_EQ(far, (Point2D{7, 7}));
    std::array<CurveParam, 4> params{};
    EXPECT_EQ(CurveParallelParams(*curve, 0, params), 0);
  }
}

TEST_F(CurveRangeQueriesTest, FarthestPointOfTheRange) {
  CurvePtr line = CurveNewLine({0, 0}, {10, 0});
  CurvePtr half = CurveNewArc({0, 0}, 1, 0, std::numbers::pi, 1);  // the upper half circle
  const CurveParam quarter{0.25, 1};
  struct Case {
    const char* name;
    const Curve* curve;
    Point2D q;
    const CurveParam* to;
    Point2D expected;
  };
  // The tie at (5, 3) has both ends at a distance of sqrt(34). For (0.5, 5) the opposite point of
  // the circle is on the lower half, off the arc, so the ends compete: (-1, 0) at squared distance
  // 27.25 beats (1, 0) at 25.25.
  const Case cases[] = {
      {"line, the far end", line.get(), {1, 0}, nullptr, {10, 0}},
      {"line, the far end of a shortened range", line.get(), {1, 0}, &quarter, {2.5, 0}},
      {"line, equally far ends give the start", line.get(), {5, 3}, nullptr, {0, 0}},
      {"arc, across from the point", half.get(), {0, -5}, nullptr, {0, 1}},
      {"arc, the point at its centre gives its middle", half.get(), {0, 0}, nullptr, {0, 1}},
      {"arc, an end when the opposite point is off the arc",
       half.get(),
       {0.5, 5},
       nullptr,
       {-1, 0}},
  };
  for (const Case& c : cases) {
    Point2D far;
    ASSERT_TRUE(CurveFarthestPoint(*c.curve, c.q, nullptr, c.to, far)) << c.name;
    EXPECT_TRUE(PointNear(far, c.expected, 1e-9)) << c.name;
  }
}

TEST_F(CurveRangeQueriesTest, ParallelParamsOfACircleCoverBothHalves) {
  CurvePtr circle = CurveNewCircle({0, 0}, 3);
  std::array<CurveParam, 4> params{};
  ASSERT_EQ(CurveParallelParams(*circle, 0, params), 2);
  // Horizontal tangents at the top (on the first half) and the bottom (on the complement).
  EXPECT_NEAR(params[0].t, 0.5, 1e-9);
  EXPECT_EQ(params[0].span, 0);
  EXPECT_NEAR(params[1].t, 1.5, 1e-9);
  EXPECT_EQ(params[1].span, 1);
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  // The line is parallel to the direction everywhere, so there is no single parameter to report
  // and the count is 0.
  EXPECT_EQ(CurveParallelParams(*line, 0, params), 0);
}

TEST_F(CurveRangeQueriesTest, SidesOfALevelFromBoxes) {
  CurvePtr low = CurveNewLine({0, 1}, {4, 3});
  CurvePtr high = CurveNewArcBulge({0, 5}, {2, 5}, 0.5);  // bulges below its chord
  struct Case {
    double y;
    int low, high, both, box;
  };
  // A result of 1 means the curves lie above the level, -1 below it, and 0 that it touches or
  // crosses them. The line covers y from 1 to 3; the arc sags 0.5 * 2 / 2 = 0.5 under its chord,
  // covering 4.5 to 5. At 3.5 the curves disagree, so the pair gives 0.
  const Case cases[] = {
      {0, 1, 1, 1, 1},      // below everything
      {1, 0, 1, 0, 0},      // touching the low line's bottom
      {3.5, -1, 1, 0, 0},   // between the two
      {4.6, -1, 0, 0, 0},   // inside the arc's sag
      {6, -1, -1, -1, -1},  // above everything
  };
  List<Curve> both;
  ListAppend(both, low.get());
  ListAppend(both, high.get());
  for (const Case& c : cases) {
    EXPECT_EQ(CurveSideOfLevel(*low, c.y), c.low) << c.y;
    EXPECT_EQ(CurveSideOfLevel(*high, c.y), c.high) << c.y;
    EXPECT_EQ(CurvesSideOfLevel(both, c.y), c.both) << c.y;
    EXPECT_EQ(CurvesBoxSideOfLevel(both, c.y), c.box) << c.y;
  }
  const List<Curve> none;
  // An empty list has no side, so it gives the same 0 as a level that crosses the curves.
  EXPECT_EQ(CurvesSideOfLevel(none, 0), 0);
  EXPECT_EQ(CurvesBoxSideOfLevel(none, 0), 0);
}

}  // namespace
}  // namespace marvane::hollowmill
