/*
 * Drives the zoom, view, axes and grid commands against a recording drawing surface and checks the
 * scale, origin and extents they leave behind. A typical test stores elements through the fixture,
 * runs one command and reads the result from the view, from the message boxes or from the count of
 * grid redraws. Fitting rests on the drawing extents, so several tests compute extents alone, for
 * arcs, hidden layers, toolpaths and chains, before any scale is involved. The commands share the
 * busy flag, which must turn them into no-ops, and the auto-fit flag, which some of them set or
 * clear.
 */
#include "tessmark/commands/zoom_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <string>
#include <vector>

#include "tessmark/render/grid_and_axes.h"
#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

class ZoomTest : public testing::RenderFixture {
 protected:
  // The base class is constructed first, so engine is ready when zoom is built from its parts. The
  // store is initialised for every test, so each one starts with no drawing elements.
  ZoomTest() : zoom(engine.Context, engine.Elements, engine.Text) { db.InitialiseStore(); }
  float Scale() const { return view.ViewScale[kMainView]; }
  ZoomCommands zoom;
};

TEST_F(ZoomTest, DoubleAndHalfStepAndStopAtTheLimits) {
  struct Case {
    float from;
    bool doubling;
    float expected;
    const char* message;
  };
  // Doubling multiplies the scale by 1.412 and halving by 0.7071, so two steps make about a factor
  // of two. 50000 becomes 70600; 70000 would become 98840 and is held at 95400 with a message;
  // 0.00012 would fall to about 0.000085 and is held at 0.0001.
  const Case cases[] = {
      {50000.0f, true, 70600.0f, nullptr},
      {70000.0f, true, 95400.0f, "Zoom is at Maximum"},
      {0.00012f, false, 0.0001f, "Zoom is at Minimum"},
      {2.0f, false, 1.4142f, nullptr},
  };
  for (const Case& c : cases) {
    messages.boxes.clear();
    view.ViewScale[kMainView] = c.from;
    db.Flags.AutoFitActive = true;
    c.doubling ? zoom.ZoomDouble() : zoom.ZoomHalf();
    EXPECT_FLOAT_EQ(Scale(), c.expected) << c.from;
    if (c.message != nullptr) {
      ASSERT_EQ(messages.boxes.size(), 1u) << c.from;
      EXPECT_EQ(messages.boxes[0].first, c.message);
      EXPECT_EQ(messages.boxes[0].second, "");
    } else {
      EXPECT_TRUE(messages.boxes.empty()) << c.from;
    }
    // Half keeps the view following the drawing; Double stops it.
    EXPECT_EQ(db.Flags.AutoFitActive, !c.doubling) << c.from;
  }
}

TEST_F(ZoomTest, FitOfOnePointStopsAtTheMaximumAndCentresIt) {
  // A single point has extents of no width or height, which gives no finite scale to fit, so the
  // result must land on the upper limit. The end point counter is set by hand here, as in the
  // other fitting tests that store elements directly.
  Store(ElementType::kPoint, {5, 5, 0, 0, 0, 0});
  db.Counters.EndPoints = 1;
  zoom.ZoomFit();
  EXPECT_FLOAT_EQ(Scale(), 95400.0f);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].first, "Zoom is at Maximum");
  const ScreenPoint p = view.Project(5, 5, 0);
  EXPECT_NEAR(p.x, surface.InnerWidth() / 2.0, 0.5);
  EXPECT_NEAR(p.y, surface.InnerHeight() / 2.0, 0.5);
  EXPECT_TRUE(db.Flags.AutoFitActive);
  EXPECT_FALSE(engine.Context.guards.BusyFlag);
}

TEST_F(ZoomTest, FitShowsTheWholeDrawingMirroredToo) {
  Store(ElementType::kLine, {-100, -50, 0, 300, 250, 0});
  db.Counters.EndPoints = 2;
  for (const std::int16_t sign : {std::int16_t{1}, std::int16_t{-1}}) {
    view.YSign = sign;
    zoom.ZoomFit();
    // 400 x 300 units into 800 x 600 pixels, with a 5 per cent margin.
    EXPECT_FLOAT_EQ(Scale(), 1.9f);
    for (const auto& [x, y] : {std::pair{-100.0, -50.0}, std::pair{300.0, 250.0}}) {
      const ScreenPoint p = view.Project(x, y, 0);
      EXPECT_GT(p.x, 0);
      EXPECT_LT(p.x, 800);
      EXPECT_GT(p.y, 0);
      EXPECT_LT(p.y, 600);
    }
  }
}

