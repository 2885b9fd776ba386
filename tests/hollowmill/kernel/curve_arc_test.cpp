// Arc curves through the generic curve operations.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class CurveArcTest : public testing::RunTimeTolerances {};

// The parameter runs from 0 to 2 over a full turn, one unit for each half, so the end is t = 2 in
// span 1, while a shorter arc ends at t = 1 in span 0. The box follows from centre (1, 2) and
// radius 3: xmin is 1 - 3 = -2 and ymax is 2 + 3 = 5.
TEST_F(CurveArcTest, FullCircleRangeSpansAndBox) {
  CurvePtr circle = CurveNewArc({1, 2}, 3, 0.5, 2 * std::numbers::pi, 1);
  ASSERT_TRUE(circle);
  EXPECT_EQ(CurveKindOf(*circle), CurveKind::kArc);
  EXPECT_EQ(circle->start, (CurveParam{0, 0}));
  EXPECT_EQ(circle->end, (CurveParam{2, 1}));
  EXPECT_TRUE(NearlyEqual(circle->box.xmin, -2));
  EXPECT_TRUE(NearlyEqual(circle->box.ymax, 5));
  EXPECT_TRUE(CurveIsClosed(*circle));
  EXPECT_TRUE(NearlyEqual(CurveLength(*circle), 6 * std::numbers::pi));
  Point2D start;
  ASSERT_TRUE(CurveStartPoint(*circle, start));
  EXPECT_TRUE(PointNear(start, {1 + 3 * std::cos(0.5), 2 + 3 * std::sin(0.5)}));

  CurvePtr quarter = CurveNewArc({0, 0}, 1, 0, std::numbers::pi / 2, 1);
  EXPECT_EQ(quarter->end, (CurveParam{1, 0}));
  EXPECT_FALSE(CurveIsClosed(*quarter));
  // Just short of a full turn is still an ordinary arc.
  CurvePtr almost = CurveNewArc({0, 0}, 1, 0, 2 * std::numbers::pi - 2e-5, 1);
  EXPECT_EQ(almost->end.t, 1.0);
}

// The span is recomputed from t alone, so the stale 9 is overwritten: 0.7 gives span 0, and
// exactly 1.0 already belongs to span 1.
TEST_F(CurveArcTest, ParamNormalizeTakesTheIntegerPart) {
  CurvePtr arc = CurveNewArcBulge({0, 0}, {2, 0}, 0.5);
  CurveParam p{0.7, 9};
  ParamNormalize(*arc, p);
  EXPECT_EQ(p.span, 0);
  p.t = 1.0;
  ParamNormalize(*arc, p);
  EXPECT_EQ(p.span, 1);
}

// A circle of radius 0 is still a curve. Both halves evaluate to the centre, the box shrinks to
// that point, and no direction of travel remains, so the sense is 0.
TEST_F(CurveArcTest, ZeroRadiusCircleIsDegenerate) {
  CurvePtr circle = CurveNewCircle({4, 5}, 0);
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->box, (Box2D{4, 5, 4, 5}));
  for (const double t : {0.0, 0.6, 1.3, 2.0}) {
    Point2D p;
    ASSERT_TRUE(CurvePointAt(*circle, {t, 0}, p));
    EXPECT_TRUE(PointNear(p, {4, 5}));
  }
  // The radius starts at -1 and the sense at 5, values no arc here has, so the checks fail if a
  // call returns true without writing its output.
  double radius = -1;
  ASSERT_TRUE(CurveArcRadius(*circle, radius));
  EXPECT_EQ(radius, 0.0);
  int sense = 5;
  ASSERT_TRUE(CurveArcSense(*circle, sense));
  EXPECT_EQ(sense, 0);
}

