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

void DxfImportLargeR12(benchmark::State& state) {
  const std::string file = marvane::bench::LargeR12Drawing(kEach);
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
    const ImportReport report = importer.ReadBytes(file, "large.dxf");
    if (report.Failed() || report.ElementsAdded != 10 * kEach) {
      state.SkipWithError("the file did not import whole");
      break;
    }
    benchmark::DoNotOptimize(db->Store.Count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 5 * kEach);
}
BENCHMARK(DxfImportLargeR12)->Unit(benchmark::kMillisecond);

// The same file read from disk as the window reads it: as a stream, a piece at a time.
void DxfImportLargeR12FromFile(benchmark::State& state) {
  const std::string file = marvane::bench::LargeR12Drawing(kEach);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("dxf_import_bench_" + std::to_string(::getpid()) + ".dxf");
  std::ofstream(path, std::ios::binary) << file;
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
    std::string name = path.string();
    const ImportReport report = importer.ReadDXF(name);
    if (report.Failed() || report.ElementsAdded != 10 * kEach) {
      state.SkipWithError("the file did not import whole");
      break;
    }
    benchmark::DoNotOptimize(db->Store.Count);
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
}
BENCHMARK(DxfImportLargeR12FromFile)->Unit(benchmark::kMillisecond);

}  // namespace
