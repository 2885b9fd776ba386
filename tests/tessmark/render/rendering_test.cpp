#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "tessmark/render/render_colours.h"
#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

using testing::ExpectSameCurrent;
using testing::RenderFixture;

constexpr ColourValue kGrey = MakeRgb(192, 192, 192);

TEST(ColourResolutionTest, ColoursMoveOffTheBackgroundOnGreyAndOnBlack) {
  SpecialColours specials;
  struct Case {
    ColourValue background;
    std::int16_t in;
    bool printing;
    bool thumbnail;
    bool erasing;
    std::int16_t out;
    ColourValue colour;
  };
  const ColourValue black = kBlackColour;
  const Case cases[] = {
      // Grey background: grey 7 moves on to 8, the Display colour to black.
      {kGrey, 7, false, false, false, 8, PaletteColour(8)},
      {kGrey, 19, false, false, false, 0, black},
      {kGrey, 12, false, false, false, 12, PaletteColour(12)},
      {kGrey, 17, false, false, false, 17, specials.Value(17)},
      {kGrey, 150, false, false, false, 150, black},
      {kGrey, -1, false, false, false, -1, PaletteColour(6) + 104},
      // Black background: black and the Display colour end up as colour 1.
      {black, 0, false, false, false, 1, PaletteColour(1)},
      {black, 19, false, false, false, 1, PaletteColour(1)},
      {black, 150, false, false, false, 1, PaletteColour(1)},
      {black, 7, false, false, false, 7, kGrey},
      // A dimension's second form keeps its code (it draws in its own colour).
      {black, 1004, false, false, false, 1004, black},
      // Erasing draws the background itself.
      {kGrey, 19, false, false, true, 19, kGrey},
      // White prints black; the thumbnail turns white into black before avoiding the background.
      {kGrey, 15, true, false, false, 0, black},
      {kGrey, 15, false, true, false, 0, black},
      {black, 15, false, true, false, 1, PaletteColour(1)},
  };
  for (const Case& c : cases) {
    specials.SetValue(ColourIndex::kDisplay, c.background);
    ColourScene scene;
    scene.specials = &specials;
    scene.current_colour = 6;
    scene.printing = c.printing;
    scene.thumbnail = c.thumbnail;
    scene.erasing = c.erasing;
    std::int16_t index = c.in;
    EXPECT_EQ(ResolveElementColour(index, scene), c.colour) << c.in << " on " << c.background;
    EXPECT_EQ(index, c.out) << c.in << " on " << c.background;
  }
}

TEST(ColourResolutionTest, PlateColourFollowsTheFeedColour) {
  EXPECT_EQ(DerivedPlateColour(MakeRgb(224, 96, 128)), MakeRgb(192, 128, 160));
  EXPECT_EQ(DerivedPlateColour(MakeRgb(0, 255, 10)), MakeRgb(0, 223, 42));
}

using ElementRenderingTest = RenderFixture;

// A full redraw remembers the colours it resolved: every line must still show the colour its
// code resolves to after the line before it, on every background, in the main view and the
// thumbnail, whatever the pick colour.
TEST_F(ElementRenderingTest, ARedrawDrawsEachElementInTheColourItsCodeResolvesToAfterTheLast) {
  const std::int16_t codes[] = {7,  -1, 19, 30, 15, 0, 12, -3, 99, 16, 23,  150, 8,
                                40, 19, 17, 18, 22, 1, 15, 24, 2,  -1, 100, 5,   19};
  for (std::int16_t code : codes) Store(ElementType::kLine, {0, 10, 0, 60, 10, 0}, code);
  for (ColourValue background : {kGrey, kBlackColour, kWhiteColour, PaletteColour(3)}) {
    for (int shown : {kMainView, kThumbnailView}) {
      for (int current_colour : {3, 11}) {
        db.Colours.SetValue(ColourIndex::kDisplay, background);
        db.Layers.CurrentColour = current_colour;
        SetView(1.0f, 40, 30, shown);
        RecordingSurface& target = shown == kMainView ? surface : thumbnail;
        target.ClearOps();
        const ColourValue first_last = MakeRgb(9, 8, 7);
        engine.Context.render.LastColour = first_last;
        engine.Elements.RedrawAll();
        ColourScene scene;
        scene.specials = &db.Colours;
        scene.current_colour = current_colour;
        scene.thumbnail = shown == kThumbnailView;
        scene.last = first_last;
        const auto lines = target.OpsOfKind(RecordedKind::kLine);
        ASSERT_EQ(lines.size(), std::size(codes));
        for (std::size_t i = 0; i < lines.size(); ++i) {
          std::int16_t c = codes[i];
          scene.last = ResolveElementColour(c, scene);
          EXPECT_EQ(lines[i].colour, scene.last)
              << "code " << codes[i] << " on " << background << " in view " << shown;
        }
      }
    }
  }
}

TEST_F(ElementRenderingTest, DrawElementLeavesTheMovedIndexInTheCallersVariable) {
  Store(ElementType::kLine, {0, 0, 0, 50, 0, 0}, 7);
  db.LoadElem(db.Store.Count);
  std::int16_t c = db.Current.Colour;
  engine.Elements.DrawElement(c);
  EXPECT_EQ(c, 8);
  const auto lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].colour, PaletteColour(8));
}

