#include "tessmark/render/view_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "tessmark/drawing/event_yield.h"
#include "tests/tessmark/render/drawing_fixture.h"

namespace marvane::tessmark {
namespace {

using testing::DrawingFixture;

TEST(ClampCoordTest, RoundsHalvesToEvenAndLimitsTo16BitsUnlessUnlimited) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double in;
    bool big_screen;
    bool printing;
    std::int32_t out;
  };
  const Case cases[] = {
      {2.5, false, false, 2},
      {3.5, false, false, 4},
      {-2.5, false, false, -2},
      {-0.4, false, false, 0},
      {32767.4, false, false, 32767},
      {40000, false, false, 32767},
      {-40000, false, false, -32767},
      {40000, true, false, 40000},
      {-40000, false, true, -40000},
      {1e12, true, false, 2147483647},
      {32767, false, false, 32767},
      {-32767, false, false, -32767},
      {-32767.6, false, false, -32767},
      {kInf, false, false, 32767},
      {-kInf, false, false, -32767},
      {kNaN, false, false, 0},
      {-kInf, true, false, -2147483647},
      {kNaN, false, true, 0},
  };
  for (const Case& c : cases) {
    ViewState v;
    v.BigScreen = c.big_screen;
    v.Printing = c.printing;
    EXPECT_EQ(v.ClampCoord(c.in), c.out) << c.in;
  }
}

// Within the 16-bit range the rounding is done without the library; it must agree with it
// everywhere, halves and the values a hair either side of them included.
TEST(ClampCoordTest, RoundsEveryValueInRangeAsNearbyintDoes) {
  ViewState v;
  std::vector<double> values = {0.0,
                                -0.0,
                                0.49999999999999994,
                                -0.49999999999999994,
                                0.5000000000000001,
                                32766.5,
                                -32766.5,
                                32766.999999999996,
                                1e-300,
                                -1e-300};
  for (int i = -2000; i <= 2000; ++i) {
    const double half = i + 0.5;
    values.insert(values.end(), {half, std::nextafter(half, 1e9), std::nextafter(half, -1e9),
                                 i * 16.37 + 0.25, i * 7.1});
  }
  for (double x : values) {
    ASSERT_EQ(v.ClampCoord(x), static_cast<std::int32_t>(std::nearbyint(x))) << x;
  }
}

TEST(ViewRotationTest, AxesLandWhereTheRotationGizmoShowsThem) {
  const double deg = std::numbers::pi / 180.0;
  const double a1 = 315 * deg, a2 = 60 * deg;
  struct Case {
    double x, y, z;
    double h, v;
  };
  const Case cases[] = {
      {1, 0, 0, std::cos(a1), std::sin(a1) * std::cos(a2)},
      {0, 1, 0, -std::sin(a1), std::cos(a1) * std::cos(a2)},
      {0, 0, 1, 0, std::sin(a2)},
  };
  for (const Case& c : cases) {
    double x = c.x, y = c.y;
    RotateIntoView(x, y, c.z, a1, a2);
    EXPECT_NEAR(x, c.h, 1e-12);
    EXPECT_NEAR(y, c.v, 1e-12);
  }
  // The ZX view shows x across and z up; y disappears into the screen.
  double x = 3, y = 7;
  RotateIntoView(x, y, 5, 0, 90 * deg);
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_NEAR(y, 5, 1e-12);
}

TEST(DrawingExtentsTest, StartsEmptyAndWidens) {
  DrawingExtents e;
  EXPECT_TRUE(e.Empty());
  EXPECT_EQ(e.MaxX, -9999999);
  EXPECT_EQ(e.MinY, 9999999);
  EXPECT_TRUE(e.Widen(1, 2));
  EXPECT_FALSE(e.Widen(1, 2));
  EXPECT_TRUE(e.Widen(-1, 5));
  EXPECT_EQ(e, (DrawingExtents{1, 5, -1, 2}));
}

class FakePump : public EventPump {
 public:
  void ProcessPendingEvents() override { ++count; }
  int count = 0;
};

