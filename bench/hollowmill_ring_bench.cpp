// A ring pocket as another drawing program exports it: the outer wall a circle of radius 50 made
// of many short lines, the island a circle of radius 20 at the same centre made of seven arcs, cut
// with a 6 mm tool at a step of 3 mm. The argument gives the wall's lines. Inward offsets of the
// wall and outward offsets of the island close the ring at the middle, where every one of the
// lines lies near the island's grown circle: with 3,600 lines each lies within the coincidence
// tolerance of it over its whole length. The counters give the records' lengths and a digest of
// them, so a faster build can be checked to make the same job to the last digit.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/pocket_job_runner.h"
#include "hollowmill/app/job_view.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/process_memory.h"

namespace {

using namespace marvane::hollowmill;

// As Hollowmill does from its start.
[[maybe_unused]] const bool kKeepsFreedMemory = (marvane::platform::KeepFreedMemory(), true);

constexpr double kToolRadius = 3.0;
constexpr double kStep = 3.0;

// The boundary's curves as the reader hands them over: the wall's lines, then the island's arcs.
std::vector<CurvePtr> RingOfLines(int lines) {
  std::vector<CurvePtr> curves;
  const auto at = [](double radius, int i, int n) {
    const double angle = 2.0 * std::numbers::pi * i / n;
    return Point2D{radius * std::cos(angle), radius * std::sin(angle)};
  };
  for (int i = 0; i < lines; ++i) {
    curves.push_back(CurveNewLine(at(50.0, i, lines), at(50.0, i + 1, lines)));
  }
  constexpr int kArcs = 7;
  const double bulge = std::tan(std::numbers::pi / (2.0 * kArcs));
  for (int i = 0; i < kArcs; ++i) {
    curves.push_back(CurveNewArcBulge(at(20.0, i, kArcs), at(20.0, i + 1, kArcs), bulge));
  }
  return curves;
}

// The calls the pocket window makes for one strategy. Kept out of line, so callgrind can count
// one job alone (--toggle-collect='*RunRingJob*').
[[gnu::noinline]] marvane::bench::PocketJobResult RunRingJob(const std::vector<CurvePtr>& boundary,
                                                             PocketStrategy strategy) {
  return marvane::bench::RunPocketJob(boundary, strategy, kToolRadius, kStep);
}

void Run(benchmark::State& state, PocketStrategy strategy) {
  TolerancesScope restore;
  SetResolution(1e-5);
  const std::vector<CurvePtr> boundary = RingOfLines(static_cast<int>(state.range(0)));
  marvane::bench::PocketJobResult result;
  for (auto _ : state) {
    result = RunRingJob(boundary, strategy);
    benchmark::DoNotOptimize(result);
  }
  marvane::bench::ReportPocketJob(state, result);
}

void BM_RingOfLinesSpiral(benchmark::State& state) {
  Run(state, PocketStrategy::kSpiral);
}
void BM_RingOfLinesOneWay(benchmark::State& state) {
  Run(state, PocketStrategy::kUnidirectional);
}
void BM_RingOfLinesZigZag(benchmark::State& state) {
  Run(state, PocketStrategy::kZigZag);
}

BENCHMARK(BM_RingOfLinesSpiral)->Arg(360)->Arg(1440)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingOfLinesOneWay)->Arg(360)->Arg(1440)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingOfLinesZigZag)->Arg(360)->Arg(1440)->Arg(3600)->Unit(benchmark::kMillisecond);

}  // namespace