TEST_F(ElementRenderingTest, EveryTypeDrawsWhatItsTableSays) {
  struct Case {
    std::int16_t type;
    std::array<double, 6> d;
    RecordedKind kind;  // what must appear
    bool draws;
  };
  const Case cases[] = {
      {ElementType::kPoint, {10, 10, 0, 0, 0, 0}, RecordedKind::kLine, true},
      {ElementType::kChainStart, {10, 10, 0, 0, 0, 0}, RecordedKind::kLine, true},
      {ElementType::kLine, {0, 0, 0, 40, 40, 0}, RecordedKind::kLine, true},
      {ElementType::kArc, {0, 0, 0, 30, 0, 90}, RecordedKind::kLine, true},
      {ElementType::kPathLine, {0, 0, 0, 40, 0, 2}, RecordedKind::kLine, true},
      {ElementType::kPathArc, {0, 0, 2, 30, 0, 90}, RecordedKind::kLine, true},
      {ElementType::kHatchLine, {0, 0, 0, 40, 40, 0}, RecordedKind::kLine, true},
      {ElementType::kDeletedLine, {0, 0, 0, 40, 40, 0}, RecordedKind::kLine, false},
      {ElementType::kFreeSlot, {0, 0, 0, 40, 40, 0}, RecordedKind::kLine, false},
  };
  for (const Case& c : cases) {
    surface.ClearOps();
    db.Current = CurrentElement{};
    db.Current.Type = c.type;
    for (std::size_t i = 0; i < 6; ++i) db.Current.D[i + 1] = c.d[i];
    std::int16_t colour = 12;
    engine.Elements.DrawElement(colour);
    EXPECT_EQ(!surface.OpsOfKind(c.kind).empty(), c.draws) << "type " << c.type;
  }
  EXPECT_TRUE(messages.boxes.empty());
  db.Current.Type = 11;
  std::int16_t colour = 12;
  engine.Elements.DrawElement(colour);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].first, "Error Type11 unknown");
  EXPECT_EQ(messages.boxes[0].second, "Type Error");
  EXPECT_EQ(messages.beeps, 1);
}

TEST_F(ElementRenderingTest, HiddenLayersAreSkippedExceptLayer10AndWhileAToolpathIsShown) {
  db.Layers.SetVisible(3, false);
  struct Case {
    std::int16_t layer;
    bool toolpath_shown;
    bool draws;
  };
  const Case cases[] = {{3, false, false}, {3, true, true}, {10, false, true}, {2, false, true}};
  for (const Case& c : cases) {
    surface.ClearOps();
    backplot.ToolpathShown = c.toolpath_shown;
    db.Current = CurrentElement{};
    db.Current.Type = ElementType::kLine;
    db.Current.D = {0, 0, 0, 0, 40, 40, 0, 0, 0};
    db.Current.Layer = c.layer;
    std::int16_t colour = 12;
    engine.Elements.DrawElement(colour);
    EXPECT_EQ(!surface.Ops().empty(), c.draws) << c.layer;
  }
}

TEST_F(ElementRenderingTest, LineStylesSetPenStyleAndWidthOnlyWhileShown) {
  struct Case {
    bool shown;
    double code;
    PenStyle style;
    int width;
  };
  const Case cases[] = {
      {true, LineStyle::kDotted, PenStyle::kDotted, 1},
      {true, LineStyle::kDashDot, PenStyle::kDashDot, 1},
      {true, LineStyle::kThick, PenStyle::kSolid, 3},
      {true, 0, PenStyle::kSolid, 1},
      {false, LineStyle::kDotted, PenStyle::kSolid, 1},
  };
  for (const Case& c : cases) {
    surface.ClearOps();
    surface.SetPenStyle(PenStyle::kSolid);
    engine.Context.options.LineStyleDisplay = c.shown;
    db.Current = CurrentElement{};
    db.Current.Type = ElementType::kLine;
    db.Current.D = {0, 0, 0, 0, 40, 0, 0, 0, 0};
    db.Current.Attribute = c.code;
    std::int16_t colour = 12;
    engine.Elements.DrawElement(colour);
    const auto lines = surface.OpsOfKind(RecordedKind::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen_style, c.style) << c.code;
    EXPECT_EQ(lines[0].pen_width, c.width) << c.code;
    EXPECT_EQ(surface.PenWidth(), 1);
  }
}

TEST_F(ElementRenderingTest, ToolPathLinesAreWideStrokesOnlyWithAPositiveWidthOrInAChain) {
  SetView(10.0f, 400, 300);
  struct Case {
    std::int16_t group;
    bool show_outline;
    float aspect;
    int stroke_width;  // 0: no stroke
    bool outline;
  };
  const Case cases[] = {
      {3, false, 1.0f, 10, false},  // half width -0.5 taken as 0.5 in a chain: 1 unit wide
      {0, false, 1.0f, 0, false},   // without a chain: nothing
      {0, true, 1.0f, 0, true},     // ... or only the outline
      {3, false, 1.2f, 1, false},   // with an aspect correction never wide
      {3, true, 1.2f, 1, true},
  };
  for (const Case& c : cases) {
    surface.ClearOps();
    engine.Context.options.ShowOutline = c.show_outline;
    view.Aspect = c.aspect;
    db.Current = CurrentElement{};
    db.Current.Type = ElementType::kPathLine;
    db.Current.D = {0, 0, 0, 0, 20, 0, -0.5, 0, 0};
    db.Current.Group = c.group;
    std::int16_t colour = 12;
    engine.Elements.DrawElement(colour);
    int widest = 0;
    int arcs_and_lines = 0;
    for (const RecordedOp& op : surface.OpsOfKind(RecordedKind::kLine)) {
      widest = std::max(widest, op.pen_width);
      ++arcs_and_lines;
    }
    if (c.stroke_width == 0 && !c.outline) {
      EXPECT_EQ(arcs_and_lines, 0) << c.group << " " << c.show_outline;
    } else {
      EXPECT_EQ(widest, std::max(1, c.stroke_width)) << c.group << " " << c.aspect;
    }
    // An outline has two caps of several chords and two side lines.
    if (c.outline) {
      EXPECT_GT(arcs_and_lines, 4);
    }
  }
}

