#include "tessmark/shell/render_queue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tessmark/shell/recording_surface.h"

namespace marvane::tessmark {
namespace {

// Records like its base, and which thread each operation came on.
class ThreadNotingSurface : public RecordingSurface {
 public:
  void Line(int x1, int y1, int x2, int y2, ColourValue colour) override {
    Note();
    RecordingSurface::Line(x1, y1, x2, y2, colour);
  }
  void Pixel(int x, int y, ColourValue colour) override {
    Note();
    RecordingSurface::Pixel(x, y, colour);
  }
  void Text(int x, int y, std::string_view text, ColourValue colour) override {
    Note();
    RecordingSurface::Text(x, y, text, colour);
  }
  bool AnyFrom(std::thread::id id) const {
    for (std::thread::id t : threads_)
      if (t == id) return true;
    return false;
  }
  bool AllFrom(std::thread::id id) const {
    for (std::thread::id t : threads_)
      if (t != id) return false;
    return true;
  }

 private:
  void Note() { threads_.push_back(std::this_thread::get_id()); }
  std::vector<std::thread::id> threads_;
};

// A series of every kind of call, each changing what it draws with its number. Takes the queue
// or a surface alike.
template <typename Sink>
void Series(Sink& sink, int count) {
  for (int i = 0; i < count; ++i) {
    const ColourValue colour = MakeRgb(i % 256, (i / 256) % 256, 7);
    switch (i % 9) {
      case 0:
        sink.SetPenWidth(1 + i % 4);
        sink.Line(i, -i, 3 * i, 5, colour);
        break;
      case 1:
        sink.SetRasterMode(i % 2 ? RasterMode::kNotXorPen : RasterMode::kCopyPen);
        sink.Pixel(i % 50, i % 70, colour);
        break;
      case 2: {
        // Long runs, so that the points fill a batch before the calls do.
        std::vector<SurfacePoint> run;
        for (int k = 0; k < (i % 90 == 2 ? 1500 : 20 + i % 40); ++k)
          run.push_back({i + k, k * k % 97});
        sink.Lines(run, colour);
        break;
      }
      case 3:
        sink.SetPenStyle(i % 2 ? PenStyle::kDotted : PenStyle::kSolid);
        sink.Circle(i, i + 1, i % 30, colour);
        break;
      case 4: {
        FontSpec font;
        font.height = -(8 + i % 5);
        font.escapement = i % 3600;
        sink.SetFont(font);
        sink.Text(i, 2 * i, "Text " + std::to_string(i), colour);
        break;
      }
      case 5:
        sink.SetBackground(colour);
        break;
      case 6:
        sink.SetHorizontalUnit(1.0 + (i % 3) * 0.25);
        sink.Text(-i, i, std::string(static_cast<std::size_t>(i % 5), 'x'), colour);
        break;
      default:
        sink.Line(i, i, i, i + 1, colour);
        break;
    }
  }
}

bool SameOp(const RecordedOp& a, const RecordedOp& b) {
  return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
         a.colour == b.colour && a.pen_width == b.pen_width && a.pen_style == b.pen_style &&
         a.raster_mode == b.raster_mode && a.text == b.text && a.font == b.font;
}

void ExpectSameOps(const RecordingSurface& direct, const RecordingSurface& queued) {
  const auto& a = direct.Ops();
  const auto& b = queued.Ops();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    ASSERT_TRUE(SameOp(a[i], b[i])) << "operation " << i << " of " << a.size();
  EXPECT_EQ(direct.HorizontalUnit(), queued.HorizontalUnit());
}

TEST(RenderQueueTest, CallsArePlayedInOrderWithTheirStateWhateverThreadPlaysThem) {
  // From a handful of calls to many batches of calls and of points.
  for (int count : {1, 9, 200, 2 * static_cast<int>(RenderQueue::kBatchCalls)}) {
    SCOPED_TRACE(count);
    RecordingSurface direct;
    Series(direct, count);
    ThreadNotingSurface target;
    RenderQueue queue(target);
    Series(queue, count);
    queue.Drain();
    ExpectSameOps(direct, target);
    // A second series after the first drain goes on where it left off.
    Series(direct, count / 2 + 1);
    Series(queue, count / 2 + 1);
    queue.Drain();
    ExpectSameOps(direct, target);
  }
}

TEST(RenderQueueTest, AFewCallsWaitForTheDrainAndAreDrawnOnTheCallersThread) {
  ThreadNotingSurface target;
  RenderQueue queue(target);
  Series(queue, 100);
  EXPECT_TRUE(target.Ops().empty());
  queue.Drain();
  EXPECT_FALSE(target.Ops().empty());
  EXPECT_TRUE(target.AllFrom(std::this_thread::get_id()));
}

TEST(RenderQueueTest, ALongSeriesIsDrawnOnAnotherThreadAndTheLastCallsAtTheDrain) {
  ThreadNotingSurface target;
  RenderQueue queue(target);
  Series(queue, 6000);
  queue.Drain();
  EXPECT_FALSE(target.AllFrom(std::this_thread::get_id()));
  RecordingSurface direct;
  Series(direct, 6000);
  ExpectSameOps(direct, target);
}

TEST(RenderQueueTest, CallsLeftWhenTheQueueGoesAreStillDrawn) {
  for (int count : {5, 6000}) {
    ThreadNotingSurface target;
    {
      RenderQueue queue(target);
      Series(queue, count);
    }
    RecordingSurface direct;
    Series(direct, count);
    ExpectSameOps(direct, target);
  }
}

}  // namespace
}  // namespace marvane::tessmark
