// A full redraw of a full store through the drawing primitives onto a surface that only counts,
// so the figure is the cost of projecting, clipping and chord generation alone.

#include <benchmark/benchmark.h>

#include "bench/redraw_store.h"
#include "tessmark/render/render_engine.h"

namespace marvane::tessmark::bench {
namespace {

class CountingSurface : public DrawingSurface {
 public:
  int InnerWidth() const override { return 1920; }
  int InnerHeight() const override { return 1080; }
  void SetPenWidth(int width) override { width_ = width; }
  int PenWidth() const override { return width_; }
  void SetPenStyle(PenStyle style) override { style_ = style; }
  PenStyle GetPenStyle() const override { return style_; }
  void SetRasterMode(RasterMode mode) override { mode_ = mode; }
  RasterMode GetRasterMode() const override { return mode_; }
  void SetBackground(ColourValue colour) override { background_ = colour; }
  ColourValue Background() const override { return background_; }
  ColourValue Foreground() const override { return kBlackColour; }
  void SetHorizontalUnit(double) override {}
  void Line(int, int, int, int, ColourValue) override { ++operations; }
  void Pixel(int, int, ColourValue) override { ++operations; }
  void Circle(int, int, int, ColourValue) override { ++operations; }
  void SetFont(const FontSpec& font) override { font_ = font; }
  const FontSpec& Font() const override { return font_; }
  TextSize MeasureText(std::string_view text) const override {
    return {static_cast<int>(text.size()) * 6, 12};
  }
  void Text(int, int, std::string_view, ColourValue) override { ++operations; }
  void SetPointer(SurfacePointer) override {}
  void Refresh() override {}

  long operations = 0;

 private:
  int width_ = 1;
  PenStyle style_ = PenStyle::kSolid;
  RasterMode mode_ = RasterMode::kCopyPen;
  ColourValue background_ = 0;
  FontSpec font_;
};

void Redraw(benchmark::State& state, bool zoomed) {
  RedrawScene scene(zoomed);
  RenderEngine& engine = scene.engine;
  CountingSurface surface;
  engine.Context.surfaces[kMainView] = &surface;
  for (auto _ : state) engine.Elements.RedrawAll();
  state.counters["elements"] = scene.db.Store.Count - 10;
  state.counters["operations"] =
      benchmark::Counter(static_cast<double>(surface.operations) / state.iterations());
}

void BM_RedrawFullStoreFitted(benchmark::State& state) {
  Redraw(state, false);
}
void BM_RedrawFullStoreZoomedFarIn(benchmark::State& state) {
  Redraw(state, true);
}

BENCHMARK(BM_RedrawFullStoreFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFullStoreZoomedFarIn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvane::tessmark::bench
