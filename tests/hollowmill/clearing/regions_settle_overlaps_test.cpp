// Boundaries whose loops cross or repeat one another, chained into regions as the pocket window
// chains them, measured by the regions' count, loops and area, then machined whole.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "tests/hollowmill/clearing/pocket_job_check.h"

namespace marvane::hollowmill {
namespace {

using testing::Curves;

struct Frame {
  double x0, y0, x1, y1;
};

Curves Lines(const std::vector<Frame>& rectangles) {
  Curves curves;
  for (const Frame& r : rectangles) {
    const Point2D c[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    for (int i = 0; i < 4; ++i) curves.push_back(CurveNewLine(c[i], c[(i + 1) % 4]));
  }
  return curves;
}

struct Case {
  const char* name;
  std::vector<Frame> loops;  // after the 100 x 100 wall
  int regions;
  int loops_kept;
  double area;
};

// The wall is 0..100 both ways; islands crossing it or one another are taken away whole, loops
// drawn twice count once, and loops that only touch stay as nested.
const Case kCases[] = {
    {"island touching the wall at a corner", {{0, 40, 20, 60}}, 1, 2, 9600},
    {"island crossing the wall", {{-10, 40, 20, 60}}, 1, 1, 9600},
    {"island crossing the wall, mostly inside", {{-10, 40, 60, 60}}, 1, 1, 8800},
    {"islands overlapping", {{20, 20, 55, 50}, {45, 30, 80, 60}}, 1, 2, 8100},
    {"islands overlapping, a side of one ending on the other",
     {{30, 15, 55, 35}, {45, 25, 70, 45}},
     1,
     2,
     9100},
    {"two bars crossing", {{20, 45, 80, 55}, {45, 20, 55, 80}}, 1, 2, 8900},
    {"three islands overlapping in a row",
     {{10, 40, 40, 60}, {30, 45, 60, 55}, {50, 40, 80, 60}},
     1,
     2,
     8700},
    {"islands touching along a side", {{20, 20, 50, 50}, {50, 20, 80, 50}}, 1, 3, 8200},
    {"island drawn twice", {{40, 40, 60, 60}, {40, 40, 60, 60}}, 1, 2, 9600},
    {"wall drawn twice", {{0, 0, 100, 100}}, 1, 1, 10000},
    {"boss inside a hole", {{20, 20, 80, 80}, {35, 35, 65, 65}}, 2, 3, 7300},
};

TEST(RegionsSettleOverlaps, RegionsFromCrossingAndRepeatedLoops) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Frame> all = {{0, 0, 100, 100}};
    all.insert(all.end(), c.loops.begin(), c.loops.end());
    const Curves curves = Lines(all);
    List<Curve> list;
    for (const CurvePtr& curve : curves) ListAppend(list, curve.get());
    const List<Curve> clamps;
    OwnedRegions regions;
    EXPECT_EQ(RegionsFromCurves(list, clamps, 1.5, 1e-4, regions), kCurvesAllUsed);
    double area = 0.0;
    int loops = 0;
    for (const Region* region : regions) {
      area += RegionArea(region);
      loops += region->loops.count();
    }
    EXPECT_EQ(regions.count(), c.regions);
    EXPECT_EQ(loops, c.loops_kept);
    EXPECT_NEAR(area, c.area, 1e-6);
  }
}

// Machined with a tool of radius 6, by the spiral and zig-zag in turn: no centre comes nearer an
// island than the radius, and the floor is cut or reported uncut.
TEST(RegionsSettleOverlaps, CrossingAndRepeatedLoopsMachineSoundly) {
  const testing::Tool tool{6.0, 4.8};
  const testing::Settings settings[] = {{testing::Strategy::kSpiral, 0.0},
                                        {testing::Strategy::kZigZag, 0.3}};
  int row = 0;
  for (const Case& c : kCases) {
    // On the shared side of two touching islands a grid point of the measure lies on the rim of
    // both, which counts as floor there; the islands themselves are kept as drawn.
    if (std::string(c.name) == "islands touching along a side") continue;
    std::vector<Frame> all = {{0, 0, 100, 100}};
    all.insert(all.end(), c.loops.begin(), c.loops.end());
    testing::ExpectSoundJob(c.name, Lines(all), tool, true, true, settings[row++ % 2]);
  }
}

}  // namespace
}  // namespace marvane::hollowmill
