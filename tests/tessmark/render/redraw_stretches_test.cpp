// A surface that takes the first pass of a redraw in stretches from several threads gets, stretch
// after stretch, exactly the calls one thread would have made, each with the pen it would have had;
// a stretch that fails reaches the caller once every thread has stopped.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

// A stretch recording what it is given, starting with the pen of the surface it belongs to.
class StretchRecording : public RecordingSurface {
 public:
  StretchRecording(const DrawingSurface& whole, int fail_at_line)
      : RecordingSurface(whole.InnerWidth(), whole.InnerHeight()),
        background_(whole.Background()),
        fail_at_line_(fail_at_line) {
    SetPenWidth(whole.PenWidth());
    SetPenStyle(whole.GetPenStyle());
    SetRasterMode(whole.GetRasterMode());
  }
  ColourValue Background() const override { return background_; }
  void Line(int x1, int y1, int x2, int y2, ColourValue colour) override {
    if (++lines_ == fail_at_line_) throw std::runtime_error("stretch failed");
    RecordingSurface::Line(x1, y1, x2, y2, colour);
  }

 private:
  ColourValue background_;
  int fail_at_line_;
  int lines_ = 0;
};

// Records the calls before and after the stretches itself, and keeps the stretches.
class SplittingSurface : public RecordingSurface {
 public:
  using RecordingSurface::RecordingSurface;

  class Stretches : public SurfaceStretches {
   public:
    Stretches(SplittingSurface& whole, int count) : whole_(whole) {
      for (int k = 0; k < count; ++k) {
        whole.stretches.push_back(
            std::make_unique<StretchRecording>(whole, k == whole.failing_stretch ? 5 : -1));
      }
      whole.closed.assign(static_cast<std::size_t>(count), 0);
    }
    int Count() const override { return static_cast<int>(whole_.stretches.size()); }
    DrawingSurface& Stretch(int k) override { return *whole_.stretches[Index(k)]; }
    void Assume(int k, int pen_width, PenStyle style) override {
      whole_.stretches[Index(k)]->SetPenWidth(pen_width);
      whole_.stretches[Index(k)]->SetPenStyle(style);
    }
    void Close(int k) override { ++whole_.closed[Index(k)]; }
    void Join() override { ++whole_.joins; }

   private:
    static std::size_t Index(int k) { return static_cast<std::size_t>(k); }
    SplittingSurface& whole_;
  };

  std::unique_ptr<SurfaceStretches> OpenStretches(int count) override {
    split_at = Ops().size();
    stretches.clear();
    return std::make_unique<Stretches>(*this, count);
  }

  // Every call in the order the surface plays them.
  std::vector<RecordedOp> Played() const {
    std::vector<RecordedOp> ops(Ops().begin(), Ops().begin() + static_cast<long>(split_at));
    for (const auto& stretch : stretches)
      ops.insert(ops.end(), stretch->Ops().begin(), stretch->Ops().end());
    ops.insert(ops.end(), Ops().begin() + static_cast<long>(split_at), Ops().end());
    return ops;
  }

  std::size_t split_at = 0;
  std::vector<std::unique_ptr<StretchRecording>> stretches;
  std::vector<char> closed;
  int joins = 0;
  int failing_stretch = -1;
};

