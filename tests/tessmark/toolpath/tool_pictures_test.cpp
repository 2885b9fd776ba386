// The tool picture frames' sizes, flips and tip factors.

#include "tessmark/toolpath/tool_pictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace marvane::tessmark {
namespace {

TEST(ToolPictures, FrameSizes) {
  struct Case {
    int frame, number;
    double diameter, scale, aspect;
    int width, height, paint;
  };
  const std::vector<Case> cases = {
      // 1500 twips across is the diameter at 15 twips a pixel: 6 units at 2 px/unit, 12 px.
      {1, 1, 6, 2, 1, 180, 180, 180},
      {2, 6, 6, 2, 1, 180, 630, 180},
      {3, 12, 6, 2, 1, 180, 810, 180},
      {1, 13, 10, 1, 1, 150, 225, 150},
      // A wider display: frames 1 and 2 widen, frame 3 keeps its width and paints wider.
      {1, 5, 6, 2, 1.5, 270, 630, 270},
      {2, 5, 6, 2, 1.5, 270, 630, 270},
      {3, 5, 6, 2, 1.5, 180, 630, 270},
      // A negative diameter sizes as its magnitude.
      {1, 2, -6, 2, 1, 180, 180, 180},
      // Nothing to show.
      {1, 1, 0, 2, 1, 0, 0, 0},
      {1, 0, 6, 2, 1, 0, 0, 0},
      {2, 15, 6, 2, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " picture " << c.number);
    const ToolFrame f = ToolFrameFor(c.frame, c.number, c.diameter, c.scale, c.aspect, 1);
    EXPECT_EQ(f.Width, c.width);
    EXPECT_EQ(f.Height, c.height);
    EXPECT_EQ(f.PaintWidth, c.paint);
  }
  EXPECT_EQ(ToolFrameFor(1, 1, 6, 2, 1, 1).PixelWidth(), 12);
}

TEST(ToolPictures, EqualFramesAtAspectOneAndFlipForAReversedSpindle) {
  for (int n = 1; n <= kToolPictureCount; ++n) {
    const ToolFrame one = ToolFrameFor(1, n, 8, 3, 1, -4);
    for (int k = 2; k <= 3; ++k) {
      const ToolFrame other = ToolFrameFor(k, n, 8, 3, 1, -4);
      EXPECT_EQ(other.Width, one.Width);
      EXPECT_EQ(other.Height, one.Height);
      EXPECT_TRUE(other.UpsideDown);
    }
    EXPECT_FALSE(ToolFrameFor(1, n, 8, 3, 1, 4).UpsideDown);
  }
}

TEST(ToolPictures, ScaleAndTipFactors) {
  EXPECT_EQ(ToolPictureScale(10), 10);
  EXPECT_EQ(ToolPictureScale(25.4), 25.4);
  EXPECT_DOUBLE_EQ(ToolPictureScale(50.8), 2);
  const std::vector<std::pair<int, double>> tips = {
      {5, 0.75}, {6, 0.75}, {7, 0.875}, {11, 0.875}, {12, 1.125}, {13, 0.375}, {1, 0.0}, {14, 0.0}};
  for (const auto& [n, tip] : tips) EXPECT_EQ(ToolTipFactor(n), tip) << n;
}

}  // namespace
}  // namespace marvane::tessmark
