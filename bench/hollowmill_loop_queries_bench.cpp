// Costs of the per-point loop and region queries that the clearing strategies call in their inner
// loops: classification by ray crossings, nearest points, areas and interior points, on a toothed
// outline with a round island.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/ray_hits.h"
#include "hollowmill/kernel/tolerances.h"

namespace {

using namespace marvane::hollowmill;

// A counter-clockwise outline of n teeth about (50, 50) with a clockwise circle island inside.
RegionPtr ToothedPlate(int n) {
  SetResolution(1e-5);
  List<Edge> edges;
  std::vector<Point2D> points;
  for (int k = 0; k < 2 * n; ++k) {
    const double a = std::numbers::pi * k / n;
    const double r = k % 2 == 0 ? 45.0 : 38.0;
    points.push_back({50 + r * std::cos(a), 50 + r * std::sin(a)});
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    ListAppend(edges,
               EdgeNew(nullptr, CurveNewLine(points[i], points[(i + 1) % points.size()]), 1));
  }
  List<Loop> loops;
  ListAppend(loops, LoopNew(nullptr, std::move(edges)));
  List<Edge> island;
  ListAppend(island, EdgeNew(nullptr, CurveNewCircle({50, 50}, 10), -1));
  ListAppend(loops, LoopNew(nullptr, std::move(island)));
  return RegionPtr(RegionNew(std::move(loops)));
}

std::vector<Point2D> Probes() {
  std::vector<Point2D> probes;
  for (int i = 0; i < 64; ++i)
    probes.push_back({std::fmod(i * 13.7, 100.0), std::fmod(i * 7.3, 100.0)});
  return probes;
}

void BM_RegionClassifyPoint(benchmark::State& state) {
  RegionPtr plate = ToothedPlate(static_cast<int>(state.range(0)));
  const std::vector<Point2D> probes = Probes();
  for (auto _ : state) {
    for (Point2D p : probes) benchmark::DoNotOptimize(RegionClassifyPoint(plate.get(), p));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(probes.size()));
}
BENCHMARK(BM_RegionClassifyPoint)->Arg(16)->Arg(256)->Arg(4096);

void BM_LoopNearestPoint(benchmark::State& state) {
  RegionPtr plate = ToothedPlate(static_cast<int>(state.range(0)));
  const Loop* outline = ListFirstData(plate->loops);
  const std::vector<Point2D> probes = Probes();
  for (auto _ : state) {
    for (Point2D p : probes) {
      Point2D nearest;
      benchmark::DoNotOptimize(LoopNearestPoint(outline, p, true, nullptr, &nearest));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(probes.size()));
}
BENCHMARK(BM_LoopNearestPoint)->Arg(16)->Arg(256);

void BM_RegionArea(benchmark::State& state) {
  RegionPtr plate = ToothedPlate(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RegionArea(plate.get()));
}
BENCHMARK(BM_RegionArea)->Arg(256)->Arg(4096);

void BM_RegionFirstRayHit(benchmark::State& state) {
  RegionPtr plate = ToothedPlate(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Point2D hit;
    benchmark::DoNotOptimize(RegionFirstRayHit(plate.get(), {30, 50}, 0.3, &hit, nullptr));
  }
}
BENCHMARK(BM_RegionFirstRayHit)->Arg(16)->Arg(256);

void BM_LoopInteriorPoint(benchmark::State& state) {
  RegionPtr plate = ToothedPlate(static_cast<int>(state.range(0)));
  const Loop* outline = ListFirstData(plate->loops);
  for (auto _ : state) {
    Point2D inside;
    benchmark::DoNotOptimize(LoopInteriorPoint(outline, inside));
  }
}
BENCHMARK(BM_LoopInteriorPoint)->Arg(16)->Arg(256);

}  // namespace
