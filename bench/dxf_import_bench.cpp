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

// Nested array inserts whose placings fill the store: a block of one line and six lines of no
// length, placed 16 x 16 by a block placed 16 x 16 (turned) by an insert of 2 x 2: 262,144
// placings, of which the store takes 65,492 lines. Each placing replays the block's seven
// entities. The file is tests/data/dxf/nested_arrays.dxf and a seed of the DXF import fuzz target.
std::string NestedArrays() {
  const auto pair = [](int code, const std::string& value) {
    return std::to_string(code) + "\n" + value + "\n";
  };
  const auto block = [&](const std::string& name, const std::string& body) {
    return pair(0, "BLOCK") + pair(8, "0") + pair(2, name) + pair(70, "0") + pair(10, "0") +
           pair(20, "0") + pair(30, "0") + body + pair(0, "ENDBLK");
  };
  const auto insert = [&](const std::string& name, int count, int spacing,
                          const std::string& turn) {
    return pair(0, "INSERT") + pair(8, "0") + pair(2, name) + pair(10, "0") + pair(20, "0") +
           pair(30, "0") + turn + pair(70, std::to_string(count)) +
           pair(71, std::to_string(count)) + pair(44, std::to_string(spacing)) +
           pair(45, std::to_string(spacing));
  };
  std::string leaf = pair(0, "LINE") + pair(8, "0") + pair(10, "0") + pair(20, "0") +
                     pair(30, "0") + pair(11, "1") + pair(21, "0.5") + pair(31, "0");
  for (int i = 0; i < 6; ++i) {
    leaf += pair(0, "LINE") + pair(8, "0") + pair(10, "3") + pair(20, "3") + pair(11, "3") +
            pair(21, "3");
  }
  return pair(0, "SECTION") + pair(2, "BLOCKS") + block("LEAF", leaf) +
         block("ROW", insert("LEAF", 16, 2, "")) +
         block("SHEET", insert("ROW", 16, 40, pair(50, "90"))) + pair(0, "ENDSEC") +
         pair(0, "SECTION") + pair(2, "ENTITIES") + insert("SHEET", 2, 1000, "") +
         pair(0, "ENDSEC") + pair(0, "EOF");
}

// The nested array file into an empty store, once per iteration; the import ends when the store is
// full.
void DxfImportNestedArrays(benchmark::State& state) {
  const std::string file = NestedArrays();
  auto db = std::make_unique<DrawingDatabase>();
  auto view = std::make_unique<ViewState>();
  db->InitialiseStore();
  DrawingFileContext ctx(*db, *view);
  std::int64_t elements = 0;
  for (auto _ : state) {
    db->ClearForNewDrawing(true);
    DxfImporter importer(ctx);
    importer.ShowMessages = false;
    importer.Options.Intelligent = true;
    const ImportReport report = importer.ReadBytes(file, "nested.dxf");
    if (report.Failed() || !report.StoreFull) {
      state.SkipWithError("the store did not fill");
      break;
    }
    elements = report.ElementsAdded;
    benchmark::DoNotOptimize(db->Store.Count);
  }
  state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(DxfImportNestedArrays)->Unit(benchmark::kMillisecond);

}  // namespace