TEST_F(ZoomTest, ExtentsHoldEachArcWhereItIsDrawn) {
  // Arcs of radius 10 about the origin in every form a drawing from elsewhere may hold them:
  // clockwise (negative radius), angles below 0 or of many turns, a turn given by equal angles.
  struct Case {
    double radius, start, end;
    DrawingExtents expected;  // max x, max y, min x, min y
  };
  // A negative radius swaps the two angles: -10 from 90 to 0 is the quarter from 0 to 90, while
  // -10 from 0 to 90 runs from 90 round to 360 and fills the whole box. Whole turns drop out: -450
  // to -270 is 270 to 450, the right half, and 899999640 is 2499999 turns, which leaves 0 to 180,
  // the upper half.
  const Case cases[] = {
      {10, 0, 90, {10, 10, 0, 0}},
      {10, 90, 450, {10, 10, -10, -10}},
      {-10, 90, 0, {10, 10, 0, 0}},
      {-10, 0, 90, {10, 10, -10, -10}},
      {10, -90, 90, {10, 10, 0, -10}},
      {10, -450, -270, {10, 10, 0, -10}},
      {10, 899999640, 899999820, {10, 10, -10, 0}},
      {10, -899999640, -899999460, {10, 10, -10, 0}},
      {10, 45, 45, {10, 10, -10, -10}},
      {10, 0, 720, {10, 10, -10, -10}},
      // A sweep of more than a turn draws the whole circle, however far past the turn it ends.
      {10, 0, 450, {10, 10, -10, -10}},
      {10, 270, 720, {10, 10, -10, -10}},
      {-10, 450, 0, {10, 10, -10, -10}},
  };
  for (const Case& c : cases) {
    // Starting the store afresh removes the arc of the previous case, which would otherwise widen
    // the extents of this one.
    db.InitialiseStore();
    Store(ElementType::kArc, {0, 0, 0, c.radius, c.start, c.end});
    zoom.GetDrawingExtents();
    const DrawingExtents& got = view.Extents;
    const std::string what = std::to_string(c.radius) + " from " + std::to_string(c.start) +
                             " to " + std::to_string(c.end);
    EXPECT_NEAR(got.MaxX, c.expected.MaxX, 1e-6) << what;
    EXPECT_NEAR(got.MaxY, c.expected.MaxY, 1e-6) << what;
    EXPECT_NEAR(got.MinX, c.expected.MinX, 1e-6) << what;
    EXPECT_NEAR(got.MinY, c.expected.MinY, 1e-6) << what;
  }
}

TEST_F(ZoomTest, EmptyDrawingFitsTheWindowAtTheStartScale) {
  // With nothing to measure, the box is what the window shows at the start scale: 800 pixels / 4 =
  // 200 units, or 100 on each side of zero. The usual margin then applies, 4 * 0.95 = 3.8.
  zoom.StartScale = 4.0;
  zoom.ZoomFit();
  EXPECT_DOUBLE_EQ(view.Box.BoxMaxX, 100.0);
  EXPECT_DOUBLE_EQ(view.Box.BoxMinX, -100.0);
  EXPECT_FLOAT_EQ(Scale(), 3.8f);
}

TEST_F(ZoomTest, LastTwiceReturnsToTheViewBeforeTheFirst) {
  SetView(3.0f, 100, 200);
  // ZoomLast swaps the saved view with the present one rather than just restoring it. The first
  // call brings back scale 3 and saves scale 7, so the second call returns to 7 with its origin.
  zoom.SaveZoom();
  SetView(7.0f, 300, 50);
  zoom.ZoomLast();
  EXPECT_FLOAT_EQ(Scale(), 3.0f);
  EXPECT_DOUBLE_EQ(view.ViewOriginX[kMainView], 100);
  zoom.ZoomLast();
  EXPECT_FLOAT_EQ(Scale(), 7.0f);
  EXPECT_DOUBLE_EQ(view.ViewOriginX[kMainView], 300);
  EXPECT_DOUBLE_EQ(view.ViewOriginY[kMainView], 50);
  EXPECT_FALSE(db.Flags.AutoFitActive);
}

TEST_F(ZoomTest, SizePutsThePrinterWidthAcrossTheWindow) {
  zoom.PrinterScaleModifier = 0;
  zoom.ZoomSize();
  // The 800 pixels of the window are shared among 205 units, about 3.9 pixels each, and the origin
  // goes to the middle of the window, 800 / 2 = 400.
  EXPECT_FLOAT_EQ(Scale(), 800.0f / 205.0f);
  EXPECT_DOUBLE_EQ(view.ViewOriginX[kMainView], 400.0);
}

