// The redraws of a text-heavy drawing that make every text's mask: the first redraw of a drawing of
// N distinct texts or N dimensions onto a fresh 1920 × 1080 surface (as on opening the drawing),
// both as the window makes the surface and drawn at once; and a zoom step in or out on a drawing of
// texts whose heights follow the zoom, each step a redraw in a new text size. The digest counter is
// of the last picture, so a faster build can be checked to draw the same pixels.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "bench/redraw_picture.h"
#include "bench/redraw_store.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"

namespace marvane::tessmark::bench {
namespace {

enum class Kind { kTexts, kDimensions };

// `count` elements over the 1000 × 560 unit sheet: texts of a few words, each its own, at a few
// heights (drawing units, 8 of them some 11 pixels fitted) and angles; or linear, radius and
// angular dimensions whose values all differ.
void FillTexts(DrawingDatabase& db, Kind kind, int count) {
  std::mt19937 random(2718);
  std::uniform_real_distribution<double> x(-500, 500), y(-280, 280), span(2, 60);
  std::uniform_int_distribution<int> colour(0, 15), pick(0, 99);
  const double heights[] = {6, 8, 8, 10};
  const double angles[] = {0, 0, 0, 90, 30};
  for (int i = 0; i < count; ++i) {
    CurrentElement& e = db.Current;
    e = CurrentElement{};
    e.Colour = static_cast<std::int16_t>(colour(random));
    const double px = x(random), py = y(random), s = span(random);
    const int k = pick(random);
    if (kind == Kind::kTexts) {
      e.Type = ElementType::kText;
      e.D = {0, px, py, heights[k % 4], 0, 0, angles[k % 5], 0, 0};
      e.Text = "Bore " + std::to_string(i) + (k < 30 ? " Ø12 H7 ±0.02" : " M6×1 depth 9°");
    } else {
      e.Type = ElementType::kDimension;
      if (k < 60) {
        e.D = {0, px, py, px + s + i * 1e-3, py, px + s / 3, py + 8, 0, 0};
      } else if (k < 80) {
        e.D = {0, px, py, 0, 60, px + 20, py + 8, 0, 0};
        e.D[6] = kAngularDimensionMark;
        e.D[5] = s + i * 1e-3;
      } else {
        e.D = {0, px, py, px + s + i * 1e-3, py + s, px - 4, py + s / 2, 0, 0};
      }
    }
    if (!db.NextElementIndex()) break;
    db.SaveElem(db.Store.Count);
  }
}

struct TextScene {
  TextScene(Kind kind, int count, bool scaled) : engine(db, view, backplot, yielder) {
    FillTexts(db, kind, count);
    FitView(view);
    engine.Context.options.ScaleDimensions = scaled ? 1 : 0;
  }
  DrawingDatabase db;
  ViewState view;
  BackplotState backplot;
  EventYielder yielder{[] { return 0.0; }};
  RenderEngine engine;
};

constexpr int kWindowBands = -1;

std::unique_ptr<ImageSurface> NewSurface(int bands) {
  if (bands == kWindowBands) return std::make_unique<ImageSurface>(1920, 1080);
  return std::make_unique<ImageSurface>(1920, 1080, bands);
}

// The first redraw onto a fresh surface: every font and mask is made.
void FirstRedraw(benchmark::State& state, Kind kind, int bands) {
  TextScene scene(kind, static_cast<int>(state.range(0)), false);
  std::uint32_t digest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto surface = NewSurface(bands);
    scene.engine.Context.surfaces[kMainView] = surface.get();
    state.ResumeTiming();
    RedrawAndShow(scene.engine, *surface);
    state.PauseTiming();
    digest = PictureDigest(surface->Image());
    scene.engine.Context.surfaces[kMainView] = nullptr;
    surface.reset();
    state.ResumeTiming();
  }
  state.counters["digest"] = static_cast<double>(digest);
}

// Zoom steps on one surface, in and out by turns about the window's centre: each redraw writes
// every text in a new height.
void ZoomStep(benchmark::State& state, int bands) {
  TextScene scene(Kind::kTexts, static_cast<int>(state.range(0)), true);
  auto surface = NewSurface(bands);
  scene.engine.Context.surfaces[kMainView] = surface.get();
  RedrawAndShow(scene.engine, *surface);
  bool in = true;
  for (auto _ : state) {
    scene.view.ViewScale[0] *= in ? 1.412f : 1.0f / 1.412f;
    in = !in;
    RedrawAndShow(scene.engine, *surface);
  }
  state.counters["digest"] = static_cast<double>(PictureDigest(surface->Image()));
}

void Register() {
  const char* fixed = std::getenv("REDRAW_ITERATIONS");
  const int iterations = fixed != nullptr ? std::atoi(fixed) : 0;
  const struct {
    const char* suffix;
    int bands;
  } surfaces[] = {{"", kWindowBands}, {"AtOnce", 0}};
  for (const auto& surface : surfaces) {
    const int bands = surface.bands;
    const std::string suffix = surface.suffix;
    benchmark::internal::Benchmark* rows[] = {
        benchmark::RegisterBenchmark(
            ("BM_FirstRedrawTexts" + suffix).c_str(),
            [bands](benchmark::State& state) { FirstRedraw(state, Kind::kTexts, bands); }),
        benchmark::RegisterBenchmark(
            ("BM_FirstRedrawDimensions" + suffix).c_str(),
            [bands](benchmark::State& state) { FirstRedraw(state, Kind::kDimensions, bands); }),
        benchmark::RegisterBenchmark(("BM_ZoomStepTexts" + suffix).c_str(),
                                     [bands](benchmark::State& state) { ZoomStep(state, bands); }),
    };
    for (benchmark::internal::Benchmark* b : rows) {
      b->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
      if (iterations > 0) b->Iterations(iterations);
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark::bench

int main(int argc, char** argv) {
  return marvane::tessmark::bench::RunUiBenchmarks(argc, argv, marvane::tessmark::bench::Register);
}
