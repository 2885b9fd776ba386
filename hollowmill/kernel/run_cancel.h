#pragma once
// Asking a long run of the kernel and the clearing whether its result is still wanted. The window
// starts a run on a thread of its own and may stop wanting it (a newer setting, the dialog
// closing); the run then ends at its next check, and what it made is thrown away by its caller.
//
// The check belongs to the thread: a scope opened around a run makes its question the thread's
// until the scope ends, so the loops deep in an offset ask it without every call between them
// carrying it. Without an open scope nothing is ever cancelled, and a check costs a thread-local
// load. The checks sit between offset levels, regions, leaves of a box pairing, and runs of the
// pairs of a crossing search and of the pieces an offset judges, where the work between two of
// them is far larger than the question.

#include <cstddef>
#include <functional>

namespace marvane::hollowmill {

class RunCancelScope {
 public:
  // `wanted_no_more` answers true once the run should stop; it is asked on the opening thread.
  explicit RunCancelScope(std::function<bool()> wanted_no_more);
  ~RunCancelScope();
  RunCancelScope(const RunCancelScope&) = delete;
  RunCancelScope& operator=(const RunCancelScope&) = delete;

 private:
  std::function<bool()> asked_;
  const std::function<bool()>* outer_;
};

// The question of the innermost open scope on this thread; null outside every scope.
inline constinit thread_local const std::function<bool()>* open_run_check = nullptr;

// Whether the run on this thread should stop now.
inline bool RunCancelRequested() {
  const std::function<bool()>* check = open_run_check;
  return check != nullptr && (*check)();
}

// visit(item) for the items in order, the check asked between runs of `run` of them, so a long
// list of light steps pays for it once a run; false, with the items after the check unvisited,
// when the run is cancelled.
template <typename Items, typename Visit>
[[gnu::always_inline]] inline bool ForEachUnlessCancelled(Items& items, std::size_t run,
                                                          Visit visit) {
  const std::size_t size = items.size();
  for (std::size_t from = 0; from < size; from += run) {
    if (from != 0 && RunCancelRequested()) return false;
    const std::size_t to = size - from < run ? size : from + run;
    for (std::size_t k = from; k < to; ++k) visit(items[k]);
  }
  return true;
}

}  // namespace marvane::hollowmill
