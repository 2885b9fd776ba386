#include "hollowmill/kernel/curve_join.h"

#include <gtest/gtest.h>

#include <numbers>

#include "hollowmill/kernel/curve_constructors.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class CurvesJoinTest : public testing::RunTimeTolerances {};

// The end of the first curve in its travel direction.
Point2D TravelEnd(const Curve& curve, int direction) {
  Point2D p;
  if (direction == 1) {
    CurveEndPoint(curve, p);
  } else {
    CurveStartPoint(curve, p);
  }
  return p;
}

Point2D TravelStart(const Curve& curve, int direction) {
  return TravelEnd(curve, -direction);
}

TEST_F(CurvesJoinTest, TwoLinesMeetAtTheirCornerWhicheverWayTheyRun) {
  struct Case {
    const char* name;
    Point2D a0, a1;
    int da;
    Point2D b0, b1;
    int db;
  };
  const Case cases[] = {
      {"both along", {0, 0}, {10, 0}, 1, {10.5, 1}, {10.5, 10}, 1},
      {"first against", {10, 0}, {0, 0}, -1, {10.5, 1}, {10.5, 10}, 1},
      {"second against", {0, 0}, {10, 0}, 1, {10.5, 10}, {10.5, 1}, -1},
      {"both against", {10, 0}, {0, 0}, -1, {10.5, 10}, {10.5, 1}, -1},
  };
  for (const Case& c : cases) {
    CurvePtr a = CurveNewLine(c.a0, c.a1);
    CurvePtr b = CurveNewLine(c.b0, c.b1);
    ASSERT_TRUE(CurvesJoin(*a, c.da, *b, c.db)) << c.name;
    EXPECT_TRUE(PointNear(TravelEnd(*a, c.da), {10.5, 0}, 1e-9)) << c.name;
    EXPECT_TRUE(PointNear(TravelStart(*b, c.db), {10.5, 0}, 1e-9)) << c.name;
    // The far ends stay, and the boxes follow the moved ends.
    EXPECT_TRUE(PointNear(TravelStart(*a, c.da), {0, 0})) << c.name;
    EXPECT_TRUE(PointNear(TravelEnd(*b, c.db), {10.5, 10})) << c.name;
    EXPECT_DOUBLE_EQ(a->box.xmax, 10.5) << c.name;
    EXPECT_DOUBLE_EQ(b->box.ymin, 0.0) << c.name;
  }
}

TEST_F(CurvesJoinTest, ArcsSpanTheirJoinedPartAfterwards) {
  // A line that stops short of a quarter arc, and the arc followed by a line that starts apart.
  CurvePtr line = CurveNewLine({0, 0}, {9.9, 0});
  CurvePtr arc = CurveNewArc({10, 5}, 5, -std::numbers::pi / 2, std::numbers::pi / 2, 1);
  CurvePtr up = CurveNewLine({15.2, 5.5}, {15.2, 9});
  ASSERT_TRUE(CurvesJoin(*line, 1, *arc, 1));
  ASSERT_TRUE(CurvesJoin(*arc, 1, *up, 1));
  EXPECT_TRUE(PointNear(TravelEnd(*line, 1), TravelStart(*arc, 1), 1e-9));
  EXPECT_TRUE(PointNear(TravelEnd(*arc, 1), TravelStart(*up, 1), 1e-9));
  EXPECT_EQ(arc->start, (CurveParam{0, 0}));
  EXPECT_EQ(arc->end, (CurveParam{1, 0}));
  // The stored box still holds every point of the rebuilt arc.
  for (double t = 0; t <= 1.0; t += 0.125) {
    Point2D p;
    ASSERT_TRUE(CurvePointAt(*arc, {t, 0}, p));
    EXPECT_GE(p.x, arc->box.xmin - 1e-9);
    EXPECT_LE(p.x, arc->box.xmax + 1e-9);
    EXPECT_GE(p.y, arc->box.ymin - 1e-9);
    EXPECT_LE(p.y, arc->box.ymax + 1e-9);
  }
}

// The same corner travelled through an arc whose geometry runs the other way.
TEST_F(CurvesJoinTest, ArcTravelledAgainstItsGeometryJoinsAtItsRangeEnd) {
  CurvePtr line = CurveNewLine({0, 0}, {9.9, 0});
  CurvePtr arc = CurveNewArc({10, 5}, 5, 0, std::numbers::pi / 2, -1);  // (15, 5) to (10, 0)
  CurvePtr up = CurveNewLine({15.2, 5.5}, {15.2, 9});
  Point2D before;
  ASSERT_TRUE(CurveEndPoint(*arc, before));
  ASSERT_TRUE(PointNear(before, {10, 0}, 1e-9));
  ASSERT_TRUE(CurvesJoin(*line, 1, *arc, -1));
  ASSERT_TRUE(CurvesJoin(*arc, -1, *up, 1));
  EXPECT_TRUE(PointNear(TravelEnd(*line, 1), TravelStart(*arc, -1), 1e-9));
  EXPECT_TRUE(PointNear(TravelEnd(*arc, -1), TravelStart(*up, 1), 1e-9));
  // Still a quarter turn about a centre near (10, 5), now from the line's end up to the new line.
  double sweep = 0;
  ASSERT_TRUE(CurveArcSweep(*arc, sweep));
  EXPECT_NEAR(std::abs(sweep), std::numbers::pi / 2, 0.1);
  Point2D centre;
  ASSERT_TRUE(CurveArcCentre(*arc, centre));
  EXPECT_TRUE(PointNear(centre, {10, 5}, 0.3));
}

TEST_F(CurvesJoinTest, KindsWithoutAJoinAreRefused) {
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  CurvePtr point = CurveNewPoint({1, 0}, {1, 0}, {0, 1});
  CurvePtr poly = CurveNewPolygon(std::vector<Point2D>{{1, 0}, {2, 0}, {2, 1}});
  CurvePtr dot = CurveNewCircle({3, 0}, 0);  // a degenerate arc
  EXPECT_FALSE(CurvesJoin(*line, 1, *point, 1));
  EXPECT_FALSE(CurvesJoin(*point, 1, *line, 1));
  EXPECT_FALSE(CurvesJoin(*line, 1, *poly, 1));
  EXPECT_FALSE(CurvesJoin(*line, 1, *dot, 1));
  Point2D end;
  CurveEndPoint(*line, end);
  EXPECT_EQ(end, (Point2D{1, 0}));
}

}  // namespace
}  // namespace marvane::hollowmill
