// The whole spiral job as the pocket dialog runs it on every change: the boundary offset to the
// tool-centre region, the offset tree grown, joined and emitted, and the profile pass. Shapes: the
// 100 x 60 rectangle with three islands, the star r = 50 + 10 sin 12 theta as 2,000 tangent arcs,
// and the same star as a 5,000-segment outline such as an imported drawing gives. The counters
// give the loops cut and the moves made, so a faster build can be checked to cut the same.

#include <benchmark/benchmark.h>

#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/clearing/profile_passes.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace {

using namespace marvane::hollowmill;

struct JobCounts {
  int contours = 0;
  int moves = 0;
};

JobCounts SpiralJob(const Region& boundary, double radius, double step) {
  JobCounts counts;
  OwnedRegions centres;
  RegionOffset(const_cast<Region&>(boundary), -radius, nullptr, centres);
  ToolPath path;
  for (const Region* region : centres) {
    OffsetTreePtr tree(OffsetTreeBuild(*region, step, radius, nullptr, true, 1));
    if (tree == nullptr) continue;
    tree->startLoop = ListLastData(OffsetTreeDeepestFirst(tree.get())->loops);
    OffsetTreeClearLoopFlags(tree.get(), 0);
    OffsetTreeEmit(*tree, step, radius, path);
  }
  ProfileJob job;
  job.offset = 0.0;
  job.leadLength = 0.2 * radius;
  job.direction = 0;
  ToolPath profile;
  ProfileChains(&centres, nullptr, job, profile);
  for (const PathMove* move : path.moves) counts.contours += move->kind == MoveKind::kContour;
  counts.moves = path.moves.count() + profile.moves.count();
  return counts;
}

void Run(benchmark::State& state, const Region& boundary, double radius, double step) {
  // The pocket dialog works at this resolution; the kernel's finer default is too tight for the
  // gaps the offsetting closes, and the spiral would stop after its first loop.
  TolerancesScope restore;
  SetResolution(1e-5);
  JobCounts counts;
  for (auto _ : state) {
    counts = SpiralJob(boundary, radius, step);
    benchmark::DoNotOptimize(counts);
  }
  state.counters["contours"] = counts.contours;
  state.counters["moves"] = counts.moves;
}

void BM_SpiralRectangleWithIslands(benchmark::State& state) {
  RegionPtr region(testing::RectangleWithIslands());
  Run(state, *region, 3.0, 3.0);
}
BENCHMARK(BM_SpiralRectangleWithIslands)->Unit(benchmark::kMillisecond);

void BM_SpiralArcStar2000(benchmark::State& state) {
  RegionPtr region(testing::RegionOf({testing::ArcStar(2000)}));
  Run(state, *region, 3.0, 3.0);
}
BENCHMARK(BM_SpiralArcStar2000)->Unit(benchmark::kMillisecond);

void BM_SpiralOutline5000(benchmark::State& state) {
  RegionPtr region(testing::RegionOf({testing::LineStar(5000)}));
  Run(state, *region, 3.0, 3.0);
}
BENCHMARK(BM_SpiralOutline5000)->Unit(benchmark::kMillisecond);

}  // namespace
