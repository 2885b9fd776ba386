#include "tessmark/shell/render_queue.h"

#include <utility>

namespace marvane::tessmark {

void RenderQueue::Batch::Clear() {
  calls.clear();
  points.clear();
  characters.clear();
  extents.clear();
  fonts.clear();
  values.clear();
}

RenderQueue::RenderQueue(DrawingSurface& target)
    : target_(target), filling_(std::make_unique<Batch>()) {}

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
  if (worker_.joinable()) worker_.join();
}

RenderQueue::Call& RenderQueue::Add(Kind kind) {
  filling_->calls.push_back(Call{kind});
  return filling_->calls.back();
}

void RenderQueue::SetPenWidth(int width) {
  Add(Kind::kPenWidth).a = width;
}

void RenderQueue::SetPenStyle(PenStyle style) {
  Add(Kind::kPenStyle).a = static_cast<int>(style);
}

void RenderQueue::SetRasterMode(RasterMode mode) {
  Add(Kind::kRasterMode).a = static_cast<int>(mode);
}

void RenderQueue::SetBackground(ColourValue colour) {
  Add(Kind::kBackground).colour = colour;
}

void RenderQueue::SetHorizontalUnit(double pixels_per_unit) {
  Add(Kind::kHorizontalUnit).a = NextIndex(filling_->values.size());
  filling_->values.push_back(pixels_per_unit);
}

void RenderQueue::SetFont(const FontSpec& font) {
  Add(Kind::kFont).a = NextIndex(filling_->fonts.size());
  filling_->fonts.push_back(font);
}

void RenderQueue::Line(int x1, int y1, int x2, int y2, ColourValue colour) {
  Call& call = Add(Kind::kLine);
  call.a = x1;
  call.b = y1;
  call.c = x2;
  call.d = y2;
  call.colour = colour;
  HandOverWhenFull();
}

void RenderQueue::Lines(std::span<const SurfacePoint> points, ColourValue colour) {
  Call& call = Add(Kind::kLines);
  call.colour = colour;
  call.a = NextIndex(filling_->extents.size());
  filling_->extents.push_back({filling_->points.size(), points.size()});
  filling_->points.insert(filling_->points.end(), points.begin(), points.end());
  HandOverWhenFull();
}

void RenderQueue::Pixel(int x, int y, ColourValue colour) {
  Call& call = Add(Kind::kPixel);
  call.a = x;
  call.b = y;
  call.colour = colour;
  HandOverWhenFull();
}

void RenderQueue::Circle(int cx, int cy, int radius, ColourValue colour) {
  Call& call = Add(Kind::kCircle);
  call.a = cx;
  call.b = cy;
  call.c = radius;
  call.colour = colour;
  HandOverWhenFull();
}

void RenderQueue::Text(int x, int y, std::string_view text, ColourValue colour) {
  Call& call = Add(Kind::kText);
  call.a = x;
  call.b = y;
  call.colour = colour;
  call.c = NextIndex(filling_->extents.size());
  filling_->extents.push_back({filling_->characters.size(), text.size()});
  filling_->characters.append(text);
  HandOverWhenFull();
}

void RenderQueue::HandOverWhenFull() {
  if (filling_->calls.size() >= kBatchCalls || filling_->points.size() >= kBatchPoints) HandOver();
}

void RenderQueue::HandOver() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return waiting_.size() < kMostWaiting; });
  waiting_.push_back(std::move(filling_));
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  } else {
    filling_ = std::make_unique<Batch>();
  }
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  lock.unlock();
  wake_.notify_one();
}

void RenderQueue::Drain() {
  std::unique_lock lock(mutex_);
  if (waiting_.empty() && !playing_) {
    // Nothing is being drawn elsewhere: the few calls left are quicker drawn here.
    lock.unlock();
    Batch& batch = *filling_;
    try {
      Play(batch);
    } catch (...) {
      // Played as far as it went; the calls are not played a second time by a later drain.
      batch.Clear();
      throw;
    }
    batch.Clear();
  } else {
    lock.unlock();
    if (!filling_->calls.empty()) HandOver();
    lock.lock();
    done_.wait(lock, [&] { return waiting_.empty() && !playing_; });
  }
  if (!lock.owns_lock()) lock.lock();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void RenderQueue::Play(const Batch& batch) {
  for (const Call& call : batch.calls) {
    switch (call.kind) {
      case Kind::kPenWidth:
        target_.SetPenWidth(call.a);
        break;
      case Kind::kPenStyle:
        target_.SetPenStyle(static_cast<PenStyle>(call.a));
        break;
      case Kind::kRasterMode:
        target_.SetRasterMode(static_cast<RasterMode>(call.a));
        break;
      case Kind::kBackground:
        target_.SetBackground(call.colour);
        break;
      case Kind::kHorizontalUnit:
        target_.SetHorizontalUnit(batch.values[static_cast<std::size_t>(call.a)]);
        break;
      case Kind::kFont:
        target_.SetFont(batch.fonts[static_cast<std::size_t>(call.a)]);
        break;
      case Kind::kLine:
        target_.Line(call.a, call.b, call.c, call.d, call.colour);
        break;
      case Kind::kLines: {
        const Extent& e = batch.extents[static_cast<std::size_t>(call.a)];
        target_.Lines(std::span(batch.points).subspan(e.first, e.count), call.colour);
        break;
      }
      case Kind::kPixel:
        target_.Pixel(call.a, call.b, call.colour);
        break;
      case Kind::kCircle:
        target_.Circle(call.a, call.b, call.c, call.colour);
        break;
      case Kind::kText: {
        const Extent& e = batch.extents[static_cast<std::size_t>(call.c)];
        target_.Text(call.a, call.b, std::string_view(batch.characters).substr(e.first, e.count),
                     call.colour);
        break;
      }
    }
  }
}

void RenderQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    std::unique_ptr<Batch> batch = std::move(waiting_.front());
    waiting_.pop_front();
    playing_ = true;
    lock.unlock();
    try {
      Play(*batch);
    } catch (...) {
      lock.lock();
      if (!failure_) failure_ = std::current_exception();
      lock.unlock();
    }
    batch->Clear();
    lock.lock();
    playing_ = false;
    spare_.push_back(std::move(batch));
    done_.notify_all();
  }
}

}  // namespace marvane::tessmark
