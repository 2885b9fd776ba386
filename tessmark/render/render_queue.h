#pragma once
// Drawing calls kept in order and played onto a surface later, on a thread of their own once
// there are many: a full redraw works out its chords and texts while the pixels of the ones
// before are written. The target gets exactly the calls it would have got at once, in the same
// order, so the picture is the same; only when it is drawn differs. A picture split into
// horizontal bands has every band played, by a thread of its own, every call that sets state and
// every call that can write in its rows.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tessmark/render/drawing_surface.h"
#include "tessmark/render/render_queue_meeting.h"
#include "tessmark/render/view_state.h"

namespace marvane::tessmark {

class RenderQueue {
 private:
  // The calls that set state come first.
  enum class Kind : std::uint8_t {
    kPenWidth,
    kPenStyle,
    kRasterMode,
    kBackground,
    kHorizontalUnit,
    kFont,
    kLine,
    kLines,
    kArcChords,
    kPixel,
    kCircle,
    kText,
  };
  // Kept small: a full redraw queues a call for nearly every element, and the records go from
  // one thread's cache to the other's. What a few calls carry beyond four numbers and a colour
  // lies in the batch, found by the index in a. The rows are those of the call's points, which
  // a band reaching none of them passes over (every row for calls no band may pass over).
  struct Call {
    Kind kind;
    ColourValue colour = 0;
    int a = 0, b = 0, c = 0, d = 0;
    SurfaceRows rows;
  };
  // A stretch of the batch's points or characters.
  struct Extent {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  struct Batch {
    // Room for a full batch from the start, so that adding a call is a store and a count; the
    // calls filled are the first `filled`.
    std::unique_ptr<Call[]> calls = std::make_unique<Call[]>(kBatchCalls);
    std::size_t filled = 0;
    std::span<const Call> Calls() const { return {calls.get(), filled}; }
    std::vector<SurfacePoint> points;
    std::string characters;
    std::vector<Extent> extents;
    std::vector<FontSpec> fonts;
    std::vector<double> values;
    std::vector<ArcChordRun> arcs;
    void Clear();
  };
  // A batch handed over, with the number of bands still to play it.
  struct Waiting {
    std::unique_ptr<Batch> batch;
    std::size_t bands_left = 0;
  };

 public:
  // The calls made on the queue, collected a batch at a time: each full batch is handed to the
  // drawing threads.
  class Segment {
   public:
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    void SetPenWidth(int width);
    void SetPenStyle(PenStyle style);
    void SetRasterMode(RasterMode mode);
    void SetBackground(ColourValue colour);
    void SetHorizontalUnit(double pixels_per_unit);
    void SetFont(const FontSpec& font);
    // Made whole in place, here where the caller can take them in: the most frequent calls.
    void Line(int x1, int y1, int x2, int y2, ColourValue colour) {
      const SurfaceRows rows = OnScreen(x1, y1) && OnScreen(x2, y2)
                                   ? SurfaceRows{std::min(y1, y2), std::max(y1, y2)}
                                   : SurfaceRows{};
      *next_ = {Kind::kLine, colour, x1, y1, x2, y2, rows};
      Added();
    }
    void Lines(std::span<const SurfacePoint> points, ColourValue colour);
    void ArcChords(const ArcChordRun& run, ColourValue colour);
    void Pixel(int x, int y, ColourValue colour) {
      const SurfaceRows rows = OnScreen(x, y) ? SurfaceRows{y, y} : SurfaceRows{};
      *next_ = {Kind::kPixel, colour, x, y, 0, 0, rows};
      Added();
    }
    void Circle(int cx, int cy, int radius, ColourValue colour);
    void Text(int x, int y, std::string_view text, ColourValue colour);

   private:
    friend class RenderQueue;
    explicit Segment(RenderQueue& queue);
    Call& Add(Kind kind);
    Call& Add(Kind kind, SurfaceRows rows);
    // The call at next_ is complete.
    void Added() {
      if (++next_ == end_) queue_.HandOver(*this);
    }
    // The batch being filled gets the count of its calls.
    Batch& Filled() {
      filling_->filled = Count();
      return *filling_;
    }
    bool Empty() const { return next_ == filling_->calls.get(); }
    std::size_t Count() const { return static_cast<std::size_t>(next_ - filling_->calls.get()); }
    // Filling starts on a new batch.
    void Fill(std::unique_ptr<Batch> batch);
    // The batch's calls are done with: filling starts afresh.
    void Restart();

    RenderQueue& queue_;
    std::unique_ptr<Batch> filling_;
    // Where the next call of the batch goes, and the end of its room.
    Call* next_ = nullptr;
    Call* end_ = nullptr;
  };

