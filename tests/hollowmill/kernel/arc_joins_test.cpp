/*
 * Checks the joins that bring a line and an arc, or two arcs, to a common corner by changing the
 * curves in place. The tests that expect a join record the point and tangent at an arc's far end
 * with At, call the join, then read them again: the corner must be shared while the far end keeps
 * its place and direction. The last test covers an arc of zero radius, which the joins must
 * refuse.
 */
#include "hollowmill/kernel/arc_joins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hollowmill/kernel/arc_construction.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class ArcJoinsTest : public testing::RunTimeTolerances {};

struct PointTangent {
  Point2D point;
  Point2D tangent;
};

PointTangent At(const BulgeArc& arc, double t) {
  PointTangent at;
  ArcPointTangentAt(arc, t, &at.point, &at.tangent);
  return at;
}

// Same direction, whatever the length.
::testing::AssertionResult SameDirection(Point2D a, Point2D b) {
  // The sine is also near zero for opposite vectors, so the positive dot product is what tells
  // them apart; it also fails a tangent of zero length.
  if (std::abs(VectorSin(a, b)) <= 1e-9 && VectorDot(a, b) > 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ") and (" << b.x << ", " << b.y << ") differ in direction";
}

TEST_F(ArcJoinsTest, LineIntoAnArcThatCrossesIt) {
  // The line overshoots into a quarter arc about (4, 2) from (4, 0) up to (6, 2).
  LineSegment line{{0, 0}, {4.5, 0.1}};
  // The line's end (4.5, 0.1) is about 1.965 from the centre (4, 2), so it lies just inside the
  // circle of radius 2.
  BulgeArc arc = ArcNewCentreAngles({4, 2}, 2, -std::numbers::pi / 2, std::numbers::pi / 2, 1);
  // The join rewrites the arc, so its far end has to be read before the call.
  const PointTangent far = At(arc, 1);
  ASSERT_TRUE(SegmentArcJoin(line, 0, 1, 1, arc, 0, 1, 1));
  EXPECT_TRUE(PointNear(line.start, {0, 0}, 1e-12));
  EXPECT_TRUE(PointNear(line.end, arc.start, 1e-9));
  const PointTangent kept = At(arc, 1);
  EXPECT_TRUE(PointNear(kept.point, far.point, 1e-9));
  EXPECT_TRUE(SameDirection(kept.tangent, far.tangent));
  // The corner moved to where the line meets the circle.
  EXPECT_NEAR(PointDistance(arc.start, {4, 2}), 2.0, 1e-9);
}

TEST_F(ArcJoinsTest, LineTangentToTheArc) {
  // The line runs along the arc's start tangent but stops short of it.
  LineSegment line{{0, 0}, {3.9, 0}};
  // The arc starts at (4, 0) with tangent (1, 0), which leaves a gap of 0.1 to close.
  BulgeArc arc = ArcNewCentreAngles({4, 2}, 2, -std::numbers::pi / 2, std::numbers::pi / 2, 1);
  const PointTangent far = At(arc, 1);
  ASSERT_TRUE(SegmentArcJoin(line, 0, 1, 1, arc, 0, 1, 1));
  EXPECT_TRUE(PointNear(line.end, arc.start, 1e-9));
  // The corner has to stay on y = 0, where the segment already runs.
  EXPECT_NEAR(line.end.y, 0.0, 1e-12);
  const PointTangent kept = At(arc, 1);
  EXPECT_TRUE(PointNear(kept.point, far.point, 1e-9));
  EXPECT_TRUE(SameDirection(kept.tangent, far.tangent));
  // The rebuilt arc leaves the line smoothly.
  EXPECT_TRUE(SameDirection(At(arc, 0).tangent, {1, 0}));
}

TEST_F(ArcJoinsTest, ArcIntoALineTravelledBackwards) {
  // An arc ending near (4, 0), then a line stored from (9, 0) to (3.8, 0) but travelled from its
  // end back to its start.
  BulgeArc arc = ArcNewCentreAngles({4, 2}, 2, std::numbers::pi, std::numbers::pi / 2, 1);
  LineSegment line{{9, 0}, {3.8, 0}};
  const PointTangent far = At(arc, 0);
  // The range 1 to 0 with direction -1 walks the line from (3.8, 0) to (9, 0), so its stored end
  // meets the arc and its stored start is the far end.
  ASSERT_TRUE(ArcSegmentJoin(arc, 0, 1, 1, line, 1, 0, -1));
  EXPECT_TRUE(PointNear(line.start, {9, 0}, 1e-12));
  EXPECT_TRUE(PointNear(line.end, arc.end, 1e-9));
  const PointTangent kept = At(arc, 0);
  EXPECT_TRUE(PointNear(kept.point, far.point, 1e-9));
  EXPECT_TRUE(SameDirection(kept.tangent, far.tangent));
}

TEST_F(ArcJoinsTest, TwoCrossingArcsMeetAtTheirCrossing) {
  BulgeArc first =
      ArcNewCentreAngles({0, 0}, 2, -std::numbers::pi / 4, std::numbers::pi / 2 + 0.2, 1);
  // The circles cross at (2, 0) and (0, 2), but only (2, 0) lies on both arcs: at angle 0 on the
  // first, which runs from -pi/4 to about 0.99, and at 3 pi / 2 on the second.
  BulgeArc second = ArcNewCentreAngles({2, 2}, 2, std::numbers::pi + 0.3, std::numbers::pi / 2, 1);
  const PointTangent far1 = At(first, 0);
  const PointTangent far2 = At(second, 1);
  ASSERT_TRUE(ArcsJoin(first, 0, 1, 1, second, 0, 1, 1));
  EXPECT_TRUE(PointNear(first.end, second.start, 1e-9));
  EXPECT_NEAR(PointDistance(first.end, {0, 0}), 2.0, 1e-9);
  EXPECT_NEAR(PointDistance(first.end, {2, 2}), 2.0, 1e-9);
  EXPECT_TRUE(PointNear(At(first, 0).point, far1.point, 1e-9));
  EXPECT_TRUE(SameDirection(At(first, 0).tangent, far1.tangent));
  EXPECT_TRUE(PointNear(At(second, 1).point, far2.point, 1e-9));
  EXPECT_TRUE(SameDirection(At(second, 1).tangent, far2.tangent));
}

TEST_F(ArcJoinsTest, ArcsThatDoNotMeetAreBridgedTangentially) {
  // Two concentric arcs do not cross; their ends are joined by moving the corner.
  BulgeArc first = ArcNewCentreAngles({0, 0}, 2, 0, std::numbers::pi / 2, 1);
  // The first arc ends at (0, 2) and this one starts at (0, 2.05).
  BulgeArc second = ArcNewCentreAngles({0, 0}, 2.05, std::numbers::pi / 2, std::numbers::pi / 2, 1);
  const PointTangent far1 = At(first, 0);
  const PointTangent far2 = At(second, 1);
  ASSERT_TRUE(ArcsJoin(first, 0, 1, 1, second, 0, 1, 1));
  EXPECT_TRUE(PointNear(first.end, second.start, 1e-9));
  EXPECT_TRUE(PointNear(At(first, 0).point, far1.point, 1e-9));
  EXPECT_TRUE(SameDirection(At(first, 0).tangent, far1.tangent));
  EXPECT_TRUE(PointNear(At(second, 1).point, far2.point, 1e-9));
  EXPECT_TRUE(SameDirection(At(second, 1).tangent, far2.tangent));
  // The point (0, 2.025) is midway between the old ends, so the corner may not wander far to close
  // the gap.
  EXPECT_LT(PointDistance(first.end, {0, 2.025}), 0.2);
}

TEST_F(ArcJoinsTest, DegenerateArcsRefuse) {
  BulgeArc collapsed = ArcNewCircle({0, 0}, 0);
  BulgeArc arc = ArcNewCentreAngles({0, 0}, 2, 0, 1, 1);
  // The arc is passed once as the first curve and once as the second, so a change left behind by
  // either refused join would show against this copy.
  const BulgeArc before = arc;
  LineSegment line{{0, 0}, {1, 0}};
  EXPECT_FALSE(SegmentArcJoin(line, 0, 1, 1, collapsed, 0, 1, 1));
  EXPECT_FALSE(ArcsJoin(arc, 0, 1, 1, collapsed, 0, 1, 1));
  EXPECT_FALSE(ArcsJoin(collapsed, 0, 1, 1, arc, 0, 1, 1));
  EXPECT_EQ(arc, before);
}

}  // namespace
}  // namespace marvane::hollowmill
