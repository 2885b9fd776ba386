// Saving and reading a full element store (65,502 mixed elements) as a drawing file.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "tessmark/files/drawing_reader.h"
#include "tessmark/files/drawing_writer.h"

namespace {

using namespace marvane::tessmark;
namespace fs = std::filesystem;

fs::path BenchFile() {
  return fs::temp_directory_path() / ("drawing_file_bench_" + std::to_string(::getpid()) + ".geo");
}

// Points, lines, arcs, tool-path lines, dimensions, hatch lines and texts in turn, up to the
// store's last index.
void FillStore(DrawingDatabase& db) {
  db.InitialiseStore();
  for (std::int32_t i = 0; db.Store.Count < ElementStore::kMaximumIndex; ++i) {
    const double x = (i % 400) * 2.5 + 0.125;
    const double y = (i / 400) * 1.75 - 3.3;
    CurrentElement& e = db.Current;
    e = CurrentElement{};
    e.Colour = static_cast<std::int16_t>(i % 16);
    e.Layer = static_cast<std::int16_t>(i % 10);
    e.D = {0, x, y, 0, x + 1.0 / 3.0, y + 0.7, 0, 0, 0};
    switch (i % 7) {
      case 0:
        e.Type = ElementType::kPoint;
        break;
      case 1:
        e.Type = ElementType::kLine;
        break;
      case 2:
        e.Type = ElementType::kArc;
        e.D[4] = 1.2345;
        e.D[5] = 30;
        e.D[6] = 275.5;
        break;
      case 3:
        e.Type = ElementType::kPathLine;
        e.D[6] = 0.25;
        break;
      case 4:
        e.Type = ElementType::kDimension;
        break;
      case 5:
        e.Type = ElementType::kHatchLine;
        e.Group = 3;
        break;
      default:
        e.Type = ElementType::kText;
        e.Text = "Hole " + std::to_string(i);
        break;
    }
    db.NextElementIndex();
    db.SaveElem(db.Store.Count);
  }
}

void BM_SaveFullStore(benchmark::State& state) {
  DrawingDatabase db;
  FillStore(db);
  ViewState view;
  DrawingFileContext ctx(db, view);
  ctx.flags.NoConfirm = true;
  ctx.flags.DrawingNamed = true;
  DrawingWriter writer(ctx);
  const fs::path file = BenchFile();
  for (auto _ : state) {
    writer.SaveDrawing(file.string());
    benchmark::DoNotOptimize(db.Store.Count);
  }
  state.counters["elements"] = db.Store.Count - 10;
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove(file);
}
BENCHMARK(BM_SaveFullStore)->Unit(benchmark::kMillisecond);

void BM_LoadFullStore(benchmark::State& state) {
  const fs::path file = BenchFile();
  {
    DrawingDatabase db;
    FillStore(db);
    ViewState view;
    DrawingFileContext ctx(db, view);
    DrawingWriter(ctx).SaveDrawing(file.string());
  }
  DrawingDatabase db;
  db.InitialiseStore();
  ViewState view;
  DrawingFileContext ctx(db, view);
  DrawingReader reader(ctx);
  for (auto _ : state) {
    db.Store.Count = ElementStore::kEmptyCount;
    const LoadResult result = reader.Load(file.string(), LoadMode{false, true});
    benchmark::DoNotOptimize(result.ElementsAdded);
    if (result.ElementsAdded != ElementStore::kMaximumIndex - 10) {
      state.SkipWithError("the store was not read whole");
    }
  }
  fs::remove(file);
}
BENCHMARK(BM_LoadFullStore)->Unit(benchmark::kMillisecond);

}  // namespace
