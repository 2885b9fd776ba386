// Reordering costs of the kernel lists: the sort and the nearest ordering are quadratic by design,
// so these show how far they carry (the spiral clearing orders its start points with the latter).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/tolerances.h"

namespace {

using marvane::hollowmill::List;
using marvane::hollowmill::Point2D;

std::vector<Point2D> Scatter(int n) {
  std::vector<Point2D> points;
  points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    points.push_back({std::fmod(i * 7919.0, 1000.0), std::fmod(i * 104729.0, 997.0)});
  }
  return points;
}

void BM_ListSort(benchmark::State& state) {
  std::vector<Point2D> points = Scatter(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    List<Point2D> list;
    for (Point2D& p : points) ListAppend(list, &p);
    ListSort(list, [](const Point2D* a, const Point2D* b) { return a->x <= b->x; });
    benchmark::DoNotOptimize(list.first());
  }
}
BENCHMARK(BM_ListSort)->Arg(64)->Arg(256)->Arg(1024);

void BM_ListOrderNearest(benchmark::State& state) {
  std::vector<Point2D> points = Scatter(static_cast<int>(state.range(0)));
  const Point2D origin{0, 0};
  for (auto _ : state) {
    List<Point2D> list;
    for (Point2D& p : points) ListAppend(list, &p);
    ListOrderNearest(
        list, list.first(),
        [](const Point2D* a, const Point2D* b) { return std::hypot(a->x - b->x, a->y - b->y); },
        &origin);
    benchmark::DoNotOptimize(list.first());
  }
}
BENCHMARK(BM_ListOrderNearest)->Arg(64)->Arg(256)->Arg(1024);

void BM_SegmentsIntersect(benchmark::State& state) {
  marvane::hollowmill::TolerancesScope tolerances(1e-5);
  const std::vector<Point2D> points = Scatter(256);
  for (auto _ : state) {
    int meetings = 0;
    for (std::size_t i = 0; i + 3 < points.size(); i += 2) {
      meetings += marvane::hollowmill::SegmentsIntersect(
                      {points[i], points[i + 1]}, 0, 1, {points[i + 2], points[i + 3]}, 0, 1, false)
                      .count;
    }
    benchmark::DoNotOptimize(meetings);
  }
}
BENCHMARK(BM_SegmentsIntersect);

}  // namespace
