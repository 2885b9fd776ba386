// An arc far larger than the window, seen close up, crosses the window on chords whose ends may
// both lie far off it: the window must show the arc wherever it crosses, at the arc's place, at
// once and in bands.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"

namespace marvane::tessmark {
namespace {

constexpr int kWidth = 480, kHeight = 360;

struct LargeArc {
  double radius;
  double start, end;  // degrees
  float scale;        // pixels a unit
};

// The arc of a circle whose top lies 10 pixels above the window's centre, redrawn in a window
// centred on the drawing's origin.
QImage Redraw(const LargeArc& arc, int bands) {
  auto db = std::make_unique<DrawingDatabase>();
  CurrentElement& e = db->Current;
  e = CurrentElement{};
  e.Colour = 1;
  e.Type = ElementType::kArc;
  e.D = {0, 0, 10.0 / arc.scale - arc.radius, 0, arc.radius, arc.start, arc.end, 0, 0};
  EXPECT_TRUE(db->NextElementIndex());
  EXPECT_TRUE(db->SaveElem(db->Store.Count));
  ViewState view;
  view.ViewScale[0] = arc.scale;
  view.ViewOriginX[0] = kWidth / 2;
  view.ViewOriginY[0] = kHeight / 2;
  BackplotState backplot;
  EventYielder yielder([] { return 0.0; });
  RenderEngine engine(*db, view, backplot, yielder);
  auto surface = std::make_unique<ImageSurface>(kWidth, kHeight, bands);
  surface->SetBackground(db->Colours.Value(ColourIndex::kDisplay));
  engine.Context.surfaces[kMainView] = surface.get();
  engine.Context.TakeTargetSize();
  engine.Elements.RedrawAll();
  QImage image = surface->Image();
  image.detach();
  return image;
}

TEST(LargeArcImageTest, AnArcFarLargerThanTheWindowShowsWhereverItCrossesIt) {
  // Each crosses the whole window near its top: sweeps ending on either side of the window and
  // whole circles, radii whose chords run from a few pixels to far beyond the window's width.
  const LargeArc arcs[] = {
      {1e4, 0, 180, 1},    {1e4, 45, 135, 1},    {1e6, 0, 180, 1},   {1e6, 45, 135, 1},
      {1e6, 0, 360, 1},    {1e7, 0, 180, 1},     {1e7, 45, 135, 1},  {1e7, 0, 360, 1},
      {1e7, 89, 91.5, 1},  {1e8, 0, 180, 1},     {200, 0, 360, 600}, {2000, 60, 120, 600},
      {2000, 0, 360, 600}, {20000, 80, 100, 60},
  };
  for (const LargeArc& arc : arcs) {
    for (int bands : {0, 3}) {
      const std::string what = "radius " + std::to_string(arc.radius) + " from " +
                               std::to_string(arc.start) + " to " + std::to_string(arc.end) +
                               " at scale " + std::to_string(arc.scale) + ", bands " +
                               std::to_string(bands);
      const QImage image = Redraw(arc, bands);
      const QRgb background = image.pixel(0, kHeight - 1);
      int columns_shown = 0, off_the_arc = 0;
      for (int x = 0; x < kWidth; ++x) {
        // The arc's row in this column, in pixels from the window's centre row.
        const double along = (x - kWidth / 2) / static_cast<double>(arc.scale);
        const double radius = arc.radius;
        const double below_top = (radius - std::sqrt(radius * radius - along * along)) * arc.scale;
        const double row = kHeight / 2 - 10 + below_top;
        bool shown = false;
        for (int y = 0; y < kHeight; ++y) {
          if (image.pixel(x, y) == background) continue;
          if (std::abs(y - row) <= 2.0)
            shown = true;
          else
            ++off_the_arc;
        }
        columns_shown += shown ? 1 : 0;
      }
      EXPECT_EQ(columns_shown, kWidth) << what;
      EXPECT_EQ(off_the_arc, 0) << what;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