TEST_F(ZoomTest, BusyFlagStopsEveryZoom) {
  engine.Context.guards.BusyFlag = true;
  zoom.ZoomDouble();
  zoom.ZoomHalf();
  zoom.ZoomFit();
  // The scale must still be the one the fixture starts with; a single call that got past the flag
  // would move it.
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ZoomTest, ViewButtonsTurnTheViewAndFitTheDrawingAgain) {
  Store(ElementType::kLine, {-100, -50, 0, 300, 250, 0});
  db.Counters.EndPoints = 2;
  std::vector<bool> plan_entries;
  int focused = 0;
  // Both hooks only record: one collects the sequence of shown and hidden states, the other counts
  // how often the focus went back to the drawing surface.
  zoom.Hooks.ShowPlanViewEntries = [&](bool shown) { plan_entries.push_back(shown); };
  zoom.Hooks.FocusSurface = [&] { ++focused; };
  const double degree = std::numbers::pi / 180.0;

  ASSERT_TRUE(zoom.ChooseView(ViewChoice::kIsometric));
  EXPECT_NEAR(view.ViewAngle1, 315 * degree, 1e-12);
  EXPECT_NEAR(view.ViewAngle2, 60 * degree, 1e-12);
  // Fitted in the turned view: both ends of the line are on the window.
  for (const auto& [x, y] : {std::pair{-100.0, -50.0}, std::pair{300.0, 250.0}}) {
    const ScreenPoint p = view.Project(x, y, 0);
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 800);
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, 600);
  }
  ASSERT_TRUE(zoom.ChooseView(ViewChoice::kPlan));
  EXPECT_EQ(view.ViewAngle1, 0.0);
  EXPECT_EQ(view.ViewAngle2, 0.0);
  EXPECT_FLOAT_EQ(Scale(), 1.9f);
  // The isometric view hides the plan view entries and the plan view shows them again, one call
  // for each change of view.
  EXPECT_EQ(plan_entries, (std::vector<bool>{false, true}));

  // Busy: only the focus goes back, unless a paused backplot lets it through.
  engine.Context.guards.BusyFlag = true;
  focused = 0;
  EXPECT_FALSE(zoom.ChooseView(ViewChoice::kIsometric));
  EXPECT_EQ(view.ViewAngle1, 0.0);
  EXPECT_EQ(focused, 1);
  zoom.Hooks.BackplotPaused = [] { return true; };
  EXPECT_TRUE(zoom.ChooseView(ViewChoice::kIsometric));
  EXPECT_NEAR(view.ViewAngle2, 60 * degree, 1e-12);
}

TEST_F(ZoomTest, AxisAndEndpointTogglesRedrawTheMainViewUnlessBusy) {
  bool axes = true;
  // The thumbnail's view is set up first so that the check below means something: the toggle has
  // to end with the main view as the current one.
  SetView(1.0f, 400.0, 300.0, kThumbnailView);
  EXPECT_FALSE(zoom.ToggleAxes(axes));
  EXPECT_FALSE(axes);
  EXPECT_EQ(view.CurrentView, kMainView);
  EXPECT_EQ(links.grids, 1);
  // The hourglass is gone again.
  EXPECT_EQ(surface.Pointer(), links.ProgramPointer());
  EXPECT_TRUE(zoom.ToggleAxes(axes));
  EXPECT_TRUE(zoom.ToggleEndpoints());
  EXPECT_TRUE(view.ShowEndpoints);
  EXPECT_FALSE(zoom.ToggleEndpoints());
  EXPECT_EQ(links.grids, 4);

  engine.Context.guards.BusyFlag = true;
  // While busy, a toggle returns the present state instead of the flipped one: the axes stay on,
  // the end points stay off, and the redraw count stays at the 4 of the toggles above.
  EXPECT_TRUE(zoom.ToggleAxes(axes));
  EXPECT_FALSE(zoom.ToggleEndpoints());
  EXPECT_TRUE(axes);
  EXPECT_EQ(links.grids, 4);
}

TEST_F(ZoomTest, AChangedGridSpacingShowsTheAxesAndRedraws) {
  struct Case {
    double before;
    double value;
    bool changed;
    double after;
  };
  // The new value is rounded to float before it is compared. Floats near 5 are about 0.0000005
  // apart, so 5.0000001 rounds to 5 and counts as unchanged, while 0.1 is stored as the float
  // nearest to it. Zero and negative spacings are accepted like others.
  const Case cases[] = {
      {0, 5, true, 5},
      {5, 5, false, 5},
      // Kept in single precision: a difference below it is no change.
      {5, 5.0000001, false, 5},
      {5, 0.1, true, static_cast<float>(0.1)},
      {2, -2, true, -2},
      {3, 0, true, 0},
  };
  for (const Case& c : cases) {
    double spacing = c.before;
    bool axes = false;
    const int grids = links.grids;
    EXPECT_EQ(zoom.SetGridSpacing(spacing, c.value, axes), c.changed) << c.value;
    EXPECT_EQ(spacing, c.after) << c.value;
    EXPECT_EQ(axes, c.changed) << c.value;
    EXPECT_EQ(links.grids, grids + (c.changed ? 1 : 0)) << c.value;
  }
}