TEST_F(ElementRenderingTest, ToolPathEndDotsAreCutIntoTheStrokeInTheBackground) {
  SetView(10.0f, 400, 300);
  view.ShowEndpoints = true;
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kPathLine;
  db.Current.D = {0, 0, 0, 0, 20, 0, 0.5, 0, 0};
  std::int16_t colour = 12;
  engine.Elements.DrawElement(colour);
  const auto lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 5u);  // the stroke, then two crosses
  EXPECT_EQ(lines[0].pen_width, 10);
  EXPECT_EQ(lines[1].colour, db.Colours.Value(ColourIndex::kDisplay));
  EXPECT_TRUE(view.ShowEndpoints);
}

TEST_F(ElementRenderingTest, ASplineIsRegeneratedOnceWhenItsLastControlPointIsDrawn) {
  const char* kinds[] = {"BSPLIN", "TSPLIN", "CLOSED", "OTHERS"};
  for (const char* kind : kinds) {
    links.open_splines.clear();
    links.closed_splines.clear();
    for (int k = 1; k <= 3; ++k) {
      db.Current = CurrentElement{};
      db.Current.Type = ElementType::kSplinePoint;
      db.Current.D = {0, 10.0 * k, 5.0 * k, 0, 3, static_cast<double>(k), 12, 0, 0};
      db.Current.Text = kind;
      db.Current.SplineParam = 4;
      std::int16_t colour = 3;
      engine.Elements.DrawElement(colour);
      if (k < 3) {
        EXPECT_TRUE(links.open_splines.empty() && links.closed_splines.empty());
      }
    }
    const std::string k = kind;
    if (k == "BSPLIN" || k == "TSPLIN") {
      ASSERT_EQ(links.open_splines.size(), 1u);
      EXPECT_EQ(links.open_splines[0].spline.Points.size(), 3u);
      EXPECT_EQ(links.open_splines[0].spline.Points[2][1], 15.0);
      EXPECT_EQ(links.open_splines[0].spline.Value, 12.0);
      EXPECT_EQ(links.open_splines[0].first, k == "BSPLIN" ? 4 : 0);
      EXPECT_EQ(links.open_splines[0].second, k == "TSPLIN" ? 4 : 0);
    } else if (k == "CLOSED") {
      EXPECT_EQ(links.closed_splines.size(), 1u);
    } else {
      EXPECT_TRUE(links.open_splines.empty() && links.closed_splines.empty());
    }
  }
  // The control point's circle is in the Plate colour, a quarter of the pick aperture wide.
  const auto lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().colour, db.Colours.Value(ColourIndex::kPlate));
}

TEST_F(ElementRenderingTest, TextUpToTheDimensionMarkIsDrawnScaledLikeADimension) {
  SetView(2.0f, 400, 300);
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kText;
  db.Current.D = {0, 10, 20, 12, 0, 0, 0, 0, 0};
  db.Current.Text =
      "ABCD\xc2\xac"
      "EF";  // seven characters, the fifth of code 172
  std::int16_t colour = 0;
  engine.Elements.DrawElement(colour);
  auto texts = surface.OpsOfKind(RecordedKind::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "ABCD");
  EXPECT_EQ(texts[0].font.height, -19);  // 12 × scale 2 × 0.8
  EXPECT_EQ(engine.Context.options.ScaleDimensions, 0);

  surface.ClearOps();
  db.Current.Text = "ABCDEFG";
  engine.Elements.DrawElement(colour);
  texts = surface.OpsOfKind(RecordedKind::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "ABCDEFG");
  EXPECT_EQ(texts[0].font.height, -12);

  surface.ClearOps();
  view.ViewAngle1 = 0.5;
  engine.Elements.DrawElement(colour);
  EXPECT_TRUE(surface.Ops().empty());
}

TEST_F(ElementRenderingTest, DrawCurrentCopiesAndLeavesNotXorAndDrawsTextsOnlyInTheMainView) {
  surface.SetRasterMode(RasterMode::kNotXorPen);
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kLine;
  db.Current.D = {0, 0, 0, 0, 40, 0, 0, 0, 0};
  std::int16_t colour = 12;
  engine.Elements.DrawCurrent(colour);
  ASSERT_FALSE(surface.Ops().empty());
  EXPECT_EQ(surface.Ops()[0].raster_mode, RasterMode::kCopyPen);
  EXPECT_EQ(surface.GetRasterMode(), RasterMode::kNotXorPen);

  db.Current.Type = ElementType::kText;
  db.Current.Text = "T";
  SetView(1.0f, 60, 45, kThumbnailView);
  engine.Elements.DrawCurrent(colour);
  EXPECT_TRUE(thumbnail.Ops().empty());
  view.CurrentView = kMainView;
  const int refreshes = surface.Refreshes();
  engine.Elements.DrawCurrent(colour);
  EXPECT_EQ(surface.OpsOfKind(RecordedKind::kText).size(), 1u);
  EXPECT_EQ(surface.Refreshes(), refreshes + 1);
}

