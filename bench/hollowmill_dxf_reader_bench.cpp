// Hollowmill's DXF reader on a large R12 file (60,000 entities and 72,000 polyline vertices, see
// large_r12_drawing.h) read from disk: every entity kept as a record, and the pocket boundary
// loaded from the same drawing on layer "0". "bytes_per_record" is the peak heap of one read,
// the file's bytes included, over the records it holds (entities and vertices).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/heap_peak.h"
#include "bench/large_r12_drawing.h"
#include "hollowmill/app/dxf_filter.h"
#include "hollowmill/app/pocket_boundary.h"
#include "hollowmill/app/pocket_exchange_files.h"

namespace {

using namespace marvane::hollowmill;
namespace fs = std::filesystem;

constexpr int kEach = 12000;
constexpr double kRecords = 5.0 * kEach + 6.0 * kEach;

// A folder of its own holding the drawing as the boundary file; removed with the object.
class DrawingFolder {
 public:
  explicit DrawingFolder(std::string_view layer)
      : folder_(fs::temp_directory_path() /
                ("hollowmill_dxf_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    std::ofstream(File(), std::ios::binary) << marvane::bench::LargeR12Drawing(kEach, layer);
  }
  ~DrawingFolder() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  const fs::path& Folder() const { return folder_; }
  fs::path File() const { return ExchangePath(folder_, kBoundaryFileName); }

 private:
  fs::path folder_;
};

void HollowmillDxfReadAllEntities(benchmark::State& state) {
  const DrawingFolder drawing("");
  std::size_t peak = 0;
  std::size_t records = 0;
  for (auto _ : state) {
    const marvane::bench::HeapPeakScope heap;
    const std::optional<std::vector<DxfEntity>> entities =
        DxfReadFileEntities(drawing.File(), "", nullptr);
    peak = heap.Peak();
    records = 0;
    if (entities) {
      for (const DxfEntity& entity : *entities) records += 1 + entity.followers.size();
    }
    if (records != static_cast<std::size_t>(kRecords)) {
      state.SkipWithError("the file did not read whole");
      break;
    }
    benchmark::DoNotOptimize(entities);
  }
  state.counters["bytes_per_record"] = static_cast<double>(peak) / kRecords;
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
}
BENCHMARK(HollowmillDxfReadAllEntities)->Unit(benchmark::kMillisecond);

// The program's own road: the whole drawing as the boundary on layer "0", checked and turned
// into curves.
void HollowmillDxfLoadBoundary(benchmark::State& state) {
  const DrawingFolder drawing("0");
  std::size_t peak = 0;
  for (auto _ : state) {
    const marvane::bench::HeapPeakScope heap;
    const PocketBoundaryLoad load = LoadBoundaryFile(drawing.Folder());
    peak = heap.Peak();
    if (!load.problem.empty() || load.curves.boundary.size() != 4u * kEach) {
      state.SkipWithError("the boundary did not load whole");
      break;
    }
    benchmark::DoNotOptimize(load);
  }
  state.counters["bytes_per_record"] = static_cast<double>(peak) / kRecords;
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}
BENCHMARK(HollowmillDxfLoadBoundary)->Unit(benchmark::kMillisecond);

}  // namespace