TEST(YieldEventsTest, YieldsAtMostEveryOnePointTwoSecondsAndGoesOnPastMidnight) {
  double now = 0;
  EventYielder yielder([&] { return now; });
  FakePump pump;
  yielder.SetPump(&pump);
  struct Step {
    double clock;
    bool yields;
  };
  // A yield at 100.4 is kept as 100, so a call at 101.4 (1.4 later by that count) yields again.
  // A clock of seconds since midnight would fall back to 0 at 86400 and stop yielding; this one
  // keeps counting.
  const Step steps[] = {{100.4, true},   {101.0, false},   {101.4, true},   {102.0, false},
                        {86399.6, true}, {86400.5, false}, {86401.3, true}, {86402.6, true}};
  int expected = 0;
  for (const Step& s : steps) {
    now = s.clock;
    yielder.YieldEvents();
    if (s.yields) ++expected;
    EXPECT_EQ(pump.count, expected) << "at " << s.clock;
  }
  now = 90000.3;
  yielder.ResetLastYield();
  EXPECT_EQ(yielder.LastYield(), 90000);
  now = 90001.1;
  yielder.YieldEvents();
  EXPECT_EQ(pump.count, expected);
}

// A long loop whose calls take a while each, in runs: every yield comes when 1.2 seconds have
// passed since the last one, late by no more than a stride (16 at most) of the slowest calls then.
TEST(YieldEventsTest, LongLoopsYieldOnTimeWhateverTheirCallsTake) {
  struct Run {
    int calls;
    double seconds_each;
  };
  struct Case {
    const char* what;
    std::vector<Run> runs;
    double latest;  // how late a yield may come
  };
  const Case cases[] = {
      {"fast calls", {{1'500'000, 2e-6}}, 16 * 2e-6 + 1e-9},
      {"slow calls", {{200, 0.02}}, 0.02 + 1e-9},
      {"just over the fast stride", {{600, 0.0051}}, 0.0051 + 1e-9},
      // A stride grown over fast calls makes a yield late by a stride of slow calls at most, then
      // falls back to one.
      {"fast then slow", {{500'000, 2e-6}, {3'000, 1e-3}, {100, 0.05}}, 16 * 0.05 + 1e-9},
      {"slow then fast", {{100, 0.05}, {1'000'000, 3e-6}}, 16 * 3e-6 + 1e-9},
      {"fast and slow in turn",
       {{40'000, 1e-5}, {30, 0.03}, {40'000, 1e-5}, {30, 0.03}, {40'000, 1e-5}, {30, 0.03}},
       16 * 0.03 + 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double now = 5000.3;
    EventYielder yielder([&] { return now; });
    FakePump pump;
    yielder.SetPump(&pump);
    yielder.ResetLastYield();
    double kept = std::nearbyint(now);
    const double start = now;
    int yields = 0;
    for (const Run& run : c.runs) {
      for (int k = 0; k < run.calls; ++k) {
        now += run.seconds_each;
        if (!yielder.YieldEvents()) continue;
        ++yields;
        ASSERT_GT(now - kept, 1.2) << "early at " << now;
        ASSERT_LE(now - (kept + 1.2), c.latest) << "late at " << now;
        kept = std::nearbyint(now);
      }
    }
    // No yield missed: the time since the last one is short of a late one.
    EXPECT_LE(now - (kept + 1.2), c.latest);
    EXPECT_EQ(pump.count, yields);
    EXPECT_GE(yields, static_cast<int>((now - start) / (1.2 + 0.5 + c.latest)));
  }
}

TEST(YieldEventsTest, TheDefaultClockIsMonotonic) {
  EventYielder yielder;
  FakePump pump;
  yielder.SetPump(&pump);
  yielder.YieldEvents();  // the steady clock is far beyond 1.2 s from 0 on any running machine
  yielder.ProcessEventsOnce();
  EXPECT_GE(pump.count, 1);
}

// ---- Lines ----

using DrawLineTest = DrawingFixture;

TEST_F(DrawLineTest, AVeryLongLineIsCutToTheCircleThroughTheWindowCorners) {
  SetView(10.0f, 400.0, 300.0);
  ColourValue colour = MakeRgb(255, 0, 0);
  primitives.DrawLine(-100000, 10, 100000, 10, 0, 0, colour);
  const auto lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 1u);
  // The circle about (400, 300) through the corners has radius 500; y 10 is pixel row 200,
  // 100 above the centre, so the chord runs 489.9 either side of x 400.
  EXPECT_EQ(lines[0].x1, -90);
  EXPECT_EQ(lines[0].x2, 890);
  EXPECT_EQ(lines[0].y1, 200);
  EXPECT_EQ(lines[0].y2, 200);
  const auto pixels = surface.OpsOfKind(RecordedKind::kPixel);
  ASSERT_EQ(pixels.size(), 1u);  // the last pixel, which the line leaves out
  EXPECT_EQ(pixels[0].x1, 890);
}

// Ends within the square about the circle are left as they are, even off the window; an end beyond
// it is cut to the circle. The circle follows the size of the surface drawn on.
TEST_F(DrawLineTest, EndsWithinTheSquareAboutTheWindowCircleAreNotCut) {
  struct Case {
    int width, height;
    double from_x;  // world x of a line along the centre row to the world origin
    int drawn_x;
  };
  const Case cases[] = {
      {800, 600, -495, -95},   // the square reaches x -100: kept off the window
      {800, 600, -505, -100},  // beyond it: on the circle of radius 500 about (400, 300)
      {400, 300, -495, 0},     // radius 250 about (200, 150), 150 above the row: x 200 - 200
      {800, 600, -495, -95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " from " << c.from_x);
    view.TargetWidth = c.width;
    view.TargetHeight = c.height;
    surface.ClearOps();
    ColourValue colour = 0;
    primitives.DrawLine(c.from_x, 0, 0, 0, 0, 0, colour);
    const auto lines = surface.OpsOfKind(RecordedKind::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, c.drawn_x);
    EXPECT_EQ(lines[0].y1, 300);
    EXPECT_EQ(lines[0].x2, 400);
    EXPECT_EQ(lines[0].y2, 300);
  }
}

TEST_F(DrawLineTest, WhatLiesWhollyOffOneSideOrMissesTheCircleIsNotDrawn) {
  struct Case {
    double x1, y1, x2, y2;
  };
  const Case cases[] = {
      {-500, 10, -401, 250},     // both left of the window, however long
      {-500, 400, 500, 301},     // both above
      {401, -10, 9000, 200},     // both right
      {-10, -301, 10, -9000},    // both below
      {-5000, -900, 900, 5000},  // crosses the corner region only, outside the circle
  };
  for (const Case& c : cases) {
    surface.ClearOps();
    ColourValue colour = 0;
    primitives.DrawLine(c.x1, c.y1, c.x2, c.y2, 0, 0, colour);
    EXPECT_TRUE(surface.Ops().empty()) << c.x1 << "," << c.y1;
  }
}

TEST_F(DrawLineTest, ALineFromInsideToFarOutsideEndsOnTheCircleInItsOwnDirection) {
  ColourValue colour = 0;
  primitives.DrawLine(0, 0, 100000, 0, 0, 0, colour);  // from the centre to the right
  auto lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x1, 400);
  EXPECT_EQ(lines[0].x2, 900);
  surface.ClearOps();
  primitives.DrawLine(-100000, 0, 0, 0, 0, 0, colour);  // from far left to the centre
  lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x1, -100);
  EXPECT_EQ(lines[0].x2, 400);
}