  // Calls are played onto target, which nobody else may touch until Drain returns.
  explicit RenderQueue(DrawingSurface& target);
  // Calls are played onto every band in turn, the bands meeting at `meeting` for calls drawn
  // whole (needed with more than one band). Nobody else may touch them until Drain returns.
  RenderQueue(std::vector<DrawingSurface*> bands, BandMeeting* meeting);
  ~RenderQueue();
  RenderQueue(const RenderQueue&) = delete;
  RenderQueue& operator=(const RenderQueue&) = delete;

  void SetPenWidth(int width) { own_.SetPenWidth(width); }
  void SetPenStyle(PenStyle style) { own_.SetPenStyle(style); }
  void SetRasterMode(RasterMode mode) { own_.SetRasterMode(mode); }
  void SetBackground(ColourValue colour) { own_.SetBackground(colour); }
  void SetHorizontalUnit(double pixels_per_unit) { own_.SetHorizontalUnit(pixels_per_unit); }
  void SetFont(const FontSpec& font) { own_.SetFont(font); }
  void Line(int x1, int y1, int x2, int y2, ColourValue colour) {
    own_.Line(x1, y1, x2, y2, colour);
  }
  void Lines(std::span<const SurfacePoint> points, ColourValue colour) {
    own_.Lines(points, colour);
  }
  void ArcChords(const ArcChordRun& run, ColourValue colour) { own_.ArcChords(run, colour); }
  void Pixel(int x, int y, ColourValue colour) { own_.Pixel(x, y, colour); }
  void Circle(int cx, int cy, int radius, ColourValue colour) {
    own_.Circle(cx, cy, radius, colour);
  }
  void Text(int x, int y, std::string_view text, ColourValue colour) {
    own_.Text(x, y, text, colour);
  }

  // Returns once every call so far has been played onto the target. A few calls are played on
  // the caller's thread; a long series goes to the drawing threads batch by batch.
  void Drain();

  // Per band, the time its thread has spent playing calls since the last time this was taken
  // (nothing for calls played on the caller's thread). Only while no band's thread is playing,
  // after a drain.
  std::vector<double> TakeBusySeconds();

  // Whether a point lies within the 16-bit screen range, where the rows of its calls can tell a
  // band that it need not be played them.
  static bool OnScreen(int x, int y) {
    constexpr auto kLimit = static_cast<std::uint32_t>(kScreenLimit);
    return static_cast<std::uint32_t>(x) + kLimit <= 2 * kLimit &&
           static_cast<std::uint32_t>(y) + kLimit <= 2 * kLimit;
  }

  // Calls a batch collects before it is handed to the drawing thread.
  static constexpr std::size_t kBatchCalls = 4096;
  static constexpr std::size_t kBatchPoints = 1 << 16;
  // Calls that draw, left at a drain with nothing else waiting, that are played on the caller's
  // thread, band after band, rather than by woken drawing threads.
  static constexpr std::size_t kFewCalls = 512;
  // Batches handed over but not yet drawn, beyond which the caller waits.
  static constexpr std::size_t kMostWaiting = 8;

 private:
  // The index the next entry of a batch's side list gets.
  static int NextIndex(std::size_t size) { return static_cast<int>(size); }
  // Hands the batch being filled to the drawing threads.
  void HandOver(Segment& segment);
  // Under the mutex.
  std::unique_ptr<Batch> SpareBatch();
  void StartWorkers();
  static void PlayCall(const Batch& batch, const Call& call, DrawingSurface& target);
  static bool SetsState(Kind kind) { return kind < Kind::kLine; }
  static std::size_t DrawingCalls(const Batch& batch);
  // On a band's thread. After a failure on any band, only the calls that set the state are
  // played, so that every band still holds the state the calls set.
  void Play(const Batch& batch, DrawingSurface& target);
  // On the caller's thread: every call onto every band before the next call.
  void PlayHere(const Batch& batch);
  void Work(std::size_t band);

  const std::vector<DrawingSurface*> bands_;
  BandMeeting* const meeting_;
  // The calls made on the queue itself.
  Segment own_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  // Batches handed over and not yet played by every band, oldest first; the front one is
  // batch number first_waiting_ of the series.
  std::deque<Waiting> waiting_;
  std::uint64_t first_waiting_ = 0;
  // Per band: the number of the next batch it plays, and the time spent playing.
  std::vector<std::uint64_t> next_batch_;
  std::vector<double> busy_;
  // A band failed since the last drain.
  std::atomic<bool> failing_{false};
  std::vector<std::unique_ptr<Batch>> spare_;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};

}  // namespace marvane::tessmark
