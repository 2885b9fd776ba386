// Ladders of chained inward region offsets, as the spiral clearing makes them: the star
// r = 50 + 10 sin 12 theta as tangent arcs and as lines, and a rectangle with three islands offset
// until nothing is left; and one deep inward offset of the star as 20,000 and 40,000 lines, where
// the offset's pieces cross one another at every valley. The counters give the loops made, the
// area of the last level and a digest of every level's points, so a faster build can be checked to
// make the same geometry to the last bit.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/process_memory.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace {

using namespace marvane::hollowmill;
namespace platform = marvane::platform;

// Hollowmill keeps its freed memory from its start, and so does this process, so that a ladder run
// as a whole process (strace -c -f ... --benchmark_filter=ArcStarForty --benchmark_min_time=0)
// makes the system calls the program makes.
[[maybe_unused]] const bool kKeepsFreedMemory = (platform::KeepFreedMemory(), true);

struct LadderResult {
  int steps = 0;
  int loops = 0;
  double lastArea = 0.0;
  std::uint32_t digest = 2166136261u;
};

// FNV-1a, carried on from `digest`, over the bits of every edge's start, middle and end point of
// the regions in order: any change of the geometry to the last bit changes it.
std::uint32_t GeometryDigest(std::uint32_t digest, const List<Region>& regions) {
  const auto take = [&](Point2D p) {
    for (const double v : {p.x, p.y}) {
      const auto bits = std::bit_cast<std::uint64_t>(v);
      for (int i = 0; i < 64; i += 8) digest = (digest ^ ((bits >> i) & 0xff)) * 16777619u;
    }
  };
  for (const Region* region : regions) {
    for (const Loop* loop : region->loops) {
      for (Edge* edge : loop->edges) {
        Point2D p;
        if (EdgeStartPoint(edge, p)) take(p);
        if (EdgeMidPoint(edge, p)) take(p);
        if (EdgeEndPoint(edge, p)) take(p);
      }
    }
  }
  return digest;
}

// Offsets the region step after step, each level from the one before, until `steps` levels are
// made or nothing is left. Kept out of line, so callgrind can count one ladder alone
// (--toggle-collect='(anonymous namespace)::Ladder(*'), or its offsets alone
// (--toggle-collect='marvane::hollowmill::RegionOffset(*').
[[gnu::noinline]] LadderResult Ladder(const Region& start, double step, int steps) {
  LadderResult result;
  OwnedRegions level;
  ListAppend(level, RegionCopy(&start));
  for (int i = 0; i < steps && !level.empty(); ++i) {
    OwnedRegions next;
    for (Region* region : level) RegionOffset(*region, -step, nullptr, next);
    level = std::move(next);
    ++result.steps;
    for (const Region* region : level) result.loops += region->loops.count();
    result.digest = GeometryDigest(result.digest, level);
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
  state.counters["digest"] = static_cast<double>(result.digest);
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

// One offset of 5 of the line star, the argument giving its lines.
void BM_LineStarOneDeep(benchmark::State& state) {
  RunLadder(state, testing::RegionOf({testing::LineStar(static_cast<int>(state.range(0)))}), 5.0,
            1);
}

BENCHMARK(BM_ArcStarForty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineStarForty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleIslandsUntilEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineStarOneDeep)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