TEST_F(DrawLineTest, YSignMirrorsAndEndPointMarkersFollowTheLineStyle) {
  view.YSign = -1;
  view.ShowEndpoints = true;
  ColourValue colour = 0;
  primitives.DrawLine(0, 0, 10, 20, 0, 0, colour);
  auto lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].y2, 320);  // y 20 drawn below the origin row
  auto pixels = surface.OpsOfKind(RecordedKind::kPixel);
  ASSERT_EQ(pixels.size(), 3u);
  EXPECT_EQ(pixels[1].pen_width, 3);
  EXPECT_EQ(surface.PenWidth(), 1);

  surface.ClearOps();
  ctx.options.LineStyleDisplay = true;
  db.Current.Attribute = LineStyle::kThick;
  primitives.DrawLine(0, 0, 10, 20, 0, 0, colour);
  pixels = surface.OpsOfKind(RecordedKind::kPixel);
  ASSERT_EQ(pixels.size(), 3u);
  EXPECT_EQ(pixels[2].pen_width, 5);
}

TEST_F(DrawLineTest, AMonochromePrinterTurnsTheCallersColourBlack) {
  RecordingSurface page(5000, 7000);
  ctx.printer = {&page, true, true, 15, 15};
  view.Printing = true;
  view.TargetWidth = 5000;
  view.TargetHeight = 7000;
  ColourValue colour = MakeRgb(255, 0, 0);
  primitives.DrawLine(0, 0, 10, 10, 0, 0, colour);
  EXPECT_EQ(colour, kBlackColour);
  EXPECT_TRUE(surface.Ops().empty());
  EXPECT_EQ(page.OpsOfKind(RecordedKind::kLine).size(), 1u);
}

