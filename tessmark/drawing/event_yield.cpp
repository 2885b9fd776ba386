#include "tessmark/drawing/event_yield.h"

#include <cmath>

namespace marvane::tessmark {

namespace {
double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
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
