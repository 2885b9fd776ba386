#include "hollowmill/kernel/line_segment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

class LineSegmentTest : public testing::RunTimeTolerances {};

TEST_F(LineSegmentTest, EvaluationGivesPointDirectionAndZeros) {
  const LineSegment s{{1, 1}, {3, 2}};
  std::array<Point2D, 4> derivs;
  derivs.fill({9, 9});
  SegmentEvaluate(s, 0.5, 3, derivs);
  EXPECT_EQ(derivs[0], (Point2D{2, 1.5}));
  EXPECT_EQ(derivs[1], (Point2D{2, 1}));
  EXPECT_EQ(derivs[2], (Point2D{}));
  EXPECT_EQ(derivs[3], (Point2D{}));
  derivs.fill({9, 9});
  SegmentEvaluate(s, 0.5, -1, derivs);
  EXPECT_EQ(derivs[0], (Point2D{9, 9}));
  Point2D tangent;
  SegmentPointTangent(s, 7.0, nullptr, &tangent);
  EXPECT_EQ(tangent, (Point2D{2, 1}));
}

TEST_F(LineSegmentTest, MeasuresOverARange) {
  const LineSegment s{{0, 0}, {3, 4}};
  EXPECT_EQ(SegmentLength(s, 0.25, 0.75), 2.5);
  EXPECT_EQ(SegmentLength(s, 0.75, 0.25), -2.5);
  EXPECT_EQ(SegmentSize(s, 0, 1), 5.0);
  EXPECT_EQ(SegmentBox(s, 0.5, 0.25), (Box2D{0.75, 1, 1.5, 2}));
  EXPECT_TRUE(SegmentIsShort(s, 0.5, 0.6, 0.5));
  EXPECT_FALSE(SegmentIsShort(s, 0.5, 0.7, 0.5));
  EXPECT_TRUE(SegmentIsHorizontal({{0, 1}, {5, 1 + 5e-5}}));
  EXPECT_FALSE(SegmentIsHorizontal({{0, 1}, {5, 1 + 2e-4}}));
  Point2D p0, p1;
  double bulge = 1;
  EXPECT_TRUE(SegmentChord(s, 0, 0.5, p0, p1, bulge));
  EXPECT_EQ(p1, (Point2D{1.5, 2}));
  EXPECT_EQ(bulge, 0.0);
}

TEST_F(LineSegmentTest, ProjectionIsUnclamped) {
  const LineSegment s{{0, 0}, {2, 0}};
  Point2D foot;
  EXPECT_EQ(SegmentProjectPoint(s, {3, 7}, &foot), 1.5);
  EXPECT_EQ(foot, (Point2D{3, 0}));
  EXPECT_EQ(SegmentProjectPoint(s, {-1, 1}), -0.5);
}

TEST_F(LineSegmentTest, DegenerateSegmentProjectsToItsStart) {
  const LineSegment dot{{1, 1}, {1 + 5e-5, 1}};
  Point2D foot;
  EXPECT_EQ(SegmentProjectPoint(dot, {4, 4}, &foot), 0.0);
  EXPECT_EQ(foot, (Point2D{1, 1}));
}

TEST_F(LineSegmentTest, ClosestWithinWidensTheRangeByTheTolerance) {
  const LineSegment s{{0, 0}, {10, 0}};
  double t = -1;
  double d = -1;
  EXPECT_TRUE(SegmentClosestWithin(s, 0, 0.5, {3, 0.05}, 0.1, &t, &d));
  EXPECT_TRUE(NearlyEqual(t, 0.3));
  EXPECT_TRUE(NearlyEqual(d, 0.05));
  // Beyond the end of the range by less than the tolerance (0.1 is 0.01 in parameter).
  EXPECT_TRUE(SegmentClosestWithin(s, 0, 0.5, {5.05, 0}, 0.1, &t, nullptr));
  EXPECT_TRUE(NearlyEqual(t, 0.505));
  EXPECT_FALSE(SegmentClosestWithin(s, 0, 0.5, {5.2, 0}, 0.1, &t, &d));
  EXPECT_FALSE(SegmentClosestWithin(s, 0, 0.5, {3, 0.2}, 0.1, &t, &d));
}

TEST_F(LineSegmentTest, DegenerateSegmentIsNeverClose) {
  const LineSegment dot{{1, 1}, {1, 1}};
  double t = 42;
  EXPECT_FALSE(SegmentClosestWithin(dot, 0, 1, {1, 1}, 1.0, &t, nullptr));
  EXPECT_EQ(t, 42);
}