TEST_F(DrawLineTest, InABackplotStepALineMovesTheToolPictureInThreeStepBlocks) {
  backplot.BackplotActive = true;
  backplot.FeedStepping = true;
  backplot.ToolStepScale = 5;  // steps of 10 pixels
  db.Current.Type = ElementType::kLine;
  ColourValue colour = 0;
  primitives.DrawLine(0, 0, 100, 0, 0, 0, colour);
  // 100 pixels: three blocks of three 10-pixel steps, then the last 10 in one move.
  ASSERT_EQ(backplot.steps.size(), 10u);
  EXPECT_EQ(backplot.steps[0], std::make_pair(410, 300));
  EXPECT_EQ(backplot.steps[8], std::make_pair(490, 300));
  EXPECT_EQ(backplot.steps[9], std::make_pair(500, 300));
  EXPECT_EQ(VisibleLines(surface).size(), 4u);

  // A step that is not positive would never end: the line is drawn in one move.
  backplot.steps.clear();
  backplot.ToolStepScale = -1;
  primitives.DrawLine(0, 0, 100, 0, 0, 0, colour);
  EXPECT_EQ(backplot.steps.size(), 1u);
}

// ---- Arcs ----

using DrawArcTest = DrawingFixture;

TEST_F(DrawArcTest, ACircleOfRadius100AtScale1Has46Chords) {
  ColourValue colour = 0;
  primitives.DrawArc(0, 0, 0, 0, 360, 100, colour);
  EXPECT_EQ(VisibleLines(surface).size(), 46u);
  const auto lines = surface.OpsOfKind(RecordedKind::kLine);
  EXPECT_EQ(lines.front().x1, 500);
  EXPECT_EQ(lines.back().x2, 500);
  EXPECT_EQ(lines.back().y2, 300);
}

TEST_F(DrawArcTest, DottedAndDashDotStylesHalveTheChords) {
  ctx.options.LineStyleDisplay = true;
  const struct {
    double style;
    std::size_t chords;
  } cases[] = {{LineStyle::kSolid, 46},
               {LineStyle::kDotted, 23},
               {LineStyle::kDashDot, 23},
               {LineStyle::kThick, 46}};
  for (const auto& c : cases) {
    surface.ClearOps();
    db.Current.Attribute = c.style;
    ColourValue colour = 0;
    primitives.DrawArc(0, 0, 0, 0, 360, 100, colour);
    EXPECT_EQ(VisibleLines(surface).size(), c.chords) << c.style;
  }
}

TEST_F(DrawArcTest, AClockwiseArcFrom0To90SweepsThe270DegreesRoundTheLeft) {
  ColourValue colour = 0;
  primitives.DrawArc(0, 0, 0, 0, 90, -100, colour);
  const auto lines = VisibleLines(surface);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().x1, 500);  // starts at 0 degrees
  EXPECT_EQ(lines.front().y1, 300);
  EXPECT_EQ(lines.back().x2, 400);  // ends at 90 degrees, above the centre
  EXPECT_EQ(lines.back().y2, 200);
  bool passes_left = false;
  for (const RecordedOp& op : lines) {
    EXPECT_FALSE(op.x2 > 401 && op.y2 < 299)
        << "vertex in the first quadrant " << op.x2 << "," << op.y2;
    if (op.x2 == 300) passes_left = true;
  }
  EXPECT_TRUE(passes_left);
  // Three quarters of the 46 chords of the full circle.
  EXPECT_NEAR(static_cast<double>(lines.size()), 46 * 0.75, 1.0);
}

