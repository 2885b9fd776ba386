/*
 * Draws single elements through the render engine into an image in memory and judges the result by
 * its pixels. The fixture joins the database, the view and a 640 x 480 surface to one engine. A
 * test fills db.Current, clears the surface and has engine.Elements draw or highlight that
 * element; the redraw test instead stores the element first and leaves the clearing to RedrawAll.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "tessmark/render/dimension_render.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"

namespace marvane::tessmark {
namespace {

// Only the low 24 bits are compared, so a difference in alpha alone never counts as a drawn pixel.
int CountNot(const QImage& image, ColourValue background) {
  const QRgb b = qRgb(RedOf(background), GreenOf(background), BlueOf(background)) & 0xffffff;
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xffffff) != b) ++n;
  return n;
}

class ElementImageTest : public ::testing::Test {
 protected:
  // The scale of 2 and the origin at the image's middle put the point (x, y) at pixel (320 + 2x,
  // 240 - 2y), so (-100, -100) lands on (120, 440). The target size is taken last, once the
  // surface is registered.
  ElementImageTest() : engine(db, view, backplot, yielder) {
    engine.Context.surfaces[kMainView] = &surface;
    view.ViewScale[0] = 2.0f;
    view.ViewOriginX[0] = 320;
    view.ViewOriginY[0] = 240;
    engine.Context.TakeTargetSize();
  }
  ColourValue Background() const { return db.Colours.Value(ColourIndex::kDisplay); }
  void SetElement(std::int16_t type, std::array<double, 6> d, std::int16_t colour,
                  std::string text = {}) {
    // The record is reset first so that nothing of the previous element stays. The six numbers go
    // to D[1] to D[6]; D[0] is left alone.
    db.Current = CurrentElement{};
    db.Current.Type = type;
    for (std::size_t i = 0; i < 6; ++i) db.Current.D[i + 1] = d[i];
    db.Current.Colour = colour;
    db.Current.Text = std::move(text);
  }

  // The engine is handed the four members above it when it is built, so they must stay declared
  // before it.
  DrawingDatabase db;
  ViewState view;
  BackplotState backplot;
  EventYielder yielder{[] { return 0.0; }};
  RenderEngine engine;
  ImageSurface surface{640, 480};
};

TEST_F(ElementImageTest, EveryElementTypeLeavesPixelsInTheImage) {
  struct Case {
    const char* name;
    std::int16_t type;
    std::array<double, 6> d;
    std::int16_t colour;
    const char* text;
  };
  const Case cases[] = {
      {"point", ElementType::kPoint, {10, 10, 0, 0, 0, 0}, 12, ""},
      {"line", ElementType::kLine, {-50, -20, 0, 60, 40, 0}, 1, ""},
      {"arc", ElementType::kArc, {0, 0, 0, 40, 30, 300}, 4, ""},
      {"tool-path line", ElementType::kPathLine, {-40, 0, 0, 40, 10, 3}, 21, ""},
      {"tool-path arc", ElementType::kPathArc, {0, 0, 3, 50, 0, 120}, 20, ""},
      {"linear dimension", ElementType::kDimension, {-40, 0, 40, 0, 0, 30}, 0, ""},
      {"radius dimension", ElementType::kDimension, {0, 0, 0, 30, 50, 40}, 1000, ""},
      {"angle dimension",
       ElementType::kAngleDimension,
       {0, 0, 10, 80, 60, kAngularDimensionMark},
       2,
       ""},
      {"length leader", ElementType::kAngleDimension, {0, 0, 0.3, 70, 30, 50}, 1005, ""},
      {"hatch line", ElementType::kHatchLine, {-60, -60, 0, 60, 60, 0}, 5, ""},
      {"text", ElementType::kText, {-50, 0, 14, 0, 0, 20}, 0, "Marvane"},
      {"chain start", ElementType::kChainStart, {-30, 30, 0, 0, 0, 0}, 9, ""},
      {"spline point", ElementType::kSplinePoint, {20, -30, 0, 4, 1, 10}, 3, "BSPLIN"},
  };
  for (const Case& c : cases) {
    // Without this clearing, the pixels of one case would count for the next.
    surface.SetBackground(Background());
    SetElement(c.type, c.d, c.colour, c.text);
    std::int16_t colour = c.colour;
    engine.Elements.DrawCurrent(colour);
    EXPECT_GT(CountNot(surface.Image(), Background()), 10) << c.name;
  }
}

// A text as tall as most of the window is written that tall, not in a smaller font; a text turned
// by whole turns more shows the pixels of the text turned by the rest.
TEST_F(ElementImageTest, TallTextsAndTextsTurnedManyTimesAreWrittenAsTheyStand) {
  auto written = [&](double height, double angle) {
    surface.SetBackground(Background());
    SetElement(ElementType::kText, {-100, -100, height, 0, 0, angle}, 0, "HI");
    std::int16_t colour = 0;
    engine.Elements.DrawCurrent(colour);
    return surface.Image().copy();
  };
  const QImage tall = written(300, 0);
  const QRgb background =
      qRgb(RedOf(Background()), GreenOf(Background()), BlueOf(Background())) & 0xffffff;
  // These starting values make a blank picture fail: bottom - top would be -1 - 480 = -481.
  int top = tall.height(), bottom = -1;
  for (int y = 0; y < tall.height(); ++y) {
    for (int x = 0; x < tall.width(); ++x) {
      if ((tall.pixel(x, y) & 0xffffff) != background) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // The capitals of a 300 pixel font stand some 210 pixels tall on the text's point, row 440.
  EXPECT_GT(bottom - top, 180);
  EXPECT_LE(bottom, 441);
  // Whole turns taken off leave the second angle: 1e9 - 2777777 * 360 = 280, -3630 + 10 * 360 =
  // -30 and 7000 - 19 * 360 = 160.
  for (const auto& [angle, same_as] : {std::pair{1e9, 280.0}, {-3630.0, -30.0}, {7000.0, 160.0}}) {
    const QImage want = written(16, same_as);
    // Two blank pictures would also be equal, so the reference must show some ink.
    EXPECT_GT(CountNot(want, Background()), 20);
    EXPECT_EQ(written(16, angle), want) << angle;
  }
}

TEST_F(ElementImageTest, AHighlightDrawnTwiceLeavesTheDrawingAsItWas) {
  surface.SetBackground(Background());
  SetElement(ElementType::kLine, {-100, -50, 0, 100, 80, 0}, 12);
  std::int16_t colour = 12;
  engine.Elements.DrawCurrent(colour);
  const QImage before = surface.Image().copy();
  for (std::int16_t type : {ElementType::kLine, ElementType::kArc, ElementType::kPoint}) {
    // The same numbers serve all three types. As an arc of radius 60 they cross the drawn line
    // near (42, 42), so the highlight must also come off pixels that were already drawn.
    SetElement(type, {0, 0, 0, 60, 10, 200}, 12);
    engine.Elements.HighlightCurrent();
    EXPECT_NE(surface.Image(), before);
    engine.Elements.HighlightCurrent();
    EXPECT_EQ(surface.Image(), before) << type;
  }
}

TEST_F(ElementImageTest, ARedrawPaintsTheBackgroundAndTheDrawing) {
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kLine;
  db.Current.D = {0, -100, -100, 0, 100, 100, 0, 0, 0};
  db.Current.Colour = 12;
  // The new index is taken first, so that Store.Count names the place the element is saved to.
  ASSERT_TRUE(db.NextElementIndex());
  ASSERT_TRUE(db.SaveElem(db.Store.Count));
  engine.Elements.RedrawAll();
  const QImage& image = surface.Image();
  // The line runs from pixel (120, 440) to (520, 40) through (320, 240), well clear of (5, 5).
  EXPECT_EQ(image.pixel(5, 5) & 0xffffff, qRgb(192, 192, 192) & 0xffffff);
  EXPECT_EQ(image.pixel(320, 240) & 0xffffff, qRgb(255, 0, 0) & 0xffffff);
}

}  // namespace
}  // namespace marvane::tessmark
