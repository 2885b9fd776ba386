#include "tessmark/drawing/event_yield.h"

#include <time.h>

#include <algorithm>
#include <cmath>

namespace marvane::tessmark {

namespace {
// Reads closer together than this lengthen the stride between reads, up to the longest stride.
constexpr double kFastReadSeconds = 0.005;
constexpr int kLongestStride = 16;

// The coarse monotonic clock: a redraw reads the clock hundreds of times a second, and on a virtual
// machine the fine clock costs about as much as drawing a short line. Its few milliseconds of
// granularity are nothing beside the 1.2 seconds between yields.
double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}  // namespace

EventYielder::EventYielder() : clock_(MonotonicSeconds) {}

bool EventYielder::ReadClockAndYield() {
  const double now = clock_();
  // Compared the way round that sends a clock gone backwards or not a number to a stride of one.
  stride_ = now - last_read_ < kFastReadSeconds && now >= last_read_
                ? std::min(2 * stride_, kLongestStride)
                : 1;
  calls_to_read_ = stride_;
  last_read_ = now;
  if (!(now - last_yield_ > 1.2)) return false;
  last_yield_ = std::nearbyint(now);
  ProcessEventsOnce();
  return true;
}

void EventYielder::ProcessEventsOnce() {
  if (pump_ != nullptr) pump_->ProcessPendingEvents();
}

void EventYielder::ResetLastYield() {
  last_read_ = clock_();
  last_yield_ = std::nearbyint(last_read_);
  stride_ = 1;
  calls_to_read_ = 1;
}

}  // namespace marvane::tessmark
