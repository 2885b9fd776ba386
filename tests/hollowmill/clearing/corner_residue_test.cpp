#include "hollowmill/clearing/corner_residue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::Rectangle;
using testing::RegionOf;

TEST(LoopHasResidueCorner, SquareCornersByStepAndRadius) {
  struct Case {
    double step;
    double radius;
    bool residue;
  };
  // 2 / (1 + cos 45) is about 1.17, 1.5 / (1 + cos 45) about 0.88.
  const Case cases[] = {{2.0, 1.0, true}, {1.5, 1.0, false}, {2.0, 1.2, false}, {2.0, 1.15, true}};
  LoopPtr square(Rectangle(0, 0, 10, 10));
  for (const Case& c : cases) {
    EXPECT_EQ(LoopHasResidueCorner(*square, c.step, c.radius), c.residue)
        << c.step << " " << c.radius;
  }
}

TEST(LoopHasResidueCorner, RightTurnsAndStraightJunctionsLeaveNothing) {
  // Clockwise: every corner turns right.
  LoopPtr clockwise(Rectangle(0, 0, 10, 10));
  LoopReverse(clockwise.get());
  EXPECT_FALSE(LoopHasResidueCorner(*clockwise, 10.0, 1.0));
  // A square of eight edges: the straight junctions add nothing, the corners still do.
  LoopPtr split(testing::LoopFromPoints(
      {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}}, true));
  EXPECT_TRUE(LoopHasResidueCorner(*split, 2.0, 1.0));
  // A circle is smooth everywhere.
  LoopPtr circle(testing::Circle({0, 0}, 5));
  EXPECT_FALSE(LoopHasResidueCorner(*circle, 10.0, 1.0));
}

TEST(LoopMarkResidueCorners, CornerPointsAreTheCornersOfThePreviousLoopShrunkByTheRadius) {
  LoopPtr previous(Rectangle(0, 0, 10, 10));
  LoopPtr loop(Rectangle(2, 2, 6, 6));
  ASSERT_TRUE(LoopMarkResidueCorners(*loop, previous.get(), 2.0, 1.0));
  std::vector<Point2D> corners;
  for (const Edge* edge : loop->edges) {
    EXPECT_EQ(edge->cornerKind, kCornerLinkPoint);
    corners.push_back(edge->cornerPoint);
  }
  const std::vector<Point2D> expected = {{9, 1}, {9, 9}, {1, 9}, {1, 1}};
  ASSERT_EQ(corners.size(), expected.size());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(corners[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(corners[i].y, expected[i].y, 1e-9) << i;
  }
}

TEST(LoopMarkResidueCorners, FailsWithoutAPreviousLoopOrWhenTheCornerIsNotOnIt) {
  LoopPtr loop(Rectangle(2, 2, 6, 6));
  EXPECT_FALSE(LoopMarkResidueCorners(*loop, nullptr, 2.0, 1.0));
  // The previous loop lies three steps out: the probes miss its shrunk copy.
  LoopPtr far(Rectangle(-4, -4, 18, 18));
  EXPECT_FALSE(LoopMarkResidueCorners(*loop, far.get(), 2.0, 1.0));
}

TEST(RegionOffsetInwardRetry, ShrinksTheRadiusUntilAreaIsLeftOrHalfTheRadiusIsPassed) {
  struct Case {
    double width;
    bool made;
  };
  // Offsets by 1, 0.9, ..., 0.9^6 = 0.531; 0.9^7 is below half the radius and never tried.
  const Case cases[] = {{3.0, true}, {1.9, true}, {1.1, true}, {1.05, false}, {0.5, false}};
  for (const Case& c : cases) {
    RegionPtr region(RegionOf({Rectangle(0, 0, c.width, c.width)}));
    OwnedRegions out;
    EXPECT_EQ(RegionOffsetInwardRetry(*region, 2.0, 1.0, out), c.made) << c.width;
    EXPECT_EQ(!out.empty(), c.made) << c.width;
  }
}

TEST(RegionOffsetInwardRetry, ZeroStepTakesTheRadiusOffsetAsItIs) {
  RegionPtr region(RegionOf({Rectangle(0, 0, 1.5, 1.5)}));
  List<Region> out;
  EXPECT_FALSE(RegionOffsetInwardRetry(*region, 0.0, 1.0, out));
  EXPECT_TRUE(out.empty());
}

TEST(ResidueStepBound, GrowsWithTheSmallestCorner) {
  List<Loop> loops;
  LoopPtr square(Rectangle(0, 0, 10, 10));
  ListAppend(loops, square.get());
  const double turn = LoopsMinCornerAngle(loops, nullptr);
  EXPECT_NEAR(ResidueStepBound(loops, 2.0), (1.0 + std::sin(0.5 * turn)) * 2.0, 1e-12);
}

}  // namespace
}  // namespace marvane::hollowmill
