// A full redraw of a full store into a 1920 × 1080 QImage, fitted and zoomed far in.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <utility>

#include "bench/redraw_store.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"

namespace marvane::tessmark::bench {
namespace {

// One redraw up to the picture shown, kept out of line to be found in a profile.
template <typename Surface>
[[gnu::noinline]] void RedrawAndShow(RenderEngine& engine, Surface& surface) {
  engine.Elements.RedrawAll();
  benchmark::DoNotOptimize(surface.Image().constBits());
}

// The window's surface, or (serial) the raster alone, every pixel written as its call comes.
template <typename Surface>
void Redraw(benchmark::State& state, bool zoomed) {
  RedrawScene scene(zoomed);
  RenderEngine& engine = scene.engine;
  Surface surface(1920, 1080);
  engine.Context.surfaces[kMainView] = &surface;
  // A window redraws onto the same surface again and again: the figure is a redraw after the
  // first, with the fonts and texts the surface keeps already made.
  RedrawAndShow(engine, surface);
  for (auto _ : state) RedrawAndShow(engine, surface);
  state.counters["elements"] = scene.db.Store.Count - 10;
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

// REDRAW_ITERATIONS=n runs each benchmark exactly n times: an instruction count per thread of
// one redraw is the difference between the counts of two runs with different n, since the drawing
// threads' first redraw (making the fonts and text masks) cannot be told apart from the rest.
void Register() {
  const char* fixed = std::getenv("REDRAW_ITERATIONS");
  const int iterations = fixed != nullptr ? std::atoi(fixed) : 0;
  const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
      {"BM_RedrawImageFitted", BM_RedrawImageFitted},
      {"BM_RedrawImageZoomedFarIn", BM_RedrawImageZoomedFarIn},
      {"BM_RedrawImageFittedSerial", BM_RedrawImageFittedSerial},
      {"BM_RedrawImageZoomedFarInSerial", BM_RedrawImageZoomedFarInSerial},
  };
  for (const auto& [name, function] : benchmarks) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, function);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (iterations > 0) b->Iterations(iterations);
  }
}

}  // namespace
}  // namespace marvane::tessmark::bench

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  marvane::tessmark::bench::Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
