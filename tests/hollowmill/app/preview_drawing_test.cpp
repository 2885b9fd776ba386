/*
 * Checks how GfxContext turns colours, line styles and normalised points into pens and pixel
 * coordinates. The context keeps its pen state with or without a device, so the pen tests read it
 * back directly. The drawing tests attach a RecordingDevice between Begin and End and compare its
 * text log, which makes call order and rounding part of the result.
 */
#include "hollowmill/app/preview_drawing.h"

#include <gtest/gtest.h>

#include "tests/hollowmill/app/preview_test_support.h"

namespace marvane::hollowmill {
namespace {

using test::FixedWindow;
using test::RecordingDevice;

TEST(PreviewDrawing, PenWidthIsTruncatedToWholePixels) {
  struct Case {
    double width;
    int pixels;
  };
  // Fractions are dropped, not rounded: 2.7 gives 2 and 12.99 gives 12. A negative width ends as
  // 0.
  const Case cases[] = {{0.0, 0}, {0.9, 0}, {1.0, 1}, {2.7, 2}, {12.99, 12}, {-3.0, 0}};
  GfxContext gfx;
  for (const Case& c : cases) {
    gfx.SetColor(kGfxCyan, c.width);
    EXPECT_EQ(gfx.Pen().width, c.pixels) << c.width;
    EXPECT_EQ(gfx.Pen().colour, (GfxRgb{0, 255, 255}));
    EXPECT_EQ(gfx.GetColor(), kGfxCyan);
  }
}

TEST(PreviewDrawing, UnknownStyleCodeKeepsTheStyleButIsStored) {
  GfxContext gfx;
  gfx.SetLineStyle(kGfxDashed);
  EXPECT_TRUE(gfx.Pen().dashed);
  gfx.SetLineStyle(7);
  EXPECT_TRUE(gfx.Pen().dashed);
  EXPECT_EQ(gfx.GetLineStyle(), 7);
  gfx.SetColor(kGfxRed, 3.0);  // a new colour keeps the style
  EXPECT_TRUE(gfx.Pen().dashed);
  gfx.SetLineStyle(kGfxSolid);
  EXPECT_FALSE(gfx.Pen().dashed);
  EXPECT_EQ(gfx.Pen().width, 3);
}

// Normalised 1 lands on the last pixel, so the scale is size less one: 0.004 * 100 = 0.4 goes to
// 0, while 0.011 * 50 = 0.55 goes to 1. Aspect and DeviceToNorm use the full size instead, so the
// two conversions are not exact inverses.
TEST(PreviewDrawing, NormalisedPointsRoundToPixels) {
  FixedWindow window(101, 51);
  GfxContext gfx;
  gfx.Begin(&window, nullptr);
  EXPECT_EQ(gfx.NormToDevice({0, 0}), (DevicePoint{0, 0}));
  EXPECT_EQ(gfx.NormToDevice({1, 1}), (DevicePoint{100, 50}));
  EXPECT_EQ(gfx.NormToDevice({0.5, 0.5}), (DevicePoint{50, 25}));
  EXPECT_EQ(gfx.NormToDevice({0.004, 0.011}), (DevicePoint{0, 1}));
  EXPECT_DOUBLE_EQ(gfx.Aspect(), 101.0 / 51.0);
  EXPECT_DOUBLE_EQ(gfx.DeviceToNorm({101, 51}).x, 1.0);
  gfx.End();
}

TEST(PreviewDrawing, CallsWithoutADeviceLeaveNoTrace) {
  FixedWindow window(100, 100);
  RecordingDevice device;
  GfxContext gfx;
  gfx.SetColor(kGfxRed, 0);
  gfx.MoveToNorm({0.1, 0.1});
  gfx.LineToNorm({0.9, 0.9});
  gfx.Clear(kGfxWhite);
  gfx.ClipRectNorm({0, 0}, {1, 1});
  gfx.ClipEnd();
  gfx.Begin(&window, nullptr);  // measuring pass: no device either
  gfx.LineToNorm({0.5, 0.5});
  gfx.End();
  EXPECT_EQ(gfx.GetColor(), kGfxRed);
  gfx.Begin(&window, &device);
  gfx.End();
  gfx.LineToNorm({0.5, 0.5});
  // Only the pen and brush selected as the pass began.
  ASSERT_EQ(device.calls.size(), 1u);
  EXPECT_EQ(device.calls[0], "pen 255,0,0 w0 solid");
}

TEST(PreviewDrawing, ClearFillsTheClientAreaAndKeepsTheColour) {
  FixedWindow window(40, 30);
  RecordingDevice device;
  GfxContext gfx;
  gfx.SetColor(kGfxBlue, 5.0);
  gfx.Begin(&window, &device);
  gfx.Clear(kGfxWhite);
  gfx.End();
  // The fill takes a white pen of width 0 and reaches the full 40,30, not the last pixel.
  // Afterwards blue returns with width 0, not 5.
  const std::vector<std::string> expected = {"pen 0,0,255 w5 solid", "pen 255,255,255 w0 solid",
                                             "rect 0,0 40,30", "pen 0,0,255 w0 solid"};
  EXPECT_EQ(device.calls, expected);
}

TEST(PreviewDrawing, ClipIsInsetByOnePixelAndCrossUsesTheAspect) {
  FixedWindow window(201, 101);
  RecordingDevice device;
  GfxContext gfx;
  gfx.Begin(&window, &device);
  device.calls.clear();
  // Across, 0.1 * 200 = 20 moves in to 21 and 180 to 179; down, 10 becomes 11 and 90 becomes 89.
  gfx.ClipRectNorm({0.1, 0.1}, {0.9, 0.9});
  gfx.ClipEnd();
  // The horizontal arm is divided by the aspect, 0.1 / 1.99 * 200, so both arms are 10 pixels
  // long.
  gfx.CrossNorm({0.5, 0.5}, 0.1);
  gfx.End();
  const std::vector<std::string> expected = {"clip 21,11 179,89", "unclip",      "move 90,50",
                                             "line 110,50",       "move 100,40", "line 100,60"};
  EXPECT_EQ(device.calls, expected);
}

}  // namespace
}  // namespace marvane::hollowmill
