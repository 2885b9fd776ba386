// A whole pocket job as Hollowmill runs it on every change, without the preview and without
// writing files: the boundary chained into regions, the tool-centre regions, the profile pass, the
// clearing path, the uncut regions and the path and region records made from them. The boundary is
// the star r = 50 + 10 sin 12 theta as 2,000 tangent arcs with five round islands (radius 8 at the
// centre, radius 6 at distance 25 on the diagonals), cut with a 6 mm tool at a step of 2.4 mm;
// beside it a circle drawn as thousands of tiny arcs. The counters give the records' lengths, a
// digest of them and the uncut regions, so a faster build can be checked to make the same job to
// the last digit.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/pocket_job_runner.h"
#include "hollowmill/app/job_view.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/process_memory.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace {

using namespace marvane::hollowmill;

// As Hollowmill does from its start.
[[maybe_unused]] const bool kKeepsFreedMemory = (marvane::platform::KeepFreedMemory(), true);

constexpr double kToolRadius = 3.0;
constexpr double kStep = 2.4;
constexpr double kScallopedStep = 3.0;

// The boundary's curves as the reader hands them over: the star's arcs and five circles.
std::vector<CurvePtr> StarWithIslands() {
  std::vector<CurvePtr> curves;
  Loop* star = testing::ArcStar(2000);
  for (const Edge* edge : star->edges) curves.push_back(CurveCopy(*edge->curve));
  LoopFree(star);
  curves.push_back(CurveNewCircle({0.0, 0.0}, 8.0));
  const double d = 25.0 / std::numbers::sqrt2;
  for (const Point2D centre : {Point2D{d, d}, Point2D{-d, d}, Point2D{-d, -d}, Point2D{d, -d}}) {
    curves.push_back(CurveNewCircle(centre, 6.0));
  }
  return curves;
}

// The calls ComputeOffset and ComputePocket make, in their order. Kept out of line, so callgrind
// can count one job alone (--toggle-collect='*RunJob*').
[[gnu::noinline]] marvane::bench::PocketJobResult RunJob(const std::vector<CurvePtr>& boundary,
                                                         PocketStrategy strategy,
                                                         double tool_radius, double step) {
  return marvane::bench::RunPocketJob(boundary, strategy, tool_radius, step);
}

// The job over and over on the boundary `make` gives at the pocket window's resolution.
template <typename Make>
void Run(benchmark::State& state, const Make& make, PocketStrategy strategy, double step) {
  TolerancesScope restore;
  SetResolution(1e-5);
  const std::vector<CurvePtr> boundary = make();
  marvane::bench::PocketJobResult result;
  for (auto _ : state) {
    result = RunJob(boundary, strategy, kToolRadius, step);
    benchmark::DoNotOptimize(result);
  }
  marvane::bench::ReportPocketJob(state, result);
}

void BM_JobArcStarIslandsSpiral(benchmark::State& state) {
  Run(state, StarWithIslands, PocketStrategy::kSpiral, kStep);
}
void BM_JobArcStarIslandsZigZag(benchmark::State& state) {
  Run(state, StarWithIslands, PocketStrategy::kZigZag, kStep);
}

// A circle of radius 100 scalloped by n outward half circles on its chords, as a drawing of many
// tiny arcs hands it over; cut with the same tool at a step of 3 mm.
std::vector<CurvePtr> ScallopedCircle(int n) {
  std::vector<CurvePtr> curves;
  auto at = [n](int i) {
    const double angle = 2.0 * std::numbers::pi * i / n;
    return Point2D{100.0 * std::cos(angle), 100.0 * std::sin(angle)};
  };
  for (int i = 0; i < n; ++i) curves.push_back(CurveNewArcBulge(at(i), at(i + 1), 1.0));
  return curves;
}

void BM_JobScallopedCircleSpiral(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(
      state, [n] { return ScallopedCircle(n); }, PocketStrategy::kSpiral, kScallopedStep);
}
void BM_JobScallopedCircleZigZag(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(
      state, [n] { return ScallopedCircle(n); }, PocketStrategy::kZigZag, kScallopedStep);
}

BENCHMARK(BM_JobArcStarIslandsSpiral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobArcStarIslandsZigZag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobScallopedCircleSpiral)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobScallopedCircleZigZag)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
