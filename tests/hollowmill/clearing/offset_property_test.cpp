// Properties of offsets over seeded random outlines of lines and arcs, checked against plain
// geometry: distances measured to every source edge, and point classification.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::BulgeVertex;

// Checks offsets of random outlines against geometry that can be computed another way.
// RandomOutline and RandomRegion build the shapes, the offset functions work on them, and Samples
// turns loops into points whose distance or classification is then tested. The tests cover
// distance from the source, vanishing under a deep inward offset, offsetting there and back, and
// rigid motion. Each test seeds its own generator and carries it through its trials, so adding or
// reordering a draw changes the later shapes.
class OffsetPropertyTest : public testing::RunTimeTolerances {};

// A star-shaped outline round the origin: radii between 5 and 10, some sides gently bowed.
std::vector<BulgeVertex> RandomOutline(std::mt19937& random, Point2D shift, double turn) {
  // The distributions are rebuilt on each call, so the generator's state alone decides the draws;
  // shift and turn consume none. Equal states therefore give the same outline in any position.
  std::uniform_real_distribution<double> radius(5.0, 10.0);
  std::uniform_real_distribution<double> bulge(-0.25, 0.25);
  std::uniform_int_distribution<int> count(5, 14);
  std::bernoulli_distribution bowed(0.4);
  const int n = count(random);
  std::vector<BulgeVertex> vertices;
  for (int i = 0; i < n; ++i) {
    // The angles rise in equal steps, so the vertices run counterclockwise round the centre, and a
    // negative offset distance goes inwards.
    const double angle = 2.0 * std::numbers::pi * i / n + turn;
    const double r = radius(random);
    vertices.push_back({{shift.x + r * std::cos(angle), shift.y + r * std::sin(angle)},
                        bowed(random) ? bulge(random) : 0.0});
  }
  return vertices;
}

// Points along every edge of the loop, ends left out.
std::vector<Point2D> Samples(const Loop& loop, int perEdge) {
  std::vector<Point2D> points;
  for (const Edge* edge : loop.edges) {
    const double a = edge->curve->start.t;
    const double b = edge->curve->end.t;
    for (int k = 1; k <= perEdge; ++k) {
      // Dividing by perEdge + 1 keeps the samples off both ends: with perEdge 3 they fall at 1/4,
      // 1/2 and 3/4 of the parameter range.
      CurveParam param{a + (b - a) * k / (perEdge + 1), 0};
      ParamNormalize(*edge->curve, param);
      Point2D p;
      // A point that cannot be evaluated is dropped, so the result may hold fewer than perEdge
      // points for an edge.
      if (CurvePointAt(*edge->curve, param, p)) points.push_back(p);
    }
  }
  return points;
}

TEST_F(OffsetPropertyTest, EveryResultLiesAtTheDistanceFromItsSource) {
  std::mt19937 random(1717);
  for (int trial = 0; trial < 40; ++trial) {
    LoopPtr source(testing::LoopFromBulges(RandomOutline(random, {0, 0}, 0.0), true));
    for (const double d : {-1.5, -0.4, 0.7, 2.5}) {
      OwnedLoops results;
      ASSERT_TRUE(LoopOffset(*source, d, nullptr, results));
      // Even the inward 1.5 must leave something: five vertices all at radius 5 put the straight
      // sides 5 cos 36° = 4.05 from the origin, and a bulge of 0.25 takes at most about 0.73 off
      // that.
      EXPECT_FALSE(results.empty()) << "trial " << trial << " d " << d;
      for (const Loop* result : results) {
        EXPECT_TRUE(result->closed);
        for (const Point2D& p : Samples(*result, 3)) {
          // The distance is unsigned, so one check serves inward and outward offsets.
          EXPECT_NEAR(testing::DistanceToLoop(*source, p), std::abs(d), 1e-6)
              << "trial " << trial << " d " << d << " at " << p.x << ", " << p.y;
        }
      }
    }
  }
}

