// DXF import of a large R12 file: 60,000 entities, 12,000 each of LINE, ARC, CIRCLE, TEXT and
// closed POLYLINE with six bulged vertices. The store restarts when it is full (as in development
// mode), so every entity of the file is read and stored. Read from memory, and from a file as a
// stream.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/large_r12_drawing.h"
#include "tessmark/files/dxf_import.h"

namespace {

using namespace marvane::tessmark;

constexpr int kEach = 12000;

// Imports the large file once per iteration, read by `read`, into a store that restarts when full.
template <class Read>
void ImportEachIteration(benchmark::State& state, std::size_t file_size, Read read) {
  auto db = std::make_unique<DrawingDatabase>();
  auto view = std::make_unique<ViewState>();
  db->InitialiseStore();
  db->Options.DevelopmentMode = true;
  DrawingFileContext ctx(*db, *view);
  for (auto _ : state) {
    db->ClearForNewDrawing(true);
    DxfImporter importer(ctx);
    importer.ShowMessages = false;
    importer.Options.Intelligent = true;
    importer.Options.Texts = true;
    const ImportReport report = read(importer);
    if (report.Failed() || report.ElementsAdded != 10 * kEach) {
      state.SkipWithError("the file did not import whole");
      break;
    }
    benchmark::DoNotOptimize(db->Store.Count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file_size));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 5 * kEach);
}

void DxfImportLargeR12(benchmark::State& state) {
  const std::string file = marvane::bench::LargeR12Drawing(kEach);
  ImportEachIteration(state, file.size(),
                      [&](DxfImporter& importer) { return importer.ReadBytes(file, "large.dxf"); });
}
BENCHMARK(DxfImportLargeR12)->Unit(benchmark::kMillisecond);

// The same file read from disk as the window reads it: as a stream, a piece at a time.
void DxfImportLargeR12FromFile(benchmark::State& state) {
  const std::string file = marvane::bench::LargeR12Drawing(kEach);
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("dxf_import_bench_" + std::to_string(::getpid()) + ".dxf");
  std::ofstream(path, std::ios::binary) << file;
  ImportEachIteration(state, file.size(), [&](DxfImporter& importer) {
    std::string name = path.string();
    return importer.ReadDXF(name);
  });
  std::filesystem::remove(path);
}
BENCHMARK(DxfImportLargeR12FromFile)->Unit(benchmark::kMillisecond);

}  // namespace
