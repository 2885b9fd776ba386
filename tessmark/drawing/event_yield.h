#pragma once
// How long loops (redraws, zooms, file reading) let the window system run: at most about once every
// 1.2 seconds they ask the event pump, which the window side fills, to process pending events.
//
// Time is read from a monotonic clock. A clock of seconds since midnight would stop yielding for
// the rest of a loop that runs across midnight, because the clock falls back below the last yield.

#include <chrono>
#include <functional>

namespace marvane::tessmark {

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Processes the window events that are waiting, once.
  virtual void ProcessPendingEvents() = 0;
};

class EventYielder {
 public:
  // Seconds on a monotonic clock, with fractions.
  using Clock = std::function<double()>;

  EventYielder();
  explicit EventYielder(Clock clock) : clock_(std::move(clock)) {}

  void SetPump(EventPump* pump) { pump_ = pump; }
  EventPump* Pump() const { return pump_; }

  // Processes pending events when more than 1.2 seconds passed since the last yield; the time of
  // this yield is kept rounded to the nearest whole second. True when it processed them: anything
  // a caller found out about the program's state may have changed.
  bool YieldEvents();
  // Processes pending events now, whatever the time.
  void ProcessEventsOnce();
  // Starts a long operation: its first yield comes about 1.2 seconds from now.
  void ResetLastYield();
  double LastYield() const { return last_yield_; }

 private:
  Clock clock_;
  EventPump* pump_ = nullptr;
  double last_yield_ = 0.0;
};

}  // namespace marvane::tessmark