TEST_F(ZoomTest, ArcExtentsCountTheQuadrantPointsInside) {
  struct Case {
    double start, end;
    double max_x, max_y, min_x, min_y;
  };
  // From 80 to 100 the arc passes 90, so its top is the full radius, 10, and its lowest points are
  // the two ends at about 9.85. From 350 to 370 it passes 360, which must be recognised as the
  // rightmost point although the angle is not written as 0.
  const Case cases[] = {
      {80, 100, 10 * std::cos(80 * M_PI / 180), 10, 10 * std::cos(100 * M_PI / 180),
       10 * std::sin(80 * M_PI / 180)},
      {350, 370, 10, 10 * std::sin(10 * M_PI / 180), 10 * std::cos(10 * M_PI / 180),
       -10 * std::sin(10 * M_PI / 180)},
  };
  for (const Case& c : cases) {
    db.Store.Count = ElementStore::kEmptyCount;
    Store(ElementType::kArc, {0, 0, 0, 10, c.start, c.end});
    zoom.GetDrawingExtents();
    EXPECT_NEAR(view.Extents.MaxX, c.max_x, 1e-9) << c.start;
    EXPECT_NEAR(view.Extents.MaxY, c.max_y, 1e-9) << c.start;
    EXPECT_NEAR(view.Extents.MinX, c.min_x, 1e-9) << c.start;
    EXPECT_NEAR(view.Extents.MinY, c.min_y, 1e-9) << c.start;
  }
}

TEST_F(ZoomTest, ExtentsPassOverHiddenLayersAndTakeToolWidth) {
  // The second line sits on layer 3, which is hidden below, and the hatch line is passed over as
  // well, so neither 500 nor -900 shows up. The tool path line carries a width of 2 on each side:
  // its end at x = 30 reaches 32 and its y = 0 reaches -2.
  Store(ElementType::kLine, {0, 0, 0, 10, 10, 0});
  Store(ElementType::kLine, {0, 0, 0, 500, 500, 0}, 12, 0, 3);
  Store(ElementType::kPathLine, {20, 0, 0, 30, 0, 2});
  Store(ElementType::kHatchLine, {-900, 0, 0, -800, 0, 0});
  db.Layers.SetVisible(3, false);
  zoom.GetDrawingExtents();
  EXPECT_DOUBLE_EQ(view.Extents.MaxX, 32);
  EXPECT_DOUBLE_EQ(view.Extents.MinX, 0);
  EXPECT_DOUBLE_EQ(view.Extents.MaxY, 10);
  EXPECT_DOUBLE_EQ(view.Extents.MinY, -2);
}

// A shown toolpath widens the extents by its whole box: in the plan view its two far corners, in a
// turned view every corner of the box turned into the view.
TEST_F(ZoomTest, ExtentsTakeEveryCornerOfAShownToolpathTurnedIntoTheView) {
  backplot.ToolpathShown = true;
  // The hook hands back the maximum corner first and the minimum second.
  zoom.Hooks.ToolpathBounds = [](std::array<double, 3>& max, std::array<double, 3>& min) {
    max = {306, 306, 30};
    min = {-6, -6, -300};
  };
  constexpr double kDegree = std::numbers::pi / 180;
  struct Case {
    double a1, a2;
  };
  for (const Case c : {Case{0, 0}, Case{315, 60}, Case{30, 20}}) {
    SCOPED_TRACE(std::to_string(c.a1) + " " + std::to_string(c.a2));
    view.ViewAngle1 = c.a1 * kDegree;
    view.ViewAngle2 = c.a2 * kDegree;
    // The expected box is worked out independently by turning all eight corners of the toolpath
    // box. In a turned view depth moves a corner on the screen, so the z range of -300 to 30
    // cannot be ignored there.
    DrawingExtents corners;
    corners.Clear();
    for (const double x : {-6.0, 306.0}) {
      for (const double y : {-6.0, 306.0}) {
        for (const double z : {-300.0, 30.0}) {
          double rx = x, ry = y;
          if (view.Rotated()) RotateIntoView(rx, ry, z, view.ViewAngle1, view.ViewAngle2);
          corners.Widen(rx, ry);
        }
      }
    }
    zoom.GetDrawingExtents();
    EXPECT_NEAR(view.Extents.MaxX, corners.MaxX, 1e-9);
    EXPECT_NEAR(view.Extents.MinX, corners.MinX, 1e-9);
    EXPECT_NEAR(view.Extents.MaxY, corners.MaxY, 1e-9);
    EXPECT_NEAR(view.Extents.MinY, corners.MinY, 1e-9);
  }
}

