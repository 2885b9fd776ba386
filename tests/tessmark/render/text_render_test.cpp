// Text elements against the font steps they stand for: the text's own font, then the dimension
// font again.

#include <gtest/gtest.h>

#include <vector>

#include "render_fixture.h"

namespace marvane::tessmark::testing {
namespace {

class TextElementFontTest : public RenderFixture {};

struct TextStep {
  double height;            // D(3)
  double degrees;           // D(6)
  double dimension_height;  // the style's text height
  float scale;
  int scaling;  // "ScaleDimensions"
};

TEST_F(TextElementFontTest, WritesInTheFontsTheStepsMakeAndLeavesTheSameScreenFont) {
  // Repeats, heights rounding to one pixel height with another width, fonts too tall to make
  // (the text's and the dimension's), turns, zooms and a change of "ScaleDimensions"; then texts
  // taking turns between a few heights and angles, more of them than the steps kept, with the
  // dimension height, the zoom and "ScaleDimensions" changing between them.
  const std::vector<TextStep> steps = {
      {10.0, 0, 10.0, 1.0f, 1},  {10.0, 0, 10.0, 1.0f, 1},  {12.0, 0, 10.0, 1.0f, 1},
      {12.0, 0, 10.0, 1.0f, 1},  {10.6, 0, 10.0, 1.0f, 1},  {10.6, 0, 10.0, 1.0f, 1},
      {12.0, 0, 10.0, 1.0f, 1},  {12.0, 30, 10.0, 1.0f, 1}, {12.0, 30, 10.0, 1.0f, 1},
      {900, 0, 10.0, 1.0f, 1},   {900, 0, 10.0, 1.0f, 1},   {12.0, 0, 900, 1.0f, 1},
      {12.0, 0, 900, 1.0f, 1},   {14.0, 0, 900, 1.0f, 1},   {14.0, 0, 900, 1.0f, 1},
      {12.0, 0, 10.0, 1.0f, 1},  {12.0, 0, 10.0, 1.0f, 1},  {12.0, 0, 20.0, 1.0f, 1},
      {12.0, 0, 10.6, 1.0f, 1},  {12.0, 0, 10.6, 1.0f, 1},  {12.0, 0, 10.0, 1.0f, 1},
      {12.0, 0, 10.0, 2.5f, 1},  {12.0, 0, 10.0, 2.5f, 1},  {12.0, 0, 10.0, 2.5f, 0},
      {12.0, 0, 10.0, 2.5f, 0},  {10.0, 0, 10.0, 2.5f, 0},  {10.0, 0, 10.0, 2.5f, 0},
      {12.0, 0, 10.0, 1.0f, 1},  {12.0, 30, 10.0, 1.0f, 1}, {12.0, 0, 10.0, 1.0f, 1},
      {12.0, 30, 10.0, 1.0f, 1}, {8.0, 0, 10.0, 1.0f, 1},   {8.0, 30, 10.0, 1.0f, 1},
      {10.0, 45, 10.0, 1.0f, 1}, {12.0, 0, 10.0, 1.0f, 1},  {12.0, 30, 10.0, 1.0f, 1},
      {8.0, 0, 10.0, 1.0f, 1},   {12.0, 0, 20.0, 1.0f, 1},  {12.0, 30, 20.0, 1.0f, 1},
      {12.0, 0, 10.0, 1.0f, 1},  {12.0, 30, 10.0, 1.5f, 1}, {12.0, 30, 10.0, 1.0f, 1},
      {12.0, 0, 10.0, 1.0f, 0},  {12.0, 30, 10.0, 1.0f, 0}, {12.0, 0, 10.0, 1.0f, 1},
      {12.0, 30, 10.0, 1.0f, 1},
  };
  TextRenderer& texts = engine.Text;
  TextRenderer reference(engine.Context);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const TextStep& s = steps[i];
    SetView(s.scale, 400.0, 300.0);
    engine.Context.options.ScaleDimensions = s.scaling;
    db.Style.TextHeight = s.dimension_height;
    db.Current.D[3] = s.height;
    db.Current.D[6] = s.degrees;
    surface.ClearOps();
    ColourValue colour = kBlackColour;
    texts.DrawTextElement(0.0, 0.0, "T", colour);
    const auto written = surface.OpsOfKind(RecordedKind::kText);
    ASSERT_EQ(written.size(), 1u);

    double height = s.height;
    auto angle = static_cast<std::int16_t>(s.degrees * 10.0);
    reference.SetTextFont(height, angle);
    EXPECT_EQ(written[0].font, reference.ScreenFont());
    reference.MakeDimensionFont();
    EXPECT_EQ(texts.ScreenFont(), reference.ScreenFont());
    EXPECT_EQ(surface.Font(), FontSpec{});
  }
}

}  // namespace
}  // namespace marvane::tessmark::testing