TEST_F(LineSegmentTest, OffsetGoesRightOfTravel) {
  LineSegment out;
  SegmentOffset({{0, 0}, {4, 0}}, 2, out);
  EXPECT_EQ(out, (LineSegment{{0, -2}, {4, -2}}));
  SegmentOffset({{0, 0}, {0, 4}}, -1, out);
  EXPECT_TRUE(PointNear(out.start, {-1, 0}));
  EXPECT_TRUE(PointNear(out.end, {-1, 4}));
}

TEST_F(LineSegmentTest, DegenerateOffsetUsesTheRawDifference) {
  LineSegment out;
  SegmentOffset({{0, 0}, {1e-6, 0}}, 2, out);
  EXPECT_TRUE(PointNear(out.start, {0, -2e-6}, 1e-15));
}

TEST_F(LineSegmentTest, RayCrossingCodes) {
  const double c = Tolerances().Coincidence();
  const LineSegment vertical{{0, -1}, {0, 1}};
  const LineSegment horizontal{{1, 0}, {3, 0}};
  const LineSegment longer{{0, -2}, {0, 2}};
  struct Case {
    const char* what;
    const LineSegment* segment;
    double a;
    double b;
    Point2D q;
    int with_flag;
    int without_flag;
  };
  const Case cases[] = {
      {"crossing to the right", &vertical, 0, 1, {-1, 0}, 1, 1},
      {"segment behind the ray", &vertical, 0, 1, {1, 0}, 0, 0},
      {"point on the segment", &vertical, 0, 1, {0, 0.5}, -1, 0},
      {"point at the start", &vertical, 0, 1, {0, -1}, -1, 0},
      {"point at the end within tolerance", &vertical, 0, 1, {0.5 * c, 1}, -1, 0},
      {"ray through the end", &vertical, 0, 1, {-1, 1}, -2, -2},
      {"ray through the start", &vertical, 0, 1, {-1, -1}, -2, -2},
      {"segment below", &vertical, 0, 1, {-1, 2}, 0, 0},
      {"crossing within tolerance of q", &vertical, 0, 1, {-0.5 * c, 0}, -1, 0},
      {"crossing just beyond tolerance", &vertical, 0, 1, {-2 * c, 0}, 1, 1},
      {"along a horizontal to the right", &horizontal, 0, 1, {0, 0}, -2, -2},
      {"on a horizontal", &horizontal, 0, 1, {2, 0}, -1, 0},
      {"horizontal behind", &horizontal, 0, 1, {4, 0}, 0, 0},
      {"range ends below the ray", &longer, 0.25, 0.75, {-1, 1.5}, 0, 0},
      {"ray through a range end", &longer, 0.25, 0.75, {-1, 1}, -2, -2},
      {"crossing inside the range", &longer, 0.25, 0.75, {-1, 0.5}, 1, 1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(SegmentRayCrossings(*k.segment, k.a, k.b, k.q, true), k.with_flag) << k.what;
    EXPECT_EQ(SegmentRayCrossings(*k.segment, k.a, k.b, k.q, false), k.without_flag) << k.what;
  }
}

TEST_F(LineSegmentTest, RayCrossingsInAnyDirection) {
  const LineSegment above{{-1, 2}, {1, 2}};
  EXPECT_EQ(SegmentRayCrossingsDir(above, 0, 1, {0, 0}, 0, 1, true), kRayCrossing);
  EXPECT_EQ(SegmentRayCrossingsDir(above, 0, 1, {0, 0}, 0, -1, true), kRayMiss);
  const double h = std::sqrt(0.5);
  EXPECT_EQ(SegmentRayCrossingsDir({{2, 0}, {0, 2}}, 0, 1, {0, 0}, h, h, true), kRayCrossing);
  EXPECT_EQ(SegmentRayCrossingsDir({{2, 0}, {0, 2}}, 0, 1, {0, 0}, -h, -h, true), kRayMiss);
}

TEST_F(LineSegmentTest, RightmostUpdateRaisesTheRunningMaximum) {
  const LineSegment s{{0, 0}, {4, 1}};
  double max_x = 1;
  double t = -1;
  EXPECT_TRUE(SegmentRightmostUpdate(s, 0, 0.5, max_x, &t));
  EXPECT_EQ(max_x, 2.0);
  EXPECT_EQ(t, 0.5);
  EXPECT_FALSE(SegmentRightmostUpdate(s, 0.5, 0.25, max_x, &t));
  EXPECT_TRUE(SegmentRightmostUpdate(s, 1.0, 0.5, max_x, &t));
  EXPECT_EQ(max_x, 4.0);
  EXPECT_EQ(t, 1.0);
}

TEST_F(LineSegmentTest, AreaTermsOfACounterClockwiseSquareSumToItsArea) {
  const std::array<Point2D, 4> corners{{{1, 1}, {3, 1}, {3, 3}, {1, 3}}};
  const Point2D reference{10, -4};
  double area = 0;
  double area_about_reference = 0;
  double reversed = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const LineSegment side{corners[i], corners[(i + 1) % corners.size()]};
    area += SegmentAreaTerm(side, 0, 1);
    area_about_reference += SegmentAreaTerm(side, 0, 1, &reference);
    reversed += SegmentAreaTerm({side.end, side.start}, 0, 1);
  }
  EXPECT_TRUE(NearlyEqual(area, 4.0));
  EXPECT_TRUE(NearlyEqual(area_about_reference, 4.0));
  EXPECT_TRUE(NearlyEqual(reversed, -4.0));
  // Over part of a side it is the triangle of the part's ends seen from the origin.
  EXPECT_TRUE(NearlyEqual(SegmentAreaTerm({{1, 0}, {1, 2}}, 0.5, 1),
                          0.5 * TriangleArea2({0, 0}, {1, 1}, {1, 2})));
}

