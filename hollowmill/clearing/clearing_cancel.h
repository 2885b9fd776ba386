#pragma once
// Asking a long clearing run whether its result is still wanted. The window starts a run on a
// thread of its own and may stop wanting it (a newer setting, the dialog closing); the run then
// ends at its next check and answers kClearingCancelled with nothing made.
//
// The check belongs to the thread: a scope opened around a run makes its question the thread's
// until the scope ends, so the offset and strategy loops ask it without every call between them
// carrying it. Without an open scope nothing is ever cancelled. The checks sit between offset
// levels and regions, where a question costs next to nothing beside the work between them.

#include <functional>

namespace marvane::hollowmill {

// The answer of a strategy that stopped on a cancel; the path then holds none of its moves.
inline constexpr int kClearingCancelled = -6;

class ClearingCancelScope {
 public:
  // `wanted_no_more` answers true once the run should stop; it is asked on the opening thread.
  explicit ClearingCancelScope(std::function<bool()> wanted_no_more);
  ~ClearingCancelScope();
  ClearingCancelScope(const ClearingCancelScope&) = delete;
  ClearingCancelScope& operator=(const ClearingCancelScope&) = delete;

 private:
  std::function<bool()> asked_;
  const std::function<bool()>* outer_;
};

// Whether the run on this thread should stop now.
bool ClearingCancelRequested();

}  // namespace marvane::hollowmill
