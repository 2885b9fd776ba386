// The painted tool pictures: their size, the transparent surround, the flip of a reversed
// spindle and the frames differing as the tool turns.

#include "tessmark/ui/toolpath/tool_picture_frames.h"

#include <gtest/gtest.h>

namespace marvane::tessmark::ui {
namespace {

TEST(ToolPictureFrames, SizedMaskedFlippedAndTurning) {
  for (int n = 1; n <= kToolPictureCount; ++n) {
    SCOPED_TRACE(n);
    const ToolFrame upright = ToolFrameFor(1, n, 10, 3, 1, 2);
    const QImage one = PaintToolFrame(n, 1, upright);
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.width(), upright.PixelWidth());
    EXPECT_EQ(one.height(), upright.PixelHeight());
    // The corner is outside every tool's outline.
    EXPECT_EQ(qAlpha(one.pixel(0, one.height() - 1)), 0);
    if (IsTopViewPicture(n)) {
      EXPECT_EQ(qAlpha(one.pixel(0, 0)), 0);
    }
    // Some of the picture is tool.
    EXPECT_GT(qAlpha(one.pixel(one.width() / 2, one.height() / 2)), 0);
    // The next frame shows the tool turned.
    EXPECT_NE(PaintToolFrame(n, 2, ToolFrameFor(2, n, 10, 3, 1, 2)), one);
    // A reversed spindle paints the same frame upside down.
    const QImage flipped = PaintToolFrame(n, 1, ToolFrameFor(1, n, 10, 3, 1, -2));
    EXPECT_EQ(flipped, one.mirrored(false, true));
  }
  EXPECT_TRUE(PaintToolFrame(1, 1, ToolFrameFor(1, 1, 0, 3, 1, 2)).isNull());
  EXPECT_TRUE(PaintToolFrame(15, 1, ToolFrameFor(1, 15, 10, 3, 1, 2)).isNull());
}

}  // namespace
}  // namespace marvane::tessmark::ui
