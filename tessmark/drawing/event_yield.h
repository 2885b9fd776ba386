#pragma once
// How long loops (redraws, zooms, file reading) let the window system run: at most about once every
// 1.2 seconds they ask the event pump, which the window side fills, to process pending events.
//
// Time is read from a monotonic clock. A clock of seconds since midnight would stop yielding for
// the rest of a loop that runs across midnight, because the clock falls back below the last yield.
//
// A redraw asks after every element, tens of thousands of times a second, and reading the clock
// costs about as much as drawing a short line. So the clock is read only every so many calls: the
// stride doubles while calls come fast (less than 5 ms between reads, up to 16 calls) and falls
// back to one as soon as a stride took longer. A yield therefore comes at most one stride of calls
// late; when every call takes longer than 5 ms the clock is read at every call.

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
  bool YieldEvents() {
    if (--calls_to_read_ > 0) return false;
    return ReadClockAndYield();
  }
  // Processes pending events now, whatever the time.
  void ProcessEventsOnce();
  // Starts a long operation: its first yield comes about 1.2 seconds from now.
  void ResetLastYield();
  double LastYield() const { return last_yield_; }

 private:
  bool ReadClockAndYield();

  Clock clock_;
  EventPump* pump_ = nullptr;
  double last_yield_ = 0.0;
  // When the clock was last read, how many calls go between reads, and how many are left.
  double last_read_ = 0.0;
  int stride_ = 1;
  int calls_to_read_ = 0;
};

}  // namespace marvane::tessmark
