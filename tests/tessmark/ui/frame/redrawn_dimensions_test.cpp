// A full redraw draws a dimension that the redraw before drew at the same place, from the same
// values in the same view, with the calls that drew it then. Redraws of random sheets of
// dimensions among texts, arcs and lines, through edits, zooms, pans, other text heights and
// decimals, surfaces of other sizes and every option a dimension's drawing reads, must make the
// same calls on the surface (each with the same pen) and leave the same current element, extents,
// colour and prompts as redraws that draw every dimension afresh.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tessmark/render/recording_surface.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/render/surface_tape.h"
#include "tests/tessmark/render/render_fixture.h"
#include "tests/tessmark/ui/frame/random_dimension.h"
#include "tests/tessmark/ui/frame/test_sequence.h"

namespace marvane::tessmark {
namespace {

// Anything but a dimension that a redraw draws among them: a text, an arc or a line.
CurrentElement RandomOther(TestSequence& random) {
  CurrentElement e;
  e.Colour = static_cast<std::int16_t>(random.Pick(16));
  const double x = random.Next(-1000, 1000), y = random.Next(-1000, 1000);
  const double size = random.Next(1, 300);
  switch (random.Pick(3)) {
    case 0:
      e.Type = ElementType::kText;
      e.D = {0, x, y, random.Next(2, 40), 0, 0, random.Chance(0.5) ? 0.0 : 30.0, 0, 0};
      e.Text = "Note " + std::to_string(random.Pick(50));
      break;
    case 1:
      e.Type = ElementType::kArc;
      e.D = {0, x, y, 0, size, random.Next(0, 360), random.Next(0, 360), 0, 0};
      break;
    default:
      e.Type = ElementType::kLine;
      e.D = {0, x, y, 0, x + size, y - size / 2, 0, 0, 0};
      break;
  }
  return e;
}

// Some elements take the pick colour, a colour of the drawing's own or the colour drawn last, and
// some dimensions carry a line style in their attribute, which drawing them clears.
CurrentElement RandomElement(TestSequence& random) {
  CurrentElement e = random.Chance(0.7) ? RandomDimension(random) : RandomOther(random);
  if (random.Chance(0.3)) {
    constexpr std::array<std::int16_t, 4> kCodes{ColourIndex::kPick, ColourIndex::kChain,
                                                 ColourIndex::kGroup, 30};
    const bool second = e.Colour >= ColourIndex::kSecondForm;
    e.Colour = static_cast<std::int16_t>(kCodes[static_cast<std::size_t>(random.Pick(4))] +
                                         (second ? ColourIndex::kSecondForm : 0));
  }
  if (random.Chance(0.5)) e.Attribute = LineStyle::kDotted;
  return e;
}

struct Window {
  explicit Window(DrawingDatabase& db) : engine(db, view, backplot, yielder) {
    engine.Context.surfaces[kMainView] = &surface;
    engine.Context.links = &links;
    links.pick_step = 2;
  }
  ViewState view;
  BackplotState backplot;
  EventYielder yielder{[] { return 0.0; }};
  RenderEngine engine;
  RecordingSurface surface{600, 400};
  testing::RecordingLinks links;
};

// One change between two redraws, made the same in every window.
void Change(DrawingDatabase& db, Window& w, int kind, double value) {
  ViewState& v = w.view;
  DrawingOptions& o = w.engine.Context.options;
  switch (kind) {
    case 0:  // zoom about the origin
      v.ViewScale[kMainView] = static_cast<float>(v.ViewScale[kMainView] * value);
      break;
    case 15:
      v.ViewOriginX[kMainView] += 40 * value;
      break;
    case 16:
      v.ViewOriginY[kMainView] -= 25 * value;
      break;
    case 17:  // the view's size only, as a zoom taking the button panel off it leaves it
      v.TargetWidth = static_cast<int>(v.TargetWidth * value);
      break;
    case 18:
      v.TargetHeight = static_cast<int>(v.TargetHeight * value);
      break;
    case 19:  // the surface's size only
      w.surface.Resize(static_cast<int>(200 + 500 * value), w.surface.InnerHeight());
      break;
    case 20:
      db.Style.FontName = value < 1 ? "Courier" : "Arial";
      break;
    case 21:
      db.Colours.SetValue(ColourIndex::kChain, MakeRgb(static_cast<int>(value * 100), 20, 30));
      break;
    case 1:
      db.Style.TextHeight = value * 20;
      break;
    case 2:
      db.Style.DecimalPlaces = static_cast<std::int16_t>(value * 5);
      break;
    case 3:
      w.surface.Resize(static_cast<int>(200 + 500 * value), static_cast<int>(150 + 400 * value));
      w.engine.Context.TakeTargetSize();
      break;
    case 4:
      v.YSign = static_cast<std::int16_t>(-v.YSign);
      break;
    case 5:
      v.ShowEndpoints = !v.ShowEndpoints;
      break;
    case 6:
      v.Aspect = v.Aspect == 1.0f ? 0.8f : 1.0f;
      break;
    case 7:
      v.BigScreen = !v.BigScreen;
      break;
    case 8:
      o.DiaArrowsAlwaysOutside = 1 - o.DiaArrowsAlwaysOutside;
      break;
    case 9:
      o.CullOffscreenChords = !o.CullOffscreenChords;
      break;
    case 10:
      o.ArcDrawStep = 0.1 + value;
      break;
    case 11:
      w.engine.Dimensions.pass_over_off_target = !w.engine.Dimensions.pass_over_off_target;
      break;
    case 12:
      o.ScaleDimensions = 1 - o.ScaleDimensions;
      break;
    case 13:
      db.Layers.CurrentColour = static_cast<int>(value * 15);
      break;
    default:
      break;
  }
}

// A window drawing every dimension afresh and one drawing them again as before, over one
// drawing, redrawn one after the other.
struct WindowPair {
  explicit WindowPair(DrawingDatabase& drawing, float scale) : db(drawing) {
    for (std::size_t k = 0; k < 2; ++k) {
      windows[k] = std::make_unique<Window>(db);
      Window& w = *windows[k];
      w.view.ViewScale[kMainView] = scale;
      w.view.ViewOriginX[kMainView] = 300;
      w.view.ViewOriginY[kMainView] = 200;
      w.engine.Context.TakeTargetSize();
      w.engine.Dimensions.draw_again_as_before = k == 1;
    }
  }
  // Redraws both, each from cleared extents, and compares what they did and left.
  void ExpectSameRedraws() {
    std::array<CurrentElement, 2> left;
    for (std::size_t k = 0; k < 2; ++k) {
      Window& w = *windows[k];
      w.surface.ClearOps();
      w.links.prompts.clear();
      w.view.Extents.Clear();
      w.engine.Elements.RedrawAll();
      left[k] = db.Current;
    }
    const Window& fresh = *windows[0];
    const Window& again = *windows[1];
    ASSERT_EQ(again.surface.Ops(), fresh.surface.Ops());
    testing::ExpectSameCurrent(left[1], left[0]);
    ASSERT_EQ(again.view.Extents, fresh.view.Extents);
    ASSERT_EQ(again.engine.Context.render.LastColour, fresh.engine.Context.render.LastColour);
    ASSERT_EQ(again.links.prompts, fresh.links.prompts);
    ASSERT_EQ(again.surface.PenWidth(), fresh.surface.PenWidth());
    ASSERT_EQ(again.surface.GetPenStyle(), fresh.surface.GetPenStyle());
    ASSERT_EQ(again.surface.GetRasterMode(), fresh.surface.GetRasterMode());
  }
  DrawingDatabase& db;
  std::array<std::unique_ptr<Window>, 2> windows;
};

// A drawing of one dimension of each form, far from the origin, with a line style in its
// attribute: redrawn, it is the last element loaded and the only one widening the extents, so the
// text point it moves, the attribute it clears and the point it widens the extents by all show.
TEST(RedrawnDimensionsTest, EachFormDrawnAsBeforeLeavesItsTextPointAttributeAndExtents) {
  struct Case {
    const char* name;
    std::int16_t type;
    std::array<double, 6> d;
    std::int16_t colour;
  };
  constexpr std::int16_t kSecond = ColourIndex::kSecondForm;
  const Case cases[] = {
      {"along x", ElementType::kDimension, {900, 700, 1000, 700, 930, 760}, 4},
      {"along x, the text outside", ElementType::kDimension, {900, 700, 903, 700, 901, 760}, 4},
      {"along y", ElementType::kDimension, {900, 700, 930, 800, 990, 750}, 5},
      {"a text point that fits no form",
       ElementType::kDimension,
       {900, 700, 950, 800, 800, 600},
       6},
      {"an angle", ElementType::kDimension, {900, 700, 20, 140, 80, kAngularDimensionMark}, 7},
      {"a radius", ElementType::kDimension, {900, 700, 0, 60, 990, 750}, kSecond + 2},
      {"a diameter", ElementType::kDimension, {900, 700, 0, -60, 990, 750}, kSecond + 3},
      {"a length along a line",
       ElementType::kAngleDimension,
       {900, 700, 0.5, 90, 950, 650},
       kSecond + 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingDatabase db;
    db.Current = CurrentElement{};
    db.Current.Type = c.type;
    for (std::size_t i = 0; i < 6; ++i) db.Current.D[i + 1] = c.d[i];
    db.Current.Colour = c.colour;
    db.Current.Attribute = LineStyle::kDotted;
    ASSERT_TRUE(db.NextElementIndex());
    ASSERT_TRUE(db.SaveElem(db.Store.Count));
    WindowPair pair(db, 0.5f);
    for (int redraw = 0; redraw < 3; ++redraw) {
      SCOPED_TRACE("redraw " + std::to_string(redraw));
      pair.ExpectSameRedraws();
    }
  }
}

TEST(RedrawnDimensionsTest,
     DimensionsDrawnAsBeforeMakeTheCallsAndLeaveTheStateOfDrawingThemAfresh) {
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    TestSequence random(seed * 0x9e3779b97f4a7c15ull);
    DrawingDatabase db;
    const int count = random.Whole(10, 90);
    for (int n = 0; n < count; ++n) {
      db.Current = RandomElement(random);
      ASSERT_TRUE(db.NextElementIndex());
      ASSERT_TRUE(db.SaveElem(db.Store.Count));
    }
    const std::int32_t last = db.Store.Count;
    WindowPair pair(db, static_cast<float>(random.Next(0.1, 3)));
    for (int redraw = 0; redraw < 14; ++redraw) {
      // Most redraws follow one without a change, as a window's redraws do.
      if (redraw > 1 && random.Chance(0.6)) {
        const int kind = random.Pick(30);
        const double value = random.Next(0.5, 1.5);
        const std::int32_t at = random.Whole(ElementStore::kTemporarySlots + 1, last);
        if (kind == 14) {  // an edit: another element in place of one
          db.Current = RandomElement(random);
          ASSERT_TRUE(db.SaveElem(at));
        } else if (kind >= 22) {  // an edit: one value of an element moved a little
          db.LoadElem(at);
          db.Current.D[static_cast<std::size_t>(random.Whole(1, 6))] += value - 1;
          ASSERT_TRUE(db.SaveElem(at));
        }
        for (auto& w : pair.windows) Change(db, *w, kind, value);
      }
      SCOPED_TRACE("seed " + std::to_string(seed) + " redraw " + std::to_string(redraw));
      pair.ExpectSameRedraws();
    }
  }
}

// Calls kept on a tape are played onto another surface as the first one got them; calls that
// hang on state the tape does not keep leave it not whole.
TEST(RedrawnDimensionsTest, ATapePlaysTheCallsItKeptAndKnowsWhichItCannot) {
  const ArcChordRun run{.first = {5, 6},
                        .centre_x = 50,
                        .centre_y = 40,
                        .cos_x = 30,
                        .sin_y = -30,
                        .start = 0.5,
                        .step = 0.1,
                        .count = 12,
                        .closes = true,
                        .end = {70, 20}};
  const std::array<SurfacePoint, 3> points{{{1, 2}, {30, 4}, {12, 60}}};
  FontSpec tall;
  tall.height = -20;
  FontSpec turned = tall;
  turned.escapement = 900;
  struct Case {
    const char* name;
    void (*calls)(DrawingSurface&, const ArcChordRun&, std::span<const SurfacePoint>,
                  const FontSpec&, const FontSpec&);
    bool whole;
  };
  const Case cases[] = {
      {"pen, lines and texts",
       [](DrawingSurface& s, const ArcChordRun& r, std::span<const SurfacePoint> p,
          const FontSpec& f, const FontSpec& g) {
         s.SetPenWidth(3);
         s.LineThroughEnd(1, 2, 40, 50, 0x123456);
         s.SetPenStyle(PenStyle::kDotted);
         s.Line(-5, 7, 90, 7, 0x00ff00);
         s.SetRasterMode(RasterMode::kNotXorPen);
         s.Lines(p, 0x0000ff);
         s.ArcChords(r, 0xff0000);
         s.Pixel(9, 9, 0x010203);
         s.Circle(50, 50, 12, 0x040506);
         s.TextInFont(f, 10, 20, " 12.5 ", 0x070809);
         s.TextInFont(g, 30, 40, "A45", 0x0a0b0c);
         s.TextInFont(f, 11, 21, "R3", 0x0d0e0f);
         s.SetPenWidth(1);
       },
       true},
      {"no calls",
       [](DrawingSurface&, const ArcChordRun&, std::span<const SurfacePoint>, const FontSpec&,
          const FontSpec&) {},
       true},
      {"the surface's own font",
       [](DrawingSurface& s, const ArcChordRun&, std::span<const SurfacePoint>, const FontSpec& f,
          const FontSpec&) {
         s.SetFont(f);
         s.Text(1, 1, "x", 0);
       },
       false},
      {"a background",
       [](DrawingSurface& s, const ArcChordRun&, std::span<const SurfacePoint>, const FontSpec&,
          const FontSpec&) { s.SetBackground(0x202020); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSurface first, second;
    SurfaceCalls calls;
    calls.Line(0, 0, 1, 1, 0);  // left from before: the tape starts afresh
    SurfaceTape tape(first, calls);
    c.calls(tape, run, points, tall, turned);
    EXPECT_EQ(tape.Whole(), c.whole);
    if (!c.whole) continue;
    calls.PlayOnto(second);
    EXPECT_EQ(second.Ops(), first.Ops());
    EXPECT_EQ(second.PenWidth(), first.PenWidth());
    EXPECT_EQ(second.GetPenStyle(), first.GetPenStyle());
    EXPECT_EQ(second.GetRasterMode(), first.GetRasterMode());
    // Played again after being kept afresh, the texts and fonts are those of the new calls.
    RecordingSurface third, fourth;
    SurfaceTape again(third, calls);
    again.TextInFont(turned, 3, 4, "other", 0x111111);
    calls.PlayOnto(fourth);
    EXPECT_EQ(fourth.Ops(), third.Ops());
  }
}

}  // namespace
}  // namespace marvane::tessmark
