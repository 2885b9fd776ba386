#include "tessmark/render/render_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tessmark/render/recording_surface.h"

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
  std::thread::id FirstThread() const { return threads_.empty() ? std::thread::id{} : threads_[0]; }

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
      case 7: {
        ArcChordRun run;
        run.first = {i, -i};
        run.centre_x = i + 0.25;
        run.centre_y = 40;
        run.cos_x = 30 + i % 7;
        run.sin_y = -30;
        run.start = 0.1 * i;
        run.step = 0.07;
        run.count = i % 90 == 7 ? 1100 : i % 13;
        sink.ArcChords(run, colour);
        break;
      }
      default:
        sink.Line(i, i, i, i + 1, colour);
        break;
    }
  }
}

// A picture in bands, each band recording what it is played; circles are drawn whole at the
// meeting, where the drawing band checks that every band has come exactly as far as it has.
struct BandedPicture {
  explicit BandedPicture(int count) : meeting(count) {
    for (int band = 0; band < count; ++band) bands.push_back(std::make_unique<Band>(*this, band));
  }
  std::vector<DrawingSurface*> Targets() {
    std::vector<DrawingSurface*> targets;
    for (auto& band : bands) targets.push_back(band.get());
    return targets;
  }

  class Band : public ThreadNotingSurface {
   public:
    Band(BandedPicture& picture, int index) : picture_(picture), index_(index) {}
    void Circle(int cx, int cy, int radius, ColourValue colour) override {
      picture_.meeting.Whole(index_, [&] {
        ++picture_.wholes;
        for (const auto& other : picture_.bands)
          if (other->Ops().size() != Ops().size()) ++picture_.out_of_step;
      });
      RecordingSurface::Circle(cx, cy, radius, colour);
    }
    void Text(int x, int y, std::string_view text, ColourValue colour) override {
      if (text == "fail" && index_ == picture_.failing_band) throw std::runtime_error("no room");
      ThreadNotingSurface::Text(x, y, text, colour);
    }

   private:
    BandedPicture& picture_;
    int index_;
  };

  BandMeeting meeting;
  std::vector<std::unique_ptr<Band>> bands;
  int wholes = 0;
  int out_of_step = 0;
  int failing_band = -1;
};

void ExpectSameOps(const RecordingSurface& direct, const RecordingSurface& queued) {
  const auto& a = direct.Ops();
  const auto& b = queued.Ops();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    ASSERT_TRUE(a[i] == b[i]) << "operation " << i << " of " << a.size();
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

TEST(RenderQueueTest, EveryBandIsPlayedEveryCallInOrderAndMeetsTheOthersForCallsDrawnWhole) {
  for (int count : {9, 2 * static_cast<int>(RenderQueue::kBatchCalls) + 5}) {
    for (int band_count : {2, 3}) {
      SCOPED_TRACE(::testing::Message() << count << " calls, " << band_count << " bands");
      RecordingSurface direct;
      Series(direct, count);
      BandedPicture picture(band_count);
      {
        RenderQueue queue(picture.Targets(), &picture.meeting);
        Series(queue, count);
        queue.Drain();
        for (const auto& band : picture.bands) ExpectSameOps(direct, *band);
        // Each circle drawn whole once, every band up to it.
        EXPECT_EQ(picture.wholes, static_cast<int>(direct.OpsOfKind(RecordedKind::kCircle).size()));
        EXPECT_EQ(picture.out_of_step, 0);
        if (count > static_cast<int>(RenderQueue::kBatchCalls)) {
          // Each band's own thread played its first batch, and no other band's.
          for (std::size_t a = 0; a < picture.bands.size(); ++a) {
            for (std::size_t b = a + 1; b < picture.bands.size(); ++b)
              EXPECT_FALSE(picture.bands[a]->AnyFrom(picture.bands[b]->FirstThread()));
          }
        }
        Series(queue, count / 3);
      }
      // The calls left when the queue goes are played onto every band.
      Series(direct, count / 3);
      for (const auto& band : picture.bands) ExpectSameOps(direct, *band);
    }
  }
}

TEST(RenderQueueTest, CallsLeftAtADrainAreSharedOutToTheBandsUnlessTheyAreFew) {
  constexpr int kFew = static_cast<int>(RenderQueue::kFewCalls);
  // A series makes one or two calls an item: fewer than the few, and more, but short of a batch.
  const struct {
    int items;
    bool on_the_callers_thread;
  } cases[] = {{kFew / 4, true}, {2 * kFew, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    RecordingSurface direct;
    Series(direct, c.items);
    BandedPicture picture(3);
    RenderQueue queue(picture.Targets(), &picture.meeting);
    Series(queue, c.items);
    for (const auto& band : picture.bands) EXPECT_TRUE(band->Ops().empty());
    queue.Drain();
    for (const auto& band : picture.bands) {
      ExpectSameOps(direct, *band);
      EXPECT_EQ(band->AllFrom(std::this_thread::get_id()), c.on_the_callers_thread);
      EXPECT_EQ(band->AnyFrom(std::this_thread::get_id()), c.on_the_callers_thread);
    }
    EXPECT_EQ(picture.out_of_step, 0);
  }
  // Calls that set state cost next to nothing: however many, they count for none.
  BandedPicture picture(3);
  RenderQueue queue(picture.Targets(), &picture.meeting);
  for (int k = 0; k < 4 * kFew; ++k) queue.SetPenWidth(1 + k % 2);
  queue.Pixel(1, 2, 3);
  queue.Drain();
  for (const auto& band : picture.bands) {
    EXPECT_EQ(band->Ops().size(), 1u);
    EXPECT_TRUE(band->AllFrom(std::this_thread::get_id()));
  }
}

TEST(RenderQueueTest, ABandThatFailsLetsTheOthersGoOnAndTheDrainReportsIt) {
  for (int count : {30, 3 * static_cast<int>(RenderQueue::kBatchCalls)}) {
    SCOPED_TRACE(count);
    BandedPicture picture(3);
    picture.failing_band = 1;
    RenderQueue queue(picture.Targets(), &picture.meeting);
    Series(queue, count / 2);
    queue.Text(0, 0, "fail", 0);
    // Calls drawn whole after the failure: the others must not wait for the failed band.
    Series(queue, count / 2);
    EXPECT_THROW(queue.Drain(), std::runtime_error);
    // Every band plays the next calls again.
    picture.failing_band = -1;
    for (const auto& band : picture.bands) band->ClearOps();
    queue.Circle(1, 2, 3, 4);
    queue.Drain();
    for (const auto& band : picture.bands) EXPECT_EQ(band->Ops().size(), 1u);
  }
}

}  // namespace
}  // namespace marvane::tessmark