TEST_F(DrawArcTest, AnArcOfManyTurnsDrawsAtMostTwoTurnsAndStillEndsAtItsEndAngle) {
  // A drawing file may hold any angles within the coordinate limit: an arc from 0 to 9e8 degrees
  // runs two and a half million turns, which walked chord by chord never ends.
  const struct {
    double start, end, r;
    int end_x, end_y;  // the pixel of the end angle on the circle of radius 100 round (400, 300)
  } cases[] = {{0, 9e8, 100, 500, 300},
               {0, 9e8 + 90, 100, 400, 200},
               {0, -9e8, -100, 500, 300},
               {90, -9e8 - 90, -100, 400, 400},
               {-9e8, 9e8, 100, 500, 300}};
  for (const auto& c : cases) {
    surface.ClearOps();
    ColourValue colour = 0;
    primitives.DrawArc(0, 0, 0, c.start, c.end, c.r, colour);
    const auto lines = VisibleLines(surface);
    ASSERT_FALSE(lines.empty()) << c.start << " " << c.end;
    EXPECT_GE(lines.size(), 46u) << c.start << " " << c.end;  // at least the whole circle
    EXPECT_LE(lines.size(), 2 * 46u) << c.start << " " << c.end;
    EXPECT_EQ(lines.back().x2, c.end_x) << c.start << " " << c.end;
    EXPECT_EQ(lines.back().y2, c.end_y) << c.start << " " << c.end;
  }
}

TEST_F(DrawArcTest, YSignMinusOneMirrorsAnArcAboutTheXAxis) {
  ColourValue colour = 0;
  primitives.DrawArc(10, 20, 0, 0, 90, 50, colour);
  const auto plain = surface.OpsOfKind(RecordedKind::kLine);
  surface.ClearOps();
  view.YSign = -1;
  primitives.DrawArc(10, 20, 0, 0, 90, 50, colour);
  const auto mirrored = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(plain.size(), mirrored.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(mirrored[i].x2, plain[i].x2);
    EXPECT_EQ(mirrored[i].y2, 600 - plain[i].y2);
  }
}

TEST_F(DrawArcTest, AnArcSmallerThanTheToleranceIsOneChordAndZeroRadiusNothing) {
  ColourValue colour = 0;
  SetView(0.01f, 400, 300);  // tolerance 25 units
  primitives.DrawArc(0, 0, 0, 0, 180, 20, colour);
  // The first vertex draws nothing visible; then the one chord to the end and its pixel.
  EXPECT_EQ(surface.OpsOfKind(RecordedKind::kLine).size(), 2u);
  EXPECT_EQ(surface.OpsOfKind(RecordedKind::kPixel).size(), 1u);
  surface.ClearOps();
  primitives.DrawArc(0, 0, 0, 0, 180, 0, colour);
  EXPECT_TRUE(surface.Ops().empty());
}

TEST_F(DrawArcTest, AZeroScaleBecomesOneThousandth) {
  view.ViewScale[0] = 0;
  ColourValue colour = 0;
  primitives.DrawArc(0, 0, 0, 0, 180, 20, colour);
  EXPECT_FLOAT_EQ(view.ViewScale[0], 0.001f);
}

TEST_F(DrawArcTest, SkippingOffWindowChordsDrawsExactlyWhatWalkingThemAllDraws) {
  // Arcs far larger than the window at several zooms, centres on and off the window, some
  // clockwise, some rotated views and one with the 16-bit limit cutting through it.
  struct Case {
    double cx, cy, r, start, end, scale, angle1, angle2;
  };
  const Case cases[] = {
      {0, 0, 1000, 0, 360, 30, 0, 0},    {0, -990, 1000, 10, 170, 50, 0, 0},
      {5000, 0, 5000, 90, 270, 2, 0, 0}, {-10, 7, 400, 300, 100, 900, 0, 0},
      {0, 0, 700, 0, 360, 40, 0.3, 0.8}, {12, -3, 60, 45, -45, 400, 0, 0},
      {0, 0, 200, 0, 360, 500, 0, 0},    {3, 4, 100000, 0, 360, 0.5, 0, 0},
      {3000, 50, 100, 0, 360, 1, 0, 0},  {-500, -900, 400, 10, 80, 1, 0, 0},
  };
  for (bool big_screen : {false, true}) {
    for (const Case& c : cases) {
      view.BigScreen = big_screen;
      view.ViewAngle1 = c.angle1;
      view.ViewAngle2 = c.angle2;
      SetView(static_cast<float>(c.scale), 400, 300);
      ColourValue colour = 0;
      for (double sign : {1.0, -1.0}) {
        ctx.options.CullOffscreenChords = false;
        surface.ClearOps();
        primitives.DrawArc(c.cx, c.cy, 0, c.start, c.end, sign * c.r, colour);
        const auto all = surface.Ops();
        ctx.options.CullOffscreenChords = true;
        surface.ClearOps();
        primitives.DrawArc(c.cx, c.cy, 0, c.start, c.end, sign * c.r, colour);
        const auto culled = surface.Ops();
        ASSERT_EQ(all.size(), culled.size()) << c.cx << " " << c.r << " " << sign;
        for (std::size_t i = 0; i < all.size(); ++i) {
          EXPECT_EQ(all[i].x1, culled[i].x1);
          EXPECT_EQ(all[i].y1, culled[i].y1);
          EXPECT_EQ(all[i].x2, culled[i].x2);
          EXPECT_EQ(all[i].y2, culled[i].y2);
        }
      }
    }
  }
}

