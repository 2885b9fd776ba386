#include "tessmark/render/text_measure_cache.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tessmark/render/recording_surface.h"

namespace marvane::tessmark {
namespace {

FontSpec Font(int height, int escapement = 0, std::string face = "Arial") {
  FontSpec font;
  font.face = std::move(face);
  font.height = height;
  font.escapement = escapement;
  return font;
}

// A size is found only for the same surface, the same font in every field and the same text.
TEST(TextMeasureCacheTest, FindsOnlyWhatWasKeptForTheSameSurfaceFontAndText) {
  RecordingSurface a, b;
  TextMeasureCache cache;
  cache.Keep(&a, Font(-10), " 12.5 ", {30, 10});
  const auto found = cache.Find(&a, Font(-10), " 12.5 ");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->width, 30);
  EXPECT_EQ(found->height, 10);

  struct Miss {
    const DrawingSurface* surface;
    FontSpec font;
    std::string text;
  };
  FontSpec bold = Font(-10);
  bold.weight = 700;
  const Miss misses[] = {
      {&b, Font(-10), " 12.5 "},                // another surface
      {&a, Font(-11), " 12.5 "},                // another height
      {&a, Font(-10, 900), " 12.5 "},           // turned
      {&a, Font(-10, 0, "Courier"), " 12.5 "},  // another face
      {&a, bold, " 12.5 "},                     // another weight
      {&a, Font(-10), "12.5"},                  // the text without its blanks
      {&a, Font(-10), ""},
  };
  for (const Miss& m : misses)
    EXPECT_FALSE(cache.Find(m.surface, m.font, m.text).has_value())
        << m.font.face << " " << m.font.height << " " << m.font.escapement << " '" << m.text << "'";
}

// Fonts are kept most recently used first: a font in use stays while new ones push out the
// least recently used; a kept text's size can be replaced.
TEST(TextMeasureCacheTest, DropsTheLeastRecentlyUsedFont) {
  RecordingSurface surface;
  TextMeasureCache cache;
  const int fonts = static_cast<int>(TextMeasureCache::kKeptFonts);
  for (int h = 1; h <= fonts; ++h) cache.Keep(&surface, Font(-h), "R", {h, h});
  // Font 1 is used again, so font 2 is now the least recent.
  ASSERT_TRUE(cache.Find(&surface, Font(-1), "R").has_value());
  cache.Keep(&surface, Font(-100), "R", {1, 100});
  EXPECT_TRUE(cache.Find(&surface, Font(-1), "R").has_value());
  EXPECT_FALSE(cache.Find(&surface, Font(-2), "R").has_value());
  for (int h = 3; h <= fonts; ++h) EXPECT_TRUE(cache.Find(&surface, Font(-h), "R").has_value());
  EXPECT_EQ(cache.Find(&surface, Font(-100), "R")->height, 100);

  cache.Keep(&surface, Font(-100), "R", {2, 200});
  EXPECT_EQ(cache.Find(&surface, Font(-100), "R")->height, 200);
  cache.Clear();
  EXPECT_FALSE(cache.Find(&surface, Font(-100), "R").has_value());
}

// A redraw asks in the order the last one did and finds its sizes in that order; asked out of
// order, after a size was replaced or after its font was dropped, it finds what a search finds.
TEST(TextMeasureCacheTest, SizesFoundInTheOrderOfTheLastRedrawAreThoseKept) {
  RecordingSurface surface;
  TextMeasureCache cache;
  const std::string texts[] = {" 1 ", " 2 ", " 3 "};
  cache.RestartOrder();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(cache.Find(&surface, Font(-10), texts[i]).has_value());
    cache.Keep(&surface, Font(-10), texts[i], {i, 10});
  }
  // The same order; a turned font at the place of " 2 "; the order shifted by one.
  const struct {
    FontSpec font;
    int first;
    std::optional<int> second_width;
  } passes[] = {{Font(-10), 0, 1}, {Font(-10, 900), 0, std::nullopt}, {Font(-10), 1, 2}};
  for (const auto& pass : passes) {
    cache.RestartOrder();
    EXPECT_EQ(cache.Find(&surface, Font(-10), texts[pass.first])->width, pass.first);
    const auto second = cache.Find(&surface, pass.font, texts[pass.first + 1]);
    EXPECT_EQ(second.has_value(), pass.second_width.has_value());
    if (second && pass.second_width) {
      EXPECT_EQ(second->width, *pass.second_width);
    }
  }
  // A size kept anew replaces the one found in order.
  cache.RestartOrder();
  EXPECT_EQ(cache.Find(&surface, Font(-10), texts[0])->width, 0);
  cache.Keep(&surface, Font(-10), texts[0], {7, 10});
  cache.RestartOrder();
  EXPECT_EQ(cache.Find(&surface, Font(-10), texts[0])->width, 7);
  // Fonts pushed out take their sizes with them.
  for (int h = 1; h <= static_cast<int>(TextMeasureCache::kKeptFonts); ++h)
    cache.Keep(&surface, Font(-h - 100), "R", {h, h});
  cache.RestartOrder();
  EXPECT_FALSE(cache.Find(&surface, Font(-10), texts[0]).has_value());
}

}  // namespace
}  // namespace marvane::tessmark
