/*
 * Checks that each way of making a curve yields the expected kind, parameter range, spans and
 * bounding box, and that input which cannot form an arc yields a null pointer. Further tests
 * derive curves from others, by complement, by segment or by copying. The last two build
 * polycurves, first by appending to one step by step and then by chaining a list of separate
 * curves, which is exploded into pieces again. Parameters are written as {t, span}, and the span
 * numbering differs between kinds, so both members are compared.
 */
#include "hollowmill/kernel/curve_constructors.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>

#include "hollowmill/kernel/curve_poly_building.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class CurveConstructorTest : public testing::RunTimeTolerances {};

TEST_F(CurveConstructorTest, RangesAndSpansByKind) {
  struct Case {
    const char* name;
    CurvePtr curve;
    CurveKind kind;
    CurveParam start;
    CurveParam end;
  };
  const std::array<Point2D, 4> square{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  // A line counts its spans from 1, arcs from 0, and only a full circle reaches span 1. The
  // polygon stays open: four points make three segments, so it ends at t = 3 in segment 2. Equal
  // end points about a centre mean the whole circle, not an empty arc.
  Case cases[] = {
      {"line", CurveNewLine({0, 0}, {3, 4}), CurveKind::kLine, {0, 1}, {1, 2}},
      {"quarter arc",
       CurveNewArc({0, 0}, 1, 0, std::numbers::pi / 2, 1),
       CurveKind::kArc,
       {0, 0},
       {1, 0}},
      {"full circle by sweep",
       CurveNewArc({0, 0}, 1, 0, 2 * std::numbers::pi, 1),
       CurveKind::kArc,
       {0, 0},
       {2, 1}},
      {"circle", CurveNewCircle({1, 1}, 2), CurveKind::kArc, {0, 0}, {2, 1}},
      {"clockwise circle",
       CurveNewCircleThroughDir({0, 0}, {1, 0}, -1),
       CurveKind::kArc,
       {0, 0},
       {2, 1}},
      {"three points",
       CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0}),
       CurveKind::kArc,
       {0, 0},
       {1, 0}},
      {"start tangent",
       CurveNewArcStartTangent({0, 0}, {1, 0}, {1, 1}),
       CurveKind::kArc,
       {0, 0},
       {1, 0}},
      {"centre and ends",
       CurveNewArcCentreEnds({0, 0}, {1, 0}, {0, 1}, 1),
       CurveKind::kArc,
       {0, 0},
       {1, 0}},
      {"centre and equal ends",
       CurveNewArcCentreEnds({0, 0}, {1, 0}, {1, 0}, 1),
       CurveKind::kArc,
       {0, 0},
       {2, 1}},
      {"polygon", CurveNewPolygon(square), CurveKind::kPolyCurve, {0, 0}, {3, 2}},
      {"point",
       CurveNewPoint({2, 2}, {1, 0}, {0, 1}),
       CurveKind::kPointWithTangents,
       {0, 0},
       {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.curve);
    EXPECT_EQ(CurveKindOf(*c.curve), c.kind);
    EXPECT_EQ(c.curve->start, c.start);
    EXPECT_EQ(c.curve->end, c.end);
  }
  // These indices follow the order of the table above, so a new row belongs at its end. Row 3 is
  // the circle about (1, 1) with radius 2, hence -1 to 3.
  EXPECT_EQ(cases[0].curve->box, (Box2D{0, 0, 3, 4}));
  EXPECT_EQ(cases[3].curve->box, (Box2D{-1, -1, 3, 3}));
  EXPECT_EQ(cases[9].curve->box, (Box2D{0, 0, 1, 1}));
  EXPECT_EQ(cases[10].curve->box, (Box2D{2, 2, 2, 2}));
}

// A zero tangent gives no direction, an end equal to the start gives no chord, and a line has no
// complement.
TEST_F(CurveConstructorTest, ArcsThatCannotBeFormedGiveNoCurve) {
  EXPECT_FALSE(CurveNewArcStartTangent({0, 0}, {0, 0}, {1, 1}));
  EXPECT_FALSE(CurveNewArcStartTangent({0, 0}, {1, 0}, {0, 0}));
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  EXPECT_FALSE(CurveNewComplement(*line));
}

TEST_F(CurveConstructorTest, ZeroRadiusCircleIsItsCentre) {
  CurvePtr circle = CurveNewCircle({3, 4}, 0);
  ASSERT_TRUE(circle);
  Point2D p;
  ASSERT_TRUE(CurvePointAt(*circle, {1.3, 1}, p));
  EXPECT_EQ(p, (Point2D{3, 4}));
  EXPECT_EQ(circle->box, (Box2D{3, 4, 3, 4}));
}

// The half becomes an arc in its own right with t from 0 to 1, so its middle is the point the
// circle has at t = 1.5, (0, -1).
TEST_F(CurveConstructorTest, ComplementOfAFullCircleIsItsSecondHalf) {
  CurvePtr circle = CurveNewCircle({0, 0}, 1);
  CurvePtr half = CurveNewComplement(*circle);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->end, (CurveParam{1, 0}));
  Point2D mid;
  ASSERT_TRUE(CurveMidPoint(*half, mid));
  EXPECT_TRUE(PointNear(mid, {0, -1}, 1e-12));
}