// In a turned view the sum of an ellipse's axis parts is well above its true reach: circles swept
// out across the edge of the kept margin are kept or left out just as walking them all decides.
TEST_F(DrawArcTest, CirclesAcrossTheMarginOfATurnedViewAreCulledAsWalkingDecides) {
  view.ViewAngle1 = 0.3;
  view.ViewAngle2 = 0.8;
  SetView(1.0f, 400, 300);
  ColourValue colour = 0;
  int kept = 0, culled = 0;
  for (double cx = 0; cx <= 3000; cx += 3) {
    ctx.options.CullOffscreenChords = false;
    surface.ClearOps();
    primitives.DrawArc(cx, 0, 0, 0, 360, 300, colour);
    const auto all = surface.Ops();
    ctx.options.CullOffscreenChords = true;
    surface.ClearOps();
    primitives.DrawArc(cx, 0, 0, 0, 360, 300, colour);
    EXPECT_EQ(surface.Ops(), all) << cx;
    ++(surface.Ops().empty() ? culled : kept);
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(culled, 0);
}

TEST_F(DrawArcTest, APassDrawsWhatFreshPrimitivesDrawWhenItsArcsChangeFromTheLastPass) {
  struct Arc {
    double cx, cy, start, end, r;
  };
  // The second pass keeps some arcs, and changes the end, the radius or the order of others.
  const std::vector<Arc> last = {{0, 0, 10, 100, 80},
                                 {50, 20, 30, 300, 120},
                                 {-40, 10, 0, 360, 60},
                                 {5, 5, 200, 20, -90},
                                 {0, 0, 45, 135, 150}};
  const std::vector<Arc> next = {{0, 0, 10, 100, 80},   {50, 20, 30, 290, 120},
                                 {-40, 10, 0, 360, 65}, {0, 0, 45, 135, 150},
                                 {5, 5, 200, 20, -90},  {1, 2, 70, 80, 33}};
  auto draw = [&](DrawingPrimitives& p, const std::vector<Arc>& arcs) {
    surface.ClearOps();
    ColourValue colour = 0;
    for (const Arc& a : arcs) p.DrawArc(a.cx, a.cy, 0, a.start, a.end, a.r, colour);
    return surface.Ops();
  };
  // The same arcs at another scale have other chord angles.
  for (float scale : {1.0f, 0.5f}) {
    {
      const DrawingPrimitives::RememberedPass pass(primitives);
      draw(primitives, last);
    }
    SetView(scale, 400, 300);
    DrawingPrimitives fresh(ctx);
    const auto want = draw(fresh, next);
    for (int round = 0; round < 2; ++round) {
      const DrawingPrimitives::RememberedPass pass(primitives);
      EXPECT_EQ(draw(primitives, next), want) << scale << " " << round;
    }
  }
}

// An arc drawn again from the same arguments at the same place of a pass is drawn as it was only
// while nothing of the view it was drawn from differs: each change below, made between two passes
// over the same arcs, draws what fresh primitives draw in the changed view.
TEST_F(DrawArcTest, APassDrawsWhatFreshPrimitivesDrawWhenTheViewChangesFromTheLastPass) {
  struct Arc {
    double cx, cy, start, end, r;
  };
  // Wholly near the window, also with a signed zero start, and one reaching past its edge.
  const std::vector<Arc> arcs = {{0, 0, 10, 100, 80},      {50, 20, 0.0, 300, 120},
                                 {50, 20, -0.0, 300, 120}, {-40, 10, 0, 360, 60},
                                 {5, 5, 200, 20, -90},     {380, 0, 0, 360, 100}};
  const struct Change {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"nothing", [] {}},
      {"origin x", [this] { SetView(1.0f, 401.0, 300.0); }},
      {"origin y", [this] { SetView(1.0f, 400.0, 299.5); }},
      {"scale", [this] { SetView(1.5f, 400.0, 300.0); }},
      {"width", [this] { view.TargetWidth = 500; }},
      {"height", [this] { view.TargetHeight = 330; }},
      {"y sign", [this] { view.YSign = -1; }},
      {"chord step", [this] { ctx.options.ArcDrawStep = 0.5; }},
      {"culling", [this] { ctx.options.CullOffscreenChords = false; }},
      {"big screen", [this] { view.BigScreen = true; }},
      {"end points", [this] { view.ShowEndpoints = true; }},
  };
  auto draw = [&](DrawingPrimitives& p) {
    surface.ClearOps();
    ColourValue colour = 0;
    for (const Arc& a : arcs) p.DrawArc(a.cx, a.cy, 0, a.start, a.end, a.r, colour);
    return surface.Ops();
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    SetView(1.0f, 400.0, 300.0);
    view.YSign = 1;
    view.BigScreen = false;
    view.ShowEndpoints = false;
    ctx.options = {};
    DrawingPrimitives remembering(ctx);
    {
      const DrawingPrimitives::RememberedPass pass(remembering);
      draw(remembering);
    }
    change.make();
    DrawingPrimitives fresh(ctx);
    const auto want = draw(fresh);
    ASSERT_FALSE(want.empty());
    const DrawingPrimitives::RememberedPass pass(remembering);
    EXPECT_EQ(draw(remembering), want);
  }
}

