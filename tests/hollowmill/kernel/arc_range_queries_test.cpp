/*
 * Checks the queries and edits that treat an arc and its complement as one curve over [0, 2],
 * where [0, 1] is the arc itself and [1, 2] the rest of its circle. Most expected values come from
 * a unit circle starting at (1, 0), so t = 0.5 is its top, 1 is (-1, 0) and 1.5 its bottom. Ranges
 * that cross t = 1 test the passage from one half to the other, and circles of zero radius test
 * the degenerate answers.
 */
#include "hollowmill/kernel/arc_range_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hollowmill/kernel/arc_construction.h"
#include "hollowmill/kernel/line_segment.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::NearlyEqual;
using testing::PointNear;

// The shared circle is const; tests that edit an arc build or copy their own.
class ArcRangeQueriesTest : public testing::RunTimeTolerances {
 protected:
  // The unit circle from (1, 0), counter-clockwise, used over [0, 2].
  const BulgeArc circle_ = ArcNewCircle({0, 0}, 1);
};

TEST_F(ArcRangeQueriesTest, RaysAgainstAFullCircle) {
  EXPECT_EQ(ArcRayCrossings(circle_, 0, 2, {0, 0.5}, false), 1);
  EXPECT_EQ(ArcRayCrossings(circle_, 0, 2, {0, -0.5}, false), 1);
  // Through the circle's start point, an end of both halves.
  EXPECT_EQ(ArcRayCrossings(circle_, 0, 2, {0, 0}, false), kRayUndecided);
  // The ray starts left of the circle and meets the upper half twice, going in and coming out.
  EXPECT_EQ(ArcRayCrossings(circle_, 0, 2, {-2, 0.5}, false), 2);
  EXPECT_EQ(ArcRayCrossings(circle_, 0, 2, {0, 1}, true), kRayOnCurve);
  // Only the complement half: the lower half of the circle.
  EXPECT_EQ(ArcRayCrossings(circle_, 1, 2, {0, 0.5}, false), 0);
  EXPECT_EQ(ArcRayCrossings(circle_, 1, 2, {0, -0.5}, false), 1);
  // A ray pointing down from the centre meets the lower half only.
  EXPECT_EQ(ArcRayCrossingsDir(circle_, 0, 2, {0.1, 0}, 0, -1, false), 1);
}

TEST_F(ArcRangeQueriesTest, DegenerateArcIsAPointForRays) {
  const BulgeArc collapsed = ArcNewCircle({2, 3}, 0);
  // The ray runs along y = 3 through the point (2, 3), which counts as on the curve although the
  // ray starts 2 away from it. The misses below pass above the point or start beyond it.
  EXPECT_EQ(ArcRayCrossings(collapsed, 0, 2, {0, 3}, false), kRayOnCurve);
  EXPECT_EQ(ArcRayCrossings(collapsed, 0, 2, {0, 3.5}, true), kRayMiss);
  EXPECT_EQ(ArcRayCrossings(collapsed, 0, 2, {3, 3}, true), kRayMiss);
}

TEST_F(ArcRangeQueriesTest, RightmostPointOnEitherHalf) {
  double max_x = -10;
  double t = -1;
  // The value in max_x is the one to beat: the call returns true and writes max_x and t only when
  // the range reaches further right.
  ASSERT_TRUE(ArcRightmostUpdate(circle_, 0, 2, max_x, &t));
  EXPECT_TRUE(NearlyEqual(max_x, 1));
  EXPECT_EQ(t, 0.0);  // the arc's own end wins the tie with the complement's
  const BulgeArc from_top = ArcNewCircleThrough({0, 0}, {0, 1});
  max_x = -10;
  ASSERT_TRUE(ArcRightmostUpdate(from_top, 0, 2, max_x, &t));
  // Starting at the top and running counter-clockwise, the circle reaches (-1, 0) at 0.5, its
  // bottom at 1 and (1, 0) at 1.5, inside the complement.
  EXPECT_TRUE(NearlyEqual(t, 1.5));
  EXPECT_FALSE(ArcRightmostUpdate(from_top, 0, 2, max_x, &t));
  const BulgeArc collapsed = ArcNewCircle({2, 3}, 0);
  max_x = 0;
  ASSERT_TRUE(ArcRightmostUpdate(collapsed, 0.25, 2, max_x, &t));
  EXPECT_EQ(max_x, 2.0);
  // All parameters of a collapsed circle give the same point, and the start of the range is the
  // one reported.
  EXPECT_EQ(t, 0.25);
}

TEST_F(ArcRangeQueriesTest, AreaTerms) {
  const BulgeArc big = ArcNewCircle({3, -1}, 2);
  EXPECT_TRUE(NearlyEqual(ArcAreaTerm(big, 0, 2), 4 * std::numbers::pi));
  BulgeArc cw = big;
  ArcFlipSenseRecord(cw);
  EXPECT_TRUE(NearlyEqual(ArcAreaTerm(cw, 0, 2), -4 * std::numbers::pi));
  // The middle piece, 0.7 to 1.6, spans the change of half at t = 1, and the three terms must
  // still add up to the whole disc.
  EXPECT_TRUE(
      NearlyEqual(ArcAreaTerm(big, 0, 0.7) + ArcAreaTerm(big, 0.7, 1.6) + ArcAreaTerm(big, 1.6, 2),
                  4 * std::numbers::pi));
  EXPECT_EQ(ArcAreaTerm(ArcNewCircle({3, -1}, 0), 0, 2), 0.0);
}