TEST_F(CurveConstructorTest, SegmentsOfAPartialPolycurveKeepItsRange) {
  const std::array<Point2D, 4> points{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}};
  CurvePtr poly = CurveNewPolygon(points);
  ASSERT_TRUE(CurveSetRangeT(*poly, 0.5, 2.25));
  // The spans name the segments that hold the range ends: 0.5 falls in segment 0 and 2.25 in
  // segment 2.
  poly->start.span = 0;
  poly->end.span = 2;
  CurvePtr s0 = CurveNewFromSegment(*poly, 0);
  CurvePtr s1 = CurveNewFromSegment(*poly, 1);
  CurvePtr s2 = CurveNewFromSegment(*poly, 2);
  ASSERT_TRUE(s0 && s1 && s2);
  // Each segment gets its own range from 0 to 1, cut only where the polycurve's range cuts it: the
  // first keeps 0.5 to 1, the middle one is whole, and the last keeps 0 to 2.25 - 2 = 0.25. Index
  // 3 is past the last segment and gives no curve.
  EXPECT_EQ(s0->start.t, 0.5);
  EXPECT_EQ(s0->end.t, 1.0);
  EXPECT_EQ(s1->start.t, 0.0);
  EXPECT_EQ(s1->end.t, 1.0);
  EXPECT_EQ(s2->start.t, 0.0);
  EXPECT_EQ(s2->end, (CurveParam{0.25, 1}));
  EXPECT_FALSE(CurveNewFromSegment(*poly, 3));
}

TEST_F(CurveConstructorTest, PointCurveEvaluatesOnlyAtItsEnds) {
  CurvePtr point = CurveNewPoint({1, 2}, {1, 0}, {0, 1});
  std::array<Point2D, 2> d{};
  // Between the ends there is no derivative, so the call fails, yet the point itself has been
  // written. At t = 1 the derivative is the second tangent.
  EXPECT_FALSE(CurveEvaluate(*point, {0.5, 0}, 1, d));
  EXPECT_EQ(d[0], (Point2D{1, 2}));
  ASSERT_TRUE(CurveEvaluate(*point, {1, 0}, 1, d));
  EXPECT_EQ(d[1], (Point2D{0, 1}));
  CurvePtr copy = CurveCopy(*point);
  ASSERT_TRUE(copy);
  std::get<PointWithTangents>(copy->geometry).point = {5, 5};
  EXPECT_EQ(std::get<PointWithTangents>(point->geometry).point, (Point2D{1, 2}));
}

TEST_F(CurveConstructorTest, PolycurveBuildersGrowRangeAndBox) {
  CurvePtr poly = CurveNewPolyCurveAt({0, 0});
  ASSERT_TRUE(poly);
  // With a start point and no segment yet, the end span is -1, one before the first segment.
  EXPECT_EQ(poly->end, (CurveParam{0, -1}));
  ASSERT_TRUE(PolyCurveLineTo(poly.get(), {2, 0}));
  // The arc leaves (2, 0) along the line's direction +x and ends straight above at (2, 2), so it
  // is a half circle about (2, 1) with radius 1.
  ASSERT_TRUE(PolyCurveTangentArcTo(poly.get(), {2, 2}));
  ASSERT_TRUE(PolyCurveArcThroughTo(poly.get(), {1, 2.5}, {0, 2}));
  EXPECT_EQ(poly->end, (CurveParam{3, 2}));
  EXPECT_NEAR(poly->box.xmax, 3.0, 1e-12);  // the half circle reaches x = 3
  ASSERT_TRUE(PolyCurveClose(poly.get()));
  EXPECT_TRUE(CurveIsClosed(*poly));
  // Closing added a segment back to the start; removing it restores the earlier end.
  ASSERT_TRUE(PolyCurveRemoveLast(poly.get()));
  EXPECT_EQ(poly->end, (CurveParam{3, 2}));
  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  EXPECT_FALSE(PolyCurveLineTo(line.get(), {1, 1}));
}

TEST_F(CurveConstructorTest, CurvesChainIntoPolycurvesAndExplodeBack) {
  OwnedCurves curves;
  // release() gives up the pointer's ownership, so the list is what holds the curve from here on.
  ListAppend(curves, CurveNewLine({0, 0}, {1, 0}).release());
  ListAppend(curves, CurveNewArcBulge({1, 1}, {1, 0}, 0.5).release());  // runs backwards
  ListAppend(curves, CurveNewLine({1, 1}, {0, 1}).release());
  ListAppend(curves, CurveNewLine({5, 5}, {6, 5}).release());  // far away
  // The chain takes the three curves that touch, turning the arc round to fit, and leaves out the
  // distant line: four vertices, ending at (0, 1). The input list stays usable, as the next call
  // reads it again and returns the distant line as a second polycurve.
  CurvePtr one = CurvesToPolyCurve(curves, 1e-6);
  ASSERT_TRUE(one);
  EXPECT_EQ(CurvePolyVertexCount(*one), 4);
  EXPECT_EQ(one->end, (CurveParam{3, 2}));
  Point2D end;
  ASSERT_TRUE(CurveEndPoint(*one, end));
  EXPECT_TRUE(PointNear(end, {0, 1}));
  OwnedCurves many;
  CurvesToPolyCurves(curves, 1e-6, many);
  EXPECT_EQ(ListCount(many), 2);
  OwnedCurves pieces;
  CurveExplodeInto(*one, pieces);
  ASSERT_EQ(ListCount(pieces), 3);
  EXPECT_EQ(CurveKindOf(*ListSecond(pieces)->data), CurveKind::kArc);
}

}  // namespace
}  // namespace marvane::hollowmill
