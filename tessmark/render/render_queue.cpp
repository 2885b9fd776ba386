#include "tessmark/render/render_queue.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "tessmark/render/arc_chord_walk.h"

namespace marvane::tessmark {

namespace {

SurfaceRows RowsOf(std::span<const SurfacePoint> points) {
  if (points.empty()) return {};
  SurfaceRows rows{points.front().y, points.front().y};
  for (const SurfacePoint& p : points) {
    if (!RenderQueue::OnScreen(p.x, p.y)) return {};
    rows.first = std::min(rows.first, p.y);
    rows.last = std::max(rows.last, p.y);
  }
  return rows;
}

SurfaceRows RowsOf(const ArcChordRun& run) {
  if (!RenderQueue::OnScreen(run.first.x, run.first.y) ||
      (run.closes && !RenderQueue::OnScreen(run.end.x, run.end.y)))
    return {};
  const ArcChordWalk::Box box = ArcChordWalk::Bounds(run);
  // A vertex beyond the screen range is held at its edge, which lies between the vertex and the
  // first point, so within the box. A box that is not a number passes nobody over.
  const double top = std::max(box.top, -kScreenLimit);
  const double bottom = std::min(box.bottom, kScreenLimit);
  if (!(top <= bottom)) return {};
  // A row either side of the rows the bounds cut, rather than rounding outward.
  return {static_cast<int>(top) - 1, static_cast<int>(bottom) + 1};
}

}  // namespace

void RenderQueue::Batch::Clear() {
  filled = 0;
  points.clear();
  characters.clear();
  extents.clear();
  fonts.clear();
  values.clear();
  arcs.clear();
}

RenderQueue::RenderQueue(DrawingSurface& target) : RenderQueue({&target}, nullptr) {}

RenderQueue::RenderQueue(std::vector<DrawingSurface*> bands, BandMeeting* meeting)
    : bands_(std::move(bands)),
      meeting_(meeting),
      own_(*this),
      next_batch_(bands_.size(), 0),
      busy_(bands_.size(), 0.0) {}

RenderQueue::Segment::Segment(RenderQueue& queue) : queue_(queue) {
  Fill(std::make_unique<Batch>());
}

void RenderQueue::Segment::Restart() {
  filling_->Clear();
  next_ = filling_->calls.get();
}

void RenderQueue::Segment::Fill(std::unique_ptr<Batch> batch) {
  filling_ = std::move(batch);
  next_ = filling_->calls.get() + filling_->filled;
  end_ = filling_->calls.get() + kBatchCalls;
}

RenderQueue::~RenderQueue() {
  try {
    Drain();
  } catch (...) {
    // A failure while drawing has nobody left to tell.
  }
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

RenderQueue::Call& RenderQueue::Segment::Add(Kind kind) {
  // Complete once the caller has filled it in: see Added.
  *next_ = Call{};
  next_->kind = kind;
  return *next_;
}

RenderQueue::Call& RenderQueue::Segment::Add(Kind kind, SurfaceRows rows) {
  Call& call = Add(kind);
  call.rows = rows;
  return call;
}

void RenderQueue::Segment::SetPenWidth(int width) {
  Add(Kind::kPenWidth).a = width;
  Added();
}

void RenderQueue::Segment::SetPenStyle(PenStyle style) {
  Add(Kind::kPenStyle).a = static_cast<int>(style);
  Added();
}

void RenderQueue::Segment::SetRasterMode(RasterMode mode) {
  Add(Kind::kRasterMode).a = static_cast<int>(mode);
  Added();
}

void RenderQueue::Segment::SetBackground(ColourValue colour) {
  Add(Kind::kBackground).colour = colour;
  Added();
}

void RenderQueue::Segment::SetHorizontalUnit(double pixels_per_unit) {
  Add(Kind::kHorizontalUnit).a = NextIndex(filling_->values.size());
  filling_->values.push_back(pixels_per_unit);
  Added();
}

void RenderQueue::Segment::SetFont(const FontSpec& font) {
  Add(Kind::kFont).a = NextIndex(filling_->fonts.size());
  filling_->fonts.push_back(font);
  Added();
}

void RenderQueue::Segment::Lines(std::span<const SurfacePoint> points, ColourValue colour) {
  Call& call = Add(Kind::kLines, RowsOf(points));
  call.colour = colour;
  call.a = NextIndex(filling_->extents.size());
  filling_->extents.push_back({filling_->points.size(), points.size()});
  filling_->points.insert(filling_->points.end(), points.begin(), points.end());
  // Long runs fill a batch's points before its calls.
  if (++next_ == end_ || filling_->points.size() >= kBatchPoints) queue_.HandOver(*this);
}

void RenderQueue::Segment::ArcChords(const ArcChordRun& run, ColourValue colour) {
  Call& call = Add(Kind::kArcChords, RowsOf(run));
  call.colour = colour;
  call.a = NextIndex(filling_->arcs.size());
  filling_->arcs.push_back(run);
  Added();
}

void RenderQueue::Segment::Circle(int cx, int cy, int radius, ColourValue colour) {
  Call& call = Add(Kind::kCircle);
  call.a = cx;
  call.b = cy;
  call.c = radius;
  call.colour = colour;
  Added();
}

void RenderQueue::Segment::Text(int x, int y, std::string_view text, ColourValue colour) {
  Call& call = Add(Kind::kText);
  call.a = x;
  call.b = y;
  call.colour = colour;
  call.c = NextIndex(filling_->extents.size());
  filling_->extents.push_back({filling_->characters.size(), text.size()});
  filling_->characters.append(text);
  Added();
}

std::unique_ptr<RenderQueue::Batch> RenderQueue::SpareBatch() {
  if (spare_.empty()) return std::make_unique<Batch>();
  std::unique_ptr<Batch> batch = std::move(spare_.back());
  spare_.pop_back();
  return batch;
}

void RenderQueue::StartWorkers() {
  if (!workers_.empty()) return;
  for (std::size_t band = 0; band < bands_.size(); ++band)
    workers_.emplace_back([this, band] { Work(band); });
}

void RenderQueue::HandOver(Segment& segment) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return waiting_.size() < kMostWaiting; });
  segment.Filled();
  waiting_.push_back({std::move(segment.filling_), bands_.size()});
  segment.Fill(SpareBatch());
  StartWorkers();
  lock.unlock();
  wake_.notify_all();
}

