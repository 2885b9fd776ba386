// DXF import of a large R12 file: 60,000 entities, 12,000 each of LINE, ARC, CIRCLE, TEXT and
// closed POLYLINE with six bulged vertices, generated here. The store restarts when it is full
// (as in development mode), so every entity of the file is read and stored.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tessmark/files/dxf_import.h"

namespace {

using namespace marvane::tessmark;

constexpr int kEach = 12000;

std::string Pair(int code, const std::string& value) {
  return std::to_string(code) + "\n" + value + "\n";
}

std::string Number(double value) {
  std::string text = std::to_string(value);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string LargeDrawing() {
  std::string out = Pair(0, "SECTION") + Pair(2, "HEADER") + Pair(9, "$ACADVER") +
                    Pair(1, "AC1009") + Pair(0, "ENDSEC") + Pair(0, "SECTION") +
                    Pair(2, "ENTITIES");
  for (int i = 0; i < kEach; ++i) {
    const double x = (i % 200) * 10.0, y = (i / 200) * 10.0;
    const std::string layer = "PART" + std::to_string(i % 7);
    out += Pair(0, "LINE") + Pair(8, layer) + Pair(10, Number(x)) + Pair(20, Number(y)) +
           Pair(30, "0.0") + Pair(11, Number(x + 4)) + Pair(21, Number(y + 3)) + Pair(31, "0.0");
    out += Pair(0, "ARC") + Pair(8, layer) + Pair(62, "3") + Pair(10, Number(x + 5)) +
           Pair(20, Number(y + 5)) + Pair(30, "0.0") + Pair(40, "2.5") + Pair(50, "15.5") +
           Pair(51, "200.25");
    out += Pair(0, "CIRCLE") + Pair(8, layer) + Pair(10, Number(x + 2)) + Pair(20, Number(y + 7)) +
           Pair(30, "0.0") + Pair(40, "1.25");
    out += Pair(0, "POLYLINE") + Pair(8, layer) + Pair(66, "1") + Pair(10, "0.0") +
           Pair(20, "0.0") + Pair(30, "0.0") + Pair(70, "1");
    for (int v = 0; v < 6; ++v) {
      const double px = x + (v < 3 ? v : 5 - v) * 2.0, py = y + (v < 3 ? 0.0 : 3.0);
      out += Pair(0, "VERTEX") + Pair(8, layer) + Pair(10, Number(px)) + Pair(20, Number(py)) +
             Pair(30, "0.0") + Pair(42, "0.25");
    }
    out += Pair(0, "SEQEND") + Pair(8, layer);
    out += Pair(0, "TEXT") + Pair(8, layer) + Pair(10, Number(x)) + Pair(20, Number(y - 2)) +
           Pair(30, "0.0") + Pair(40, "2.5") + Pair(1, "PART " + std::to_string(i)) +
           Pair(50, "0.0");
  }
  out += Pair(0, "ENDSEC") + Pair(0, "EOF");
  return out;
}

void DxfImportLargeR12(benchmark::State& state) {
  const std::string file = LargeDrawing();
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
