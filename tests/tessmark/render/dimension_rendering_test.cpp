#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tessmark/render/dimension_render.h"
#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

// The recording surface measures a character as half the font height wide and the font height
// high, so with the default dimension height 10 the letter "R" is 10 pixels high.
class DimensionTest : public testing::RenderFixture {
 protected:
  void Draw(std::int16_t type, std::array<double, 6> d, std::int16_t colour = 12) {
    db.Current = CurrentElement{};
    db.Current.Type = type;
    for (std::size_t i = 0; i < 6; ++i) db.Current.D[i + 1] = d[i];
    db.Current.Colour = colour;
    std::int16_t c = colour;
    engine.Elements.DrawElement(c);
  }
  std::vector<RecordedOp> Texts() const { return surface.OpsOfKind(RecordedKind::kText); }
  std::vector<RecordedOp> Lines() const { return surface.OpsOfKind(RecordedKind::kLine); }
};

TEST_F(DimensionTest, AHorizontalDimensionCentresItsTextAndMovesTheTextPoint) {
  Draw(ElementType::kDimension, {0, 0, 100, 0, 30, 20});
  EXPECT_EQ(db.Current.D[5], 50);  // the caller's text point x
  EXPECT_EQ(db.Current.D[6], 20);
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, " 100 ");
  // Centred on the middle of the dimension line, one pixel right: x 451, row 280.
  EXPECT_NEAR(texts[0].x1 + 12.5, 451, 0.5);
  EXPECT_EQ(texts[0].y1, 275);
  // Two extension lines, two dimension lines up to the text, four arrow legs.
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].x1, 400);  // first extension line at x 0 ...
  EXPECT_EQ(lines[0].y2, 275);  // ... up to the dimension line plus W (5 units)
  EXPECT_EQ(lines[2].x1, 402);  // left end of the dimension line
  EXPECT_EQ(lines[2].x2, 438);  // up to the text
  EXPECT_EQ(lines[3].x1, 499);  // right end
  // The left arrow points outward: its legs run right from the left end.
  EXPECT_EQ(lines[4].x1, 402);
  EXPECT_EQ(lines[4].x2, 407);
  EXPECT_EQ(db.Current.Attribute, TaggedValue(0.0));
  // The extents take the left end of the dimension line.
  EXPECT_EQ(view.Extents.MinX, 2);
  EXPECT_EQ(view.Extents.MaxY, 20);
  EXPECT_EQ(surface.GetRasterMode(), RasterMode::kNotXorPen);
}

TEST_F(DimensionTest, AShortHorizontalDimensionPutsArrowsOutsideAndTheTextBesideIt) {
  Draw(ElementType::kDimension, {0, 0, 10, 0, 5, 20});
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "10");
  // R = 406 + 5 - 2 + 2 = 411; the text starts at R + |al| + 2, above the line.
  EXPECT_EQ(texts[0].x1, 418);
  EXPECT_EQ(texts[0].y1, 269);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[2].x1, 411);  // from R past the text
  EXPECT_EQ(lines[2].x2, 428);
  EXPECT_EQ(lines[3].x1, 400);  // from L outward by th
  EXPECT_EQ(lines[3].x2, 390);
  EXPECT_EQ(lines[4].x2, 395);  // the left arrow's legs now run outward from L
}

TEST_F(DimensionTest, AVerticalDimensionWritesItsValueReadingUpward) {
  Draw(ElementType::kDimension, {0, 0, 0, 100, 30, 40});
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, " 100 ");
  EXPECT_EQ(texts[0].font.escapement, 900);
  EXPECT_EQ(db.Current.D[6], 50);
}

TEST_F(DimensionTest, RadiusDiameterAndLengthLeadersReadTheirValue) {
  struct Case {
    std::int16_t type;
    std::array<double, 6> d;
    const char* text;
  };
  const Case cases[] = {
      {ElementType::kDimension, {0, 0, 0, 5, 20, 0}, "R5"},
      {ElementType::kDimension, {0, 0, 0, -5, 20, 0}, "D10"},
      {ElementType::kDimension, {0, 0, 0, -2.5, 20, 10}, "D5"},
      {ElementType::kAngleDimension, {1, 1, 0, 50, 20, 30}, "L50"},
      {ElementType::kDimension, {0, 0, 0, 1.23456, 20, 0}, "R1.235"},
  };
  for (const Case& c : cases) {
    surface.ClearOps();
    Draw(c.type, c.d, 1012);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].colour, PaletteColour(12));
    EXPECT_GE(Lines().size(), 3u);  // the leader and an arrowhead
  }
}