void RenderQueue::Drain() {
  std::unique_lock lock(mutex_);
  // Played here, the calls cost every band's share in turn; handed over, the bands share them
  // out once woken, which is worth it for more than a few that draw (the calls that set state
  // cost next to nothing, and zoomed far in they are nearly all there is).
  const bool few = bands_.size() == 1 || DrawingCalls(own_.Filled()) < kFewCalls;
  if (waiting_.empty() && few) {
    // Nothing is being drawn elsewhere: the calls left are quicker drawn here.
    lock.unlock();
    const Batch& batch = own_.Filled();
    try {
      PlayHere(batch);
    } catch (...) {
      // Played as far as it went; the calls are not played a second time by a later drain.
      own_.Restart();
      throw;
    }
    own_.Restart();
    lock.lock();
  } else {
    lock.unlock();
    if (!own_.Empty()) HandOver(own_);
    lock.lock();
    done_.wait(lock, [&] { return waiting_.empty(); });
  }
  if (failure_) {
    // Every band draws again from the next call on.
    failing_.store(false, std::memory_order_relaxed);
    if (meeting_ != nullptr) meeting_->Reset();
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
}

std::size_t RenderQueue::DrawingCalls(const Batch& batch) {
  std::size_t count = 0;
  for (const Call& call : batch.Calls()) count += SetsState(call.kind) ? 0 : 1;
  return count;
}

std::vector<double> RenderQueue::TakeBusySeconds() {
  std::lock_guard lock(mutex_);
  std::vector<double> busy = busy_;
  std::fill(busy_.begin(), busy_.end(), 0.0);
  return busy;
}

void RenderQueue::PlayHere(const Batch& batch) {
  if (bands_.size() == 1) {
    Play(batch, *bands_.front());
    return;
  }
  struct OneThread {
    BandMeeting* meeting;
    explicit OneThread(BandMeeting* m) : meeting(m) {
      if (meeting != nullptr) meeting->SetOneThread(true);
    }
    ~OneThread() {
      if (meeting != nullptr) meeting->SetOneThread(false);
    }
  } one_thread(meeting_);
  std::vector<SurfaceRows> reached;
  for (DrawingSurface* band : bands_) reached.push_back(band->RowsReached());
  for (const Call& call : batch.Calls()) {
    for (std::size_t band = 0; band < bands_.size(); ++band) {
      if (!call.rows.Meets(reached[band])) continue;
      PlayCall(batch, call, *bands_[band]);
      if (SetsState(call.kind)) reached[band] = bands_[band]->RowsReached();
    }
  }
}

void RenderQueue::Play(const Batch& batch, DrawingSurface& target) {
  SurfaceRows reached = target.RowsReached();
  for (const Call& call : batch.Calls()) {
    // Most calls of a band's batch lie in other bands' rows.
    if (!call.rows.Meets(reached)) continue;
    if (failing_.load(std::memory_order_relaxed)) {
      if (SetsState(call.kind)) {
        PlayCall(batch, call, target);
        reached = target.RowsReached();
      }
      continue;
    }
    try {
      PlayCall(batch, call, target);
      if (SetsState(call.kind)) reached = target.RowsReached();
    } catch (...) {
      {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      failing_.store(true, std::memory_order_relaxed);
      // Bands waiting for this one at a call drawn whole would wait for ever.
      if (meeting_ != nullptr) meeting_->GiveUp();
    }
  }
}

void RenderQueue::PlayCall(const Batch& batch, const Call& call, DrawingSurface& target) {
  switch (call.kind) {
    case Kind::kPenWidth:
      target.SetPenWidth(call.a);
      break;
    case Kind::kPenStyle:
      target.SetPenStyle(static_cast<PenStyle>(call.a));
      break;
    case Kind::kRasterMode:
      target.SetRasterMode(static_cast<RasterMode>(call.a));
      break;
    case Kind::kBackground:
      target.SetBackground(call.colour);
      break;
    case Kind::kHorizontalUnit:
      target.SetHorizontalUnit(batch.values[static_cast<std::size_t>(call.a)]);
      break;
    case Kind::kFont:
      target.SetFont(batch.fonts[static_cast<std::size_t>(call.a)]);
      break;
    case Kind::kLine:
      target.Line(call.a, call.b, call.c, call.d, call.colour);
      break;
    case Kind::kLines: {
      const Extent& e = batch.extents[static_cast<std::size_t>(call.a)];
      target.Lines(std::span(batch.points).subspan(e.first, e.count), call.colour);
      break;
    }
    case Kind::kArcChords:
      target.ArcChords(batch.arcs[static_cast<std::size_t>(call.a)], call.colour);
      break;
    case Kind::kPixel:
      target.Pixel(call.a, call.b, call.colour);
      break;
    case Kind::kCircle:
      target.Circle(call.a, call.b, call.c, call.colour);
      break;
    case Kind::kText: {
      const Extent& e = batch.extents[static_cast<std::size_t>(call.c)];
      target.Text(call.a, call.b, std::string_view(batch.characters).substr(e.first, e.count),
                  call.colour);
      break;
    }
  }
}

void RenderQueue::Work(std::size_t band) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || next_batch_[band] - first_waiting_ < waiting_.size(); });
    if (next_batch_[band] - first_waiting_ >= waiting_.size()) return;
    // The batch stays in place until every band has played it, this one too.
    Waiting& waiting = waiting_[next_batch_[band] - first_waiting_];
    const Batch& batch = *waiting.batch;
    lock.unlock();
    const auto start = std::chrono::steady_clock::now();
    Play(batch, *bands_[band]);
    const std::chrono::duration<double> busy = std::chrono::steady_clock::now() - start;
    lock.lock();
    busy_[band] += busy.count();
    ++next_batch_[band];
    if (--waiting.bands_left == 0) {
      // Every band plays the batches in order, so those done by all come first.
      while (!waiting_.empty() && waiting_.front().bands_left == 0) {
        waiting_.front().batch->Clear();
        spare_.push_back(std::move(waiting_.front().batch));
        waiting_.pop_front();
        ++first_waiting_;
      }
      done_.notify_all();
    }
  }
}

}  // namespace marvane::tessmark