TEST_F(ZoomTest, TextAtTheRightFitsTwiceWithTheRegenPrompt) {
  Store(ElementType::kLine, {0, 0, 0, 10, 10, 0});
  Store(ElementType::kText, {20, 0, 5, 0, 0, 0}, 12, 0, 0, "Label");
  db.Counters.EndPoints = 2;
  // ZoomFit replaces the prompt while it works, then puts back the text this hook supplies, hence
  // the two recorded prompts. The label starts at x = 20, so extents beyond 20 show that its own
  // width was counted.
  zoom.Hooks.CurrentPrompt = [] { return std::string("kept"); };
  zoom.ZoomFit();
  ASSERT_EQ(links.prompts.size(), 2u);
  EXPECT_EQ(links.prompts[0], "Change in display units Requires Regen");
  EXPECT_EQ(links.prompts[1], "kept");
  EXPECT_GT(view.Extents.MaxX, 20);
}

TEST_F(ZoomTest, PathExtentsOfAChain) {
  struct Element {
    std::int16_t Kind = 0;
    std::array<double, 9> D{};
  };
  // GetPathExtents needs no particular chain type, just Count and indexing. Elements are numbered
  // from 1 to Count, so slot 0 stays unused and the array holds one more than the chain.
  struct Chain {
    std::array<Element, 3> elements;
    int Count = 2;
    const Element& operator[](int i) const { return elements[static_cast<std::size_t>(i)]; }
    Element& operator[](int i) { return elements[static_cast<std::size_t>(i)]; }
  } chain;
  chain[1].Kind = 1;
  chain[1].D = {0, 0, 0, 0, 5, 0, 0, 0, 0};
  chain[2].Kind = 2;
  // Clockwise radius: start and end swap, so the arc runs 0 to 90 and passes no quadrant inside.
  chain[2].D = {0, 0, 0, 10, 0, 0, -3, 90, 0};
  // The line starts at the origin and gives both minimums. The arc has its centre at (10, 0) and
  // radius 3, so from 0 to 90 it runs from (13, 0) to (10, 3) and gives both maximums.
  const ExtentsBox box = GetPathExtents(chain);
  EXPECT_NEAR(box.MaxX, 13, 1e-9);
  EXPECT_NEAR(box.MaxY, 3, 1e-9);
  EXPECT_NEAR(box.MinX, 0, 1e-9);
  EXPECT_NEAR(box.MinY, 0, 1e-9);
}

TEST_F(ZoomTest, GridDotsAppearFromFivePixelsApart) {
  // With a spacing of 1 unit the scale equals the pixels between dots: 4 is too dense and yields
  // no dots, 5 is the first that does.
  SetView(4.0f, 400, 300);
  EXPECT_TRUE(GridDots(view, 1.0, 800, 600).empty());
  SetView(5.0f, 400, 300);
  const auto dots = GridDots(view, 1.0, 800, 600);
  ASSERT_FALSE(dots.empty());
  EXPECT_EQ(static_cast<int>(dots[1].x - dots[0].x), 5);
  // The world origin's pixel is one of the dots.
  bool origin = false;
  for (const ScreenPoint& p : dots) origin = origin || (p.x == 400 && p.y == 300);
  EXPECT_TRUE(origin);
}

TEST_F(ZoomTest, NoGridWithHiddenAxesAndBlackOnGrey) {
  SetView(10.0f, 400, 300);
  GridAndAxesOptions options;
  options.GridSpacing = 1;
  options.AxesShown = false;
  // The recorded operations are cleared so that an empty list proves that hidden axes suppress the
  // grid too, even with a valid spacing.
  surface.ClearOps();
  DrawGridAndAxes(engine.Context, engine.Primitives, options);
  EXPECT_TRUE(surface.Ops().empty());
  options.AxesShown = true;
  surface.SetBackground(PaletteColour(8));
  DrawGridAndAxes(engine.Context, engine.Primitives, options);
  EXPECT_FALSE(surface.Ops().empty());
  EXPECT_EQ(surface.GetRasterMode(), RasterMode::kBlack);
}

}  // namespace
}  // namespace marvane::tessmark