// ---- Points and markers ----

using DrawPointTest = DrawingFixture;

TEST_F(DrawPointTest, TheCrossHasHalfSize4OnScreen2InThumbnailsAnd32OnThePrinter) {
  ColourValue colour = MakeRgb(0, 0, 255);
  primitives.DrawPoint(0, 0, 0, colour);
  auto lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].x1, 397);
  EXPECT_EQ(lines[0].x2, 404);
  EXPECT_EQ(lines[1].y1, 303);
  EXPECT_EQ(lines[1].y2, 296);
  const auto centre = surface.OpsOfKind(RecordedKind::kPixel);
  ASSERT_EQ(centre.size(), 1u);
  EXPECT_EQ(centre[0].colour, surface.Background());

  SetView(1.0f, 60, 45, kThumbnailView);
  primitives.DrawPoint(0, 0, 0, colour);
  lines = thumbnail.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].x1, 59);
  EXPECT_EQ(lines[0].x2, 62);

  RecordingSurface page(5000, 7000);
  ctx.printer = {&page, false, true, 15, 15};
  view.Printing = true;
  view.CurrentView = kMainView;
  view.TargetWidth = 5000;
  view.TargetHeight = 7000;
  primitives.DrawPoint(0, 0, 0, colour);
  lines = page.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].x1, 400 - 31);
  EXPECT_EQ(lines[0].x2, 400 + 32);
}

TEST_F(DrawPointTest, WhileTheMachiningDriverWritesAPointIsOnePixelInTheFeedColour) {
  backplot.MachiningOutputOpen = true;
  ColourValue colour = 0;
  primitives.DrawPoint(0, 0, 0, colour);
  ASSERT_EQ(surface.Ops().size(), 1u);
  EXPECT_EQ(surface.Ops()[0].kind, RecordedKind::kPixel);
  EXPECT_EQ(surface.Ops()[0].colour, db.Colours.Value(ColourIndex::kFeed));
}

TEST_F(DrawPointTest, MarkerIndexesResolveWithoutSpecialColours) {
  struct Case {
    std::int16_t in;
    std::int16_t out;
    ColourValue colour;
  };
  const Case cases[] = {
      {19, 0, kBlackColour},
      {22, 22, kBlackColour},
      {12, 12, MakeRgb(255, 0, 0)},
      {-1, -1, PaletteColour(6 % 15) + 104},
  };
  db.Layers.CurrentColour = 6;
  for (const Case& c : cases) {
    surface.ClearOps();
    std::int16_t index = c.in;
    primitives.DrawMarker(0, 0, 0, index);
    EXPECT_EQ(index, c.out);
    ASSERT_FALSE(surface.Ops().empty());
    EXPECT_EQ(surface.Ops()[0].colour, c.colour) << c.in;
  }
}

}  // namespace
}  // namespace marvane::tessmark
