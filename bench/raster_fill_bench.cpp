// The raster fill of a 200 x 100 region with islands: the whole run (chain files read, scan
// lines, passes and links written) and the scan lines alone, through the index and by testing
// every element. Through the index the time grows as (lines + elements) log elements; the
// reference grows as lines x elements.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/toolpath/raster_fill.h"
#include "tessmark/toolpath/raster_scan.h"
#include "tests/tessmark/toolpath/offset_chain_support.h"

namespace {

using namespace marvane::tessmark;

void AddPolygonLines(ChainArray& chain, const std::vector<std::pair<double, double>>& points) {
  for (std::size_t i = 1; i < points.size(); ++i)
    offset_test::AddLine(chain, points[i - 1].first, points[i - 1].second, points[i].first,
                         points[i].second);
}

std::vector<std::pair<double, double>> Octagon(double cx, double cy, double r) {
  std::vector<std::pair<double, double>> points;
  for (int k = 0; k <= 8; ++k) {
    const double a = -2 * M_PI * (k % 8) / 8 + 0.3;  // clockwise
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

// The outline and `islands` octagons on a grid, as separate chains.
std::vector<ChainArray> Region(int islands) {
  std::vector<ChainArray> chains;
  ChainArray outer = offset_test::Started(0, 0);
  AddPolygonLines(outer, {{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}});
  MarkChainEnds(outer);
  chains.push_back(outer);
  const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(islands * 2.0))));
  const int rows = (islands + columns - 1) / columns;
  const double w = 200.0 / columns, h = 100.0 / rows;
  for (int i = 0; i < islands; ++i) {
    const double cx = w * (i % columns + 0.5), cy = h * (i / columns + 0.5);
    const auto points = Octagon(cx, cy, 0.3 * std::min(w, h));
    ChainArray island = offset_test::Started(points[0].first, points[0].second);
    AddPolygonLines(island, points);
    MarkChainEnds(island);
    chains.push_back(island);
  }
  return chains;
}

// All chains in one array, with the chain of each element.
std::pair<ChainArray, std::vector<int>> Joined(const std::vector<ChainArray>& chains) {
  ChainArray all(32000);
  std::vector<int> chain_of(1, 0);
  int number = 0;
  for (const ChainArray& c : chains) {
    ++number;
    for (int i = 1; i <= c.Count; ++i) {
      all[++all.Count] = c[i];
      chain_of.push_back(number);
    }
  }
  return {all, chain_of};
}

void ScanLines(benchmark::State& state, bool indexed) {
  const int lines = static_cast<int>(state.range(0));
  const auto [all, chain_of] = Joined(Region(static_cast<int>(state.range(1))));
  const double step = 100.0 / lines;
  std::size_t crossings = 0;
  for (auto _ : state) {
    ScanLineIndex index(all, chain_of, 1e-5);
    crossings = 0;
    for (int k = 0; k < lines; ++k) {
      const double y = (k + 0.5) * step;
      crossings += indexed ? index.Hits(0, y).size() : index.HitsOfEveryElement(0, y).size();
    }
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["elements"] = all.Count;
  state.counters["crossings"] = static_cast<double>(crossings);
}

void BM_ScanIndexed(benchmark::State& state) {
  ScanLines(state, true);
}
void BM_ScanEveryElement(benchmark::State& state) {
  ScanLines(state, false);
}
BENCHMARK(BM_ScanIndexed)
    ->Args({2000, 50})
    ->Args({4000, 50})
    ->Args({2000, 200})
    ->Args({2000, 800})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanEveryElement)
    ->Args({2000, 50})
    ->Args({2000, 200})
    ->Args({2000, 800})
    ->Unit(benchmark::kMillisecond);

// The whole run as the machining driver makes it: 2,000 scan lines across the region.
void BM_RasterFillRun(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("raster_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  int slot = 1;
  for (const ChainArray& c : Region(static_cast<int>(state.range(1))))
    WriteChain(c, ChainTempFilePath(folder, slot++), 0, 0.001);
  DrawingDatabase db;
  RasterFillRequest request;
  request.TempFolder = folder;
  request.Params[OperationParams::kToolDiameter] = 0.1;
  request.Params[OperationParams::kCompensation] = CompensationCode::kOff;
  request.Params[OperationParams::kRapidHeight] = 5;
  request.Params[OperationParams::kDepth] = -1;
  request.StepoverFactor = 100.0 / 0.1 / static_cast<double>(state.range(0));
  request.MaximumElements = 32000;
  int crossings = 0;
  for (auto _ : state) {
    ChainArray chains;
    OffsetContext offset;
    crossings = HatchChains(chains, db, request, offset).IntersectionCount;
  }
  state.counters["crossings"] = crossings;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RasterFillRun)->Args({2000, 50})->Unit(benchmark::kMillisecond);

}  // namespace
