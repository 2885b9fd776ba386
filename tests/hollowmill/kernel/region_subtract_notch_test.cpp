// Region difference where a long-sided wedge reaches just inside a long wall: the stretches of the
// wedge's sides inside are a tiny part of each side but far longer than the coincidence tolerance,
// so they must stay as the notch's sides, or the wall's two pieces end apart and do not chain.

#include <gtest/gtest.h>

#include <cmath>

#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"
#include "kernel_test_support.h"
#include "loop_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

// The wedge with its point at (50, depth) and its base 200 wide at y = -100; its sides are lines,
// or flat arcs when bulge is not 0.
RegionPtr Wedge(double depth, double bulge) {
  const Point2D tip{50, depth};
  const Point2D left{-50, -100};
  const Point2D right{150, -100};
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine(left, right), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcBulge(right, tip, bulge), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcBulge(tip, left, bulge), 1));
  return RegionOf(LoopPtr(LoopNew(nullptr, std::move(edges))));
}

TEST(RegionSubtractNotch, AWallLessAWedgeReachingJustInsideKeepsTheNotch) {
  struct Case {
    const char* name;
    double resolution;  // 0: the kernel's own tolerances
    double depth;
    double bulge;
  };
  // Each notch side is about a hundred-thousandth of its wedge side and ten times the
  // coincidence tolerance long.
  const Case cases[] = {
      {"lines at the window's tolerances", 1e-5, 1e-3, 0.0},
      {"flat arcs at the window's tolerances", 1e-5, 1e-3, 0.02},
      {"lines at the kernel's tolerances", 0.0, 1e-10, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TolerancesScope scope;
    Tolerances() = KernelTolerances{};
    if (c.resolution > 0.0) SetResolution(c.resolution);
    RegionPtr wall = Rectangle(0, 0, 100, 10);
    RegionPtr wedge = Wedge(c.depth, c.bulge);
    ASSERT_TRUE(wall && wedge);
    OwnedRegions notched;
    RegionSubtract(wall.get(), wedge.get(), notched);
    EXPECT_EQ(notched.count(), 1);
    if (notched.count() != 1) continue;
    const Region* region = At(notched, 0);
    // Four walls, the floor in two and the notch's two sides.
    EXPECT_EQ(EdgeCount(region), 7);
    // A notch as deep as it is half wide, near enough for sides this flat; far below the
    // rounding of the wall's area at the kernel's tolerances.
    const double notch = c.depth * c.depth;
    EXPECT_NEAR(RegionArea(region), 1000.0 - notch, 0.2 * notch + 1e-9);
    // The notch's sides meet at the wedge's point.
    int atTip = 0;
    for (const Loop* loop : region->loops) {
      for (const Edge* edge : loop->edges) {
        Point2D start;
        Point2D end;
        ASSERT_TRUE(EdgeStartPoint(edge, start) && EdgeEndPoint(edge, end));
        atTip += PointNear(start, {50, c.depth}, 1e-3 * c.depth) ? 1 : 0;
        atTip += PointNear(end, {50, c.depth}, 1e-3 * c.depth) ? 1 : 0;
      }
    }
    EXPECT_EQ(atTip, 2);
  }
}

// The notch's sides, and the sides and base of the wedge's tip cut off at the wall's floor, are
// short pieces of long lines, each within the parameter resolution of its ends over most or all of
// its length: a ray across one crosses it, as the piece's ends lie far by distance.
TEST(RegionSubtractNotch, PointsInAndBesideTheNotchAndTheTipAreOnTheirSides) {
  struct Case {
    const char* name;
    double resolution;  // 0: the kernel's own tolerances
    double depth;
    bool tip;  // the wedge less all below the floor, rather than the wall less the wedge
    Point2D point;
    int side;
  };
  // Each point lies over a third of the depth from the nearest side; beside the notch, over the
  // depth.
  const Case cases[] = {
      {"in the notch, window", 1e-5, 1e-3, false, {50, 5e-4}, kPointOutside},
      {"beside the notch, window", 1e-5, 1e-3, false, {50.002, 5e-4}, kPointInside},
      {"in the tip, window", 1e-5, 5e-4, true, {50, 2e-4}, kPointInside},
      {"beside the tip, window", 1e-5, 5e-4, true, {50.001, 2e-4}, kPointOutside},
      {"in the notch, kernel", 0.0, 1e-10, false, {50, 5e-11}, kPointOutside},
      {"beside the notch, kernel", 0.0, 1e-10, false, {50 + 2e-10, 5e-11}, kPointInside},
      {"in the tip, kernel", 0.0, 1e-10, true, {50, 4e-11}, kPointInside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TolerancesScope scope;
    Tolerances() = KernelTolerances{};
    if (c.resolution > 0.0) SetResolution(c.resolution);
    RegionPtr wall = Rectangle(0, 0, 100, 10);
    RegionPtr wedge = Wedge(c.depth, 0.0);
    RegionPtr below = Rectangle(-60, -110, 160, 0);
    ASSERT_TRUE(wall && wedge && below);
    OwnedRegions pieces;
    if (c.tip) {
      RegionSubtract(wedge.get(), below.get(), pieces);
    } else {
      RegionSubtract(wall.get(), wedge.get(), pieces);
    }
    ASSERT_EQ(pieces.count(), 1);
    EXPECT_EQ(RegionClassifyPoint(At(pieces, 0), c.point), c.side);
  }
}

}  // namespace
}  // namespace marvane::hollowmill::testing
