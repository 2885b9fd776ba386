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
QImage Redraw(std::int16_t type, const std::array<double, 9>& d, float scale, int bands,
              bool big_screen = false) {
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
  view.BigScreen = big_screen;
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

// Every column shows a pixel within `reach` (2 unless given) of the row `row_of` gives it, and no
// pixel lies farther.
template <typename RowOf>
void ExpectShownAt(const QImage& image, RowOf&& row_of, const std::string& what,
                   double reach = 2.0) {
  const QRgb background = image.pixel(0, kHeight - 1);
  int columns_shown = 0, off_the_element = 0;
  for (int x = 0; x < kWidth; ++x) {
    const double row = row_of(x);
    bool shown = false;
    for (int y = 0; y < kHeight; ++y) {
      if (image.pixel(x, y) == background) continue;
      if (std::abs(y - row) <= reach)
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

TEST(CloseUpImageTest, ALineReachingBeyondTheRangeOfAnUnlimitedViewKeepsItsDirection) {
  // Lines through a point 3 pixels above the window's centre at the largest scale, both ways or
  // one way from it, their ends beyond the 32-bit range that an unlimited view ("BigScreen")
  // keeps pixels in, and within it.
  struct Line {
    double reach;  // units from the centre to an end, along x
    double slope;
    bool both_ways;
  };
  constexpr float kScale = 95400.0f;
  const Line lines[] = {
      {1e3, 0.3, true}, {1e6, 0.3, true}, {8e8, 0.3, true}, {1e6, 0.3, false}, {1e6, -0.7, true},
  };
  for (const Line& l : lines) {
    for (int bands : {0, 3}) {
      const std::string what = "reach " + std::to_string(l.reach) + " slope " +
                               std::to_string(l.slope) + (l.both_ways ? " both ways" : " one way") +
                               ", bands " + std::to_string(bands);
      const double above = 3 / kScale;
      const double from = l.both_ways ? -l.reach : -kWidth / kScale;
      const QImage image =
          Redraw(ElementType::kLine,
                 {0, from, from * l.slope + above, 0, l.reach, l.reach * l.slope + above, 0, 0, 0},
                 kScale, bands, true);
      ExpectShownAt(
          image, [&](int x) { return kHeight / 2 - 3 - (x - kWidth / 2) * l.slope; }, what);
    }
  }
}

TEST(CloseUpImageTest, ALineFromACornerOfTheWindowCircleSquareShowsWhereItCrossesTheWindow) {
  // The circle through the window's corners (radius 300 about its centre) has a square about it;
  // a line from a point of that square just outside the circle, running far on into the window,
  // shows along the whole of its way across the window and nowhere else.
  struct CornerLine {
    double x, y;    // the near end, in window pixels
    double dx, dy;  // its way, in window pixels (y down)
  };
  const CornerLine lines[] = {
      {540, 172.7, -0.416, -0.909}, {540, 172.7, -1, 0.2},    {540, 172.7, -0.7, 0.7},
      {-60, 187.3, 0.416, 0.909},   {-60, 187.3, 1, -0.2},    {247.3, -120, -0.3, 1},
      {232.7, 480, 0.3, -1},        {232.7, 480, -0.5, -0.9},
  };
  constexpr double kReach = 1e6;
  for (const CornerLine& l : lines) {
    for (int bands : {0, 3}) {
      const std::string what = "from " + std::to_string(l.x) + ", " + std::to_string(l.y) +
                               " along " + std::to_string(l.dx) + ", " + std::to_string(l.dy) +
                               ", bands " + std::to_string(bands);
      const double far_x = l.x + kReach * l.dx, far_y = l.y + kReach * l.dy;
      const QImage image = Redraw(ElementType::kLine,
                                  {0, l.x - kWidth / 2, kHeight / 2 - l.y, 0, far_x - kWidth / 2,
                                   kHeight / 2 - far_y, 0, 0, 0},
                                  1.0f, bands);
      const double length = std::hypot(l.dx, l.dy);
      auto off_line = [&](int x, int y) {
        return std::abs((x - l.x) * l.dy - (y - l.y) * l.dx) / length;
      };
      const QRgb background = image.pixel(0, kHeight - 1);
      // Steps along the line's longer way, and those of them inside the window left unshown.
      int shown_off_line = 0, steps_in = 0, steps_missed = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if (image.pixel(x, y) != background && off_line(x, y) > 1.5) ++shown_off_line;
      const bool by_column = std::abs(l.dx) >= std::abs(l.dy);
      for (int k = 1; k < (by_column ? kWidth : kHeight) - 1; ++k) {
        const double t = by_column ? (k - l.x) / l.dx : (k - l.y) / l.dy;
        if (t < 0) continue;
        const double other = by_column ? l.y + t * l.dy : l.x + t * l.dx;
        if (other < 1 || other > (by_column ? kHeight : kWidth) - 2) continue;
        ++steps_in;
        bool shown = false;
        for (int o = static_cast<int>(other) - 1; o <= static_cast<int>(other) + 2; ++o) {
          const int x = by_column ? k : o, y = by_column ? o : k;
          shown = shown || image.pixel(x, y) != background;
        }
        steps_missed += shown ? 0 : 1;
      }
      EXPECT_GT(steps_in, 0) << what;
      EXPECT_EQ(steps_missed, 0) << what;
      EXPECT_EQ(shown_off_line, 0) << what;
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
      {1e4, 0, 180, 1},
      {1e4, 45, 135, 1},
      {1e6, 0, 180, 1},
      {1e6, 45, 135, 1},
      {1e6, 0, 360, 1},
      {1e7, 0, 180, 1},
      {1e7, 45, 135, 1},
      {1e7, 0, 360, 1},
      {1e7, 89, 91.5, 1},
      {1e8, 0, 180, 1},
      {200, 0, 360, 600},
      {2000, 60, 120, 600},
      {2000, 0, 360, 600},
      {20000, 80, 100, 60},
      // Chords longer than the screen range, their vertices beyond it on one side or both.
      {6e8, 0, 180, 1},
      {6e8, 45, 135, 1},
      {6e8, 0, 360, 1},
      {8e8, 89, 91, 1},
      {1e7, 0, 180, 95400},
      {1e7, 0, 360, 95400},
      {9e7, 89, 91, 9540},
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

TEST(CloseUpImageTest, AnArcFarLargerThanAnUnlimitedViewShowsWithinAPixelOfItsWay) {
  // An unlimited view ("BigScreen") keeps pixels far beyond the 16-bit range, but a chord
  // stepped from so far off strays from its way. Circles whose rightmost point lies 5.5 pixels
  // right of the window's centre, drawn over their right half: every row shows the arc within a
  // pixel of its place, and nothing lies farther.
  struct FarArc {
    double radius;
    float scale;
  };
  const FarArc arcs[] = {{1e7, 95400}, {1e5, 95400}, {1e3, 95400}, {6e8, 1}, {1e4, 1}};
  for (const FarArc& arc : arcs) {
    for (int bands : {0, 3}) {
      const std::string what = "radius " + std::to_string(arc.radius) + " at scale " +
                               std::to_string(arc.scale) + ", bands " + std::to_string(bands);
      const double radius = arc.radius + 5.5 / arc.scale;
      const QImage image = Redraw(ElementType::kArc, {0, -arc.radius, 0, 0, radius, -90, 90, 0, 0},
                                  arc.scale, bands, true);
      const QRgb background = image.pixel(0, 0);
      int rows_shown = 0, off_the_arc = 0;
      for (int y = 0; y < kHeight; ++y) {
        const double along = (y - kHeight / 2) / static_cast<double>(arc.scale);
        const double column =
            kWidth / 2 + 5.5 - (radius - std::sqrt(radius * radius - along * along)) * arc.scale;
        bool shown = false;
        for (int x = 0; x < kWidth; ++x) {
          if (image.pixel(x, y) == background) continue;
          if (std::abs(x - column) <= 1.0)
            shown = true;
          else
            ++off_the_arc;
        }
        rows_shown += shown ? 1 : 0;
      }
      EXPECT_EQ(rows_shown, kHeight) << what;
      EXPECT_EQ(off_the_arc, 0) << what;
    }
  }
}

TEST(CloseUpImageTest, AnArcOfManyTurnsEndsWhereItsAnglesLieWithinTheirTurn) {
  // Circles far larger than the window whose top lies 10 pixels above its centre, drawn from
  // the top (90 degrees within the turn) to the left: nothing right of the top is drawn, and
  // every column left of it is. The angles count many turns, as drawings from elsewhere may.
  struct ManyTurns {
    double turns;
    double radius;
    float scale;
  };
  const ManyTurns arcs[] = {
      {0, 1e5, 95400},
      {2499999, 1e5, 95400},
      {-2499999, 1e5, 95400},
      {1e6, 1e7, 9540},
  };
  for (const ManyTurns& arc : arcs) {
    for (int bands : {0, 3}) {
      const std::string what = std::to_string(arc.turns) + " turns, radius " +
                               std::to_string(arc.radius) + ", bands " + std::to_string(bands);
      const double start = arc.turns * 360 + 90;
      const QImage image =
          Redraw(ElementType::kArc,
                 {0, 0, 10.0 / arc.scale - arc.radius, 0, arc.radius, start, start + 90, 0, 0},
                 arc.scale, bands);
      const QRgb background = image.pixel(0, kHeight - 1);
      int left_shown = 0, right_shown = 0;
      for (int x = 0; x < kWidth; ++x) {
        bool shown = false;
        for (int y = 0; y < kHeight; ++y) shown = shown || image.pixel(x, y) != background;
        if (x < kWidth / 2 - 1) left_shown += shown ? 1 : 0;
        if (x > kWidth / 2 + 1) right_shown += shown ? 1 : 0;
      }
      EXPECT_EQ(left_shown, kWidth / 2 - 1) << what;
      EXPECT_EQ(right_shown, 0) << what;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
