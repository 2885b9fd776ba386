#include "hollowmill/kernel/ray_hits.h"

#include <gtest/gtest.h>

#include <numbers>

#include "hollowmill/kernel/point_classification.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::PointNear;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RectangleLoopCw;
using testing::RegionOf;

class RayHitsTest : public testing::RunTimeTolerances {};

constexpr double kPi = std::numbers::pi;

TEST_F(RayHitsTest, FirstHitIsTheNearestAhead) {
  RegionPtr plate = RegionOf(RectangleLoop(0, 0, 10, 6), {RectangleLoopCw(4, 2, 6, 4).release()});
  struct Case {
    Point2D from;
    double angle;
    Point2D hit;
  };
  for (const Case& c :
       {Case{{1, 3}, 0, {4, 3}}, Case{{7, 3}, kPi, {6, 3}}, Case{{5, 1}, kPi / 2, {5, 2}},
        Case{{5, 5}, -kPi / 2, {5, 4}}, Case{{1, 1}, kPi, {0, 1}}, Case{{8, 3}, 0, {10, 3}},
        Case{{-5, 3}, 0, {0, 3}}}) {
    Point2D hit;
    LoopPosition at;
    ASSERT_TRUE(RegionFirstRayHit(plate.get(), c.from, c.angle, &hit, &at));
    EXPECT_TRUE(PointNear(hit, c.hit, 1e-9)) << c.from.x << ", " << c.from.y;
    Point2D on_edge;
    ASSERT_TRUE(EdgePointAt(at.edge, at.param, on_edge));
    EXPECT_TRUE(PointNear(on_edge, c.hit, 1e-9));
  }
  Point2D hit;
  EXPECT_FALSE(RegionFirstRayHit(plate.get(), {12, 3}, 0, &hit, nullptr));
  EXPECT_TRUE(RegionFirstRayHit(plate.get(), {12, 3}, 0, nullptr, nullptr));
}

TEST_F(RayHitsTest, ProbeReachesAcrossLargePockets) {
  // 200 units wide: far beyond any probe length bounded by a tolerance ratio.
  RegionPtr plate = RegionOf(RectangleLoop(0, 0, 200, 120));
  Point2D hit;
  ASSERT_TRUE(RegionFirstRayHit(plate.get(), {1, 60}, 0, &hit, nullptr));
  EXPECT_TRUE(PointNear(hit, {200, 60}, 1e-9));
  ASSERT_TRUE(RegionFirstRayHit(plate.get(), {150, 1}, kPi / 2, &hit, nullptr));
  EXPECT_TRUE(PointNear(hit, {150, 120}, 1e-9));
  // From a point on the boundary the start itself is not a hit.
  ASSERT_TRUE(RegionFirstRayHit(plate.get(), {0, 30}, 0, &hit, nullptr));
  EXPECT_TRUE(PointNear(hit, {200, 30}, 1e-9));
  // A boundary just ahead counts however wide the pocket: the ahead test stays at the coincidence
  // tolerance.
  ASSERT_TRUE(RegionFirstRayHit(plate.get(), {199.999, 60}, 0, &hit, nullptr));
  EXPECT_TRUE(PointNear(hit, {200, 60}, 1e-9));
  LoopPtr big = RectangleLoop(0, 0, 200, 120);
  ASSERT_TRUE(LoopFirstRayHit(big.get(), {100, 60}, kPi, &hit, nullptr));
  EXPECT_TRUE(PointNear(hit, {0, 60}, 1e-9));

  Point2D inside;
  ASSERT_TRUE(LoopInteriorPoint(big.get(), inside));
  EXPECT_TRUE(PointNear(inside, {100, 60}, 1e-9));
}

TEST_F(RayHitsTest, TwoHitsAheadAndBehind) {
  LoopPtr loop = RectangleLoop(0, 0, 10, 6);
  Point2D ahead;
  Point2D behind;
  ASSERT_TRUE(LoopTwoRayHits(loop.get(), {3, 2}, 0, &ahead, nullptr, &behind, nullptr));
  EXPECT_TRUE(PointNear(ahead, {10, 2}, 1e-9));
  EXPECT_TRUE(PointNear(behind, {0, 2}, 1e-9));
  EXPECT_FALSE(LoopTwoRayHits(loop.get(), {-3, 2}, 0, &ahead, nullptr, &behind, nullptr));
}

TEST_F(RayHitsTest, InteriorPointOfARectangleLiesOnItsMiddleLine) {
  // Counter-clockwise, 4 wide and 2 high, its last edge the left side running downwards.
  LoopPtr turned = PolygonLoop({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  Point2D p;
  ASSERT_TRUE(LoopInteriorPoint(turned.get(), p));
  EXPECT_TRUE(PointNear(p, {2, 1}, 1e-9));
}

TEST_F(RayHitsTest, InteriorPointTakesTheWidestInsideSpan) {
  // A comb open at the top: the probe from the middle of the left side (the last edge, running
  // down) crosses the teeth; every point found must lie inside.
  LoopPtr comb = PolygonLoop({{0, 10},
                              {0, 0},
                              {10, 0},
                              {10, 10},
                              {8, 10},
                              {8, 2},
                              {6, 2},
                              {6, 10},
                              {4, 10},
                              {4, 2},
                              {2, 2},
                              {2, 10}});
  Point2D p;
  ASSERT_TRUE(LoopInteriorPoint(comb.get(), p));
  EXPECT_EQ(LoopClassifyPoint(comb.get(), p), kPointInside);
  RegionPtr region = RegionOf(std::move(comb));
  ASSERT_TRUE(RegionInteriorPoint(region.get(), p));
  EXPECT_EQ(RegionClassifyPoint(region.get(), p), kPointInside);

  // Around an island the widest span wins, and the point avoids the island.
  RegionPtr plate = RegionOf(RectangleLoop(0, 0, 10, 10), {RectangleLoopCw(1, 4, 9, 6).release()});
  ASSERT_TRUE(RegionInteriorPoint(plate.get(), p));
  EXPECT_EQ(RegionClassifyPoint(plate.get(), p), kPointInside);
}

TEST_F(RayHitsTest, InteriorPointOfACircle) {
  LoopPtr circle = CircleLoop({50, 50}, 40);
  Point2D p;
  ASSERT_TRUE(LoopInteriorPoint(circle.get(), p));
  EXPECT_TRUE(PointNear(p, {50, 50}, 1e-9));
  LoopPtr empty(LoopNew());
  EXPECT_FALSE(LoopInteriorPoint(empty.get(), p));
}

}  // namespace
}  // namespace marvane::hollowmill
