// The main thread's share of a full redraw of a full store into a 1920 × 1080 QImage: working
// out the elements and queueing their drawing. Each redraw runs in RedrawOnce, so that a profiler
// can count one redraw after the first alone (callgrind's --toggle-collect="*RedrawOnce*"), the
// drawing thread's pixel work apart.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "bench/redraw_store.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"

namespace marvane::tessmark::bench {
namespace {

[[gnu::noinline]] void RedrawOnce(RenderEngine& engine) {
  engine.Elements.RedrawAll();
}

void MainThreadRedraw(benchmark::State& state, RedrawView shown) {
  RedrawScene scene(shown);
  RenderEngine& engine = scene.engine;
  ImageSurface surface(1920, 1080);
  engine.Context.surfaces[kMainView] = &surface;
  // The first redraw makes the fonts and the texts' measures; a window redraws again and again.
  engine.Elements.RedrawAll();
  for (auto _ : state) {
    RedrawOnce(engine);
    benchmark::DoNotOptimize(surface.Image().constBits());
  }
  state.counters["elements"] = scene.db.Store.Count - 10;
}

void BM_MainThreadRedrawFitted(benchmark::State& state) {
  MainThreadRedraw(state, RedrawView::kFitted);
}
void BM_MainThreadRedrawZoomedIn(benchmark::State& state) {
  MainThreadRedraw(state, RedrawView::kZoomedIn);
}
void BM_MainThreadRedrawZoomedFarIn(benchmark::State& state) {
  MainThreadRedraw(state, RedrawView::kZoomedFarIn);
}

BENCHMARK(BM_MainThreadRedrawFitted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainThreadRedrawZoomedIn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainThreadRedrawZoomedFarIn)->Unit(benchmark::kMillisecond)->UseRealTime();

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
