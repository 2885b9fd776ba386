// A full redraw of a full store through the drawing primitives onto a surface that only counts,
// so the figure is the cost of projecting, clipping and chord generation alone.

#include <benchmark/benchmark.h>

#include "bench/counting_surface.h"
#include "bench/redraw_store.h"
#include "tessmark/drawing/event_yield.h"
#include "tessmark/render/render_engine.h"

namespace marvane::tessmark::bench {
namespace {

void Redraw(benchmark::State& state, RedrawView shown, bool program_clock = false) {
  RedrawScene scene(shown);
  // The program's own clock, which a redraw reads as it goes, rather than the scene's still one.
  if (program_clock) scene.yielder = EventYielder{};
  RenderEngine& engine = scene.engine;
  CountingSurface surface{1920, 1080};
  engine.Context.surfaces[kMainView] = &surface;
  for (auto _ : state) engine.Elements.RedrawAll();
  state.counters["elements"] = scene.db.Store.Count - 10;
  state.counters["operations"] =
      benchmark::Counter(static_cast<double>(surface.operations) / state.iterations());
}

void BM_RedrawFullStoreFitted(benchmark::State& state) {
  Redraw(state, RedrawView::kFitted);
}
void BM_RedrawFullStoreFittedOnTheProgramsClock(benchmark::State& state) {
  Redraw(state, RedrawView::kFitted, true);
}
void BM_RedrawFullStoreZoomedIn(benchmark::State& state) {
  Redraw(state, RedrawView::kZoomedIn);
}
void BM_RedrawFullStoreZoomedFarIn(benchmark::State& state) {
  Redraw(state, RedrawView::kZoomedFarIn);
}

BENCHMARK(BM_RedrawFullStoreFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFullStoreFittedOnTheProgramsClock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFullStoreZoomedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFullStoreZoomedFarIn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvane::tessmark::bench