// Texts and values worked out for one drawing are kept for the next: a dimension drawn again comes
// out the same, and one drawn after its text height or decimal places changed follows them.
TEST_F(DimensionTest, ADimensionDrawnAgainFollowsItsTextHeightAndDecimals) {
  auto same = [](const RecordedOp& a, const RecordedOp& b) {
    return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.colour == b.colour && a.text == b.text && a.font == b.font;
  };
  const std::array<double, 6> linear = {0, 0, 100, 0, 30, 20};
  Draw(ElementType::kDimension, linear);
  const std::vector<RecordedOp> first = surface.Ops();
  surface.ClearOps();
  Draw(ElementType::kDimension, linear);
  const std::vector<RecordedOp> again = surface.Ops();
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(same(first[i], again[i])) << i;

  // Twice the height: " 100 " is 50 pixels wide and 20 high, centred on (451, 280).
  db.Style.TextHeight = 20;
  surface.ClearOps();
  Draw(ElementType::kDimension, linear);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].x1, 426);
  EXPECT_EQ(Texts()[0].y1, 270);

  struct Case {
    int places;
    const char* text;
  };
  const Case cases[] = {{3, "R1.235"}, {1, "R1.2"}, {0, "R1"}, {3, "R1.235"}};
  for (const Case& c : cases) {
    db.Style.DecimalPlaces = static_cast<std::int16_t>(c.places);
    surface.ClearOps();
    Draw(ElementType::kDimension, {0, 0, 0, 1.23456, 20, 0}, 1012);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].text, c.text) << c.places;
  }
}

// A surface whose letters stand twice as tall as the recording surface's.
class TallLetters : public RecordingSurface {
 public:
  using RecordingSurface::RecordingSurface;
  TextSize MeasureText(std::string_view text) const override {
    const TextSize size = RecordingSurface::MeasureText(text);
    return {size.width, 2 * size.height};
  }
};

// A dimension's letter height is kept from one dimension to the next: a dimension drawn after the
// main surface or the text height changed must come out as a renderer that never drew before
// draws it.
TEST_F(DimensionTest, ADimensionAfterTheSurfaceOrTextHeightChangedIsDrawnAsAFreshRendererDrawsIt) {
  TallLetters tall{800, 600};
  auto same = [](const RecordedOp& a, const RecordedOp& b) {
    return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.colour == b.colour && a.text == b.text && a.font == b.font;
  };
  struct Step {
    bool tall;
    double text_height;
  };
  const Step steps[] = {{false, 10}, {true, 10}, {true, 10}, {false, 10},
                        {false, 14}, {true, 14}, {true, 10}, {false, 10}};
  const std::array<double, 6> linear = {0, 0, 100, 0, 30, 20};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    RecordingSurface& drawn_on = step.tall ? tall : surface;
    db.Style.TextHeight = step.text_height;
    engine.Context.surfaces[kMainView] = &drawn_on;
    drawn_on.ClearOps();
    Draw(ElementType::kDimension, linear);
    Draw(ElementType::kDimension, {0, 0, 0, 1.23456, 20, 0}, 1012);
    const std::vector<RecordedOp> kept = drawn_on.Ops();

    RenderEngine fresh(db, view, backplot, yielder);
    fresh.Context.surfaces[kMainView] = &drawn_on;
    fresh.Context.links = &links;
    drawn_on.ClearOps();
    for (const auto& [d, colour] :
         {std::pair{linear, std::int16_t{12}},
          std::pair{std::array<double, 6>{0, 0, 0, 1.23456, 20, 0}, std::int16_t{1012}}}) {
      db.Current = CurrentElement{};
      db.Current.Type = ElementType::kDimension;
      for (std::size_t k = 0; k < 6; ++k) db.Current.D[k + 1] = d[k];
      db.Current.Colour = colour;
      std::int16_t c = colour;
      fresh.Elements.DrawElement(c);
    }
    const std::vector<RecordedOp> plain = drawn_on.Ops();
    ASSERT_EQ(kept.size(), plain.size()) << "step " << i;
    for (std::size_t k = 0; k < plain.size(); ++k)
      EXPECT_TRUE(same(kept[k], plain[k])) << "step " << i << ", call " << k;
  }
}

TEST_F(DimensionTest, TheLengthLeaderLeavesTheCurrentElementAsItWas) {
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kAngleDimension;
  db.Current.D = {0, 1, 1, 0, 50, 20, 30, 7, 8};
  db.Current.Colour = 1012;
  db.Current.Layer = 2;
  const CurrentElement before = db.Current;
  std::int16_t c = db.Current.Colour;
  engine.Elements.DrawElement(c);
  EXPECT_EQ(db.Current.D, before.D);
  EXPECT_EQ(db.Current.Layer, before.Layer);
  EXPECT_EQ(c, 12);
  // The leader runs from the foot of the perpendicular (20, 1) to the text point (20, 30).
  const auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].x1, 420);
  EXPECT_EQ(lines[0].y1, 299);
  EXPECT_EQ(lines[0].x2, 420);
  EXPECT_EQ(lines[0].y2, 270);
}

