/*
 * Checks how PreviewView fits a world box into a rectangle of the window and draws through the
 * shared GfxContext. FitBox must come first, because it sets the centre, extents and projection
 * that the projecting and drawing calls rely on. The fitting tests need no device and compare the
 * view's numbers with pixel arithmetic. The drawing tests wrap the view's calls in Begin and End
 * on the context and read the RecordingDevice's log.
 */
#include "hollowmill/app/preview_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/app/preview_test_support.h"

namespace marvane::hollowmill {
namespace {

using test::FixedWindow;
using test::RecordingDevice;

class PreviewViewTest : public ::testing::Test {
 protected:
  // Held as a member so that it is in place before a test body builds its view and stays until the
  // body's locals are gone.
  TolerancesScope tolerances_{1e-5};
  GfxContext gfx_;
};

// The width limits the fit: 20 * 1.1 = 22 units span 400 - 2 - 4 = 394 pixels. The height alone
// would need only 11 units, but takes 22 so that a unit is equally long both ways.
TEST_F(PreviewViewTest, WideBoxInASquareWindowKeepsOneScale) {
  FixedWindow window(400, 400);
  PreviewView view(gfx_, window, {0, 0, 400, 400}, {125, 100, 0, 400, 300, 0, 0});
  ASSERT_TRUE(view.valid());
  view.FitBox({10, 20, 30, 30}, 1.1);  // 20 wide, 10 high
  const auto [width, height] = view.Extents();
  EXPECT_NEAR(width, 22.0, 1e-9);   // U spans the window width
  EXPECT_NEAR(height, 22.0, 1e-9);  // V grows to keep the vertical scale
  const ViewRecord& r = view.Record();
  EXPECT_NEAR(r.centre.x, 20.0, 1e-12);
  EXPECT_NEAR(r.centre.y, 25.0, 1e-12);
  // Equal scale in x and y pixels, y flipped.
  EXPECT_NEAR(r.projection[0][0] * 400, -r.projection[1][1] * 400, 1e-9);
  EXPECT_GT(r.projection[0][0], 0.0);
  // The box's left and right ends land two pixels inside the window's edges (the window is the
  // view rectangle less one pixel at each side) before the 1.1 margin.
  const Point2D centre = ViewProject(r, {20, 25});
  EXPECT_NEAR(centre.x, 0.5, 1e-9);
  EXPECT_NEAR(centre.y, 0.5, 1e-9);
  // 11 is half the fitted extent of 22, so this point sits on the right end of the view: 0.5 + 197
  // / 400 = 0.9925. The top point mirrors it at 0.0075, since y runs downwards in the window.
  const Point2D right = ViewProject(r, {20 + 11, 25});
  EXPECT_NEAR(right.x, (399.0 - 2.0) / 400.0, 1e-9);
  const Point2D top = ViewProject(r, {20, 25 + 11});
  EXPECT_NEAR(top.y, 1.0 - right.x, 1e-9);
}

// Here the height limits the fit, so its extent stays at the box's 10 units over 294 pixels. The
// width takes the same scale over 594 pixels, which gives about 20.2 units, more than the box
// needs.
TEST_F(PreviewViewTest, TallBoxInAWideWindowShrinksTheOtherAxis) {
  FixedWindow window(600, 300);
  PreviewView view(gfx_, window, {0, 0, 600, 300}, {0, 0, 0, 4, 3, 0, 0});
  view.FitBox({0, 0, 10, 10}, 1.0);
  const auto [width, height] = view.Extents();
  EXPECT_NEAR(height, 10.0, 1e-9);
  EXPECT_NEAR(width / height, (598.0 - 4.0) / (298.0 - 4.0), 1e-9);
}

TEST_F(PreviewViewTest, PixelsPerUnitFollowTheAxisThatLimitsTheFit) {
  struct Case {
    int width, height;
    Box2D box;
    double pixels_per_unit;
  };
  // The limiting extent (with the 1.1 margin) spans the window less one pixel at each side and
  // the two-pixel margins; across, a normalised step is (width - 1) / width device pixels.
  const Case cases[] = {
      {400, 400, {10, 20, 30, 30}, 399.0 * (394.0 / 400.0) / 22.0},
      {600, 300, {0, 0, 10, 10}, 599.0 / 600.0 * 294.0 / 11.0},
      {600, 300, {-500, 7, 500, 8}, 599.0 * (594.0 / 600.0) / 1100.0},
  };
  for (const Case& c : cases) {
    FixedWindow window(c.width, c.height);
    PreviewView view(gfx_, window, {0, 0, c.width, c.height}, {0, 0, 0, 4, 3, 0, 0});
    view.FitBox(c.box, 1.1);
    // The tolerance is relative because the expected values run from about 0.54 to 26.7 pixels per
    // unit.
    EXPECT_NEAR(view.PixelsPerUnit(), c.pixels_per_unit, 1e-6 * c.pixels_per_unit) << c.width;
  }
}

TEST_F(PreviewViewTest, InverseTakesProjectedPointsBack) {
  FixedWindow window(500, 300);
  // The rectangle starts at 10,20 and is smaller than the window, so the inverse has to undo the
  // offset as well as the scale and the y flip. The points tried are two opposite corners of the
  // box and two inside it.
  PreviewView view(gfx_, window, {10, 20, 410, 280}, {0, 0, 0, 4, 3, 0, 0});
  view.FitBox({-5, -2, 15, 9}, 1.1);
  const ViewRecord& r = view.Record();
  for (const Point2D p : {Point2D{0, 0}, Point2D{-5, 9}, Point2D{15, -2}, Point2D{3.3, 4.4}}) {
    const Point2D back = ViewNormToWorld(r, ViewProject(r, p));
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
  }
}

TEST_F(PreviewViewTest, DegenerateBoxKeepsAValidTransform) {
  FixedWindow window(300, 200);
  PreviewView view(gfx_, window, {0, 0, 300, 200}, {0, 0, 0, 4, 3, 0, 0});
  // The box is a single point, so no scale can be derived from its extents alone; the projection
  // must still come out finite.
  view.FitBox({5, 5, 5, 5}, 1.1);
  ASSERT_TRUE(view.valid());
  EXPECT_GT(view.Record().pixel_size, 0.0);
  EXPECT_TRUE(std::isfinite(view.Record().projection[0][0]));
}

// A zero width leaves nothing to scale to. The view reports this through valid(), and a later
// FitBox must not turn it valid.
TEST_F(PreviewViewTest, WindowWithoutAreaGivesNoView) {
  FixedWindow window(0, 200);
  PreviewView view(gfx_, window, {0, 0, 0, 200}, {0, 0, 0, 4, 3, 0, 0});
  EXPECT_FALSE(view.valid());
  view.FitBox({0, 0, 1, 1}, 1.1);  // harmless
  EXPECT_FALSE(view.valid());
}

TEST_F(PreviewViewTest, PointsAreRelativeToTheCornerWithAndWithoutClipping) {
  FixedWindow window(200, 200);
  RecordingDevice device;
  // Less one pixel at each side the rectangle runs from 50 to 150, with its centre at 100,100.
  // Once clipping starts, points count from the corner at 50, so the same world point is recorded
  // as 50,50. The clip's own corners come from 0.25 * 199, rounded to 50, and 0.75 * 199, rounded
  // to 149, each then moved in by one to 51 and 148.
  PreviewView view(gfx_, window, {49, 49, 151, 151}, {0, 0, 0, 4, 3, 0, 0});
  view.FitBox({0, 0, 10, 10}, 1.0);
  gfx_.Begin(&window, &device);
  view.MoveTo({5, 5});  // window centre
  view.ClipBegin();
  view.MoveTo({5, 5});  // the same point from the clip origin
  view.ClipBegin();     // nested: no second clip
  view.ClipEnd();
  view.ClipEnd();
  view.ClipEnd();  // one too many: ignored
  gfx_.End();
  // Two ClipBegin calls give one clip, and three ClipEnd calls give two unclips, so the device's
  // calls do not pair up one to one.
  const std::vector<std::string> expected = {
      "pen 0,0,0 w0 solid", "move 100,100", "clip 51,51 148,148", "move 50,50", "unclip", "unclip"};
  EXPECT_EQ(device.calls, expected);
}

TEST_F(PreviewViewTest, SegmentsContinueFromTheCurrentPoint) {
  FixedWindow window(101, 101);
  RecordingDevice device;
  // The rectangle overhangs the window by one pixel, so that after losing a pixel at each side it
  // covers the whole 101 by 101.
  PreviewView view(gfx_, window, {-1, -1, 102, 102}, {0, 0, 0, 4, 3, 0, 0});
  view.FitBox({0, 0, 10, 10}, 1.0);
  gfx_.Begin(&window, &device);
  device.calls.clear();
  view.MoveTo({0, 0});
  view.DrawSegment({10, 0});
  view.DrawSegment({10, 10});
  gfx_.End();
  // One move comes from MoveTo, then each segment sends its own move and line. A segment therefore
  // does not rely on where the device's pen was left, only on the view's current point.
  ASSERT_EQ(device.calls.size(), 5u);
  EXPECT_EQ(device.calls[1].substr(0, 4), "move");
  EXPECT_EQ(device.calls[3].substr(0, 4), "move");
  // The second segment starts where the first ended.
  EXPECT_EQ(device.calls[3].substr(5), device.calls[2].substr(5));
}

TEST_F(PreviewViewTest, CurvesAreDrawnAsPolylinesAtThePixelSize) {
  FixedWindow window(200, 200);
  RecordingDevice device;
  PreviewView view(gfx_, window, {0, 0, 200, 200}, {0, 0, 0, 4, 3, 0, 0});
  view.FitBox({-1, -1, 1, 1}, 1.1);
  const CurvePtr circle = CurveNewCircle({0, 0}, 1);
  gfx_.Begin(&window, &device);
  device.calls.clear();
  view.DrawCurve(*circle);
  gfx_.End();
  ASSERT_GT(device.calls.size(), 8u);
  EXPECT_EQ(device.calls.front().substr(0, 4), "move");
  // A long polyline may be sent in several chunks, each opened by a move, so moves are allowed
  // between the lines. Anything else, such as a pen change, fails.
  for (std::size_t i = 1; i < device.calls.size(); ++i) {
    if (device.calls[i].substr(0, 4) == "move") continue;  // a new chunk
    EXPECT_EQ(device.calls[i].substr(0, 4), "line") << i;
  }
}

TEST_F(PreviewViewTest, FrameIsFilledAndOutlinedAndRestoresThePen) {
  FixedWindow window(100, 100);
  RecordingDevice device;
  PreviewView view(gfx_, window, {0, 0, 100, 100}, {0, 0, 0, 4, 3, 0, 0});
  gfx_.SetColor(kGfxRed, 4.0);
  gfx_.SetLineStyle(kGfxDashed);
  gfx_.Begin(&window, &device);
  view.DrawFrame();
  gfx_.End();
  EXPECT_EQ(gfx_.GetColor(), kGfxRed);
  EXPECT_EQ(gfx_.GetLineStyle(), kGfxDashed);
  EXPECT_TRUE(gfx_.Pen().dashed);
  // The window edges at 1 and 99 become 0.01 * 99, rounded to 1, and 0.99 * 99, rounded to 98. The
  // log is searched rather than compared whole, so the pen changes around the rectangle are left
  // open.
  EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "rect 1,1 98,98"),
            device.calls.end());
}

}  // namespace
}  // namespace marvane::hollowmill
