// The plot drawn through the render layer into a recording surface: rapids dotted, feed moves
// solid, the current element left as it was, the pen back to solid and not-xor afterwards.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tessmark/toolpath/backplot_draw.h"
#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark::backplot_test {
namespace {

class DrawingHost : public BackplotHost {
 public:
  explicit DrawingHost(BackplotDrawing& drawing) : drawing_(drawing) {}
  void Draw(const PlotElement& element) override { drawing_.Draw(element); }
  void WaitForStep(BackplotState& state) override { state.BackplotKey = 43; }

 private:
  BackplotDrawing& drawing_;
};

class BackplotDraw : public testing::RenderFixture {};

TEST_F(BackplotDraw, RapidsDottedFeedsSolidCurrentElementKept) {
  // A square of feed moves with rapids in and out, 20 units on a side about the origin.
  const std::string file =
      "11\r\n0 2 10 0 0 6\r\n"
      "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 50 0 50\r\n"
      "0\r\n0 -10 -10 5 0\r\n"
      "1\r\n41 -10 -10 -1 100\r\n"
      "1\r\n41 10 -10 -1 100\r\n"
      "1\r\n41 10 10 -1 100\r\n"
      "2\r\n41 0 -10 10 0 10 -1 100\r\n"
      "1\r\n41 -10 -10 -1 100\r\n"
      "0\r\n0 -10 -10 5 0\r\n";
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kText;
  db.Current.Text = "kept";
  BackplotDrawing drawing(engine);
  DrawingHost host(drawing);
  Backplotter plot(backplot, host);
  backplot.BackplotActive = true;
  ASSERT_EQ(plot.PlotParsed(ParseToolpathText(file), "square.pst"), PlotEnd::kCompleted);

  int dotted = 0, solid = 0;
  std::set<std::pair<int, int>> solid_points;
  for (const RecordedOp& op : surface.Ops()) {
    if (op.kind != RecordedKind::kLine) continue;
    if (op.pen_style == PenStyle::kDotted) {
      ++dotted;
    } else {
      ++solid;
      solid_points.insert({op.x1, op.y1});
    }
    EXPECT_EQ(op.raster_mode, RasterMode::kCopyPen);
  }
  // In, out and home: three rapids; four straight feeds and the chords of the half circle.
  EXPECT_EQ(dotted, 3);
  EXPECT_GT(solid, 5);
  // Scale 1, origin (400, 300), y upward: the corner (-10, -10) is pixel (390, 310).
  EXPECT_TRUE(solid_points.count({390, 310}) == 1);
  EXPECT_EQ(surface.GetPenStyle(), PenStyle::kSolid);
  EXPECT_EQ(surface.GetRasterMode(), RasterMode::kNotXorPen);
  EXPECT_EQ(db.Current.Type, ElementType::kText);
  EXPECT_EQ(db.Current.Text, "kept");
  EXPECT_TRUE(backplot.ToolpathShown);
}

TEST_F(BackplotDraw, ExcludedOperationOffThePathLayerIsNotDrawn) {
  BackplotDrawing drawing(engine);
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kLine;
  db.Current.D = {0, 0, 0, 0, 10, 10, 0, 0, 0};
  db.Current.Layer = 3;
  drawing.DrawPathElement(21, true);
  EXPECT_TRUE(surface.Ops().empty());
  drawing.DrawPathElement(21, false);
  EXPECT_FALSE(surface.Ops().empty());
}

TEST_F(BackplotDraw, EndInPlaceIsNotedWhileABackplotRuns) {
  BackplotDrawing drawing(engine);
  backplot.BackplotActive = true;
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kLine;
  db.Current.Layer = LayerTable::kPathLayer;
  db.Current.D = {0, 0, 0, 0, 10, 10, 0, 0, 0};
  drawing.DrawPathElement(21);
  EXPECT_FALSE(drawing.EndedInPlace());
  db.Current.D = {0, 10, 10, 0, 10, 10.000001, 0, 0, 0};
  drawing.DrawPathElement(21);
  EXPECT_TRUE(drawing.EndedInPlace());
}

}  // namespace
}  // namespace marvane::tessmark::backplot_test
