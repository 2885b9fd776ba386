// Ladders of chained inward region offsets, as the spiral clearing makes them: the star
// r = 50 + 10 sin 12 theta as tangent arcs and as lines, and a rectangle with three islands offset
// until nothing is left. The counters give the loops made and the area of the last level so a
// faster build can be checked to make the same geometry.

#include <benchmark/benchmark.h>

#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace {

using namespace marvane::hollowmill;

struct LadderResult {
  int steps = 0;
  int loops = 0;
  double lastArea = 0.0;
};

// Offsets the region step after step, each level from the one before, until `steps` levels are
// made or nothing is left.
LadderResult Ladder(const Region& start, double step, int steps) {
  LadderResult result;
  OwnedRegions level;
  ListAppend(level, RegionCopy(&start));
  for (int i = 0; i < steps && !level.empty(); ++i) {
    OwnedRegions next;
    for (Region* region : level) RegionOffset(*region, -step, nullptr, next);
    level = std::move(next);
    ++result.steps;
    for (const Region* region : level) result.loops += region->loops.count();
  }
  // Only the last level's area is reported, so only it is worked out.
  result.lastArea = RegionsArea(level);
  return result;
}

void RunLadder(benchmark::State& state, Region* start, double step, int steps) {
  TolerancesScope restore;
  SetResolution(1e-5);
  LadderResult result;
  for (auto _ : state) {
    result = Ladder(*start, step, steps);
    benchmark::DoNotOptimize(result);
  }
  state.counters["steps"] = result.steps;
  state.counters["loops"] = result.loops;
  state.counters["last_area"] = result.lastArea;
  RegionFree(start);
}

void BM_ArcStarForty(benchmark::State& state) {
  RunLadder(state, testing::RegionOf({testing::ArcStar(2000)}), 0.5, 40);
}

void BM_LineStarForty(benchmark::State& state) {
  RunLadder(state, testing::RegionOf({testing::LineStar(20000)}), 0.5, 40);
}

// The islands of the reference pocketing job, so the figure compares like for like with it.
void BM_RectangleIslandsUntilEmpty(benchmark::State& state) {
  using testing::Circle;
  RunLadder(state,
            testing::RegionOf({testing::Rectangle(0, 0, 100, 60), Circle({25, 28}, 8, true),
                               Circle({52, 33}, 8, true), Circle({77, 26.5}, 8, true)}),
            1.0, 1000);
}

BENCHMARK(BM_ArcStarForty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineStarForty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleIslandsUntilEmpty)->Unit(benchmark::kMillisecond);

}  // namespace
