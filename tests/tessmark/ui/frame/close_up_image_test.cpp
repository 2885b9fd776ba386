// Lines and arcs far larger than the window, seen close up, reach beyond the 16-bit range of screen
// coordinates, and an arc crosses the window on chords whose ends may both lie far off it: the
// window must show them wherever they cross it, at their place, at once and in bands.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "tessmark/render/render_engine.h"
#include "tessmark/ui/frame/image_surface.h"

namespace marvane::tessmark {
namespace {

constexpr int kWidth = 480, kHeight = 360;

// One element redrawn at `scale` pixels a unit in a window centred on the drawing's origin.
QImage Redraw(std::int16_t type, const std::array<double, 9>& d, float scale, int bands) {
  auto db = std::make_unique<DrawingDatabase>();
  CurrentElement& e = db->Current;
  e = CurrentElement{};
  e.Colour = 1;
  e.Type = type;
  e.D = d;
  EXPECT_TRUE(db->NextElementIndex());
  EXPECT_TRUE(db->SaveElem(db->Store.Count));
  ViewState view;
  view.ViewScale[0] = scale;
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

// Every column shows a pixel within 2 of the row `row_of` gives it, and no pixel lies farther.
template <typename RowOf>
void ExpectShownAt(const QImage& image, RowOf&& row_of, const std::string& what) {
  const QRgb background = image.pixel(0, kHeight - 1);
  int columns_shown = 0, off_the_element = 0;
  for (int x = 0; x < kWidth; ++x) {
    const double row = row_of(x);
    bool shown = false;
    for (int y = 0; y < kHeight; ++y) {
      if (image.pixel(x, y) == background) continue;
      if (std::abs(y - row) <= 2.0)
        shown = true;
      else
        ++off_the_element;
    }
    columns_shown += shown ? 1 : 0;
  }
  EXPECT_EQ(columns_shown, kWidth) << what;
  EXPECT_EQ(off_the_element, 0) << what;
}

TEST(CloseUpImageTest, ALineReachingFarBeyondTheScreenRangeKeepsItsDirection) {
  // Lines through a point 3 pixels above the window's centre, both ways or one way from it, with
  // ends from well inside the 16-bit range to far beyond it, shallow enough to cross every column.
  struct Line {
    double reach;  // pixels from the centre to an end, along x
    double slope;
    bool both_ways;
  };
  const Line lines[] = {
      {1000, 0.3, true},   {30000, 0.3, true}, {40000, 0.3, true},  {1e5, 0.3, true},
      {1e6, 0.7, true},    {1e8, 0.3, true},   {40000, 0.7, false}, {1e6, 0.3, false},
      {40000, -0.7, true}, {1e6, 0.0, true},
  };
  for (const Line& l : lines) {
    for (int bands : {0, 3}) {
      const std::string what = "reach " + std::to_string(l.reach) + " slope " +
                               std::to_string(l.slope) + (l.both_ways ? " both ways" : " one way") +
                               ", bands " + std::to_string(bands);
      const double from = l.both_ways ? -l.reach : -kWidth;
      const QImage image = Redraw(
          ElementType::kLine,
          {0, from, from * l.slope + 3, 0, l.reach, l.reach * l.slope + 3, 0, 0, 0}, 1.0f, bands);
      ExpectShownAt(
          image, [&](int x) { return kHeight / 2 - 3 - (x - kWidth / 2) * l.slope; }, what);
    }
  }
}

struct LargeArc {
  double radius;
  double start, end;  // degrees
  float scale;        // pixels a unit
};

TEST(CloseUpImageTest, AnArcFarLargerThanTheWindowShowsWhereverItCrossesIt) {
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
      // The circle's top lies 10 pixels above the window's centre.
      const QImage image =
          Redraw(ElementType::kArc,
                 {0, 0, 10.0 / arc.scale - arc.radius, 0, arc.radius, arc.start, arc.end, 0, 0},
                 arc.scale, bands);
      ExpectShownAt(
          image,
          [&](int x) {
            const double along = (x - kWidth / 2) / static_cast<double>(arc.scale);
            const double below_top =
                (arc.radius - std::sqrt(arc.radius * arc.radius - along * along)) * arc.scale;
            return kHeight / 2 - 10 + below_top;
          },
          what);
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
