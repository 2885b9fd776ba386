// The trace of a picture's dark areas: a filled square gives one closed outline along its border.
#include "platform/bitmap_trace.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace marvane::platform {
namespace {

TEST(BitmapTrace, AFilledSquareGivesOneOutlineAlongItsBorder) {
  if (!BitmapTraceAvailable()) GTEST_SKIP() << "built without the tracer";
  TraceBitmap bitmap;
  bitmap.width = 40;
  bitmap.height = 30;
  bitmap.dark.assign(40 * 30, false);
  // Columns 10 to 29, rows 5 to 24.
  for (int y = 5; y < 25; ++y) {
    for (int x = 10; x < 30; ++x) bitmap.dark[static_cast<std::size_t>(y) * 40 + x] = true;
  }
  const auto outlines = TraceOutlines(bitmap);
  ASSERT_TRUE(outlines.has_value());
  ASSERT_EQ(outlines->size(), 1u);
  const std::vector<TracePoint>& outline = outlines->front();
  ASSERT_GE(outline.size(), 4u);
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (const TracePoint& p : outline) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // The outline runs along the pixel edges, in the picture's own y direction.
  EXPECT_NEAR(left, 10, 0.5);
  EXPECT_NEAR(right, 30, 0.5);
  EXPECT_NEAR(top, 5, 0.5);
  EXPECT_NEAR(bottom, 25, 0.5);
}

TEST(BitmapTrace, NoDarkPixelGivesNoOutlineAndAWrongSizeIsRefused) {
  if (!BitmapTraceAvailable()) GTEST_SKIP() << "built without the tracer";
  TraceBitmap blank{8, 8, std::vector<bool>(64, false)};
  ASSERT_TRUE(TraceOutlines(blank).has_value());
  EXPECT_TRUE(TraceOutlines(blank)->empty());
  TraceBitmap wrong{8, 8, std::vector<bool>(10, true)};
  EXPECT_FALSE(TraceOutlines(wrong).has_value());
}

}  // namespace
}  // namespace marvane::platform