// A caller may keep defaults in its variables: a query that returns false for a line must not have
// written to them. The sevens stand for such defaults.
TEST_F(CurveArcTest, ArcQueriesOnOtherKindsLeaveOutputsAlone) {
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  Point2D centre{7, 7};
  double radius = 7;
  double angle = 7;
  double sweep = 7;
  int sense = 7;
  EXPECT_FALSE(CurveArcInfo(*line, &centre, &radius, &angle, &sweep, &sense));
  EXPECT_FALSE(CurveArcStartAngle(*line, angle));
  EXPECT_EQ(centre, (Point2D{7, 7}));
  EXPECT_EQ(radius, 7);
  EXPECT_EQ(angle, 7);
  EXPECT_EQ(sweep, 7);
  EXPECT_EQ(sense, 7);
}

// Half of a clockwise quarter turn is kept, so the sweep is pi/2 * 0.5 = pi/4. It is reported as a
// positive size, with the direction carried only by the sense. The range still begins at t = 0, so
// the start angle stays pi/2.
TEST_F(CurveArcTest, ArcInfoOverTheRange) {
  CurvePtr arc = CurveNewArc({1, 1}, 2, std::numbers::pi / 2, std::numbers::pi / 2, -1);
  ASSERT_TRUE(CurveSetRangeT(*arc, 0.0, 0.5));
  Point2D centre;
  double radius = 0;
  double angle = 0;
  double sweep = 0;
  int sense = 0;
  ASSERT_TRUE(CurveArcInfo(*arc, &centre, &radius, &angle, &sweep, &sense));
  EXPECT_TRUE(PointNear(centre, {1, 1}));
  EXPECT_TRUE(NearlyEqual(radius, 2));
  EXPECT_TRUE(NearlyEqual(angle, std::numbers::pi / 2));
  EXPECT_TRUE(NearlyEqual(sweep, std::numbers::pi / 4));
  EXPECT_EQ(sense, -1);
  // A range start on the complement is measured there.
  CurvePtr circle = CurveNewCircle({0, 0}, 1);
  ASSERT_TRUE(CurveSetRangeT(*circle, 1.5, 2.0));
  ASSERT_TRUE(CurveArcStartAngle(*circle, angle));
  EXPECT_TRUE(NearlyEqual(angle, 3 * std::numbers::pi / 2));
}

// The query point lies 5e-5 outside the radius, within the 1e-4 limit, and straight below the
// centre, which is halfway through the second half: t = 1.5, span 1. At 2.1 the gap of 0.1 exceeds
// the limit and the call fails.
TEST_F(CurveArcTest, ClosestPointSetsTheSpan) {
  CurvePtr circle = CurveNewCircle({0, 0}, 2);
  CurveParam param;
  double distance = 0;
  ASSERT_TRUE(CurveClosestPoint(*circle, {0, -2.00005}, 1e-4, &param, &distance));
  EXPECT_TRUE(NearlyEqual(param.t, 1.5));
  EXPECT_EQ(param.span, 1);
  EXPECT_NEAR(distance, 5e-5, 1e-9);
  EXPECT_FALSE(CurveClosestPoint(*circle, {0, -2.1}, 1e-4, &param, &distance));
}

// The three ranges lie on the arc itself, on the whole circle and on the complement. Reversal
// swaps the end points, so the point 0.3 of the way along must turn up 0.7 of the way along
// afterwards.
TEST_F(CurveArcTest, ReverseKeepsThePointsOfTheRange) {
  struct Case {
    double a;
    double b;
  };
  for (const Case c : {Case{0.2, 0.9}, Case{0.0, 2.0}, Case{1.2, 1.8}}) {
    SCOPED_TRACE(c.a);
    CurvePtr arc = CurveNewArcBulge({1, 0}, {-1, 0}, 1.0);
    ASSERT_TRUE(CurveSetRangeT(*arc, c.a, c.b));
    Point2D s0, e0, m0;
    CurveStartPoint(*arc, s0);
    CurveEndPoint(*arc, e0);
    CurvePointAt(*arc, {c.a + 0.3 * (c.b - c.a), 0}, m0);
    const double length = CurveLength(*arc);
    CurveReverse(*arc);
    Point2D s1, e1, m1;
    CurveStartPoint(*arc, s1);
    CurveEndPoint(*arc, e1);
    // Reversal may change the range values, so the new parameter is built from the curve's current
    // start and end, not from c.a and c.b.
    CurvePointAt(*arc, {arc->start.t + 0.7 * (arc->end.t - arc->start.t), 0}, m1);
    EXPECT_TRUE(PointNear(s1, e0));
    EXPECT_TRUE(PointNear(e1, s0));
    EXPECT_TRUE(PointNear(m1, m0));
    EXPECT_TRUE(NearlyEqual(CurveLength(*arc), length));
  }
}