TEST_F(ElementRenderingTest, HighlightUsesThePickColourInTheSurfacesModeAndEraseTheBackground) {
  surface.SetRasterMode(RasterMode::kNotXorPen);
  db.Layers.CurrentColour = 3;
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kLine;
  db.Current.D = {0, 0, 0, 0, 40, 0, 0, 0, 0};
  engine.Elements.HighlightCurrent();
  auto lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].colour, PaletteColour(3) + 104);
  EXPECT_EQ(lines[0].raster_mode, RasterMode::kNotXorPen);

  surface.ClearOps();
  engine.Elements.EraseCurrent();
  lines = surface.OpsOfKind(RecordedKind::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].colour, db.Colours.Value(ColourIndex::kDisplay));
  EXPECT_EQ(lines[0].raster_mode, RasterMode::kCopyPen);
  EXPECT_EQ(surface.GetRasterMode(), RasterMode::kNotXorPen);
  EXPECT_FALSE(engine.Context.render.Erasing);
}

TEST_F(ElementRenderingTest, ErasingASecondFormDimensionDrawsItsSecondFormInTheBackground) {
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kDimension;
  db.Current.D = {0, 0, 0, 0, 20, 30, 40, 0, 0};  // radius 20 about the origin, text at (30, 40)
  db.Current.Colour = 1004;
  engine.Elements.EraseCurrent();
  const auto texts = surface.OpsOfKind(RecordedKind::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "R20");
  EXPECT_EQ(texts[0].colour, db.Colours.Value(ColourIndex::kDisplay));
}

// ---- RedrawAll ----

using RedrawTest = RenderFixture;

TEST_F(RedrawTest, PlainGeometryThenChainsAndGroupsThenAnnotation) {
  // Each element on its own pixel row: y = 300 - world y.
  Store(ElementType::kDimension, {-100, 100, 100, 100, 0, 150}, 12);  // row 150 (its text row)
  Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12, 3);          // chain: row 290
  Store(ElementType::kLine, {-50, 20, 0, 50, 20, 0}, 12);             // plain: row 280
  Store(ElementType::kLine, {-50, 30, 0, 50, 30, 0}, 12, -2);         // group: row 270
  Store(ElementType::kHatchLine, {-50, 40, 0, 50, 40, 0}, 12, 5);     // hatch, group ignored
  Store(ElementType::kText, {-50, 60, 0, 0, 0, 0}, 12, 0, 0, "T");    // text at row 240
  engine.Elements.RedrawAll();

  const auto lines = surface.OpsOfKind(RecordedKind::kLine);
  std::vector<int> line_rows;
  for (const RecordedOp& op : lines)
    if (op.y1 == op.y2 && (line_rows.empty() || line_rows.back() != op.y1))
      line_rows.push_back(op.y1);
  // Pass 1: the plain line and the hatch line; pass 2: the chain, then the group.
  ASSERT_GE(line_rows.size(), 4u);
  EXPECT_EQ((std::vector<int>(line_rows.begin(), line_rows.begin() + 4)),
            (std::vector<int>{280, 260, 290, 270}));
  for (const RecordedOp& op : lines) {
    if (op.y1 == 290 && op.y2 == 290) {
      EXPECT_EQ(op.colour, db.Colours.Value(ColourIndex::kChain));
    }
    if (op.y1 == 270 && op.y2 == 270) {
      EXPECT_EQ(op.colour, db.Colours.Value(ColourIndex::kGroup));
    }
  }
  // Pass 3 draws the dimension and the text after every line of the earlier passes.
  const auto& ops = surface.Ops();
  const auto last_chain = std::find_if(ops.rbegin(), ops.rend(), [](const RecordedOp& op) {
    return op.kind == RecordedKind::kLine && op.y1 == 270 && op.y2 == 270;
  });
  const auto first_text = std::find_if(
      ops.begin(), ops.end(), [](const RecordedOp& op) { return op.kind == RecordedKind::kText; });
  ASSERT_NE(first_text, ops.end());
  EXPECT_LT(std::distance(ops.begin(), last_chain.base()), std::distance(ops.begin(), first_text));
  EXPECT_EQ(surface.OpsOfKind(RecordedKind::kText).size(), 2u);

  EXPECT_FALSE(engine.Context.guards.BusyFlag);
  EXPECT_EQ(surface.GetRasterMode(), RasterMode::kNotXorPen);
  EXPECT_EQ(surface.Pointer(), SurfacePointer::kCrossHair);
  EXPECT_EQ(surface.Ops().front().kind, RecordedKind::kClear);
}

// A redraw takes over what it worked out for the arcs and arrowheads of the redraw before only
// where they are unchanged: after elements change or the view zooms, and when nothing changed,
// it draws what an engine drawing for the first time draws.
TEST_F(RedrawTest, ARedrawDrawsWhatAFreshEngineDrawsAfterTheDrawingOrTheViewChanges) {
  const std::int32_t first_arc = Store(ElementType::kArc, {10, 20, 0, 80, 15, 200});
  const std::int32_t circle = Store(ElementType::kArc, {-30, 5, 0, 120, 0, 360});
  const std::int32_t angle =
      Store(ElementType::kDimension, {0, 0, 0, 90, 150, kAngularDimensionMark});
  Store(ElementType::kDimension, {40, -20, 30, 135, 60, kAngularDimensionMark});
  Store(ElementType::kArc, {60, -40, 0, -45, 300, 20});
  engine.Elements.RedrawAll();

  RecordingSurface fresh_surface{800, 600};
  auto redraw_both = [&] {
    RenderEngine fresh(db, view, backplot, yielder);
    fresh.Context.surfaces[kMainView] = &fresh_surface;
    fresh.Context.links = &links;
    fresh.Context.TakeTargetSize();
    fresh_surface.ClearOps();
    fresh.Elements.RedrawAll();
    surface.ClearOps();
    engine.Elements.RedrawAll();
    return surface.Ops() == fresh_surface.Ops();
  };
  auto change = [&](std::int32_t index, std::size_t value, double to) {
    db.LoadElem(index);
    db.Current.D[value] = to;
    ASSERT_TRUE(db.SaveElem(index));
  };
  // The first arc becomes a line, so that every later arc meets another's remembered angles.
  db.LoadElem(first_arc);
  db.Current.Type = ElementType::kLine;
  db.Current.D = {0, 10, 20, 0, 90, 20, 0, 0, 0};
  ASSERT_TRUE(db.SaveElem(first_arc));
  change(circle, 4, 125);  // radius
  change(angle, 4, 100);   // the angle's end
  EXPECT_TRUE(redraw_both()) << "after the elements changed";
  SetView(1.5f, 380.0, 320.0);
  EXPECT_TRUE(redraw_both()) << "after a zoom";
  EXPECT_TRUE(redraw_both()) << "unchanged";
}

