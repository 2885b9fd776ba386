#pragma once
// ThreadScratch<T> lends the calling thread's one kept T for the lender's lifetime, empty but with
// the room it grew to, and takes it back emptied when the lender ends. Offsets are mostly made one
// after the other on one thread, a few edges at a time, where making and freeing their working
// arrays costs about as much as filling them. A lender opened while another of the same T is out
// gets a fresh empty T; whichever is given back last is kept. T is emptied by its clear() or, for
// the kernel's own aggregates, by its Clear().

#include <utility>

namespace marvane::hollowmill {

template <typename T>
class ThreadScratch {
 public:
  ThreadScratch() : value(std::move(Held())) { Empty(value); }
  ~ThreadScratch() {
    Empty(value);
    Held() = std::move(value);
  }
  ThreadScratch(const ThreadScratch&) = delete;
  ThreadScratch& operator=(const ThreadScratch&) = delete;

  T value;

 private:
  static void Empty(T& t) {
    if constexpr (requires { t.clear(); }) {
      t.clear();
    } else {
      t.Clear();
    }
  }
  static T& Held() {
    thread_local T held;
    return held;
  }
};

}  // namespace marvane::hollowmill
