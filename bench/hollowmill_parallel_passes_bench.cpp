// The parallel strategies on a plate with a grid of islands, on the round-island pocket and on a
// plate whose holes lie a tolerance apart off level: the cell decomposition alone, and the zig-zag
// and one-way chains over it at the dialog's resolution. The counters give the cells and chains
// made so a faster build can be checked against the same result.

#include <benchmark/benchmark.h>

#include <numbers>
#include <vector>

#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/clearing/parallel_passes.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace {

using namespace marvane::hollowmill;
using testing::Circle;
using testing::Rectangle;
using testing::RegionOf;

// A 60 by 60 plate with islands / side by side rectangular islands, each turned clockwise.
Region* IslandPlate(int side) {
  std::vector<Loop*> loops{Rectangle(0, 0, 60, 60)};
  const double pitch = 56.0 / side;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      Loop* island = Rectangle(3 + pitch * i, 2 + pitch * j + 0.1 * i, 0.4 * pitch, 0.5 * pitch);
      LoopReverse(island);
      loops.push_back(island);
    }
  }
  return RegionOf(loops);
}

Region* RoundIslands() {
  return RegionOf({Rectangle(0, 0, 50, 30), Circle({12, 15}, 4, true), Circle({35, 12}, 3, true),
                   Circle({30, 23}, 2.5, true)});
}

void BM_MonotoneCells(benchmark::State& state) {
  SetResolution(1e-5);
  RegionPtr plate(IslandPlate(static_cast<int>(state.range(0))));
  int cells = 0;
  for (auto _ : state) {
    CellList list = RegionMonotoneCells(*plate);
    cells = list ? list->count() : -1;
  }
  state.counters["cells"] = cells;
}
BENCHMARK(BM_MonotoneCells)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

template <bool kZigZag>
void BM_ParallelPasses(benchmark::State& state) {
  SetResolution(1e-5);
  RegionPtr pocket(state.range(0) == 0 ? RoundIslands() : IslandPlate(6));
  const double step = 0.5;
  const double angle = 0.3;
  int chains = 0;
  for (auto _ : state) {
    PassChains list = kZigZag ? ZigZagPasses(*pocket, step, 1.0, angle, nullptr)
                              : OneWayPasses(*pocket, step, angle, nullptr);
    chains = list ? list->count() : -1;
  }
  state.counters["chains"] = chains;
}
BENCHMARK(BM_ParallelPasses<true>)
    ->Name("BM_ZigZag")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParallelPasses<false>)
    ->Name("BM_OneWay")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// A round hole between two square ones, its bottom a tolerance above the left square's and the
// right square's a tolerance below it, cleared at half a turn with a step of 2: the cell under the
// holes is bounded by cuts two tolerances apart and reaches up beside the round hole, and must be
// cut at the step, not at the gap between its cuts. Zig-zag (argument 1) or one way (0).
void BM_HolesATolerancePartOffLevel(benchmark::State& state) {
  SetResolution(1e-5);
  const double nudge = Tolerances().Coincidence();
  const auto square = [](double x, double y, double side) {
    Loop* island = Rectangle(x, y, side, side);
    LoopReverse(island);
    return island;
  };
  RegionPtr pocket(RegionOf({Rectangle(0, 0, 100, 60), square(20, 22, 16),
                             Circle({50, 30 - nudge}, 8, true), square(70, 22 + nudge, 16)}));
  int chains = 0;
  for (auto _ : state) {
    PassChains list = state.range(0) == 1
                          ? ZigZagPasses(*pocket, 2.0, 0.5, std::numbers::pi, nullptr)
                          : OneWayPasses(*pocket, 2.0, std::numbers::pi, nullptr);
    chains = list ? list->count() : -1;
  }
  state.counters["chains"] = chains;
}
BENCHMARK(BM_HolesATolerancePartOffLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Zig-zag over a 100 by 60 pocket (or the round-island one) at angle 0 with steps of ten
// thousandths: up to a hundred thousand passes, whose join into chains must not grow with the
// square of their number.
void BM_ZigZagFineStep(benchmark::State& state) {
  SetResolution(1e-5);
  RegionPtr pocket(state.range(1) == 0 ? RegionOf({Rectangle(0, 0, 100, 60)}) : RoundIslands());
  const double step = static_cast<double>(state.range(0)) * 1e-4;
  int chains = 0;
  for (auto _ : state) {
    PassChains list = ZigZagPasses(*pocket, step, 1.0, 0.0, nullptr);
    chains = list ? list->count() : -1;
  }
  state.counters["chains"] = chains;
}
// Second argument 1: the round-island pocket instead of the plain one.
BENCHMARK(BM_ZigZagFineStep)
    ->Args({7, 0})
    ->Args({6, 0})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