TEST_F(LineSegmentTest, RefitKeepsTheRangeAndMovesTheStoredPoints) {
  LineSegment s{{0, 0}, {4, 0}};
  SegmentRefit(s, {1, 1}, {3, 1}, 0.25, 0.75);
  EXPECT_TRUE(PointNear(s.start, {0, 1}));
  EXPECT_TRUE(PointNear(s.end, {4, 1}));
  EXPECT_TRUE(PointNear(SegmentPointAt(s, 0.25), {1, 1}));
  EXPECT_TRUE(PointNear(SegmentPointAt(s, 0.75), {3, 1}));
  LineSegment unchanged{{0, 0}, {4, 0}};
  SegmentRefit(unchanged, {9, 9}, {9, 9}, 0.5, 0.5 + 5e-6);
  EXPECT_EQ(unchanged, (LineSegment{{0, 0}, {4, 0}}));
  SegmentMoveStart(unchanged, {0, 2}, 0, 0.5);
  EXPECT_TRUE(PointNear(SegmentPointAt(unchanged, 0.5), {2, 0}));
  EXPECT_TRUE(PointNear(unchanged.start, {0, 2}));
  SegmentMoveEnd(unchanged, {2, 1}, 0, 0.5);
  EXPECT_TRUE(PointNear(SegmentPointAt(unchanged, 0.5), {2, 1}));
  EXPECT_TRUE(PointNear(unchanged.start, {0, 2}));
}

TEST_F(LineSegmentTest, JoinKeepsTheCommonCornerOfNearlyStraightLines) {
  // A 0.5 degree turn between two lines of length 100 that already meet: the corner must stay.
  const double turn = 0.5 * std::numbers::pi / 180;
  const Point2D corner{100, 0};
  LineSegment first{{0, 0}, corner};
  LineSegment second{corner, corner + 100.0 * Point2D{std::cos(turn), std::sin(turn)}};
  const LineSegment second_before = second;
  EXPECT_TRUE(SegmentsJoin(first, 0, 1, second, 0, 1));
  EXPECT_TRUE(PointNear(first.end, corner, 1e-12));
  EXPECT_TRUE(PointNear(second.start, corner, 1e-12));
  EXPECT_TRUE(PointNear(first.start, {0, 0}, 1e-12));
  EXPECT_TRUE(PointNear(second.end, second_before.end, 1e-12));
}

TEST_F(LineSegmentTest, JoinBridgesAGapBetweenNearlyCollinearLinesOnTheChord) {
  LineSegment first{{0, 0}, {1, 0}};
  LineSegment second{{1.1, 0.001}, {3.1, 0.003}};
  const double l1 = 1.0;
  const double l2 = PointDistance(second.start, second.end);
  const double f = l1 / (l1 + l2);
  const Point2D expected = (1 - f) * Point2D{0, 0} + f * Point2D{3.1, 0.003};
  SegmentsJoin(first, 0, 1, second, 0, 1);
  EXPECT_TRUE(PointNear(first.end, expected, 1e-12));
  EXPECT_TRUE(PointNear(second.start, expected, 1e-12));
  EXPECT_TRUE(PointNear(second.end, {3.1, 0.003}, 1e-12));
}

