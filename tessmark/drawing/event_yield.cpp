#include "tessmark/drawing/event_yield.h"

#include <time.h>

#include <cmath>

namespace marvane::tessmark {

namespace {
// The coarse monotonic clock: a redraw reads the clock after every element, and on a virtual
// machine the fine clock costs about as much as drawing a short line. Its few milliseconds of
// granularity are nothing beside the 1.2 seconds between yields.
double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}  // namespace

EventYielder::EventYielder() : clock_(MonotonicSeconds) {}

bool EventYielder::YieldEvents() {
  const double now = clock_();
  if (!(now - last_yield_ > 1.2)) return false;
  last_yield_ = std::nearbyint(now);
  ProcessEventsOnce();
  return true;
}

void EventYielder::ProcessEventsOnce() {
  if (pump_ != nullptr) pump_->ProcessPendingEvents();
}

void EventYielder::ResetLastYield() {
  last_yield_ = std::nearbyint(clock_());
}

}  // namespace marvane::tessmark
