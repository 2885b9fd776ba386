// Intersection of two dense closed polycurves with many arcs: every segment pair solved, against
// only the pairs whose boxes meet (found through a grid). Both give the same records in the same
// order; the argument is the number of segments of each curve.

#include <benchmark/benchmark.h>

#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/curve_intersection_support.h"

namespace {

using marvane::hollowmill::CurvesIntersect;
using marvane::hollowmill::OwnedCurveIntersections;
using marvane::hollowmill::SegmentPairSearch;
using marvane::hollowmill::SetResolution;
using marvane::hollowmill::testing::DenseClosedPolyCurve;

void Intersect(benchmark::State& state, SegmentPairSearch search) {
  SetResolution(1e-5);
  const int n = static_cast<int>(state.range(0));
  auto a = DenseClosedPolyCurve(n, {0, 0}, 100, 0.0, 1);
  auto b = DenseClosedPolyCurve(n, {3, -2}, 95, 1.1, 2);
  std::int64_t records = 0;
  for (auto _ : state) {
    OwnedCurveIntersections list;
    records = CurvesIntersect(*a, *b, list, search);
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = static_cast<double>(records);
  state.SetComplexityN(n);
}

void BM_PolyCurvesAllPairs(benchmark::State& state) {
  Intersect(state, SegmentPairSearch::kAllPairs);
}
void BM_PolyCurvesBoxIndex(benchmark::State& state) {
  Intersect(state, SegmentPairSearch::kBoxIndex);
}

BENCHMARK(BM_PolyCurvesAllPairs)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolyCurvesBoxIndex)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
