// Filleted, extended and closed-down loops.

#include "hollowmill/kernel/loop_builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "kernel_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

// Checks the loop builders on small paths whose results can be worked out by hand: rounded
// corners, lengthened ends, a profile closed down to a base line, and return lines. Builders that
// give a new loop hand it to a LoopPtr, while the extension calls change the loop they are given.
class LoopBuilders : public RunTimeTolerances {};

TEST_F(LoopBuilders, FilletedSquareLosesItsCorners) {
  LoopPtr square = Path({{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}}, true);
  LoopPtr filleted(LoopCopyFilleted(square.get(), 1.0));
  ASSERT_TRUE(filleted);
  EXPECT_EQ(filleted->edges.count(), 8);
  // Each corner loses the square of the radius less a quarter circle.
  EXPECT_NEAR(LoopArea(filleted.get()), 16.0 - 4.0 * (1.0 - std::numbers::pi / 4.0), 1e-6);
  // The source keeps its four sides, so the arcs went into a copy.
  EXPECT_EQ(square->edges.count(), 4);
}

TEST_F(LoopBuilders, ExtensionsProlongAnOpenLoopAtBothEnds) {
  LoopPtr path = Path({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}}, false);
  EXPECT_TRUE(LoopExtendEnds(path.get(), 1.0));
  Point2D start;
  Point2D end;
  LoopStartPoint(path.get(), start);
  LoopEndPoint(path.get(), end);
  EXPECT_TRUE(PointNear(start, {-1.0, 0.0}));
  EXPECT_TRUE(PointNear(end, {2.0, 3.0}));
  // Each extension is an edge of its own, so 2 edges become 4.
  EXPECT_EQ(path->edges.count(), 4);
  LoopPtr square = Path({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}, true);
  // A closed loop has no free end to prolong.
  EXPECT_FALSE(LoopExtendStart(square.get(), 1.0));
}

TEST_F(LoopBuilders, AProfileIsClosedDownToItsLowestPoint) {
  // An arch from (0, 1) over (2, 3) down to (4, 0).
  LoopPtr arch = Path({{0.0, 1.0}, {2.0, 3.0}, {4.0, 0.0}}, false);
  OwnedRegions regions;
  // 99 cannot pass for the result, so the check below proves that base was written.
  double base = 99.0;
  RegionsUnderProfile(arch.get(), &base, regions);
  EXPECT_EQ(base, 0.0);
  ASSERT_EQ(regions.count(), 1);
  // Trapezoid under the first line plus the triangle-topped part under the second.
  EXPECT_NEAR(RegionsArea(regions), 0.5 * (1.0 + 3.0) * 2.0 + 0.5 * 3.0 * 2.0, 1e-9);
  const Loop* closed = ListFirstData(At(regions, 0)->loops);
  EXPECT_EQ(LoopOrientation(closed), kLoopCounterClockwise);
  LoopPtr opened(LoopCopyAroundFlagged(closed));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->edges.count(), closed->edges.count() - 1);
}

TEST_F(LoopBuilders, ReturnLinesFollowEveryEdge) {
  LoopPtr path = Path({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}, false);
  LoopPtr copy(LoopCopyWithReturnLines(path.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->edges.count(), 4);
  Point2D end;
  LoopEndPoint(copy.get(), end);
  // Ending at (1, 0) means each edge is retraced right after itself; retracing the whole path at
  // the end would finish at (0, 0).
  EXPECT_TRUE(PointNear(end, {1.0, 0.0}));
}

}  // namespace
}  // namespace marvane::hollowmill::testing
