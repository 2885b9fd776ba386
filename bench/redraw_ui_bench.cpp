// A full redraw of a full store into a 1920 × 1080 QImage, fitted, zoomed in and zoomed far in:
// onto the window's surface as the window makes it (with as many drawing threads as the cores the
// benchmark may run on allow), onto the same surface drawn in one band by one drawing thread and
// drawn at once without one, and onto the raster alone; and, for the share of a redraw that is the
// drawing code's own, onto the surface drawn at once with every call that writes pixels left out
// but the background's. The digest counter is of the picture, so a faster build can be checked to
// draw the same pixels.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "bench/redraw_picture.h"
#include "bench/redraw_store.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"

namespace marvane::tessmark::bench {
namespace {

// The surface drawn at once, writing nothing but the background: what is left of a redraw is the
// drawing code working out what to draw and texts measured.
class PixelFreeSurface : public ImageSurface {
 public:
  PixelFreeSurface(int width, int height) : ImageSurface(width, height, 0) {}
  void Line(int, int, int, int, ColourValue) override {}
  void Lines(std::span<const SurfacePoint>, ColourValue) override {}
  void ArcChords(const ArcChordRun&, ColourValue) override {}
  void Pixel(int, int, ColourValue) override {}
  void LineThroughEnd(int, int, int, int, ColourValue) override {}
  void Circle(int, int, int, ColourValue) override {}
  void Text(int, int, std::string_view, ColourValue) override {}
  void TextInFont(const FontSpec&, int, int, std::string_view, ColourValue) override {}
};

// The surface as the window makes it.
constexpr int kWindowBands = -1;

// Onto the surface as the window makes it or in that many bands, or onto the raster.
template <typename Surface>
void Redraw(benchmark::State& state, RedrawView shown, int bands) {
  RedrawScene scene(shown);
  RenderEngine& engine = scene.engine;
  auto surface = [&] {
    if constexpr (std::is_same_v<Surface, ImageSurface>) {
      if (bands != kWindowBands) return std::make_unique<Surface>(1920, 1080, bands);
    }
    return std::make_unique<Surface>(1920, 1080);
  }();
  engine.Context.surfaces[kMainView] = surface.get();
  // A window redraws onto the same surface again and again: the figure is a redraw after the
  // first, with the fonts and texts the surface keeps already made.
  RedrawAndShow(engine, *surface);
  for (auto _ : state) RedrawAndShow(engine, *surface);
  state.counters["elements"] = scene.db.Store.Count - 10;
  state.counters["digest"] = static_cast<double>(PictureDigest(surface->Image()));
}

// REDRAW_ITERATIONS=n runs each benchmark exactly n times: an instruction count per thread of
// one redraw is the difference between the counts of two runs with different n, since the drawing
// threads' first redraw (making the fonts and text masks) cannot be told apart from the rest.
void Register() {
  const char* fixed = std::getenv("REDRAW_ITERATIONS");
  const int iterations = fixed != nullptr ? std::atoi(fixed) : 0;
  const struct {
    const char* name;
    RedrawView view;
  } views[] = {
      {"Fitted", RedrawView::kFitted},
      {"ZoomedIn", RedrawView::kZoomedIn},
      {"ZoomedFarIn", RedrawView::kZoomedFarIn},
  };
  const struct {
    const char* suffix;
    void (*run)(benchmark::State&, RedrawView, int);
    int bands;
  } surfaces[] = {
      {"", Redraw<ImageSurface>, kWindowBands},   {"OneBand", Redraw<ImageSurface>, 1},
      {"AtOnce", Redraw<ImageSurface>, 0},        {"Serial", Redraw<ImageRaster>, kWindowBands},
      {"PixelFree", Redraw<PixelFreeSurface>, 0},
  };
  for (const auto& surface : surfaces) {
    for (const auto& view : views) {
      const std::string name = std::string("BM_RedrawImage") + view.name + surface.suffix;
      benchmark::internal::Benchmark* b =
          benchmark::RegisterBenchmark(name.c_str(), [surface, view](benchmark::State& state) {
            surface.run(state, view.view, surface.bands);
          });
      b->Unit(benchmark::kMillisecond)->UseRealTime();
      if (iterations > 0) b->Iterations(iterations);
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark::bench

int main(int argc, char** argv) {
  return marvane::tessmark::bench::RunUiBenchmarks(argc, argv, marvane::tessmark::bench::Register);
}
