#include "hollowmill/clearing/corner_residue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/clearing/pocket_strategies.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::LoopFromPoints;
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

// Twelve-cornered plates at the kernel's own tolerances whose spiral, with a step well over the
// tool radius, finds a level whose corners it cannot mark for an excursion, and whose retry then
// leaves nothing: its offset broke down. Ending the run there would leave the middle uncut and
// call the plate cleared; the spiral fails instead.
TEST(RegionOffsetInwardRetry, ARetryThatLeavesNothingFailsTheSpiral) {
  struct Case {
    std::vector<Point2D> corners;
    double radius;
    double step;
  };
  const std::vector<Case> cases = {
      {{{33.394920808940938, 0},
        {33.524520139592575, 19.3553907270468},
        {18.46310918344841, 31.979043171424163},
        {1.608296204209133e-15, 26.265470261774929},
        {-15.245481628657355, 26.405948766692468},
        {-25.001337504007349, 14.434528938039326},
        {-24.591544404989655, 3.0115956141660583e-15},
        {-26.576828471412487, -15.344139072176498},
        {-19.139620225574998, -33.150794668268752},
        {-5.353683616148486e-15, -29.144096185533819},
        {14.306985702269458, -24.780426139492189},
        {33.586678632488344, -19.391277949652622}},
       2.5,
       4.875},
      {{{28.227897730000088, 0},
        {31.269292118142847, 18.053334221778812},
        {19.105413628352252, 33.091547103924945},
        {2.1438442103892892e-15, 35.01163293582961},
        {-10.473861668501785, 18.141260561293237},
        {-27.571629464858503, 15.918487693532672},
        {-35.286231428370847, 4.3213170372727094e-15},
        {-25.372767973603757, -14.648974419646033},
        {-17.949387500999428, -31.089251116472738},
        {-6.0556725133089839e-15, -32.9655457531384},
        {15.648089436291123, -27.103285945038049},
        {25.932543220045449, -14.972160808864862}},
       4.0,
       7.8},
  };
  for (const Case& c : cases) {
    RegionPtr plate(RegionFromLoop(LoopFromPoints(c.corners, true)));
    ASSERT_NE(plate, nullptr);
    OwnedRegions centres;
    ASSERT_TRUE(RegionOffset(*plate, -c.radius, nullptr, centres));
    ASSERT_EQ(centres.count(), 1);
    PocketJobPtr job(PocketJobNew());
    PocketJobSetStep(job.get(), c.step);
    PocketJobSetToolRadius(job.get(), c.radius);
    ToolPath path;
    EXPECT_EQ(PocketSpiral(&centres, *job, path), 0) << c.radius;
  }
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