TEST_F(DimensionTest, AnAngleTooNarrowForItsTextHasArrowsAndTextButNoArc) {
  Draw(ElementType::kDimension, {0, 0, 0, 5, 10, kAngularDimensionMark});
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, " A5\u00b0 ");
  EXPECT_EQ(Lines().size(), 4u);  // two arrowheads of two legs

  surface.ClearOps();
  Draw(ElementType::kDimension, {0, 0, 0, 90, 200, kAngularDimensionMark});
  EXPECT_EQ(Texts()[0].text, " A90\u00b0 ");
  EXPECT_GT(Lines().size(), 10u);  // the two arcs either side of the text
}

// The sign of an angle's radius chooses the side: positive runs anticlockwise from the first
// angle to the second, negative clockwise. The value is the angle of the side drawn, and every
// arc and arrow lies on that side of the vertex.
TEST_F(DimensionTest, AnAngleMeasuresTheSideItsRadiusChooses) {
  const struct {
    const char* what;
    double a, b, rho;
    const char* text;
    double from, sweep;  // the side drawn, anticlockwise
  } cases[] = {
      {"acute, anticlockwise", 30, 120, 100, " A90\u00b0 ", 30, 90},
      {"picked clockwise: the small side", 90, 360, -100, " A90\u00b0 ", 0, 90},
      {"the side over 180", 0, 90, -100, " A270\u00b0 ", 90, 270},
      {"reflex, anticlockwise", 10, 250, 100, " A240\u00b0 ", 10, 240},
      {"end below the start runs on through 360", 300, 30, 100, " A90\u00b0 ", 300, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    surface.ClearOps();
    Draw(ElementType::kDimension, {0, 0, c.a, c.b, c.rho, kAngularDimensionMark});
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
    const auto lines = Lines();
    ASSERT_GT(lines.size(), 10u);
    for (const auto& line : lines) {
      // The vertex is at pixel (400, 300), y upwards.
      const double x = (line.x1 + line.x2) / 2.0 - 400, y = 300 - (line.y1 + line.y2) / 2.0;
      double along = std::atan2(y, x) * 180 / M_PI - c.from;
      along -= 360 * std::floor(along / 360);
      if (along > 180 + c.sweep / 2) along -= 360;
      EXPECT_GT(along, -3) << x << ", " << y;
      EXPECT_LT(along, c.sweep + 3) << x << ", " << y;
    }
  }
}

TEST_F(DimensionTest, ThumbnailsGetTheLinesButNoText) {
  SetView(1.0f, 60, 45, kThumbnailView);
  Draw(ElementType::kDimension, {0, 0, 40, 0, 20, 10});
  EXPECT_TRUE(thumbnail.OpsOfKind(RecordedKind::kText).empty());
  EXPECT_FALSE(thumbnail.OpsOfKind(RecordedKind::kLine).empty());
}

TEST_F(DimensionTest, NothingIsDrawnBeyondTheLargestScaleOrWhereNoFormFits) {
  struct Case {
    float scale;
    std::array<double, 6> d;
    int pick_step;
    bool busy;
    const char* prompt;  // nullptr: no prompt
  };
  const std::string invalid = "Please re-try, position not valid!";
  const Case cases[] = {
      {2401.0f,
       {0, 0, 0.01, 0, 0.005, 0.01},
       2,
       false,
       "Please re-try, position not valid! - Scale out of range: Try Zoom Half"},
      {2401.0f, {0, 0, 0.01, 0, 0.005, 0.01}, 1, false, nullptr},
      {1.0f, {0, 0, 100, 50, 30, 20}, 0, false, "Please re-try, position not valid!"},
      {1.0f, {0, 0, 100, 50, 130, 70}, 0, false, "Please re-try, position not valid!"},
      {1.0f, {0, 0, 100, 50, 30, 20}, 0, true, nullptr},
  };
  for (const Case& c : cases) {
    surface.ClearOps();
    links.prompts.clear();
    SetView(c.scale, 400, 300);
    links.pick_step = c.pick_step;
    engine.Context.guards.BusyFlag = c.busy;
    Draw(ElementType::kDimension, c.d);
    EXPECT_TRUE(Lines().empty() && Texts().empty());
    if (c.prompt == nullptr) {
      EXPECT_TRUE(links.prompts.empty());
    } else {
      ASSERT_EQ(links.prompts.size(), 1u);
      EXPECT_EQ(links.prompts[0], c.prompt);
    }
  }
}

using TextFontTest = testing::RenderFixture;

TEST_F(TextFontTest, TextHeightsArePixelsUnlessDimensionsScale) {
  struct Case {
    int scaling;
    float scale;
    double height;
    int font_height;
  };
  const Case cases[] = {
      {0, 1.0f, 12, -12},
      {0, 7.0f, 12, -12},
      {1, 1.0f, 12, -10},
      {1, 5.0f, 12, -48},
  };
  for (const Case& c : cases) {
    engine.Context.options.ScaleDimensions = c.scaling;
    SetView(c.scale, 400, 300);
    double h = c.height;
    std::int16_t angle = 0;
    engine.Text.SetTextFont(h, angle);
    EXPECT_EQ(engine.Text.ScreenFont().height, c.font_height) << c.scaling << " " << c.scale;
    EXPECT_EQ(engine.Text.ScreenFont().face, "Arial");
  }
  // A font as tall as a window is made; one taller than the platform's fonts draw is not, and
  // the last one stays.
  double tall = 600;
  std::int16_t angle = 0;
  engine.Text.SetTextFont(tall, angle);
  EXPECT_EQ(engine.Text.ScreenFont().height, -2400);
  double taller = 1e6;
  engine.Text.SetTextFont(taller, angle);
  EXPECT_EQ(engine.Text.ScreenFont().height, -2400);
}

// A text turned by any number of whole turns more is written as the text turned by the rest, in
// the font and at the corner of that one; a text as tall as the window is written that tall, and
// one taller than any font the platform draws is not written rather than written smaller.
TEST_F(TextFontTest, TextsOfAnyTurnAndHeightAreWrittenAsTheyStandOrNotAtAll) {
  auto write = [&](double height, double angle) {
    surface.ClearOps();
    db.Current = CurrentElement{};
    db.Current.Type = ElementType::kText;
    db.Current.D = {0, 0, 0, height, 0, 0, angle, 0, 0};
    db.Current.Text = "Txt";
    std::int16_t colour = 0;
    engine.Elements.DrawElement(colour);
    return surface.OpsOfKind(RecordedKind::kText);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double angle, same_as;
  } turns[] = {
      {1e9, 280}, {-1e9, -280}, {7000, 160}, {3276.8, 36.8}, {765, 45}, {-30, 330}, {nan, 0},
  };
  for (const auto& t : turns) {
    const auto want = write(12, t.same_as);
    const auto got = write(12, t.angle);
    ASSERT_EQ(want.size(), 1u);
    ASSERT_EQ(got.size(), 1u) << t.angle;
    EXPECT_EQ(got[0].x1, want[0].x1) << t.angle;
    EXPECT_EQ(got[0].y1, want[0].y1) << t.angle;
    EXPECT_EQ(got[0].font.height, -12) << t.angle;
    EXPECT_EQ((got[0].font.escapement - want[0].font.escapement) % 3600, 0) << t.angle;
  }
  const struct {
    double height;
    std::size_t written;
    int font_height;
  } heights[] = {
      {600, 1, -600}, {8192, 1, -8192}, {8193, 0, 0}, {1e6, 0, 0}, {-1e6, 0, 0}, {nan, 1, -10},
  };
  for (const auto& h : heights) {
    const auto got = write(h.height, 0);
    ASSERT_EQ(got.size(), h.written) << h.height;
    if (h.written == 0) continue;
    EXPECT_EQ(got[0].font.height, h.font_height) << h.height;
    EXPECT_EQ(got[0].y1, 300 + h.font_height) << h.height;
  }
}

TEST_F(TextFontTest, TextsSitOnTheirInsertionPointAtAnyAngle) {
  struct Case {
    double height;
    double angle;
    int x, y;
    int font_height;
  };
  // Insertion point (0, 0) is pixel (400, 300).
  const Case cases[] = {
      {12, 0, 400, 288, -12},   // the reference corner 12 pixels above: lower left at the point
      {12, 90, 412, 300, -12},  // runs downward, corner 12 pixels right
      {0, 0, 400, 290, -10},    // height 0 takes the dimension text height
  };
  for (const Case& c : cases) {
    surface.ClearOps();
    db.Current = CurrentElement{};
    db.Current.Type = ElementType::kText;
    db.Current.D = {0, 0, 0, c.height, 0, 0, c.angle, 0, 0};
    db.Current.Text = "Txt";
    std::int16_t colour = 0;
    engine.Elements.DrawElement(colour);
    const auto texts = surface.OpsOfKind(RecordedKind::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x1, c.x) << c.angle;
    EXPECT_EQ(texts[0].y1, c.y) << c.angle;
    EXPECT_EQ(texts[0].font.height, c.font_height);
    EXPECT_EQ(texts[0].font.escapement, static_cast<int>(-c.angle * 10));
  }
  // The dimension font is made again afterwards.
  EXPECT_EQ(engine.Text.ScreenFont().height, -10);
  EXPECT_EQ(engine.Text.ScreenFont().escapement, 0);
}

}  // namespace
}  // namespace marvane::tessmark