// Events processed at a yield of the first pass may change anything of the view its arcs are
// drawn from. An arc drawn after them, at the place of an arc of the redraw before with the same
// arguments, is drawn as in a first redraw in the changed view, whether a record drawn as it
// stands or an element drawn whole comes before it.
TEST_F(RedrawTest, EventsDuringTheFirstPassChangeTheViewOfTheArcsAfterThem) {
  for (int i = 0; i < 4; ++i) {
    Store(ElementType::kArc, {10.0 * i, 20, 0, 80.0 + i, 15, 200});
    Store(ElementType::kArc, {-30, 5.0 * i, 0, 40, 0, 360});
  }
  // Its taper colour has it drawn whole.
  Store(ElementType::kArc, {-30, 5, 0, 40, 0, 360}, ColourIndex::kTaper);
  for (int i = 0; i < 4; ++i) Store(ElementType::kArc, {60, -40.0 + i, 0, -45, 300, 20});
  // Near the right and lower edges of the window.
  Store(ElementType::kArc, {250, 0, 0, 0, 360, 30});
  Store(ElementType::kArc, {0, -200, 0, 0, 360, 30});
  // Turns at which the change is made: after a record drawn as it stands, before and after the
  // element drawn whole.
  const int turns[] = {3, 8, 9};
  const struct Change {
    const char* what;
    std::function<void(DrawingContext&)> make;
  } changes[] = {
      {"origin x", [this](DrawingContext&) { SetView(1.0f, 401.0, 300.0); }},
      {"origin y", [this](DrawingContext&) { SetView(1.0f, 400.0, 299.5); }},
      {"scale", [this](DrawingContext&) { SetView(1.5f, 400.0, 300.0); }},
      {"no scale", [this](DrawingContext&) { SetView(0.0f, 400.0, 300.0); }},
      {"width", [this](DrawingContext&) { view.TargetWidth = 500; }},
      {"height", [this](DrawingContext&) { view.TargetHeight = 330; }},
      {"y sign", [this](DrawingContext&) { view.YSign = -1; }},
      {"big screen", [this](DrawingContext&) { view.BigScreen = true; }},
      {"end points", [this](DrawingContext&) { view.ShowEndpoints = true; }},
      {"chord step", [](DrawingContext& c) { c.options.ArcDrawStep = 0.5; }},
      {"culling", [](DrawingContext& c) { c.options.CullOffscreenChords = false; }},
      {"line styles", [](DrawingContext& c) { c.options.LineStyleDisplay = true; }},
  };
  class ChangingPump : public EventPump {
   public:
    void ProcessPendingEvents() override {
      if (++turns == at && make) make();
    }
    std::function<void()> make;
    int at = 0;
    int turns = 0;
  };
  auto reset_view = [&] {
    SetView(1.0f, 400.0, 300.0);
    view.YSign = 1;
    view.BigScreen = false;
    view.ShowEndpoints = false;
  };
  for (int at : turns) {
    for (const Change& change : changes) {
      SCOPED_TRACE(::testing::Message() << change.what << " at turn " << at);
      double now = 0;
      EventYielder ticking([&] { return now += 2.0; });
      ChangingPump pump;
      ticking.SetPump(&pump);
      auto redraw = [&](RenderEngine& e, RecordingSurface& on, bool changing) {
        e.Context.surfaces[kMainView] = &on;
        e.Context.links = &links;
        e.Context.TakeTargetSize();
        pump.turns = 0;
        pump.at = at;
        pump.make = changing ? std::function<void()>([&] { change.make(e.Context); }) : nullptr;
        on.ClearOps();
        e.Elements.RedrawAll();
        return on.Ops();
      };
      reset_view();
      RenderEngine remembering(db, view, backplot, ticking);
      redraw(remembering, surface, false);
      const auto got = redraw(remembering, surface, true);
      reset_view();
      RecordingSurface fresh_surface{800, 600};
      RenderEngine fresh(db, view, backplot, ticking);
      const auto want = redraw(fresh, fresh_surface, true);
      ASSERT_FALSE(want.empty());
      EXPECT_TRUE(got == want);
    }
  }
  reset_view();
}

