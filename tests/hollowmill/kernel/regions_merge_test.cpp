// Merging lists of regions and subtracting lists and unions of regions.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hollowmill/kernel/figure_regions.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/region_booleans.h"
#include "kernel_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

// Checks the region-level booleans by area, region count and ownership, since the order and shape
// of the resulting regions may vary. Inputs are mostly axis-aligned rectangles, so the expected
// areas can be worked out by hand. The tests also pin down what happens to the arguments: merging
// and subtracting a union empty the list passed in, while subtracting a list leaves it as it was.
class RegionListBooleans : public RunTimeTolerances {};

struct Box {
  double x0;
  double y0;
  double x1;
  double y1;
};

// Each rectangle is released from its smart pointer as it is appended, so from then on the list is
// its only owner.
void AddRectangles(OwnedRegions& regions, std::initializer_list<Box> boxes) {
  for (const Box& b : boxes) ListAppend(regions, Rectangle(b.x0, b.y0, b.x1, b.y1).release());
}

TEST_F(RegionListBooleans, OverlappingRegionsBecomeOneAndOthersStay) {
  struct Case {
    const char* name;
    std::initializer_list<Box> boxes;
    std::int32_t regions;
    double area;
  };
  const Case cases[] = {
      {"first and third overlap", {{0, 0, 2, 2}, {10, 10, 11, 11}, {1, 1, 3, 3}}, 2, 8.0},
      {"a chain of three", {{0, 0, 2, 2}, {1, 0, 3, 2}, {2, 0, 4, 2}}, 1, 8.0},
      {"none overlap", {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}}, 3, 3.0},
      {"one inside another", {{0, 0, 4, 4}, {1, 1, 2, 2}}, 1, 16.0},
      {"a single region", {{0, 0, 1, 1}}, 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedRegions input;
    AddRectangles(input, c.boxes);
    OwnedRegions merged;
    RegionsMerge(input, merged);
    EXPECT_TRUE(input.empty());
    EXPECT_EQ(merged.count(), c.regions);
    EXPECT_NEAR(RegionsArea(merged), c.area, 1e-9);
  }
}

TEST_F(RegionListBooleans, EveryRegionOfAUnionIsKept) {
  // One region holding three separate squares (not a form the chaining makes, but one a caller
  // can build): its union with a square over the first gives three regions, and all must stay.
  List<Loop> loops;
  for (const double x : {0.0, 10.0, 20.0}) {
    RegionPtr square = Rectangle(x, 0.0, x + 2.0, 2.0);
    Loop* loop = ListFirstData(square->loops);
    // The loop is taken off its region's list before the region is destroyed at the end of the
    // pass, so that only the new list holds it.
    ListPopFront(square->loops);
    ListAppend(loops, loop);
  }
  OwnedRegions input;
  ListAppend(input, RegionNew(std::move(loops)));
  ListAppend(input, Rectangle(1.0, 1.0, 3.0, 3.0).release());
  OwnedRegions merged;
  RegionsMerge(input, merged);
  EXPECT_TRUE(input.empty());
  EXPECT_EQ(merged.count(), 3);
  // The squares at the origin and at (1, 1) overlap in a unit square: 4 + 4 - 1 = 7.
  EXPECT_NEAR(RegionsArea(merged), 7.0 + 4.0 + 4.0, 1e-9);
}

TEST_F(RegionListBooleans, SubtractingAListTakesEachRegionAwayInTurn) {
  RegionPtr plate = Rectangle(0.0, 0.0, 10.0, 4.0);
  OwnedRegions holes;
  AddRectangles(holes, {{1, 1, 3, 3}, {2, 1, 4, 3}, {8, -1, 11, 5}});
  OwnedRegions left;
  RegionSubtractList(plate.get(), holes, left);
  EXPECT_EQ(holes.count(), 3);
  ASSERT_EQ(left.count(), 1);
  // The first two holes together cover 3 by 2 = 6; the third sticks out of the plate and removes
  // only x from 8 to 10 over the full height, 8.
  EXPECT_NEAR(RegionsArea(left), 40.0 - 6.0 - 8.0, 1e-9);
  // This point lies in both overlapping holes, so the second subtraction must not bring back what
  // the first took away.
  EXPECT_EQ(RegionClassifyPoint(At(left, 0), {2.5, 2.0}), kPointOutside);
  EXPECT_EQ(RegionClassifyPoint(At(left, 0), {5.0, 2.0}), kPointInside);
  EXPECT_NEAR(RegionArea(plate.get()), 40.0, 1e-12);
}

TEST_F(RegionListBooleans, SubtractingAUnionConsumesTheList) {
  RegionPtr plate = Rectangle(0.0, 0.0, 10.0, 4.0);
  OwnedRegions holes;
  AddRectangles(holes, {{1, 1, 3, 3}, {2, 1, 4, 3}});
  OwnedRegions left;
  RegionSubtractUnion(plate.get(), holes, left);
  EXPECT_TRUE(holes.empty());
  ASSERT_EQ(left.count(), 1);
  // One loop is the plate's outline, the other the single hole left by the two joined rectangles.
  EXPECT_EQ(At(left, 0)->loops.count(), 2);
  EXPECT_NEAR(RegionsArea(left), 34.0, 1e-9);

  RegionPtr owner = Rectangle(0.0, 0.0, 10.0, 4.0);
  Loop* loop = ListFirstData(owner->loops);
  OwnedRegions more_holes;
  AddRectangles(more_holes, {{-1, -1, 5, 5}});
  OwnedRegions rest;
  LoopSubtractUnion(loop, more_holes, rest);
  // The loop is borrowed from its region, so after the call it must still name that region as
  // owner and be in its list.
  EXPECT_EQ(loop->owner.region(), owner.get());
  EXPECT_EQ(owner->loops.count(), 1);
  // The square covers the plate's left half, x from 0 to 5.
  EXPECT_NEAR(RegionsArea(rest), 20.0, 1e-9);
}

TEST_F(RegionListBooleans, ArcOutlinesMerge) {
  OwnedRegions input;
  ListAppend(input, CircleRegion({0.0, 0.0}, 1.0));
  ListAppend(input, CircleRegion({1.0, 0.0}, 1.0));
  OwnedRegions merged;
  RegionsMerge(input, merged);
  ASSERT_EQ(merged.count(), 1);
  // Two unit circles one radius apart overlap in a lens of 2 pi / 3 - sqrt(3) / 2.
  const double lens = 2.0 * std::numbers::pi / 3.0 - std::sqrt(3.0) / 2.0;
  EXPECT_NEAR(RegionsArea(merged), 2.0 * std::numbers::pi - lens, 1e-9);
  EXPECT_EQ(LoopOrientation(ListFirstData(At(merged, 0)->loops)), kLoopCounterClockwise);
}

}  // namespace
}  // namespace marvane::hollowmill::testing