class RedrawStretchesTest : public testing::RenderFixture {
 protected:
  RedrawStretchesTest() {
    engine.Context.options.ThreadedRedrawElements = 40;
    engine.Context.surfaces[kMainView] = &split;
    engine.Context.TakeTargetSize();
    // Lines, arcs, points, tool paths and hatch lines in turn, some with line styles and some
    // with no colour of their own, among elements of the later passes.
    for (int n = 0; n < 260; ++n) {
      const double x = (n * 13) % 700, y = (n * 7) % 500;
      const std::int16_t colour = static_cast<std::int16_t>(n % 5 == 0 ? 60 : n % 16);
      switch (n % 7) {
        case 0:
          Store(ElementType::kLine, {x, y, 0, x + 30, y + 12, 0}, colour);
          db.Store[db.Store.Count].Attribute = n % 3 == 0 ? LineStyle::kThick : LineStyle::kDashDot;
          break;
        case 1:
          Store(ElementType::kArc, {x, y, 0, 5.0 + n % 40, 10, 200}, colour);
          break;
        case 2:
          Store(ElementType::kPoint, {x, y, 0, 0, 0, 0}, colour);
          break;
        case 3:
          Store(ElementType::kPathLine, {x, y, 0, x + 20, y, 1.5}, ColourIndex::kFeed);
          break;
        case 4:
          Store(ElementType::kHatchLine, {x, y, 0, x + 9, y + 9, 0}, colour, 3);
          break;
        case 5:
          Store(ElementType::kLine, {x, y, 0, x - 20, y + 5, 0}, colour, -2);
          break;
        default:
          Store(ElementType::kText, {x, y, 6, 0, 0, 0}, colour, 0, 0, "N" + std::to_string(n));
          break;
      }
    }
  }

  SplittingSurface split{800, 600};
};

TEST_F(RedrawStretchesTest, StretchesGetTheCallsOfOneThreadWithTheSamePen) {
  if (std::thread::hardware_concurrency() < 4) GTEST_SKIP() << "one thread draws on this machine";
  struct Case {
    bool endpoints;
    bool line_styles;
    RasterMode mode;
  };
  const Case cases[] = {
      {false, false, RasterMode::kCopyPen},
      {true, true, RasterMode::kCopyPen},
      {true, false, RasterMode::kMergePenNot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.endpoints << c.line_styles << static_cast<int>(c.mode));
    view.ShowEndpoints = c.endpoints;
    engine.Context.options.LineStyleDisplay = c.line_styles;
    engine.Context.render.RedrawRasterMode = c.mode;
    // The colour carried from the element drawn last is carried from redraw to redraw too.
    engine.Context.render.LastColour = kBlackColour;
    surface.ClearOps();
    engine.Context.surfaces[kMainView] = &surface;
    engine.Elements.RedrawAll();
    engine.Context.render.LastColour = kBlackColour;
    split.ClearOps();
    engine.Context.surfaces[kMainView] = &split;
    engine.Elements.RedrawAll();
    ASSERT_GE(split.stretches.size(), 2u);
    for (const auto& stretch : split.stretches) EXPECT_FALSE(stretch->Ops().empty());
    const std::vector<RecordedOp> played = split.Played();
    ASSERT_EQ(played.size(), surface.Ops().size());
    for (std::size_t i = 0; i < played.size(); ++i)
      ASSERT_TRUE(played[i] == surface.Ops()[i])
          << "call " << i << ": " << static_cast<int>(played[i].kind) << " " << played[i].pen_width
          << " " << static_cast<int>(played[i].pen_style) << " "
          << static_cast<int>(played[i].raster_mode) << " " << played[i].colour << " / "
          << static_cast<int>(surface.Ops()[i].kind) << " " << surface.Ops()[i].pen_width << " "
          << static_cast<int>(surface.Ops()[i].pen_style) << " "
          << static_cast<int>(surface.Ops()[i].raster_mode) << " " << surface.Ops()[i].colour;
  }
}

TEST_F(RedrawStretchesTest, AStretchThatFailsReachesTheCallerAfterEveryStretchIsClosed) {
  if (std::thread::hardware_concurrency() < 4) GTEST_SKIP() << "one thread draws on this machine";
  split.failing_stretch = 1;
  EXPECT_THROW(engine.Elements.RedrawAll(), std::runtime_error);
  EXPECT_EQ(split.joins, 1);
  for (char closed : split.closed) EXPECT_EQ(closed, 1);
  // The next redraw goes on as usual.
  split.failing_stretch = -1;
  EXPECT_NO_THROW(engine.Elements.RedrawAll());
}

}  // namespace
}  // namespace marvane::tessmark
