// The job's thread: works run one at a time off the calling thread, a newer work stops the running
// one and drops those waiting, and RunAndWait runs after the works before it without stopping them.

#include "hollowmill/app/job_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace marvane::hollowmill {
namespace {

using std::chrono::milliseconds;

// What the works did, in order, from whichever thread.
class Log {
 public:
  void Add(const std::string& line) {
    const std::lock_guard lock(mutex_);
    lines_.push_back(line);
  }
  std::vector<std::string> Lines() {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A work that waits until let go or stopped and notes which it was.
JobRunner::Work Held(const std::string& name, Log& log, const std::atomic<bool>& go,
                     std::atomic<bool>& started) {
  return [&log, &go, &started, name](const std::stop_token& stop) {
    started = true;
    while (!go && !stop.stop_requested()) std::this_thread::sleep_for(milliseconds(1));
    log.Add(name + (stop.stop_requested() ? " stopped" : " done"));
  };
}

// The first work goes on until let go, so the second is still waiting when the third comes.
TEST(JobRunner, ANewerWorkStopsTheRunningOneAndDropsTheWaiting) {
  JobRunner runner;
  Log log;
  std::atomic<bool> go{false};
  std::atomic<bool> started{false};
  runner.Start([&](const std::stop_token& stop) {
    started = true;
    while (!go) std::this_thread::sleep_for(milliseconds(1));
    log.Add(stop.stop_requested() ? "first stopped" : "first done");
  });
  while (!started) std::this_thread::sleep_for(milliseconds(1));
  EXPECT_FALSE(runner.WaitIdle(milliseconds(0)));
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> elsewhere{false};
  runner.Start([&](const std::stop_token&) { log.Add("second"); });
  runner.Start([&](const std::stop_token& stop) {
    elsewhere = std::this_thread::get_id() != caller;
    log.Add(stop.stop_requested() ? "third stopped" : "third done");
  });
  go = true;
  EXPECT_TRUE(runner.WaitIdle(std::nullopt));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"first stopped", "third done"}));
  EXPECT_TRUE(elsewhere);
}

TEST(JobRunner, RunAndWaitComesAfterTheQueuedWorksWithoutStoppingThem) {
  JobRunner runner;
  Log log;
  std::atomic<bool> go{false};
  std::atomic<bool> started{false};
  runner.Start(Held("held", log, go, started));
  std::thread release([&] {
    while (!started) std::this_thread::sleep_for(milliseconds(1));
    std::this_thread::sleep_for(milliseconds(20));
    go = true;
  });
  runner.RunAndWait([&] { log.Add("after"); });
  release.join();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"held done", "after"}));
}

TEST(JobRunner, StopAllAndTheEndStopTheRunningWork) {
  Log log;
  std::atomic<bool> go{false};
  std::atomic<bool> started{false};
  {
    JobRunner runner;
    runner.Start(Held("stopped by StopAll", log, go, started));
    while (!started) std::this_thread::sleep_for(milliseconds(1));
    runner.StopAll();
    EXPECT_TRUE(runner.WaitIdle(std::nullopt));
    started = false;
    runner.Start(Held("stopped by the end", log, go, started));
    while (!started) std::this_thread::sleep_for(milliseconds(1));
  }
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"stopped by StopAll stopped", "stopped by the end stopped"}));
}

}  // namespace
}  // namespace marvane::hollowmill
