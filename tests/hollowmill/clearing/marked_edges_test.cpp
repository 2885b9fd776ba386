/*
 * Checks that moving part of a region's boundary, told apart by per-edge side flags, gives the
 * expected area, and that loose curves are closed into such flagged regions. The tests build up
 * from moving a flagged side, through closing a loop from two tagged curve lists, to doing both
 * from plain boundary and island curves. Each uses a square of side 10, so the expected areas can
 * be worked out by hand.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "hollowmill/clearing/marked_edge_offset.h"
#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/clearing/tagged_regions.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::Rectangle;
using testing::RegionOf;

class MarkedEdgesTest : public testing::RunTimeTolerances {
 protected:
  // GoogleTest builds a new fixture for each test, so results never carry over between tests, but
  // cases looped inside one test share this list.
  OwnedRegions out;
};

TEST_F(MarkedEdgesTest, AMarkedSideMovesAndIsJoinedBackByCapsOrLines) {
  struct Case {
    bool capMode;
    double area;
  };
  // The top side of a 10 x 10 square moves 2 inwards; each connector is a half circle of radius 1
  // turning outwards from the moved side in cap mode.
  for (const Case c : {Case{false, 80.0}, Case{true, 80.0 + std::numbers::pi}}) {
    RegionPtr square(RegionOf({Rectangle(0, 0, 10, 10)}));
    int index = 0;
    // The sides come in the order bottom, right, top, left, so index 2 is the top.
    for (Edge* edge : ListFirstData(square->loops)->edges) {
      edge->flags = index++ == 2 ? kEdgeSide2 : kEdgeSide1;
    }
    ASSERT_TRUE(RegionOffsetMarkedEdges(*square, -2.0, c.capMode, out));
    ASSERT_EQ(out.count(), 1) << c.capMode;
    EXPECT_NEAR(RegionArea(ListFirstData(out)), c.area, 1e-6) << c.capMode;
    EXPECT_NEAR(ListFirstData(ListFirstData(out)->loops)->box.ymax, 10.0, 1e-9)
        << "the connectors reach back to the unmoved sides";
    EXPECT_NEAR(RegionArea(square.get()), 100.0, 1e-9) << "the source region is left alone";
    // The next case expects exactly one region, so this one's result has to go first.
    out.FreeAll();
  }
}

TEST_F(MarkedEdgesTest, TaggedCurvesCloseLoopsAcrossBothListsAndStraysGoHome) {
  OwnedCurves a;
  OwnedCurves b;
  ListAppend(a, CurveNewLine({0, 0}, {10, 0}).release());
  ListAppend(a, CurveNewLine({10, 0}, {10, 10}).release());
  ListAppend(a, CurveNewLine({10, 10}, {0, 10}).release());
  // The closing side runs the other way round; a stray line closes nothing.
  ListAppend(b, CurveNewLine({0, 0}, {0, 10}).release());
  ListAppend(b, CurveNewLine({20, 0}, {30, 0}).release());
  ListAppend(a, CurveNewLine({40, 0}, {50, 5}).release());
  ASSERT_TRUE(RegionsFromTaggedCurves(a, kEdgeSide1, b, kEdgeSide2, 0.01, out));
  ASSERT_EQ(out.count(), 1);
  const Loop* loop = ListFirstData(ListFirstData(out)->loops);
  EXPECT_EQ(LoopOrientation(loop), kLoopCounterClockwise);
  int side2 = 0;
  // Only the closing side came from b, so exactly one edge may carry its tag.
  for (const Edge* edge : loop->edges) side2 += (edge->flags & kEdgeSide2) != 0 ? 1 : 0;
  EXPECT_EQ(side2, 1);
  EXPECT_NEAR(RegionArea(ListFirstData(out)), 100.0, 1e-9);
  // The loop takes three of a's four curves and one of b's two, leaving one stray in each.
  EXPECT_EQ(a.count(), 1);
  EXPECT_EQ(b.count(), 1);
}

TEST_F(MarkedEdgesTest, IslandCurvesMoveTheirStretchOfTheBoundary) {
  OwnedCurves boundary;
  OwnedCurves islands;
  List<Curve> clamps;
  ListAppend(boundary, CurveNewLine({0, 0}, {10, 0}).release());
  ListAppend(boundary, CurveNewLine({10, 0}, {10, 10}).release());
  ListAppend(boundary, CurveNewLine({0, 10}, {0, 0}).release());
  // This is the top side missing from the boundary; moved 2 inwards it leaves 10 x 8 = 80.
  ListAppend(islands, CurveNewLine({10, 10}, {0, 10}).release());
  EXPECT_EQ(RegionsFromCurvesIslands(boundary, islands, -2.0, false, clamps, 1.0, 0.01, out),
            kCurvesAllUsed);
  ASSERT_EQ(out.count(), 1);
  EXPECT_NEAR(RegionArea(ListFirstData(out)), 80.0, 1e-6);
  EXPECT_EQ(boundary.count(), 3) << "the caller's curves are left alone";
}

}  // namespace
}  // namespace marvane::hollowmill
