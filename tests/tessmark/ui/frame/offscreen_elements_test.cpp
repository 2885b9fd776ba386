// A full redraw that passes over the plain elements lying wholly off the surface, or draws plain
// elements from their records without loading them, must leave the same image and the same state
// behind as one that loads and draws every element: random stores in random views, in every raster
// mode a redraw draws in.

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "tessmark/render/render_elements.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"
#include "tests/tessmark/ui/frame/test_sequence.h"

namespace marvane::tessmark {
namespace {

// Colour codes of every kind: palette, the background, specials, codes that take the colour drawn
// last, black.
std::int16_t OffscreenTestColour(TestSequence& random) {
  constexpr std::int16_t kCodes[] = {0, 3, 7, 12, 15, 16, 19, 19, 20, 21, 23, 30, 57, 99, -4, 150};
  return kCodes[random.Pick(static_cast<int>(std::size(kCodes)))];
}

// Up to a few hundred elements of every plain kind about a sheet of 2000 units, some far larger
// than it or far beyond it, some in groups, on a hidden layer or deleted, with or without
// annotation.
void FillOffscreenTestStore(DrawingDatabase& db, TestSequence& random) {
  const int count = random.Whole(60, 400);
  // Some stores hold plain elements alone, whose state no later pass draws over.
  const int kinds = random.Chance(0.3) ? 6 : 9;
  for (int n = 0; n < count; ++n) {
    CurrentElement& e = db.Current;
    e = CurrentElement{};
    e.Colour = OffscreenTestColour(random);
    const double spread = random.Chance(0.1) ? 1e6 : 1000;
    const double x = random.Next(-spread, spread), y = random.Next(-spread, spread);
    const double size =
        std::exp(random.Next(std::log(0.001), std::log(random.Chance(0.1) ? 1e5 : 200)));
    const double a = random.Next(-360, 720);
    switch (random.Pick(kinds)) {
      case 0:
        e.Type = ElementType::kPoint;
        e.D = {0, x, y, random.Next(-5, 5), 0, 0, 0, 0, 0};
        break;
      case 1:
        e.Type = ElementType::kLine;
        e.D = {0,
               x,
               y,
               random.Next(-5, 5),
               x + size * std::cos(a),
               y + size * std::sin(a),
               random.Next(-5, 5),
               0,
               0};
        break;
      case 2:
        e.Type = ElementType::kArc;
        e.D = {0,
               x,
               y,
               random.Next(-5, 5),
               size * (random.Chance(0.3) ? -1 : 1),
               a,
               a + random.Next(1, 400),
               0,
               0};
        break;
      case 3:
        e.Type = ElementType::kPathLine;
        e.D = {0,
               x,
               y,
               random.Next(-5, 5),
               x + size,
               y - size / 3,
               random.Next(-3, 3) * (random.Chance(0.2) ? 30 : 1),
               0,
               0};
        // Tool paths in chains and groups, and marks of erasures.
        e.Group = std::array<std::int16_t, 5>{0, 0, 3, -2, kEraseMarkGroup}[random.Pick(5)];
        break;
      case 4:
        e.Type = ElementType::kPathArc;
        e.D = {0,
               x,
               y,
               random.Next(0, 3) * (random.Chance(0.2) ? 30 : 1),
               size * (random.Chance(0.3) ? -1 : 1),
               a,
               a + random.Next(1, 300),
               0,
               0};
        e.Group = static_cast<std::int16_t>(random.Chance(0.3) ? 6 : 0);
        break;
      case 5:
        e.Type = ElementType::kHatchLine;
        e.D = {0, x, y, 0, x + size, y - size, 0, 0, 0};
        e.Group = static_cast<std::int16_t>(random.Chance(0.5) ? 4 : 0);
        break;
      case 6:
        e.Type = ElementType::kText;
        e.D = {0, x, y, random.Next(2, 9), 0, 0, 0, 0, 0};
        e.Text = "T" + std::to_string(n);
        break;
      case 7:
        e.Type = ElementType::kDimension;
        e.D = {0, x, y, x + size, y + size / 4, x + size / 3, y + 8, 0, 0};
        break;
      default:
        e.Type = random.Chance(0.5) ? ElementType::kLine : ElementType::kArc;
        e.D = {0, x, y, 0, x + size, y + size, a, 0, 0};
        if (e.Type == ElementType::kArc) e.D = {0, x, y, 0, size, a, a + 200, 0, 0};
        e.Group = static_cast<std::int16_t>(random.Chance(0.5) ? -2 : 5);
        break;
    }
    if (random.Chance(0.1)) e.Layer = 3;
    // Deleted elements, whose loads leave their type alone: the current element a redraw leaves
    // is then the last element loaded whole before them.
    if (random.Chance(0.1)) e.Type = DeletedTypeOf(e.Type);
    if (!db.NextElementIndex()) break;
    db.SaveElem(db.Store.Count);
  }
  db.Layers.SetVisible(3, false);
}

struct OffscreenTestView {
  float scale;
  double origin_x, origin_y;
  std::int16_t y_sign;
  double turn;
  int width, height;
  // The size the drawing takes the surface to have, smaller than it when a zoom took the button
  // panel off.
  int target_width, target_height;
  bool endpoints, outlines;
  RasterMode mode;
  // The thumbnail picture drawn for saving, where chains and groups draw with the plain elements.
  bool thumbnail;
};

OffscreenTestView MakeOffscreenTestView(TestSequence& random) {
  OffscreenTestView v;
  v.scale = static_cast<float>(std::exp(random.Next(std::log(0.02), std::log(3000.0))));
  v.width = random.Whole(40, 500);
  v.height = random.Whole(40, 400);
  // A point of the sheet at a random pixel.
  const double x = random.Next(-1000, 1000), y = random.Next(-1000, 1000);
  v.y_sign = random.Chance(0.2) ? std::int16_t{-1} : std::int16_t{1};
  v.origin_x = random.Next(0, v.width) - x * v.scale;
  v.origin_y = random.Next(0, v.height) + y * v.y_sign * v.scale;
  v.turn = random.Chance(0.1) ? random.Next(0, 3) : 0.0;
  const bool shrunk = random.Chance(0.2);
  v.target_width = shrunk ? random.Whole(10, v.width) : v.width;
  v.target_height = shrunk ? random.Whole(10, v.height) : v.height;
  v.endpoints = random.Chance(0.5);
  v.outlines = random.Chance(0.3);
  constexpr RasterMode kModes[] = {RasterMode::kCopyPen, RasterMode::kMergePenNot,
                                   RasterMode::kNotXorPen};
  v.mode = kModes[random.Pick(3)];
  v.thumbnail = random.Chance(0.15);
  return v;
}

// What a redraw leaves behind.
struct RedrawOutcome {
  QImage image;
  ColourValue last_colour = 0;
  double work_z = 0.0;
  int pen_width = 0;
  CurrentElement current;
};

// The shortcuts of the first pass, each of which must leave what a redraw without it leaves.
struct FirstPassShortcuts {
  bool pass_over = true;
  bool straight = true;
};

RedrawOutcome RedrawPassingOver(DrawingDatabase& db, const OffscreenTestView& c,
                                FirstPassShortcuts shortcuts) {
  ViewState view;
  const int shown = c.thumbnail ? kThumbnailView : kMainView;
  view.CurrentView = static_cast<std::int16_t>(shown);
  view.ViewScale[shown] = c.scale;
  view.ViewOriginX[shown] = c.origin_x;
  view.ViewOriginY[shown] = c.origin_y;
  view.YSign = c.y_sign;
  view.ViewAngle1 = c.turn;
  view.ShowEndpoints = c.endpoints;
  BackplotState backplot;
  EventYielder yielder([] { return 0.0; });
  RenderEngine engine(db, view, backplot, yielder);
  ImageSurface surface(c.width, c.height);
  surface.SetPenWidth(7);  // what the surface had before: the first element drawn resets it
  engine.Context.surfaces[shown] = &surface;
  engine.Context.render.ThumbnailForSaving = c.thumbnail;
  engine.Context.TakeTargetSize();
  view.TargetWidth = c.target_width;
  view.TargetHeight = c.target_height;
  engine.Context.options.CullOffscreenElements = shortcuts.pass_over;
  engine.Context.options.DrawRecordsStraight = shortcuts.straight;
  engine.Context.options.ShowOutline = c.outlines;
  engine.Context.render.RedrawRasterMode = c.mode;
  engine.Context.render.LastColour = MakeRgb(1, 2, 3);
  engine.Context.render.WorkZ = -77.0;
  engine.Elements.RedrawAll();
  return {surface.Image(), engine.Context.render.LastColour, engine.Context.render.WorkZ,
          surface.PenWidth(), db.Current};
}

bool ShowsAnyMark(const QImage& image, const DrawingDatabase& db) {
  const ColourValue b = db.Colours.Value(ColourIndex::kDisplay);
  const QRgb background = qRgb(RedOf(b), GreenOf(b), BlueOf(b)) & 0xffffff;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xffffff) != background) return true;
  return false;
}

