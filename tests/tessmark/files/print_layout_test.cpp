// The main view on the printed page: the window's picture lands on the page whole, whichever of
// the window and the page is the wider, at one scale across and down.

#include <gtest/gtest.h>

#include <cmath>

#include "tessmark/files/print_layout.h"

namespace marvane::tessmark {
namespace {

struct PageCase {
  const char* what;
  int window_width, window_height;
  int page_width, page_height;
  double factor;  // page units per window pixel
};

TEST(PrintPageView, TheWindowLandsOnThePageWhole) {
  const PrintOptions plain;
  const PageCase cases[] = {
      {"window as wide as the page", 800, 600, 16000, 12000, 20},
      {"window wider than the page", 1000, 500, 11000, 15500, 11},
      {"portrait page, window of a landscape page", 700, 519, 11000, 15500, 11000.0 / 700},
      {"landscape page, nearly square window", 700, 519, 15500, 11000, 11000.0 / 519},
      {"landscape page, tall window", 500, 800, 15500, 11000, 11000.0 / 800},
      {"portrait page, tall narrow window", 300, 900, 11000, 15500, 15500.0 / 900},
  };
  for (const PageCase& c : cases) {
    const PrintView window{2.0, 100, 50, c.window_width, c.window_height};
    const PrintView page = PageView(window, c.page_width, c.page_height, false, plain);
    EXPECT_DOUBLE_EQ(page.Scale, 2.0 * c.factor) << c.what;
    EXPECT_DOUBLE_EQ(page.OriginX, 100 * c.factor) << c.what;
    EXPECT_DOUBLE_EQ(page.OriginY, 50 * c.factor) << c.what;
    // The window's corners lie on the page, one of its sides along the page's side.
    EXPECT_LE(c.window_width * c.factor, c.page_width + 0.5) << c.what;
    EXPECT_LE(c.window_height * c.factor, c.page_height + 0.5) << c.what;
    EXPECT_EQ(page.Width, std::lround(c.window_width * c.factor)) << c.what;
    EXPECT_EQ(page.Height, std::lround(c.window_height * c.factor)) << c.what;
  }
}

TEST(PrintPageView, TheTitleAndTheFitModifierWorkOnTheFactorThatFits) {
  PrintOptions doubled;
  doubled.FitModifier = 2;
  doubled.OffsetX = 30;
  // A landscape page under a nearly square window: the window's height sets the factor.
  const PrintView window{2.0, 100, 200, 700, 519};
  const double factor = 11000.0 / 519;
  const PrintView titled = PageView(window, 15500, 11000, true, doubled);
  EXPECT_DOUBLE_EQ(titled.Scale, 2.0 * factor * 0.97 * 2);
  EXPECT_DOUBLE_EQ(titled.OriginX, 118 * factor * 0.97 * 2 + 30);
  EXPECT_DOUBLE_EQ(titled.OriginY, 209 * factor * 0.97 * 2);
  // A window without a size prints at one page unit per pixel.
  const PrintView none = PageView(PrintView{}, 15500, 11000, false, PrintOptions{});
  EXPECT_DOUBLE_EQ(none.Scale, 1);
}

}  // namespace
}  // namespace marvane::tessmark
