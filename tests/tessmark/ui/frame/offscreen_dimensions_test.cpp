// Dimensions whose lines and text lie wholly off the surface are passed over: each dimension of a
// random sequence, in random views, must leave the same state behind (the moved text point, the
// extents, the colour, the surface's pen, mode and font, the prompts) as when it is drawn in full,
// and the pictures must be the same pixel for pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "tessmark/render/dimension_render.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"
#include "tests/tessmark/ui/frame/random_dimension.h"
#include "tests/tessmark/ui/frame/test_sequence.h"

namespace marvane::tessmark {
namespace {

// A window onto the sheet with its engine and surface.
struct DimensionWindow {
  DimensionWindow(DrawingDatabase& db, int width, int height)
      : engine(db, view, backplot, yielder), surface(width, height) {}
  ViewState view;
  BackplotState backplot;
  EventYielder yielder{[] { return 0.0; }};
  RenderEngine engine;
  ImageSurface surface;
};

TEST(OffscreenDimensionsTest, PassingOverDimensionsOffTheSurfaceChangesNoPixelAndNoState) {
  int marked = 0, views = 0;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    TestSequence random(seed * 0x2545f4914f6cdd1dull);
    DrawingDatabase db;
    db.Style.TextHeight = std::exp(random.Next(std::log(2.0), std::log(300.0)));
    db.Style.DecimalPlaces = static_cast<std::int16_t>(random.Whole(0, 6));
    const int width = random.Whole(40, 500), height = random.Whole(40, 400);
    const float scale = static_cast<float>(std::exp(random.Next(std::log(0.02), std::log(3000.0))));
    const double at_x = random.Next(-1000, 1000), at_y = random.Next(-1000, 1000);
    const std::int16_t y_sign = random.Chance(0.2) ? std::int16_t{-1} : std::int16_t{1};
    const double origin_x = random.Next(0, width) - at_x * scale;
    const double origin_y = random.Next(0, height) + at_y * y_sign * scale;
    const bool shrunk = random.Chance(0.2);
    const int target_width = shrunk ? random.Whole(10, width) : width;
    const int target_height = shrunk ? random.Whole(10, height) : height;
    const bool endpoints = random.Chance(0.2);
    const bool scaled_text = random.Chance(0.3);
    std::array<std::unique_ptr<DimensionWindow>, 2> windows;
    for (std::size_t k = 0; k < 2; ++k) {
      windows[k] = std::make_unique<DimensionWindow>(db, width, height);
      DimensionWindow& w = *windows[k];
      w.view.ViewScale[kMainView] = scale;
      w.view.ViewOriginX[kMainView] = origin_x;
      w.view.ViewOriginY[kMainView] = origin_y;
      w.view.YSign = y_sign;
      w.engine.Context.surfaces[kMainView] = &w.surface;
      w.engine.Context.TakeTargetSize();
      w.view.TargetWidth = target_width;
      w.view.TargetHeight = target_height;
      w.engine.Context.options.ScaleDimensions = scaled_text ? 1 : 0;
      w.engine.Dimensions.pass_over_off_target = k == 1;
    }
    const int count = random.Whole(20, 150);
    for (int n = 0; n < count; ++n) {
      const CurrentElement e = RandomDimension(random);
      // The pen the element before may have left: a dotted one keeps the lines drawn.
      const PenStyle style = random.Chance(0.4) ? PenStyle::kDotted : PenStyle::kSolid;
      std::array<CurrentElement, 2> left;
      std::array<std::int16_t, 2> codes{};
      for (std::size_t k = 0; k < 2; ++k) {
        DimensionWindow& w = *windows[k];
        w.view.ShowEndpoints = endpoints;
        w.surface.SetPenStyle(style);
        db.Current = e;
        codes[k] = e.Colour;
        w.engine.Elements.DrawElement(codes[k]);
        left[k] = db.Current;
      }
      const DimensionWindow& all = *windows[0];
      const DimensionWindow& passed = *windows[1];
      const std::string where = "seed " + std::to_string(seed) + " dimension " + std::to_string(n);
      ASSERT_EQ(left[1].D, left[0].D) << where;
      ASSERT_EQ(left[1].Attribute, left[0].Attribute) << where;
      ASSERT_EQ(codes[1], codes[0]) << where;
      const DrawingExtents& a = all.view.Extents;
      const DrawingExtents& b = passed.view.Extents;
      ASSERT_TRUE(a.MinX == b.MinX && a.MaxX == b.MaxX && a.MinY == b.MinY && a.MaxY == b.MaxY)
          << where;
      ASSERT_EQ(passed.engine.Context.render.LastColour, all.engine.Context.render.LastColour)
          << where;
      ASSERT_EQ(passed.surface.PenWidth(), all.surface.PenWidth()) << where;
      ASSERT_EQ(passed.surface.GetPenStyle(), all.surface.GetPenStyle()) << where;
      ASSERT_EQ(passed.surface.GetRasterMode(), all.surface.GetRasterMode()) << where;
      ASSERT_TRUE(passed.surface.Font() == all.surface.Font()) << where;
    }
    const QImage expected = windows[0]->surface.Image();
    ASSERT_EQ(windows[1]->surface.Image(), expected) << "seed " << seed;
    ++views;
    const QRgb background = expected.pixel(0, 0);
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        if (expected.pixel(x, y) != background) {
          ++marked;
          y = expected.height();
          break;
        }
  }
  // Many windows show some dimension (28 of the 60): blank pictures would prove little.
  EXPECT_GT(5 * marked, 2 * views);
}

}  // namespace
}  // namespace marvane::tessmark
