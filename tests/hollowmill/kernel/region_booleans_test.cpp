// Region union, difference and merging on squares, islands and arcs.

#include "hollowmill/kernel/region_booleans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "kernel_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

class RegionBooleans : public RunTimeTolerances {};

// Areas and counts hold for the operands in the order the test passes them: the difference is the
// fixed square less this rectangle, so swapping the two would change the last two fields but not
// the union's.
struct SquareCase {
  const char* name;
  // The second rectangle; the first is the square [0, 2] x [0, 2].
  double x0;
  double y0;
  double x1;
  double y1;
  std::int32_t union_regions;
  double union_area;
  std::int32_t difference_regions;
  double difference_area;
};

TEST_F(RegionBooleans, SquarePairsGiveTheirUnionAndDifference) {
  // In the overlapping row two squares of area 4 share a unit square, so the union is 4 + 4 - 1 =
  // 7 and the difference 4 - 1 = 3. In the crossing row a 1 by 4 bar covers 2 of the square,
  // giving a union of 4 + 4 - 2 = 6 and two strips of 0.5 by 2. Squares that meet only at a corner
  // stay two regions.
  const SquareCase cases[] = {
      {"overlapping", 1.0, 1.0, 3.0, 3.0, 1, 7.0, 1, 3.0},
      {"sharing a side", 2.0, 0.0, 4.0, 2.0, 1, 8.0, 1, 4.0},
      {"apart", 5.0, 5.0, 7.0, 7.0, 2, 8.0, 1, 4.0},
      {"wholly inside", 0.5, 0.5, 1.5, 1.5, 1, 4.0, 1, 3.0},
      {"sharing part of a side", 2.0, 1.0, 4.0, 3.0, 1, 8.0, 1, 4.0},
      {"crossing through", 0.5, -1.0, 1.5, 3.0, 1, 6.0, 2, 2.0},
      {"equal", 0.0, 0.0, 2.0, 2.0, 1, 4.0, 0, 0.0},
      {"containing", -1.0, -1.0, 3.0, 3.0, 1, 16.0, 0, 0.0},
      {"touching at a corner", 2.0, 2.0, 4.0, 4.0, 2, 8.0, 1, 4.0},
      {"inside sharing two sides", 0.0, 0.0, 1.0, 1.0, 1, 4.0, 1, 3.0},
  };
  for (const SquareCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegionPtr a = Rectangle(0.0, 0.0, 2.0, 2.0);
    RegionPtr b = Rectangle(c.x0, c.y0, c.x1, c.y1);
    ASSERT_TRUE(a && b);
    OwnedRegions united;
    RegionUnion(a.get(), b.get(), united);
    EXPECT_EQ(united.count(), c.union_regions);
    EXPECT_NEAR(RegionsArea(united), c.union_area, 1e-9);
    for (const Region* region : united) {
      EXPECT_EQ(LoopOrientation(ListFirstData(region->loops)), kLoopCounterClockwise);
    }
    OwnedRegions difference;
    // The same a and b serve both operations, so this also relies on the union leaving its
    // operands unchanged.
    RegionSubtract(a.get(), b.get(), difference);
    EXPECT_EQ(difference.count(), c.difference_regions);
    EXPECT_NEAR(RegionsArea(difference), c.difference_area, 1e-9);
  }
}

TEST_F(RegionBooleans, OverlappingSquaresLeaveAnLOfSixEdges) {
  RegionPtr a = Rectangle(0.0, 0.0, 2.0, 2.0);
  RegionPtr b = Rectangle(1.0, 1.0, 3.0, 3.0);
  OwnedRegions difference;
  RegionSubtract(a.get(), b.get(), difference);
  // The counts are asserted because At gives null past the end and the checks below dereference
  // it.
  ASSERT_EQ(difference.count(), 1);
  ASSERT_EQ(At(difference, 0)->loops.count(), 1);
  EXPECT_EQ(EdgeCount(At(difference, 0)), 6);
  // The first point lies in the unit square cut away, the second in the L's upper left arm.
  EXPECT_EQ(RegionClassifyPoint(At(difference, 0), {1.5, 1.5}), kPointOutside);
  EXPECT_EQ(RegionClassifyPoint(At(difference, 0), {0.5, 1.5}), kPointInside);
}

TEST_F(RegionBooleans, AnInnerSquareBecomesAClockwiseIsland) {
  RegionPtr a = Rectangle(0.0, 0.0, 4.0, 4.0);
  RegionPtr b = Rectangle(1.0, 1.0, 2.0, 2.0);
  OwnedRegions difference;
  RegionSubtract(a.get(), b.get(), difference);
  ASSERT_EQ(difference.count(), 1);
  const Region* ring = At(difference, 0);
  // The outline comes first and the island last, with opposite orientations; the area is 16 - 1 =
  // 15.
  ASSERT_EQ(ring->loops.count(), 2);
  EXPECT_EQ(LoopOrientation(ListFirstData(ring->loops)), kLoopCounterClockwise);
  EXPECT_EQ(LoopOrientation(ListLastData(ring->loops)), kLoopClockwise);
  EXPECT_NEAR(RegionArea(ring), 15.0, 1e-9);
}

}  // namespace
}  // namespace marvane::hollowmill::testing
