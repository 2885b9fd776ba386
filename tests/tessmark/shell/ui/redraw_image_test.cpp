// A full redraw of a drawing with every kind of element must leave the same image whichever way
// the arcs and chords reach the pixels: the window's surface with the short cuts taken for speed
// (arcs wholly near the window, chord runs wholly on the image, pixels written on a drawing
// thread) against every chord walked and drawn one by one, at once, into a plain image.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "tessmark/shell/dimension_render.h"
#include "tessmark/shell/render_engine.h"
#include "tessmark/shell/ui/image_surface.h"

namespace marvane::tessmark {
namespace {

// Draws every chord of a run as its own line, straight into its image.
class ChordByChordSurface : public ImageRaster {
 public:
  using ImageRaster::ImageRaster;
  void Lines(std::span<const SurfacePoint> points, ColourValue colour) override {
    DrawingSurface::Lines(points, colour);
  }
};

// A small deterministic sequence, the same on every platform.
class Sequence {
 public:
  // A value in [low, high).
  double Next(double low, double high) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return low + (high - low) * static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  int Pick(int count) { return static_cast<int>(Next(0, count)); }

 private:
  std::uint64_t state_ = 2718281828ull;
};

// Elements of every kind over a 400 × 300 sheet, some reaching far beyond it, some in groups
// and chains, some on a hidden layer.
void FillMixedDrawing(DrawingDatabase& db) {
  Sequence random;
  for (int n = 0; n < 3000; ++n) {
    CurrentElement& e = db.Current;
    e = CurrentElement{};
    e.Colour = static_cast<std::int16_t>(random.Pick(16));
    const double x = random.Next(-200, 200), y = random.Next(-150, 150);
    const double size = random.Next(1, 60), a = random.Next(0, 360);
    switch (n % 14) {
      case 0:
      case 1:
        e.Type = ElementType::kLine;
        e.D = {0, x, y, 0, x + size * std::cos(a), y + size * std::sin(a), 0, 0, 0};
        break;
      case 2:
      case 3:
        e.Type = ElementType::kArc;
        e.D = {0, x, y, 0, size, a, a + random.Next(5, 360), 0, 0};
        break;
      case 4:
        // Arcs far larger than the sheet, cut by the window.
        e.Type = ElementType::kArc;
        e.D = {0, x, y, 0, size * 20, a, a + random.Next(5, 360), 0, 0};
        break;
      case 5:
        e.Type = ElementType::kPoint;
        e.D = {0, x, y, 0, 0, 0, 0, 0, 0};
        break;
      case 6:
        e.Type = ElementType::kText;
        e.D = {0, x, y, random.Next(2, 9), 0, 0, n % 3 == 0 ? 0.0 : a, 0, 0};
        e.Text = "Text " + std::to_string(n % 37);
        break;
      case 7:
        e.Type = ElementType::kDimension;
        e.D = {0, x, y, x + size, y + size / 4, x + size / 3, y + 8, 0, 0};
        break;
      case 8:
        e.Type = ElementType::kAngleDimension;
        e.D = {0, x, y, 10, size, 60, kAngularDimensionMark, 0, 0};
        break;
      case 9:
        e.Type = ElementType::kDimension;
        e.D = {0, x, y, 0, size, x + size, y + size, 0, 0};
        e.Colour = 1000;  // a radius
        break;
      case 10:
        e.Type = ElementType::kPathLine;
        e.D = {0, x, y, 0, x + size, y + size / 2, random.Next(0.2, 3), 0, 0};
        e.Colour = 21;
        break;
      case 11:
        e.Type = ElementType::kPathArc;
        e.D = {0, x, y, random.Next(0.2, 3), size, a, a + random.Next(5, 300), 0, 0};
        e.Colour = 20;
        break;
      case 12:
        e.Type = ElementType::kHatchLine;
        e.D = {0, x, y, 0, x + size, y - size, 0, 0, 0};
        e.Group = 4;
        break;
      default:
        e.Type = n % 28 == 13 ? ElementType::kArc : ElementType::kLine;
        e.D = {0, x, y, 0, size, a, a + 200, 0, 0};
        if (e.Type == ElementType::kLine) e.D = {0, x, y, 0, x - size, y + size, 0, 0, 0};
        e.Group = static_cast<std::int16_t>(n % 3 == 0 ? -2 : 5);
        e.Layer = static_cast<std::int16_t>(n % 5 == 0 ? 3 : 0);
        break;
    }
    ASSERT_TRUE(db.NextElementIndex());
    ASSERT_TRUE(db.SaveElem(db.Store.Count));
  }
  db.Layers.SetVisible(3, false);
}

struct ViewCase {
  const char* name;
  float scale;
  double origin_x, origin_y;
  double turn, tilt;
};

struct Options {
  bool endpoints;
  bool line_styles;
  RasterMode mode;
};

class RedrawImageTest : public ::testing::Test {
 protected:
  RedrawImageTest() { FillMixedDrawing(db); }

