// Chaining an exploded polyline: a closed contour of 10,000 lines stored out of order, half of
// them against the contour's direction, as a DXF import leaves it. The plain scan looks at the
// whole drawing for every element it takes; the end-point index looks only near the chain end.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench/chain_bench_drawing.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/chaining.h"

namespace {

using namespace marvane::tessmark;

struct Drawing : bench::ChainBenchDrawing {
  std::int32_t first = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

void Build(Drawing& d, int segments) {
  d.db.InitialiseStore();
  d.chain.TempFolder = std::filesystem::temp_directory_path() /
                       ("marvane-chaining-bench-" + std::to_string(::getpid()));
  EnsurePrivateFolder(d.chain.TempFolder);
  d.chain.Allocate(ChainSettings{});
  struct Segment {
    int from;
    bool reversed;
  };
  std::vector<Segment> order;
  std::mt19937 random(10000);
  for (int i = 0; i < segments; ++i) order.push_back({i, random() % 2 == 0});
  std::shuffle(order.begin(), order.end(), random);
  auto vertex = [segments](int i, double& x, double& y) {
    const double angle = 2 * std::numbers::pi * (i % segments) / segments;
    x = 1000 * std::cos(angle);
    y = 1000 * std::sin(angle);
  };
  for (const Segment& s : order) {
    double ax, ay, bx, by;
    vertex(s.from, ax, ay);
    vertex(s.from + 1, bx, by);
    if (s.reversed) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    d.db.AddLine(ax, ay, 0, bx, by, 0);
    if (s.from == 0) d.first = d.db.Store.Count;
  }
  d.db.LoadElem(d.first);
  d.x0 = d.db.Current.D[1];
  d.y0 = d.db.Current.D[2];
  d.x1 = d.db.Current.D[4];
  d.y1 = d.db.Current.D[5];
}

void Reset(Drawing& d) {
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= d.db.Store.Count; ++i) {
    d.db.Store[i].Group = 0;
  }
  d.slots.FreeAll();
  d.command = CommandState{};
  d.chain.State.CurrentSlot = 0;
  d.chain.Pick.FoundElement = d.first;
  d.chain.Pick.Pen = {d.x0, d.y0, 0};
  d.chain.Pick.ChainEnd = {d.x1, d.y1, 0};
}

void ChainContour(benchmark::State& state, ChainFollowSearch search) {
  Drawing d;
  Build(d, static_cast<int>(state.range(0)));
  d.chain.Search = search;
  for (auto _ : state) {
    state.PauseTiming();
    Reset(d);
    state.ResumeTiming();
    StartChain(d.chain);
    ContinueChain(d.chain);
    benchmark::DoNotOptimize(d.db.Store[d.db.Store.Count].Group);
  }
  if (!d.command.PromptText.empty()) state.SkipWithError("the contour did not close");
  std::filesystem::remove_all(d.chain.TempFolder);
}

void BM_ChainPlainScan(benchmark::State& state) {
  ChainContour(state, ChainFollowSearch::kPlainScan);
}
void BM_ChainIndexed(benchmark::State& state) {
  ChainContour(state, ChainFollowSearch::kIndexed);
}

}  // namespace

BENCHMARK(BM_ChainPlainScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainIndexed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