void ExpectSameOutcome(const RedrawOutcome& fast, const RedrawOutcome& reference,
                       const std::string& where) {
  ASSERT_EQ(fast.image, reference.image) << where;
  EXPECT_EQ(fast.last_colour, reference.last_colour) << where;
  EXPECT_EQ(fast.work_z, reference.work_z) << where;
  EXPECT_EQ(fast.pen_width, reference.pen_width) << where;
  EXPECT_EQ(fast.current.Type, reference.current.Type) << where;
  EXPECT_EQ(fast.current.D, reference.current.D) << where;
  EXPECT_EQ(fast.current.Layer, reference.current.Layer) << where;
  EXPECT_EQ(fast.current.Group, reference.current.Group) << where;
  EXPECT_EQ(fast.current.Colour, reference.current.Colour) << where;
  EXPECT_EQ(fast.current.Text, reference.current.Text) << where;
  EXPECT_EQ(fast.current.Attribute, reference.current.Attribute) << where;
  EXPECT_EQ(fast.current.TaperValue, reference.current.TaperValue) << where;
}

// Each shortcut alone and both together against the first pass without either.
TEST(OffscreenElementsTest, FirstPassShortcutsChangeNoPixelAndNoState) {
  const struct {
    const char* name;
    FirstPassShortcuts shortcuts;
  } cases[] = {
      {"passing over", {true, false}},
      {"drawing records straight", {false, true}},
      {"both", {true, true}},
  };
  int drawn = 0;
  for (std::uint64_t seed = 1; seed <= 120; ++seed) {
    TestSequence random(seed * 0x9e3779b97f4a7c15ull);
    DrawingDatabase db;
    FillOffscreenTestStore(db, random);
    for (int k = 0; k < 4; ++k) {
      const OffscreenTestView view = MakeOffscreenTestView(random);
      const RedrawOutcome reference = RedrawPassingOver(db, view, {false, false});
      for (const auto& c : cases) {
        const RedrawOutcome fast = RedrawPassingOver(db, view, c.shortcuts);
        ExpectSameOutcome(
            fast, reference,
            std::string(c.name) + ", seed " + std::to_string(seed) + " view " + std::to_string(k));
        if (HasFatalFailure()) return;
      }
      drawn += ShowsAnyMark(reference.image, db);
    }
  }
  // Most views show something: pictures that were blank would prove little.
  EXPECT_GT(drawn, 160);
}

}  // namespace
}  // namespace marvane::tessmark