TEST_F(LineSegmentTest, JoinMeetsTurningLinesAtTheirIntersection) {
  LineSegment first{{0, 0}, {1, 0}};
  LineSegment second{{2, 1}, {2, 3}};
  SegmentsJoin(first, 0, 1, second, 0, 1);
  EXPECT_TRUE(PointNear(first.end, {2, 0}));
  EXPECT_TRUE(PointNear(second.start, {2, 0}));
  EXPECT_TRUE(PointNear(second.end, {2, 3}));
}

TEST_F(LineSegmentTest, JoinOfALineRunningStraightBackUsesTheMidpoint) {
  LineSegment first{{0, 0}, {1, 0}};
  LineSegment second{{1.2, 0}, {0.5, 0}};
  SegmentsJoin(first, 0, 1, second, 0, 1);
  EXPECT_TRUE(PointNear(first.end, {1.1, 0}));
  EXPECT_TRUE(PointNear(second.start, {1.1, 0}));
}

TEST_F(LineSegmentTest, JoinWorksOnPartsAndKeepsTheirRanges) {
  LineSegment first{{0, 0}, {2, 0}};   // used over [0, 0.5]: (0, 0) to (1, 0)
  LineSegment second{{3, 2}, {3, 6}};  // used backwards over [0.5, 0]: (3, 4) to (3, 2)
  SegmentsJoin(first, 0, 0.5, second, 0.5, 0);
  EXPECT_TRUE(PointNear(SegmentPointAt(first, 0.5), {3, 0}));
  EXPECT_TRUE(PointNear(SegmentPointAt(first, 0), {0, 0}));
  EXPECT_TRUE(PointNear(SegmentPointAt(second, 0.5), {3, 0}));
  EXPECT_TRUE(PointNear(SegmentPointAt(second, 0), {3, 2}));
}

TEST_F(LineSegmentTest, JoinOfTwoDegenerateSegmentsMeetsHalfway) {
  LineSegment first{{1, 1}, {1, 1}};
  LineSegment second{{3, 1}, {3, 1}};
  SegmentsJoin(first, 0, 1, second, 0, 1);
  EXPECT_TRUE(PointNear(SegmentPointAt(first, 1), {2, 1}));
  EXPECT_TRUE(PointNear(SegmentPointAt(second, 0), {2, 1}));
  EXPECT_TRUE(PointNear(first.start, {1, 1}));
  EXPECT_TRUE(PointNear(second.end, {3, 1}));
}

TEST_F(LineSegmentTest, WalkingAndSteppingAlong) {
  const LineSegment s{{0, 0}, {10, 0}};
  EXPECT_EQ(SegmentParamAtDistance(s, 0.5, 2, 1), 0.7);
  EXPECT_EQ(SegmentParamAtDistance(s, 0.5, 2, -1), 0.3);
  EXPECT_EQ(SegmentParamAtDistance({{0, 0}, {5e-5, 0}}, 0.5, 2, 1), 0.5);
  double remaining = 3;
  Point2D point;
  CurveParam param;
  EXPECT_TRUE(SegmentWalk(s, 1, 0.2, 1, remaining, &point, &param));
  EXPECT_EQ(remaining, 0.0);
  EXPECT_TRUE(PointNear(point, {5, 0}));
  EXPECT_EQ(param.span, 1);
  remaining = 3;
  EXPECT_FALSE(SegmentWalk(s, -1, 0.2, 0, remaining));
  EXPECT_TRUE(NearlyEqual(remaining, 1.0));
  Point2D far;
  EXPECT_TRUE(SegmentFartherEnd(s, {2, 0}, 0, 1, far));
  EXPECT_EQ(far, (Point2D{10, 0}));
  EXPECT_TRUE(SegmentFartherEnd(s, {5, 0}, 0, 1, far));
  EXPECT_EQ(far, (Point2D{0, 0}));
}

TEST_F(LineSegmentTest, TurnsLeftOfADirection) {
  Point2D out{};
  EXPECT_EQ(SegmentTurnsLeftOf({{0, 0}, {1, 1}}, {7, 7}, 0, &out), 2);
  EXPECT_EQ(out, (Point2D{7, 7}));
  EXPECT_EQ(SegmentTurnsLeftOf({{0, 0}, {1, -1}}, {8, 8}, 0, &out), 0);
  EXPECT_EQ(out, (Point2D{7, 7}));
}

}  // namespace
}  // namespace marvane::hollowmill
