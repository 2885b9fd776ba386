// Region difference of pointed figures whose arcs are far larger than the arcs that cut them: a
// lens of two arcs less a shorter lens grown round it keeps its two points, at the kernel's own
// tolerances as at the window's.

#include <gtest/gtest.h>

#include <cmath>

#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"
#include "loop_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

// The lens between the circles of radius r about (100, -d) and (100, d), its points on y = 0.
RegionPtr Lens(double r, double d) {
  const double a = std::sqrt(r * r - d * d);
  List<Edge> edges;
  ListAppend(edges,
             EdgeNew(nullptr, CurveNewArcCentreEnds({100, d}, {100 - a, 0}, {100 + a, 0}, 1), 1));
  ListAppend(edges,
             EdgeNew(nullptr, CurveNewArcCentreEnds({100, -d}, {100 + a, 0}, {100 - a, 0}, 1), 1));
  return RegionOf(LoopPtr(LoopNew(nullptr, std::move(edges))));
}

// That lens grown by g, as an offset grows it: arcs of radius r + g about the same centres and
// half circles of radius g round the points.
RegionPtr GrownLens(double r, double d, double g) {
  const double a = std::sqrt(r * r - d * d);
  const Point2D below{100, -d};
  const Point2D above{100, d};
  const Point2D right{100 + a, 0};
  const Point2D left{100 - a, 0};
  const auto out = [&](Point2D centre, Point2D tip) {
    return centre + ((r + g) / r) * (tip - centre);
  };
  List<Edge> edges;
  const auto add = [&](CurvePtr curve) {
    ListAppend(edges, EdgeNew(nullptr, std::move(curve), 1));
  };
  add(CurveNewArcCentreEnds(above, out(above, left), out(above, right), 1));
  add(CurveNewArcCentreEnds(right, out(above, right), out(below, right), 1));
  add(CurveNewArcCentreEnds(below, out(below, right), out(below, left), 1));
  add(CurveNewArcCentreEnds(left, out(below, left), out(above, left), 1));
  return RegionOf(LoopPtr(LoopNew(nullptr, std::move(edges))));
}

// A lens 126 long and 8 high on circles of radius 499, less the lens of radius 496.3 on the same
// centres grown by 3, which reaches to 4.3 off the axis but stops 24 short of each point: the
// spiral's ring in a two-arc pocket with a step over the tool radius, and what the next ring
// reaches. Where the half circles cross the long arcs the two operands must cut at one point, or
// the points' pieces do not chain. Both points' area was integrated over the circles to twelve
// digits.
TEST(RegionSubtractLens, ALensLessAShorterGrownLensKeepsItsTwoPoints) {
  const double points = 133.645674582144;
  for (const double resolution : {0.0, 1e-5}) {
    SCOPED_TRACE(resolution);
    TolerancesScope scope;
    Tolerances() = KernelTolerances{};
    if (resolution > 0.0) SetResolution(resolution);
    RegionPtr lens = Lens(499, 495);
    RegionPtr grown = GrownLens(496.3, 495, 3);
    ASSERT_TRUE(lens && grown);
    OwnedRegions left;
    RegionSubtract(lens.get(), grown.get(), left);
    ASSERT_EQ(left.count(), 2);
    EXPECT_NEAR(RegionsArea(left), points, 1e-9);
    for (const Region* part : left) EXPECT_NEAR(RegionArea(part), 0.5 * points, 1e-9);
  }
}

}  // namespace
}  // namespace marvane::hollowmill::testing