// The chain and group pass takes every grouped element between its first and last grouped line,
// annotation too, which the annotation pass then draws again; hidden and deleted elements lying
// between are passed over by both passes.
TEST_F(RedrawTest, LaterPassesTakeTheirElementsInOrderAndPassOverHiddenAndDeletedOnes) {
  db.Layers.SetVisible(3, false);
  Store(ElementType::kText, {0, 10, 0, 0, 0, 0}, 12, 0, 0, "A");
  Store(ElementType::kLine, {-50, 20, 0, 50, 20, 0}, 12, -2);  // first grouped line
  Store(ElementType::kText, {0, 30, 0, 0, 0, 0}, 12, -3, 0, "B");
  Store(ElementType::kText, {0, 40, 0, 0, 0, 0}, 12, 0, 3, "C");   // hidden
  Store(ElementType::kText, {0, 50, 0, 0, 0, 0}, 12, -3, 3, "E");  // hidden and grouped
  const std::int32_t deleted = Store(ElementType::kText, {0, 60, 0, 0, 0, 0}, 12, -3, 0, "X");
  db.Store[deleted].TypeLayer =
      static_cast<std::int16_t>(PackTypeLayer(DeletedTypeOf(ElementType::kText), 0));
  Store(ElementType::kLine, {-50, 70, 0, 50, 70, 0}, 12, 4);  // last grouped line: a chain
  Store(ElementType::kText, {0, 80, 0, 0, 0, 0}, 12, 5, 0, "D");
  engine.Elements.RedrawAll();

  struct Drawn {
    std::string text;
    ColourValue colour;
  };
  const ColourValue group = db.Colours.Value(ColourIndex::kGroup);
  const ColourValue chain = db.Colours.Value(ColourIndex::kChain);
  const Drawn want[] = {{"B", group}, {"A", PaletteColour(12)}, {"B", group}, {"D", chain}};
  const auto texts = surface.OpsOfKind(RecordedKind::kText);
  ASSERT_EQ(texts.size(), std::size(want));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].text, want[i].text) << i;
    EXPECT_EQ(texts[i].colour, want[i].colour) << i;
  }
}

class AbortingPump : public EventPump {
 public:
  explicit AbortingPump(GuardFlags& guards) : guards_(guards) {}
  void ProcessPendingEvents() override {
    ++turns;
    guards_.AbortFlag = true;
  }
  int turns = 0;

 private:
  GuardFlags& guards_;
};

// Events processed at a yield of the first pass move the current colour on; every line after
// them shows the pick colour of the current colour as it is then, whether the line is drawn as
// its record stands or loaded whole.
TEST_F(RedrawTest, EventsDuringTheFirstPassChangeThePickColourOfTheLinesAfterThem) {
  class ColourPump : public EventPump {
   public:
    explicit ColourPump(LayerTable& layers) : layers_(layers) {}
    void ProcessPendingEvents() override { layers_.CurrentColour = colours[turns++ % 4]; }
    const std::int16_t colours[4] = {3, 3, 9, 5};
    int turns = 0;

   private:
    LayerTable& layers_;
  };
  for (bool straight : {true, false}) {
    SCOPED_TRACE(straight);
    db.Store = {};
    for (int i = 0; i < 9; ++i)
      Store(ElementType::kLine, {-50, 10.0 * i, 0, 50, 10.0 * i, 0}, ColourIndex::kPick);
    double now = 0;
    EventYielder ticking([&] { return now += 2.0; });
    RenderEngine redraw(db, view, backplot, ticking);
    redraw.Context.surfaces[kMainView] = &surface;
    redraw.Context.links = &links;
    redraw.Context.options.DrawRecordsStraight = straight;
    ColourPump pump(db.Layers);
    ticking.SetPump(&pump);
    db.Layers.CurrentColour = 7;
    surface.ClearOps();
    redraw.Elements.RedrawAll();
    // Each line is drawn before the yield after it.
    std::vector<ColourValue> want = {PickColour(7)};
    for (int i = 1; i < 9; ++i) want.push_back(PickColour(pump.colours[(i - 1) % 4]));
    std::vector<ColourValue> got;
    for (const RecordedOp& op : surface.OpsOfKind(RecordedKind::kLine))
      if (op.raster_mode == RasterMode::kCopyPen) got.push_back(op.colour);
    EXPECT_EQ(got, want);
  }
}