namespace marvane::tessmark {
namespace {

// A band of rows that, drawn with a solid pen, is reached by calls within the pen width of them;
// with any other pen every call may be drawn whole, so it is reached by all.
class RowBand : public RecordingSurface {
 public:
  RowBand(int first, int last) : first_(first), last_(last) {}
  SurfaceRows RowsReached() override {
    if (GetPenStyle() != PenStyle::kSolid) return {};
    return {first_ - PenWidth(), last_ + PenWidth()};
  }
  // Whether the band must be played a recorded line or dot, by the rows of its points.
  bool Reaches(const RecordedOp& op) const {
    if (op.kind != RecordedKind::kLine && op.kind != RecordedKind::kPixel) return true;
    if (op.pen_style != PenStyle::kSolid) return true;
    const bool line = op.kind == RecordedKind::kLine;
    const int xs[] = {op.x1, line ? op.x2 : op.x1};
    const int ys[] = {op.y1, line ? op.y2 : op.y1};
    for (int v : {xs[0], xs[1], ys[0], ys[1]})
      if (v < -32767 || v > 32767) return true;
    return std::max(ys[0], ys[1]) >= first_ - op.pen_width &&
           std::min(ys[0], ys[1]) <= last_ + op.pen_width;
  }

 private:
  int first_, last_;
};

// Lines and dots in and between three bands of 100 rows, in changing pens, some beyond the
// screen range, with circles drawn whole among them.
template <typename Sink>
void BandSeries(Sink& sink, int count) {
  for (int i = 0; i < count; ++i) {
    const ColourValue colour = MakeRgb(i % 256, (i / 256) % 256, 9);
    const int y = (i * 37) % 340 - 20;
    switch (i % 7) {
      case 0:
        sink.SetPenWidth(1 + i % 5);
        sink.Line(i % 300, y, i % 300 + 40, y + i % 9, colour);
        break;
      case 1:
        sink.Pixel(i % 250, y, colour);
        break;
      case 2:
        sink.SetPenStyle(i % 3 == 2 ? PenStyle::kDotted : PenStyle::kSolid);
        sink.Line(5, y, 60, y - i % 4, colour);
        break;
      case 3:
        sink.Line(-40000, y, 40000, y, colour);
        break;
      case 4:
        sink.Circle(i % 200, y, 5, colour);
        break;
      case 5:
        sink.SetRasterMode(i % 2 ? RasterMode::kNotXorPen : RasterMode::kCopyPen);
        sink.Pixel(3, 40000, colour);
        break;
      default:
        sink.Line(i % 90, y, i % 90, y + 30, colour);
        break;
    }
  }
}

TEST(RenderQueueTest, BandsArePassedOverOnlyCallsWhosePointsLieBeyondTheRowsTheyReach) {
  for (int count : {40, 3 * static_cast<int>(RenderQueue::kBatchCalls)}) {
    SCOPED_TRACE(count);
    RecordingSurface direct;
    BandSeries(direct, count);
    std::vector<std::unique_ptr<RowBand>> bands;
    std::vector<DrawingSurface*> targets;
    for (int band = 0; band < 3; ++band) {
      bands.push_back(std::make_unique<RowBand>(100 * band, 100 * band + 99));
      targets.push_back(bands.back().get());
    }
    BandMeeting meeting(3);
    RenderQueue queue(targets, &meeting);
    BandSeries(queue, count);
    queue.Drain();
    for (const auto& band : bands) {
      // Every call the band reaches, in order, drawn in the state the calls before set.
      std::vector<RecordedOp> reached;
      for (const RecordedOp& op : direct.Ops())
        if (band->Reaches(op)) reached.push_back(op);
      ASSERT_EQ(band->Ops().size(), reached.size());
      for (std::size_t i = 0; i < reached.size(); ++i)
        ASSERT_TRUE(band->Ops()[i] == reached[i]) << "operation " << i;
      EXPECT_LT(reached.size(), direct.Ops().size());
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
