// A full redraw of a full store into a 1920 × 1080 QImage, fitted and zoomed far in.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "bench/redraw_store.h"
#include "tessmark/shell/render_engine.h"
#include "tessmark/shell/ui/image_surface.h"

namespace marvane::tessmark::bench {
namespace {

// The window's surface, or (serial) the raster alone, every pixel written as its call comes.
template <typename Surface>
void Redraw(benchmark::State& state, bool zoomed) {
  DrawingDatabase db;
  FillStore(db);
  ViewState view;
  FitView(view);
  if (zoomed) ZoomFarIn(view);
  BackplotState backplot;
  EventYielder yielder([] { return 0.0; });
  RenderEngine engine(db, view, backplot, yielder);
  Surface surface(1920, 1080);
  engine.Context.surfaces[kMainView] = &surface;
  // A window redraws onto the same surface again and again: the figure is a redraw after the
  // first, with the fonts and texts the surface keeps already made.
  engine.Elements.RedrawAll();
  for (auto _ : state) {
    engine.Elements.RedrawAll();
    benchmark::DoNotOptimize(surface.Image().constBits());
  }
  state.counters["elements"] = db.Store.Count - 10;
}

void BM_RedrawImageFitted(benchmark::State& state) {
  Redraw<ImageSurface>(state, false);
}
void BM_RedrawImageZoomedFarIn(benchmark::State& state) {
  Redraw<ImageSurface>(state, true);
}
void BM_RedrawImageFittedSerial(benchmark::State& state) {
  Redraw<ImageRaster>(state, false);
}
void BM_RedrawImageZoomedFarInSerial(benchmark::State& state) {
  Redraw<ImageRaster>(state, true);
}

BENCHMARK(BM_RedrawImageFitted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawImageZoomedFarIn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawImageFittedSerial)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawImageZoomedFarInSerial)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace marvane::tessmark::bench

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