// Events processed at a yield of the first pass may leave the surface with another pen, and end
// markers draw with a wider one (a print without a printer surface leaves the screen surface with
// the printer's pen after them): every line after them is still drawn with the pen it is drawn
// with when every element is loaded whole, and a monochrome print draws them all in black.
TEST_F(RedrawTest, LinesDrawnAsTheirRecordsStandTakeThePenAndColourOfLinesLoadedWhole) {
  class PenPump : public EventPump {
   public:
    explicit PenPump(DrawingSurface& surface) : surface_(surface) {}
    void ProcessPendingEvents() override { surface_.SetPenWidth(2 + turns++ % 3); }
    int turns = 0;

   private:
    DrawingSurface& surface_;
  };
  struct Case {
    const char* name;
    bool endpoints;
    bool printing;
    bool monochrome;
  };
  const Case cases[] = {
      {"plain", false, false, false},
      {"end markers", true, false, false},
      {"printed end markers", true, true, false},
      {"monochrome print", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.Store = {};
    for (int i = 0; i < 9; ++i) {
      Store(ElementType::kLine, {-50, 10.0 * i, 0, 50, 10.0 * i, 0}, 12);
      Store(ElementType::kArc, {10.0 * i, 0, 0, 20, 0, 90}, 12);
    }
    std::vector<RecordedOp> ops[2];
    for (bool straight : {true, false}) {
      double now = 0;
      EventYielder ticking([&] { return now += 0.5; });
      RenderEngine redraw(db, view, backplot, ticking);
      redraw.Context.surfaces[kMainView] = &surface;
      redraw.Context.links = &links;
      redraw.Context.options.DrawRecordsStraight = straight;
      redraw.Context.printer.monochrome = c.monochrome;
      PenPump pump(surface);
      ticking.SetPump(&pump);
      view.ShowEndpoints = c.endpoints;
      view.Printing = c.printing;
      surface.SetPenWidth(1);
      surface.ClearOps();
      redraw.Elements.RedrawAll();
      view.Printing = false;
      ops[straight ? 0 : 1] = surface.Ops();
      EXPECT_GT(pump.turns, 2);
    }
    EXPECT_EQ(ops[0], ops[1]);
  }
  view.ShowEndpoints = false;
}

TEST_F(RedrawTest, EscapeDuringARedrawSkipsTheRemainingPassesButStillShowsThePicks) {
  for (int i = 0; i < 5; ++i) Store(ElementType::kLine, {-50, 10.0 * i, 0, 50, 10.0 * i, 0}, 12);
  Store(ElementType::kText, {0, 100, 0, 0, 0, 0}, 12);
  // A clock that runs 2 seconds per reading: every yield processes events, which press Escape.
  double now = 0;
  EventYielder ticking([&] { return now += 2.0; });
  RenderEngine aborting(db, view, backplot, ticking);
  aborting.Context.surfaces[kMainView] = &surface;
  aborting.Context.links = &links;
  links.candidates = true;
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kPoint;
  db.SaveElem(2);  // a candidate in slot 2

  AbortingPump own_pump(aborting.Context.guards);
  ticking.SetPump(&own_pump);
  const int refreshes = surface.Refreshes();
  aborting.Elements.RedrawAll();
  // One line drawn, then the yield pressed Escape: no other line, no text.
  int plain_lines = 0;
  for (const RecordedOp& op : surface.OpsOfKind(RecordedKind::kLine))
    if (op.raster_mode == RasterMode::kCopyPen) ++plain_lines;
  EXPECT_EQ(plain_lines, 1);
  EXPECT_TRUE(surface.OpsOfKind(RecordedKind::kText).empty());
  // The candidate is still highlighted; the final refresh is left out; both flags are clear.
  int highlights = 0;
  for (const RecordedOp& op : surface.Ops())
    if (op.raster_mode == RasterMode::kNotXorPen) ++highlights;
  EXPECT_GT(highlights, 0);
  EXPECT_EQ(surface.Refreshes(), refreshes);
  EXPECT_FALSE(aborting.Context.guards.AbortFlag);
  EXPECT_FALSE(aborting.Context.guards.BusyFlag);
}

// The first pass loads only what it draws, yet leaves the current element as loading every element
// of the drawing in turn leaves it: commands after a redraw read what is left there. Nothing here
// is drawn by the later passes, which would load their elements afresh.
TEST_F(RedrawTest, TheFirstPassLeavesTheCurrentElementAsLoadingEveryElementInTurn) {
  constexpr std::int16_t kHidden = 3;
  auto with_attribute = [&](std::int32_t i, double value) {
    db.Store[i].Attribute = TaggedValue(value);
  };
  auto remove = [&](std::int32_t i) {
    const ElementRecord& r = db.Store[i];
    db.Store[i].TypeLayer = static_cast<std::int16_t>(
        PackTypeLayer(DeletedTypeOf(TypeOfTypeLayer(r.TypeLayer)), LayerOfTypeLayer(r.TypeLayer)));
  };
  struct Case {
    const char* name;
    std::function<void()> fill;
    bool thumbnail_for_saving = false;
    bool escape_after_first = false;
  };
  const Case cases[] = {
      {"a plain line last",
       [&] {
         Store(ElementType::kArc, {5, 5, 0, 20, 10, 80}, 3);
         Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12);
       }},
      {"a hidden text after the last line",
       [&] {
         Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12);
         Store(ElementType::kText, {0, 20, 0, 4, 0, 0}, 5, 0, kHidden, "hidden");
       }},
      {"a deleted line after a hidden text",
       [&] {
         Store(ElementType::kText, {0, 20, 0, 4, 0, 0}, 5, 0, kHidden, "hidden");
         remove(Store(ElementType::kLine, {-50, 30, 0, 50, 30, 0}, 9));
       }},
      {"a deleted text after a line",
       [&] {
         Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12);
         remove(Store(ElementType::kText, {0, 20, 0, 4, 0, 0}, 5, 0, 0, "gone"));
       }},
      {"a taper before plain lines",
       [&] {
         with_attribute(Store(ElementType::kLine, {0, 0, 0, 9, 9, 0}, ColourIndex::kTaper), 2.5);
         with_attribute(Store(ElementType::kLine, {0, 5, 0, 9, 5, 0}, 4), LineStyle::kDotted);
         Store(ElementType::kPoint, {3, 3, 0, 0, 0, 0}, 6);
       }},
      {"a drawn hatch line of a hatch last",
       [&] {
         Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12);
         Store(ElementType::kHatchLine, {-50, 40, 0, 50, 40, 0}, 12, 5);
       }},
      {"a hidden hatch line of a hatch last",
       [&] {
         Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12);
         Store(ElementType::kHatchLine, {-50, 40, 0, 50, 40, 0}, 12, 5, kHidden);
       }},
      {"a hidden grouped line last in a saved thumbnail",
       [&] {
         Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12);
         Store(ElementType::kLine, {-50, 20, 0, 50, 20, 0}, 12, -4, kHidden);
       },
       true},
      {"Escape after the first line drawn",
       [&] {
         Store(ElementType::kText, {0, 20, 0, 4, 0, 0}, 5, 0, kHidden, "before");
         Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12);
         Store(ElementType::kArc, {5, 5, 0, 20, 10, 80}, 3);
         Store(ElementType::kText, {0, 30, 0, 4, 0, 0}, 5, 0, kHidden, "after");
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.InitialiseStore();
    db.Layers.SetVisible(kHidden, false);
    c.fill();
    const std::int32_t first = db.Store.FirstDrawnIndex();
    std::int32_t last = std::min(db.Store.LastDrawnIndex(), db.Store.Allocated());
    if (c.escape_after_first) last = first + 1;  // the hidden text, then the line drawn

    CurrentElement before;
    before.Text = "an earlier command's";
    before.TaperValue = -1;
    CurrentElement want = before;
    for (std::int32_t i = first; i <= last; ++i) {
      db.LoadInto(i, want);
      if (c.thumbnail_for_saving) want.Group = 0;
      if (want.Type == ElementType::kHatchLine && db.Layers.IsVisible(want.Layer) && want.Group > 0)
        want.Group = 0;
    }

    double now = 0;
    EventYielder ticking([&] { return now += 2.0; });
    RenderEngine redraw(db, view, backplot, c.escape_after_first ? ticking : yielder);
    redraw.Context.surfaces[kMainView] = &surface;
    redraw.Context.links = &links;
    redraw.Context.render.ThumbnailForSaving = c.thumbnail_for_saving;
    AbortingPump escape(redraw.Context.guards);
    if (c.escape_after_first) ticking.SetPump(&escape);
    db.Current = before;
    redraw.Elements.RedrawAll();

    ExpectSameCurrent(db.Current, want);
  }
}