TEST_F(ArcRangeQueriesTest, ParallelParamsAndChordCounts) {
  const ArcRangeParams horizontal = ArcParallelParams(circle_, 0, 2, 0);
  ASSERT_EQ(horizontal.count, 2);
  EXPECT_TRUE(NearlyEqual(horizontal.t[0], 0.5));
  EXPECT_TRUE(NearlyEqual(horizontal.t[1], 1.5));
  // The range is counted half by half, so splitting it at t = 1 must not change the total.
  EXPECT_EQ(ArcChordCount(circle_, 0, 2, 0.01),
            ArcChordCount(circle_, 0, 1, 0.01) + ArcChordCount(circle_, 1, 2, 0.01));
  EXPECT_EQ(ArcChordCount(ArcNewCircle({0, 0}, 0), 0, 2, 0.01), 0);
}

TEST_F(ArcRangeQueriesTest, MovingAnEndKeepsTheOther) {
  BulgeArc arc = ArcNewCentreAngles({0, 0}, 3, 0.1, 2.0, 1);
  Point2D end_before;
  ArcPointTangentAt(arc, 0.8, &end_before, nullptr);
  const double bulge = arc.bulge;
  // The target is for the point at t = 0.2, not for the arc's stored start, and the point at 0.8
  // has to stay. With the bulge kept, only the stored ends can move to achieve this.
  ArcMoveStart(arc, {2.5, 1.0}, 0.2, 0.8);
  Point2D start_after;
  Point2D end_after;
  ArcPointTangentAt(arc, 0.2, &start_after, nullptr);
  ArcPointTangentAt(arc, 0.8, &end_after, nullptr);
  EXPECT_TRUE(PointNear(start_after, {2.5, 1.0}, 1e-9));
  EXPECT_TRUE(PointNear(end_after, end_before, 1e-9));
  EXPECT_EQ(arc.bulge, bulge);
  // This works on the arc left by the first move, so the point held at 0.2 is now (2.5, 1.0).
  ArcMoveEnd(arc, {-1, 2}, 0.2, 0.8);
  ArcPointTangentAt(arc, 0.8, &end_after, nullptr);
  ArcPointTangentAt(arc, 0.2, &start_after, nullptr);
  EXPECT_TRUE(PointNear(end_after, {-1, 2}, 1e-9));
  EXPECT_TRUE(PointNear(start_after, {2.5, 1.0}, 1e-9));
}

TEST_F(ArcRangeQueriesTest, SizeFarthestPointAndCorners) {
  EXPECT_TRUE(NearlyEqual(ArcSize(circle_, 0, 1), 2.0));
  // The whole circle has no chord; its size is its diameter.
  EXPECT_TRUE(NearlyEqual(ArcSize(circle_, 0, 2), 2.0));
  EXPECT_TRUE(PointNear(ArcFarthestPoint(circle_, {0, -0.5}, 0, 1), {0, 1}));
  // On the first quarter only, the top of the circle is its end.
  Point2D farthest = ArcFarthestPoint(circle_, {0, -0.5}, 0, 0.5);
  EXPECT_TRUE(PointNear(farthest, {0, 1}, 1e-9));
  // The circle's point opposite (0.5, 0.5) lies outside [0, 0.25], so an end of the range wins:
  // (1, 0), about 0.71 away.
  farthest = ArcFarthestPoint(circle_, {0.5, 0.5}, 0, 0.25);
  EXPECT_TRUE(PointNear(farthest, {1, 0}, 1e-9));
  std::array<Point2D, 4> corners{};
  EXPECT_EQ(ArcCornerPoints(circle_, 3, corners), 4);
}

TEST_F(ArcRangeQueriesTest, ParamAtDistanceAndWalkRoundTheCircle) {
  double t = -1;
  ASSERT_TRUE(ArcParamAtDistance(circle_, 0, std::numbers::pi / 2, 1, t));
  EXPECT_TRUE(NearlyEqual(t, 0.5));
  // Half the circumference from t = 0.5 passes t = 1 and ends at the bottom, so the distance
  // carries over into the complement.
  ASSERT_TRUE(ArcParamAtDistance(circle_, 0.5, std::numbers::pi, 1, t));
  EXPECT_TRUE(NearlyEqual(t, 1.5));
  // Exactly round to the end of [0, 2].
  ASSERT_TRUE(ArcParamAtDistance(circle_, 1.5, std::numbers::pi / 2, 1, t));
  EXPECT_EQ(t, 2.0);
  // Past it.
  EXPECT_FALSE(ArcParamAtDistance(circle_, 1.5, std::numbers::pi, 1, t));
  ASSERT_TRUE(ArcParamAtDistance(circle_, 1.5, std::numbers::pi, -1, t));
  EXPECT_TRUE(NearlyEqual(t, 0.5));

  // The remaining length is both input and output: a walk that ends on the arc leaves 0.
  double remaining = std::numbers::pi / 4;
  Point2D p;
  CurveParam param;
  ASSERT_TRUE(ArcWalk(circle_, 1, 0, 1, remaining, &p, &param));
  EXPECT_EQ(remaining, 0.0);
  EXPECT_TRUE(PointNear(p, {std::sqrt(0.5), std::sqrt(0.5)}, 1e-9));
  remaining = 4.0;
  EXPECT_FALSE(ArcWalk(circle_, 1, 0, 1, remaining));
  // The half circle uses up pi of the 4.0, so the failed walk leaves about 0.858 still to go.
  EXPECT_TRUE(NearlyEqual(remaining, 4.0 - std::numbers::pi));
}

}  // namespace
}  // namespace marvane::hollowmill
