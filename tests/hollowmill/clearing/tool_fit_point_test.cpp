// Where a tool goes down in a pocket whose tool-centre region is too small to keep.

#include "hollowmill/clearing/tool_fit_point.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/figure_regions.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

struct FitCase {
  std::string name;
  std::vector<Point2D> wall;
  double radius;
  bool fits;
  Point2D point;
  double spare;
};

// At the pocket window's tolerances, where a centre square of 0.002 is below the area tolerance.
TEST(RegionToolFitPoint, FindsThePointTheToolFitsAtOrSaysThereIsNone) {
  const TolerancesScope scope(1e-5);
  const std::vector<FitCase> cases = {
      {"square a hair wider than the tool",
       {{0, 0}, {6.002, 0}, {6.002, 6.002}, {0, 6.002}},
       3.0,
       true,
       {3.001, 3.001},
       0.001},
      {"square as wide as the tool", {{0, 0}, {6, 0}, {6, 6}, {0, 6}}, 3.0, false, {}, 0.0},
      {"square a hair narrower",
       {{0, 0}, {5.998, 0}, {5.998, 5.998}, {0, 5.998}},
       3.0,
       false,
       {},
       0.0},
      // The middle of its box lies outside it, beside a slot too narrow for the tool.
      {"square with a long narrow slot",
       {{-30, -3.001}, {6.002, -3.001}, {6.002, 3.001}, {0, 3.001}, {0, -1.001}, {-30, -1.001}},
       3.0,
       true,
       {3.001, 0},
       0.001},
  };
  for (const FitCase& c : cases) {
    RegionPtr region(PolygonRegion(c.wall));
    ASSERT_NE(region, nullptr) << c.name;
    OwnedRegions shrunk;
    ASSERT_TRUE(RegionOffset(*region, -c.radius, nullptr, shrunk)) << c.name;
    EXPECT_TRUE(shrunk.empty()) << c.name << ": the offset keeps its region";
    ToolFit fit;
    ASSERT_EQ(RegionToolFitPoint(*region, c.radius, fit), c.fits) << c.name;
    if (!c.fits) continue;
    EXPECT_NEAR(fit.point.x, c.point.x, 1e-4) << c.name;
    EXPECT_NEAR(fit.point.y, c.point.y, 1e-4) << c.name;
    EXPECT_NEAR(fit.spare, c.spare, 1e-4) << c.name;
    const double clearance = LoopDistanceToPoint(ListFirstData(region->loops), fit.point);
    EXPECT_GT(clearance, c.radius + Tolerances().Coincidence()) << c.name;
    // The disc the tool clears there is the fit's region grown by the radius.
    RegionPtr centre(ToolFitRegion(fit));
    ASSERT_NE(centre, nullptr) << c.name;
    EXPECT_NEAR(LoopDistanceToPoint(ListFirstData(centre->loops), fit.point), ToolFitRadius(fit),
                1e-9)
        << c.name;
  }
}

}  // namespace
}  // namespace marvane::hollowmill
