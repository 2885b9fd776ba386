// DXF import of a large R12 file: 60,000 entities, 12,000 each of LINE, ARC, CIRCLE, TEXT and
// closed POLYLINE with six bulged vertices. The store restarts when it is full (as in development
// mode), so every entity of the file is read and stored.

#include <benchmark/benchmark.h>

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

}  // namespace