TEST_F(RedrawTest, ChainingBranchesAreDrawnDottedInTheChainColour) {
  const std::int32_t a = Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12);
  const std::int32_t b = Store(ElementType::kLine, {-50, 20, 0, 50, 20, 0}, 12);
  links.branches = {a, b};
  engine.Elements.RedrawAll();
  int dotted = 0;
  for (const RecordedOp& op : surface.OpsOfKind(RecordedKind::kLine)) {
    if (op.pen_style != PenStyle::kDotted) continue;
    ++dotted;
    EXPECT_EQ(op.colour, db.Colours.Value(ColourIndex::kChain));
  }
  EXPECT_EQ(dotted, 2);
  EXPECT_EQ(engine.Context.render.DefaultPenStyle, PenStyle::kSolid);
  EXPECT_EQ(surface.GetPenStyle(), PenStyle::kSolid);
}

TEST_F(RedrawTest, RefreshViewRedrawsThenDrawsGridAndAxesUnlessAFileIsBeingRead) {
  Store(ElementType::kLine, {-50, 10, 0, 50, 10, 0}, 12);
  engine.Context.render.NoRefresh = true;
  engine.Elements.RefreshView();
  EXPECT_TRUE(surface.Ops().empty());
  EXPECT_EQ(links.grids, 0);
  engine.Context.render.NoRefresh = false;
  view.Aspect = 1.25f;
  engine.Elements.RefreshView();
  EXPECT_FALSE(surface.Ops().empty());
  EXPECT_EQ(links.grids, 1);
  EXPECT_DOUBLE_EQ(surface.HorizontalUnit(), 1.25);
}

TEST_F(RedrawTest, AddedElementsAreDrawnThroughTheStoreHook) {
  engine.ConnectToDatabase();
  db.AddLine(0, 0, 0, 30, 40, 0);
  EXPECT_EQ(surface.OpsOfKind(RecordedKind::kLine).size(), 1u);
  EXPECT_EQ(surface.GetRasterMode(), RasterMode::kNotXorPen);
}

// The toolpath writer hands the store hook each move it writes, a record of its own: the move is
// what is drawn (a rapid dotted, a feed solid), and the current element the user is working on is
// neither drawn nor changed.
TEST_F(RedrawTest, TheStoreHookDrawsTheRecordItIsHandedAndKeepsTheCurrentElement) {
  engine.ConnectToDatabase();
  db.AddLine(-100, -100, 0, -90, -100, 0);
  const CurrentElement before = db.Current;
  struct Move {
    bool rapid;
    PenStyle style;
  };
  for (const Move& move : {Move{true, PenStyle::kDotted}, Move{false, PenStyle::kSolid}}) {
    surface.ClearOps();
    CurrentElement handed;
    handed.Type = ElementType::kLine;
    handed.D = {0, 10, 20, 0, 50, 20, 0, 0, 0};
    handed.Layer = LayerTable::kPathLayer;
    handed.Colour = move.rapid ? ColourIndex::kRapid : ColourIndex::kFeed;
    handed.Attribute = move.rapid ? LineStyle::kDotted : LineStyle::kSolid;
    db.Hooks.DrawElement(handed, handed.Colour);
    const auto lines = surface.OpsOfKind(RecordedKind::kLine);
    ASSERT_EQ(lines.size(), 1u) << move.rapid;
    // Drawing x 10..50 at y 20 in a view of scale 1 with its origin at (400, 300).
    EXPECT_EQ(std::min(lines[0].x1, lines[0].x2), 410);
    EXPECT_EQ(std::max(lines[0].x1, lines[0].x2), 450);
    EXPECT_EQ(lines[0].y1, 280);
    EXPECT_EQ(lines[0].y2, 280);
    EXPECT_EQ(lines[0].colour, db.Colours.Value(handed.Colour));
    EXPECT_EQ(lines[0].pen_style, move.style) << move.rapid;
    testing::ExpectSameCurrent(db.Current, before);
  }
  EXPECT_EQ(surface.GetPenStyle(), engine.Context.render.DefaultPenStyle);
}

}  // namespace
}  // namespace marvane::tessmark
