// Hollowmill's DXF reader on a large R12 file (60,000 entities and 72,000 polyline vertices, see
// large_r12_drawing.h) read from disk: every entity kept as a record, and the pocket boundary
// loaded from the same drawing on layer "0"; and the boundary of a plate whose holes are blocks
// placed in grids. "bytes_per_record" is the peak heap of one read, the file's bytes included,
// over the records it holds (entities and vertices).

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

// A plate of bolt holes drawn as blocks, as other programs write them: a HOLE block of a circle
// and a chamfer arc, placed by a BANK block as a grid of 20 by 20, which the entities place as a
// grid of 5 by 5 turned 30 degrees, and once more mirrored: 20,000 placings of the hole, 40,000
// curves, from a file of a few hundred bytes.
std::string PlateOfPlacedHoles() {
  const auto pair = [](int code, const std::string& value) {
    return std::to_string(code) + "\n" + value + "\n";
  };
  const auto block = [&](const std::string& name, const std::string& body) {
    return pair(0, "BLOCK") + pair(8, "0") + pair(2, name) + pair(10, "0") + pair(20, "0") + body +
           pair(0, "ENDBLK");
  };
  const auto insert = [&](const std::string& name, int count, double spacing,
                          const std::string& more) {
    return pair(0, "INSERT") + pair(8, "0") + pair(2, name) + more +
           pair(70, std::to_string(count)) + pair(71, std::to_string(count)) +
           pair(44, std::to_string(spacing)) + pair(45, std::to_string(spacing));
  };
  const std::string hole = pair(0, "CIRCLE") + pair(8, "0") + pair(10, "0") + pair(20, "0") +
                           pair(40, "1") + pair(0, "ARC") + pair(8, "0") + pair(10, "0") +
                           pair(20, "0") + pair(40, "1.2") + pair(50, "0") + pair(51, "90");
  std::string square;
  const char* corners[] = {"0", "0", "4000", "0", "4000", "4000", "0", "4000", "0", "0"};
  for (int i = 0; i < 4; ++i) {
    square += pair(0, "LINE") + pair(8, "0") + pair(10, corners[2 * i]) +
              pair(20, corners[2 * i + 1]) + pair(11, corners[2 * i + 2]) +
              pair(21, corners[2 * i + 3]);
  }
  return pair(0, "SECTION") + pair(2, "BLOCKS") + block("HOLE", hole) +
         block("BANK", insert("HOLE", 20, 5, pair(10, "0") + pair(20, "0"))) + pair(0, "ENDSEC") +
         pair(0, "SECTION") + pair(2, "ENTITIES") + square +
         insert("BANK", 5, 150, pair(10, "200") + pair(20, "200") + pair(50, "30")) +
         insert("BANK", 5, 150, pair(10, "3800") + pair(20, "200") + pair(41, "-1")) +
         pair(0, "ENDSEC") + pair(0, "EOF");
}

// The boundary of a plate whose holes are placed blocks, checked and turned into curves.
void HollowmillDxfLoadBoundaryOfPlacedBlocks(benchmark::State& state) {
  const std::string file = PlateOfPlacedHoles();
  for (auto _ : state) {
    const PocketBoundaryLoad load = LoadBoundaryBytes(file);
    if (!load.problem.empty() || load.curves.boundary.size() != 4u + 40000u) {
      state.SkipWithError("the boundary did not load whole");
      break;
    }
    benchmark::DoNotOptimize(load);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 40000));
}
BENCHMARK(HollowmillDxfLoadBoundaryOfPlacedBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
