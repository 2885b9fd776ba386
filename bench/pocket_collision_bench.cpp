// The link collision test walks the whole boundary for every rapid link of a clearing path: its
// cost per link grows with the boundary. Measured over a polygon boundary of n lines and arcs,
// for links that are clear (the whole list is walked three times) and for links blocked at once.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tessmark/machining/pocket_collision.h"

namespace {

using marvane::tessmark::PocketBoundaryEntry;

// A circle of radius 1000 as n alternating chords and short arcs.
std::vector<PocketBoundaryEntry> Boundary(int n) {
  std::vector<PocketBoundaryEntry> list;
  const double step = 2 * M_PI / n;
  for (int i = 0; i < n; ++i) {
    const double a = i * step, b = (i + 1) * step;
    if (i % 2 == 0) {
      list.push_back(
          {1,
           {1000 * std::cos(a), 1000 * std::sin(a), 0, 1000 * std::cos(b), 1000 * std::sin(b), 0}});
    } else {
      list.push_back({2, {0, 0, 0, 1000, a * 180 / M_PI, b * 180 / M_PI}});
    }
  }
  return list;
}

void BM_ClearLink(benchmark::State& state) {
  const std::vector<PocketBoundaryEntry> list = Boundary(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        marvane::tessmark::TestLinkCollision(-100, -50, 120, 80, 5, list).Blocked);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClearLink)->RangeMultiplier(4)->Range(64, 16384)->Complexity(benchmark::oN);

void BM_BlockedLink(benchmark::State& state) {
  const std::vector<PocketBoundaryEntry> list = Boundary(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(marvane::tessmark::TestLinkCollision(0, 0, 1000, 0, 5, list).Blocked);
  }
}
BENCHMARK(BM_BlockedLink)->RangeMultiplier(4)->Range(64, 16384);

}  // namespace