// Bulge is the tangent of a quarter of the sweep. The first half of the half circle sweeps pi/2,
// which gives tan(pi/8) and an end at (0, 1). A circle of radius 0 has no chord to report.
TEST_F(CurveArcTest, ChordOfTheRange) {
  CurvePtr arc = CurveNewArcBulge({1, 0}, {-1, 0}, 1.0);
  ASSERT_TRUE(CurveSetRangeT(*arc, 0, 0.5));
  Point2D start, end;
  double bulge = 0;
  ASSERT_TRUE(CurveChord(*arc, start, end, bulge));
  EXPECT_TRUE(PointNear(end, {0, 1}));
  EXPECT_TRUE(NearlyEqual(bulge, std::tan(std::numbers::pi / 8)));
  CurvePtr collapsed = CurveNewCircle({0, 0}, 0);
  EXPECT_FALSE(CurveChord(*collapsed, start, end, bulge));
}

// Each end is the corner moved 2 to the right of one tangent: right of (1, 0) gives (3, 2) and
// right of (0, 1) gives (5, 4). The arc between them turns about the corner itself. A distance of
// 0 leaves no arc, so the call fails.
TEST_F(CurveArcTest, PointOffsetIsTheCornerArc) {
  const PointWithTangents corner{{3, 4}, {1, 0}, {0, 1}};
  BulgeArc arc;
  EXPECT_FALSE(PointOffset(corner, 0.0, arc));
  ASSERT_TRUE(PointOffset(corner, 2.0, arc));
  EXPECT_TRUE(PointNear(arc.start, {3, 2}));
  EXPECT_TRUE(PointNear(arc.end, {5, 4}));
  EXPECT_GT(arc.bulge, 0.0);
  EXPECT_TRUE(PointNear(*ArcCentreOf(arc), {3, 4}));
}

TEST_F(CurveArcTest, OffsetPointsOfACircle) {
  CurvePtr circle = CurveNewCircle({0, 0}, 2);
  Point2D p;
  // Right of travel on a counter-clockwise circle is outwards, on both halves.
  ASSERT_TRUE(CurveOffsetPoint(*circle, {0.5, 0}, 1, p));
  EXPECT_TRUE(PointNear(p, {0, 3}));
  // A negative distance goes to the left of travel, here inwards, from radius 2 to 1.5.
  ASSERT_TRUE(CurveOffsetPoint(*circle, {1.5, 1}, -0.5, p));
  EXPECT_TRUE(PointNear(p, {0, -1.5}));
  // Order 1 fills two entries: the offset point, then its first derivative.
  std::array<Point2D, 2> offset{};
  ASSERT_TRUE(CurveOffsetEvaluate(*circle, {1.5, 1}, 1, 1, offset));
  EXPECT_TRUE(PointNear(offset[0], {0, -3}));
  // The offset circle runs parallel to the circle, half again as fast at radius 3.
  Point2D tangent;
  ASSERT_TRUE(CurveTangentAt(*circle, {1.5, 1}, tangent));
  EXPECT_TRUE(PointNear(offset[1], 1.5 * tangent, 1e-9));
}

// The copy must own its geometry: changing its bulge may not reach the original.
TEST_F(CurveArcTest, CopyIsIndependent) {
  CurvePtr arc = CurveNewArcBulge({0, 0}, {2, 0}, 0.5);
  CurvePtr copy = CurveCopy(*arc);
  ASSERT_TRUE(copy);
  std::get<BulgeArc>(copy->geometry).bulge = -0.5;
  EXPECT_EQ(std::get<BulgeArc>(arc->geometry).bulge, 0.5);
}

}  // namespace
}  // namespace marvane::hollowmill
