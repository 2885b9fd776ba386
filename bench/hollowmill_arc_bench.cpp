// Costs of the arc operations that loop queries and offsets call per edge: evaluation on the arc
// and its complement, projection, area terms, ray crossings and the intersection solvers.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "hollowmill/kernel/arc_construction.h"
#include "hollowmill/kernel/arc_intersection.h"
#include "hollowmill/kernel/arc_projection.h"
#include "hollowmill/kernel/arc_range_queries.h"
#include "hollowmill/kernel/tolerances.h"

namespace {

using marvane::hollowmill::ArcMeetings;
using marvane::hollowmill::BulgeArc;
using marvane::hollowmill::LineSegment;
using marvane::hollowmill::Point2D;

// Arcs of assorted sizes and sweeps around the plane, the same on every run.
std::vector<BulgeArc> Arcs(int n) {
  marvane::hollowmill::SetResolution(1e-5);
  std::vector<BulgeArc> arcs;
  arcs.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Point2D centre{std::fmod(i * 7.31, 50.0), std::fmod(i * 3.17, 50.0)};
    const double radius = 1.0 + std::fmod(i * 0.37, 9.0);
    const double start = std::fmod(i * 0.91, 6.28);
    const double sweep = 0.2 + std::fmod(i * 1.13, 5.5);
    arcs.push_back(
        marvane::hollowmill::ArcNewCentreAngles(centre, radius, start, sweep, i % 2 == 0 ? 1 : -1));
  }
  return arcs;
}

void BM_ArcEvaluateSecondOrder(benchmark::State& state) {
  const std::vector<BulgeArc> arcs = Arcs(256);
  std::array<Point2D, 3> derivs{};
  for (auto _ : state) {
    for (const BulgeArc& arc : arcs) {
      marvane::hollowmill::ArcEvaluate(arc, 1.3, 2, derivs);
      benchmark::DoNotOptimize(derivs);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arcs.size()));
}
BENCHMARK(BM_ArcEvaluateSecondOrder);

void BM_ArcProjectPoint(benchmark::State& state) {
  const std::vector<BulgeArc> arcs = Arcs(256);
  for (auto _ : state) {
    for (const BulgeArc& arc : arcs) {
      double t = 0.0;
      benchmark::DoNotOptimize(marvane::hollowmill::ArcProjectPoint(arc, {25, 25}, t));
      benchmark::DoNotOptimize(t);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arcs.size()));
}
BENCHMARK(BM_ArcProjectPoint);

void BM_ArcRayCrossingsAndArea(benchmark::State& state) {
  const std::vector<BulgeArc> arcs = Arcs(256);
  for (auto _ : state) {
    int crossings = 0;
    double area = 0.0;
    for (const BulgeArc& arc : arcs) {
      crossings += marvane::hollowmill::ArcRayCrossings(arc, 0.0, 1.0, {20, 21}, true);
      area += marvane::hollowmill::ArcAreaTerm(arc, 0.0, 1.0);
    }
    benchmark::DoNotOptimize(crossings);
    benchmark::DoNotOptimize(area);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arcs.size()));
}
BENCHMARK(BM_ArcRayCrossingsAndArea);

void BM_ArcsIntersect(benchmark::State& state) {
  const std::vector<BulgeArc> arcs = Arcs(64);
  for (auto _ : state) {
    int meetings = 0;
    for (std::size_t i = 0; i + 1 < arcs.size(); ++i) {
      const ArcMeetings m =
          marvane::hollowmill::ArcsIntersect(arcs[i], 0.0, 1.0, arcs[i + 1], 0.0, 1.0, false);
      meetings += m.count;
    }
    benchmark::DoNotOptimize(meetings);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arcs.size() - 1));
}
BENCHMARK(BM_ArcsIntersect);

void BM_SegmentArcIntersectWholeCircle(benchmark::State& state) {
  const std::vector<BulgeArc> arcs = Arcs(256);
  const LineSegment line{{0, 10}, {50, 30}};
  for (auto _ : state) {
    int meetings = 0;
    for (const BulgeArc& arc : arcs) {
      meetings +=
          marvane::hollowmill::SegmentArcIntersect(line, 0.0, 1.0, arc, 0.0, 2.0, false).count;
    }
    benchmark::DoNotOptimize(meetings);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arcs.size()));
}
BENCHMARK(BM_SegmentArcIntersectWholeCircle);

}  // namespace
