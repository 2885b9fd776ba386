// Union and difference of two dense outlines of lines and arcs with round islands, through the
// edge indexes and through a walk over every edge (both give the same regions in the same order);
// and chaining of shuffled, half-reversed curves into regions, through the end-point grid and by
// the plain nearest-end scan. The argument is the number of edges of each operand (or curves).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"

namespace {

using namespace marvane::hollowmill;

// A wavy ring of n edges (alternately bulging arcs and lines) about the centre, with islands
// holding about a tenth of the edges.
Region* DenseRegion(int n, Point2D centre, double radius, double phase) {
  OwnedCurves curves;
  const int islands = std::max(1, n / 40);
  const int outline = n - 2 * islands;
  std::vector<Point2D> points;
  for (int i = 0; i < outline; ++i) {
    const double a = 2.0 * std::numbers::pi * i / outline + phase;
    const double r = radius * (1.0 + 0.03 * std::sin(7.0 * a + phase));
    points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  for (int i = 0; i < outline; ++i) {
    const Point2D p = points[static_cast<std::size_t>(i)];
    const Point2D q = points[static_cast<std::size_t>((i + 1) % outline)];
    ListAppend(curves, (i % 2 == 0 ? CurveNewArcBulge(p, q, 0.15) : CurveNewLine(p, q)).release());
  }
  for (int k = 0; k < islands; ++k) {
    const double a = 2.0 * std::numbers::pi * k / islands + phase;
    const double r = 0.55 * radius;
    const double size = std::min(0.08 * radius, 1.5 * r * std::numbers::pi / islands);
    ListAppend(
        curves,
        CurveNewCircle({centre.x + r * std::cos(a), centre.y + r * std::sin(a)}, size).release());
  }
  OwnedRegions regions;
  CurvesToRegions(curves, nullptr, 1e-4, regions);
  Region* region = ListFirstData(regions);
  ListPopFront(regions);
  return region;
}

template <bool kUnion>
void Boolean(benchmark::State& state, EdgeSearch search) {
  SetResolution(1e-5);
  const int n = static_cast<int>(state.range(0));
  RegionPtr a(DenseRegion(n, {0.0, 0.0}, 100.0, 0.0));
  RegionPtr b(DenseRegion(n, {23.0, -11.0}, 97.0, 0.37));
  std::int64_t made = 0;
  for (auto _ : state) {
    OwnedRegions out;
    if constexpr (kUnion) {
      RegionUnion(a.get(), b.get(), out, search);
    } else {
      RegionSubtract(a.get(), b.get(), out, search);
    }
    made = out.count();
  }
  state.counters["regions"] = static_cast<double>(made);
  state.SetComplexityN(n);
}

void BM_UnionIndexed(benchmark::State& state) {
  Boolean<true>(state, EdgeSearch::kIndexed);
}
void BM_UnionAllEdges(benchmark::State& state) {
  Boolean<true>(state, EdgeSearch::kAllEdges);
}
void BM_DifferenceIndexed(benchmark::State& state) {
  Boolean<false>(state, EdgeSearch::kIndexed);
}
void BM_DifferenceAllEdges(benchmark::State& state) {
  Boolean<false>(state, EdgeSearch::kAllEdges);
}

// The end points of a closed polygon of n sides, shuffled, every second segment reversed.
std::vector<std::pair<Point2D, Point2D>> ShuffledSegments(int n) {
  std::vector<std::pair<Point2D, Point2D>> segments;
  for (int i = 0; i < n; ++i) {
    const double a0 = 2.0 * std::numbers::pi * i / n;
    const double a1 = 2.0 * std::numbers::pi * (i + 1) / n;
    const Point2D p{1000.0 * std::cos(a0), 1000.0 * std::sin(a0)};
    const Point2D q{1000.0 * std::cos(a1), 1000.0 * std::sin(a1)};
    segments.push_back(i % 2 == 0 ? std::pair{p, q} : std::pair{q, p});
  }
  std::mt19937 random(15);
  std::shuffle(segments.begin(), segments.end(), random);
  return segments;
}

// Runs `chain` on a fresh list of the segments' curves every iteration; building and freeing
// the curves is not timed.
template <typename Chain>
void ChainShuffled(benchmark::State& state, Chain chain) {
  SetResolution(1e-5);
  const auto segments = ShuffledSegments(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    OwnedCurves curves;
    for (const auto& [p, q] : segments) ListAppend(curves, CurveNewLine(p, q).release());
    state.ResumeTiming();
    chain(curves);
    state.PauseTiming();
    curves.FreeAll();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_ChainCurvesToRegions(benchmark::State& state) {
  ChainShuffled(state, [&](List<Curve>& curves) {
    OwnedRegions regions;
    CurvesToRegions(curves, nullptr, 1e-4, regions);
    benchmark::DoNotOptimize(regions.count());
    state.PauseTiming();
    regions.FreeAll();
    state.ResumeTiming();
  });
}

// The same chain grown by the plain scan over every remaining curve, for comparison.
void BM_ChainCurvesPlainScan(benchmark::State& state) {
  ChainShuffled(state, [&](List<Curve>& curves) {
    Loop* loop = LoopNew(nullptr);
    Point2D chain_start;
    Point2D chain_end;
    Curve* first = ListFirstData(curves);
    ListPopFront(curves);
    LoopAddCurveAtEnd(loop, first, chain_start, chain_end, nullptr, nullptr, kChainEndByDistance,
                      1e-4);
    while (!curves.empty()) {
      Point2D s;
      Point2D t;
      double distance = 0.0;
      int code = 0;
      ListNode<Curve>* node =
          CurvesNearestEnd(curves, chain_start, chain_end, s, t, distance, code);
      if (node == nullptr || distance > 1e-4) break;
      Curve* curve = node->data;
      curves.Erase(node);
      LoopAddCurveAtEnd(loop, curve, chain_start, chain_end, &s, &t, code, 1e-4);
    }
    benchmark::DoNotOptimize(loop->edges.count());
    state.PauseTiming();
    LoopFree(loop);
    state.ResumeTiming();
  });
}

// The crossings of the two outer loops with each other and of the first with itself, as the
// offsetting asks for them.
void Crossings(benchmark::State& state, EdgeSearch search) {
  SetResolution(1e-5);
  const int n = static_cast<int>(state.range(0));
  RegionPtr a(DenseRegion(n, {0.0, 0.0}, 100.0, 0.0));
  RegionPtr b(DenseRegion(n, {23.0, -11.0}, 97.0, 0.37));
  Loop* loop_a = ListFirstData(a->loops);
  Loop* loop_b = ListFirstData(b->loops);
  std::int64_t found = 0;
  for (auto _ : state) {
    found = LoopsFindCrossings(loop_a, loop_b, 0, false, search);
    found += LoopsFindCrossings(loop_a, loop_a, 0, false, search);
    state.PauseTiming();
    LoopClearCrossings(loop_a);
    LoopClearCrossings(loop_b);
    state.ResumeTiming();
  }
  state.counters["crossings"] = static_cast<double>(found);
  state.SetComplexityN(n);
}

void BM_CrossingsIndexed(benchmark::State& state) {
  Crossings(state, EdgeSearch::kIndexed);
}
void BM_CrossingsAllEdges(benchmark::State& state) {
  Crossings(state, EdgeSearch::kAllEdges);
}

BENCHMARK(BM_CrossingsIndexed)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossingsAllEdges)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionIndexed)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionAllEdges)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DifferenceIndexed)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DifferenceAllEdges)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainCurvesToRegions)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainCurvesPlainScan)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
