#pragma once
// The one thread the pocket job runs on, apart from the window's, so that a long job leaves the
// window alive. Works run one at a time in the order given. Starting a work asks the one running to
// stop (through its stop token) and drops those still waiting: only the newest settings are worth
// computing. A work owns what it reads by value and hands its result back itself.
//
// The kernel keeps per-thread stores for some of its records (list nodes), so whatever a work
// makes is freed by a later work on the same runner, never by another thread; RunAndWait serves
// that at the end.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace marvane::hollowmill {

class JobRunner {
 public:
  using Work = std::function<void(std::stop_token)>;

  JobRunner();
  // Stops the running work, drops the waiting ones and waits for the thread to end.
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  // Asks the running work to stop, drops the waiting ones and queues this one.
  void Start(Work work);
  // Asks the running work to stop and drops the waiting ones.
  void StopAll();
  // Runs the call after the works queued before it (which it does not stop) and waits for it.
  void RunAndWait(const std::function<void()>& call);
  // Waits until no work runs or waits, at most `patience` (nothing: as long as it takes); whether
  // none does.
  bool WaitIdle(std::optional<std::chrono::steady_clock::duration> patience);

 private:
  struct Queued {
    Work work;
    std::stop_source stop;
  };
  void Serve(const std::stop_token& quit);
  void DropWaiting();

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Queued> waiting_;
  std::optional<std::stop_source> running_;
  // Declared last: its thread ends before the members it uses go.
  std::jthread thread_;
};

}  // namespace marvane::hollowmill
