#include "hollowmill/kernel/ray_hits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/point_classification.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"
#include "tests/hollowmill/kernel/region_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::PointNear;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RectangleLoopCw;
using testing::RegionOf;

class RayHitsTest : public testing::RunTimeTolerances {};

TEST_F(RayHitsTest, FirstHitIsTheNearestAhead) {
  RegionPtr plate = RegionOf(RectangleLoop(0, 0, 10, 6), {RectangleLoopCw(4, 2, 6, 4).release()});
  struct Case {
    Point2D from;
    double angle;
    Point2D hit;
  };
  for (const Case& c :
       {Case{{1, 3}, 0, {4, 3}}, Case{{7, 3}, std::numbers::pi, {6, 3}},
        Case{{5, 1}, std::numbers::pi / 2, {5, 2}}, Case{{5, 5}, -std::numbers::pi / 2, {5, 4}},
        Case{{1, 1}, std::numbers::pi, {0, 1}}, Case{{8, 3}, 0, {10, 3}},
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
  ASSERT_TRUE(RegionFirstRayHit(plate.get(), {150, 1}, std::numbers::pi / 2, &hit, nullptr));
  EXPECT_TRUE(PointNear(hit, {150, 120}, 1e-9));
  // From a point on the boundary the start itself is not a hit.
  ASSERT_TRUE(RegionFirstRayHit(plate.get(), {0, 30}, 0, &hit, nullptr));
  EXPECT_TRUE(PointNear(hit, {200, 30}, 1e-9));
  // A boundary just ahead counts however wide the pocket: the ahead test stays at the coincidence
  // tolerance.
  ASSERT_TRUE(RegionFirstRayHit(plate.get(), {199.999, 60}, 0, &hit, nullptr));
  EXPECT_TRUE(PointNear(hit, {200, 60}, 1e-9));
  LoopPtr big = RectangleLoop(0, 0, 200, 120);
  ASSERT_TRUE(LoopFirstRayHit(big.get(), {100, 60}, std::numbers::pi, &hit, nullptr));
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

// The hit reading every edge, as the probe meets each whole.
struct ReferenceHit {
  bool found = false;
  Point2D point;
  LoopPosition position;
};

ReferenceHit EveryEdgeHit(const Region* region, const Loop* loop, Point2D from, double angle) {
  ReferenceHit reference;
  CurvePtr probe = CurveNewLineAngle(from, angle);
  OwnedEdgeIntersections hits;
  if (region != nullptr) {
    CurveIntersectRegion(*probe, region, true, false, hits);
  } else {
    CurveIntersectLoop(*probe, loop, true, false, true, hits);
  }
  reference.found = HitsNearest(hits, true, &reference.point, &reference.position);
  return reference;
}

void ExpectSameHit(const ReferenceHit& reference, bool found, Point2D point,
                   const LoopPosition& position, const char* what) {
  ASSERT_EQ(found, reference.found) << what;
  if (!found) return;
  EXPECT_EQ(point, reference.point) << what;
  EXPECT_EQ(position.edge, reference.position.edge) << what;
  EXPECT_EQ(position.param.t, reference.position.param.t) << what;
}

// Probes that pass over the edges far from their line meet what probes reading every edge meet:
// on outlines of lines and of arcs of every bulge, from their corners, from points on their edges
// and from anywhere, level and at random angles.
TEST_F(RayHitsTest, ProbesGiveWhatReadingEveryEdgeGives) {
  std::mt19937 random(6506);
  std::uniform_real_distribution<double> bulge(-1.6, 1.6);
  std::uniform_real_distribution<double> anywhere(-45.0, 45.0);
  std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi);
  for (int trial = 0; trial < 8; ++trial) {
    std::vector<Point2D> corners;
    const RegionPtr outline = testing::RandomOutlineRegion(
        random, 12 + 4 * trial,
        [&](int i, Point2D p, Point2D q) {
          return trial % 2 == 0 && i % 3 != 0 ? CurveNewArcBulge(p, q, bulge(random))
                                              : CurveNewLine(p, q);
        },
        {2, -3}, 6.0, corners);
    ASSERT_NE(outline, nullptr);
    const Region* region = outline.get();
    const RegionRayHitIndex index(region);
    std::vector<Point2D> starts = corners;
    for (int i = 0; i < 40; ++i) starts.push_back({anywhere(random), anywhere(random)});
    for (const Loop* loop : region->loops) {
      for (const Edge* edge : loop->edges) {
        Point2D middle;
        if (EdgeMidPoint(edge, middle)) starts.push_back(middle);
      }
    }
    for (const Point2D from : starts) {
      for (const double angle : {0.0, std::numbers::pi, std::numbers::pi / 2, turn(random)}) {
        Point2D point;
        LoopPosition position;
        const bool found = RegionFirstRayHit(region, from, angle, &point, &position);
        ExpectSameHit(EveryEdgeHit(region, nullptr, from, angle), found, point, position, "region");
        const bool indexed = index.FirstHit(from, angle, &point, &position);
        ExpectSameHit(EveryEdgeHit(region, nullptr, from, angle), indexed, point, position,
                      "index");
        const Loop* outer = ListFirstData(region->loops);
        const bool onLoop = LoopFirstRayHit(outer, from, angle, &point, &position);
        ExpectSameHit(EveryEdgeHit(nullptr, outer, from, angle), onLoop, point, position, "loop");
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST_F(RayHitsTest, AProbeMeetsAnEdgeRunningWithinTheToleranceOfItsLine) {
  // A short side half a tolerance above the probe's line overlaps it; one a little farther off
  // is passed by. So too with the index, where the side is one of many of a region.
  const double tol = Tolerances().Coincidence();
  for (const double off : {0.5 * tol, 0.9 * tol, 1.5 * tol, 3.0 * tol}) {
    LoopPtr loop = PolygonLoop({{2, off}, {3, off}, {3, 1}, {2, 1}});
    Point2D point;
    LoopPosition position;
    const bool found = LoopFirstRayHit(loop.get(), {0, 0}, 0.0, &point, &position);
    ExpectSameHit(EveryEdgeHit(nullptr, loop.get(), {0, 0}, 0.0), found, point, position, "near");
    std::vector<Point2D> comb = {{2, off}, {3, off}};
    for (int i = 0; i < 20; ++i) {
      comb.push_back({3.0 + 0.1 * i, 1.0});
      comb.push_back({3.05 + 0.1 * i, 2.0});
    }
    comb.push_back({2, 2});
    RegionPtr region = RegionOf(PolygonLoop(comb));
    const RegionRayHitIndex index(region.get());
    for (const Point2D from : {Point2D{0, 0}, Point2D{2.5, -5}, Point2D{0, off}}) {
      for (const double angle : {0.0, 0.01, std::numbers::pi / 2}) {
        const bool indexed = index.FirstHit(from, angle, &point, &position);
        ExpectSameHit(EveryEdgeHit(region.get(), nullptr, from, angle), indexed, point, position,
                      "index");
      }
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