TEST_F(OffsetPropertyTest, ShrinkingPastTheInnerRadiusLeavesNothing) {
  std::mt19937 random(99);
  for (int trial = 0; trial < 20; ++trial) {
    LoopPtr source(testing::LoopFromBulges(RandomOutline(random, {0, 0}, 0.0), true));
    OwnedLoops results;
    // Every outline lies within radius 10 * (1 + bulge) of the origin, so nothing is 13 deep.
    ASSERT_TRUE(LoopOffset(*source, -13.0, nullptr, results));
    // An empty result still counts as success. The bound behind it is 10 * 1.25 = 12.5, less than
    // 13.
    EXPECT_TRUE(results.empty()) << "trial " << trial;
  }
}

// An outline with a round island in the middle.
Region* RandomRegion(std::mt19937& random, Point2D shift, double turn) {
  // The caller owns the returned region. The circle takes no random draws, and its radius of 1
  // stays clear of the outline's sides.
  return testing::RegionOf({testing::LoopFromBulges(RandomOutline(random, shift, turn), true),
                            testing::Circle(shift, 1.0, true)});
}

TEST_F(OffsetPropertyTest, OpeningStaysInsideAndClosingCoversTheOriginal) {
  std::mt19937 random(4242);
  for (int trial = 0; trial < 20; ++trial) {
    RegionPtr original(RandomRegion(random, {0, 0}, 0.0));
    // A positive d shrinks first and a negative one grows first. The island survives both: its
    // radius goes 1 to 1.8 and back, or 1 to 0.2 and back.
    for (const double d : {0.8, -0.8}) {
      OwnedRegions once;
      OwnedRegions back;
      ASSERT_TRUE(RegionOffset(*original, -d, nullptr, once));
      // Shrinking may split the region, so each piece is offset separately and the results are
      // gathered in one list.
      for (Region* region : once) ASSERT_TRUE(RegionOffset(*region, d, nullptr, back));
      if (d > 0) {
        // Shrunk and grown again: nothing outside the original.
        for (const Region* region : back) {
          for (const Loop* loop : region->loops) {
            for (const Point2D& p : Samples(*loop, 2)) {
              // Points on the boundary are accepted, because the reopened outline coincides with
              // the original wherever no detail was lost.
              EXPECT_NE(RegionClassifyPoint(original.get(), p), kPointOutside)
                  << "trial " << trial << " at " << p.x << ", " << p.y;
            }
          }
        }
        EXPECT_LE(RegionsArea(back), RegionArea(original.get()) + 1e-6);
      } else {
        // Grown and shrunk again: the original is covered.
        for (const Loop* loop : original->loops) {
          // The island's loop is sampled too, so its rim must also be covered again.
          for (const Point2D& p : Samples(*loop, 2)) {
            EXPECT_NE(RegionsClassifyPoint(back, p), kPointOutside)
                << "trial " << trial << " at " << p.x << ", " << p.y;
          }
        }
        EXPECT_GE(RegionsArea(back), RegionArea(original.get()) - 1e-6);
      }
    }
  }
}

TEST_F(OffsetPropertyTest, TurningAndMovingTheRegionMovesItsOffsetAlong) {
  std::mt19937 random(555);
  for (int trial = 0; trial < 20; ++trial) {
    // The state is copied before the first region draws from it, so the second region replays the
    // same draws while random moves on to a new outline for the next trial.
    const std::mt19937 state = random;
    RegionPtr plain(RandomRegion(random, {0, 0}, 0.0));
    std::mt19937 again = state;
    // The same outline, every vertex turned by 0.7 about the origin and moved.
    const Point2D shift{123.25, -47.5};
    RegionPtr moved(RandomRegion(again, shift, 0.7));
    OwnedRegions a;
    OwnedRegions b;
    ASSERT_TRUE(RegionOffset(*plain, -1.25, nullptr, a));
    ASSERT_TRUE(RegionOffset(*moved, -1.25, nullptr, b));
    ASSERT_EQ(a.count(), b.count()) << "trial " << trial;
    // A rigid motion keeps area, so the totals can be compared directly, without matching up the
    // pieces of the two results.
    EXPECT_NEAR(RegionsArea(a), RegionsArea(b), 1e-6) << "trial " << trial;
    int loopsA = 0;
    int loopsB = 0;
    for (const Region* region : a) loopsA += region->loops.count();
    for (const Region* region : b) loopsB += region->loops.count();
    EXPECT_EQ(loopsA, loopsB) << "trial " << trial;
  }
}

}  // namespace
}  // namespace marvane::hollowmill