  // The drawing redrawn in a 480 × 360 window onto the given surface.
  void Redraw(DrawingSurface& surface, bool short_cuts, const ViewCase& c, const Options& o) {
    ViewState view;
    view.ViewScale[0] = c.scale;
    view.ViewOriginX[0] = c.origin_x;
    view.ViewOriginY[0] = c.origin_y;
    view.ViewAngle1 = c.turn;
    view.ViewAngle2 = c.tilt;
    view.ShowEndpoints = o.endpoints;
    BackplotState backplot;
    EventYielder yielder([] { return 0.0; });
    RenderEngine engine(db, view, backplot, yielder);
    engine.Context.surfaces[kMainView] = &surface;
    engine.Context.TakeTargetSize();
    engine.Context.options.CullOffscreenChords = short_cuts;
    engine.Context.options.LineStyleDisplay = o.line_styles;
    engine.Context.render.RedrawRasterMode = o.mode;
    engine.Elements.RedrawAll();
  }

  // Pixels other than the background.
  int Marked(const QImage& image) const {
    const ColourValue b = db.Colours.Value(ColourIndex::kDisplay);
    const QRgb background = qRgb(RedOf(b), GreenOf(b), BlueOf(b)) & 0xffffff;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xffffff) != background;
    return n;
  }

  DrawingDatabase db;
};

TEST_F(RedrawImageTest, ShortCutsDrawExactlyWhatEveryChordDrawnAloneDraws) {
  const ViewCase views[] = {
      {"fitted", 1.1f, 240, 180, 0, 0},
      {"small", 0.3f, 240, 180, 0, 0},
      {"zoomed far in", 400.0f, 240 - 20 * 400.0, 180 + 10 * 400.0, 0, 0},
      {"zoomed in", 9.0f, 240 + 60 * 9.0, 180 - 30 * 9.0, 0, 0},
      {"turned and tilted", 1.3f, 240, 180, 0.4, 0.7},
  };
  const Options options[] = {
      {false, false, RasterMode::kCopyPen},
      {true, true, RasterMode::kCopyPen},
      {true, false, RasterMode::kMergePenNot},
  };
  for (const ViewCase& c : views) {
    for (const Options& o : options) {
      ChordByChordSurface old_way(480, 360);
      ImageSurface new_way(480, 360);
      Redraw(old_way, false, c, o);
      Redraw(new_way, true, c, o);
      const QImage& expected = old_way.Image();
      const QImage& image = new_way.Image();
      // The drawing shows plenty: a nearly blank image would prove little.
      EXPECT_GT(Marked(expected), 100) << c.name;
      EXPECT_EQ(image, expected) << c.name << " endpoints " << o.endpoints << " styles "
                                 << o.line_styles << " mode " << static_cast<int>(o.mode);
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
