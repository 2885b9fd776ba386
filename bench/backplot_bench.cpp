// The backplot over a toolpath file of a million moves: reading it once into records, the first
// plot fitted into a view, and the re-plot a zoom asks for, which walks the records already read
// (the file is only looked at to see that it has not changed).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/counting_surface.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/toolpath/backplot.h"
#include "tessmark/toolpath/backplot_draw.h"

namespace marvane::tessmark {
namespace {

using bench::CountingSurface;

constexpr int kMoves = 1000000;

// A zigzag of feed moves with an arc every tenth move, over 1000 x 1000 units.
const std::filesystem::path& MillionMoveFile() {
  static const std::filesystem::path path = [] {
    const auto p = std::filesystem::temp_directory_path() / "backplot_bench_million.pst";
    std::ofstream out(p, std::ios::binary);
    out << "15\r\nBench\r\n11\r\n41 6 10 1 4 6\r\n"
           "10\r\n1 3 1 3 1 -6 1 1000 500 1 0 0 5 0 0 50 0 100\r\n";
    double x = 0, y = 0;
    for (int i = 0; i < kMoves; ++i) {
      if (i % 10 == 9) {
        // A half circle of radius 0.5 onward in x.
        out << "3\r\n41 0 " << x + 1 << " " << y << " " << x + 0.5 << " " << y << " -2 0\r\n";
        x += 1;
      } else {
        y = (i % 2 == 0) ? 1000 - y : y;
        x += 0.001;
        out << "1\r\n41 " << x << " " << y << " -2 0\r\n";
      }
      if (x > 1000) x = 0;
    }
    out << "12\r\n1 3 1 3 1 -6 1 1000 500 1 0 0 5 0 0 50 0 100 5.165\r\n";
    return p;
  }();
  return path;
}

std::string FileBytes() {
  std::ifstream in(MillionMoveFile(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_ParseMillionMoves(benchmark::State& state) {
  const std::string bytes = FileBytes();
  for (auto _ : state) {
    ParsedToolpath parsed = ParseToolpathText(bytes);
    benchmark::DoNotOptimize(parsed.Records.data());
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_ParseMillionMoves)->Unit(benchmark::kMillisecond);

struct PlotRig {
  DrawingDatabase db;
  ViewState view;
  BackplotState backplot;
  EventYielder yielder{[] { return 0.0; }};
  RenderEngine engine{db, view, backplot, yielder};
  CountingSurface surface{1200, 900};
  BackplotDrawing drawing{engine};
  struct Host : BackplotHost {
    BackplotDrawing* drawing = nullptr;
    void Draw(const PlotElement& e) override { drawing->Draw(e); }
  } host;
  Backplotter plotter{backplot, host};

  PlotRig() {
    host.drawing = &drawing;
    engine.Context.surfaces[kMainView] = &surface;
    view.CurrentView = kMainView;
    // The whole toolpath fitted into the 1200 x 900 view.
    view.ViewScale[kMainView] = 0.85f;
    view.ViewOriginX[kMainView] = 50;
    view.ViewOriginY[kMainView] = 875;
    engine.Context.TakeTargetSize();
    backplot.WidthDisplay = true;
    // Re-plots run to the end without pauses.
    backplot.ToolpathShown = true;
  }
};

// Reading the file and the first plot, fitted.
void BM_FirstPlotFitted(benchmark::State& state) {
  MillionMoveFile();
  for (auto _ : state) {
    PlotRig rig;
    std::string path = MillionMoveFile().string();
    rig.plotter.PlotToolPath(path);
    benchmark::DoNotOptimize(rig.surface.lines);
    state.counters["lines"] = static_cast<double>(rig.surface.lines);
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_FirstPlotFitted)->Unit(benchmark::kMillisecond);

// A zoom: the view doubles and the shown toolpath is drawn again from the records.
void BM_ReplotAfterZoom(benchmark::State& state) {
  PlotRig rig;
  std::string path = MillionMoveFile().string();
  rig.plotter.PlotToolPath(path);
  for (auto _ : state) {
    rig.view.ViewScale[kMainView] *= 2.0f;
    rig.plotter.PlotToolPath(path);
    rig.view.ViewScale[kMainView] /= 2.0f;
  }
  state.counters["parses"] = rig.plotter.ParseCount();
  state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_ReplotAfterZoom)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvane::tessmark
