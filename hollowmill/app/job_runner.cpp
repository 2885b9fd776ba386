#include "hollowmill/app/job_runner.h"

#include <utility>

namespace marvane::hollowmill {

JobRunner::JobRunner() : thread_([this](const std::stop_token& quit) { Serve(quit); }) {}

JobRunner::~JobRunner() {
  StopAll();
  thread_.request_stop();
  thread_.join();
}

void JobRunner::DropWaiting() {
  for (Queued& queued : waiting_) queued.stop.request_stop();
  waiting_.clear();
  if (running_) running_->request_stop();
}

void JobRunner::Start(Work work) {
  {
    const std::lock_guard lock(mutex_);
    DropWaiting();
    waiting_.push_back({std::move(work), std::stop_source()});
  }
  changed_.notify_all();
}

void JobRunner::StopAll() {
  {
    const std::lock_guard lock(mutex_);
    DropWaiting();
  }
  changed_.notify_all();
}

void JobRunner::RunAndWait(const std::function<void()>& call) {
  bool done = false;
  {
    const std::lock_guard lock(mutex_);
    waiting_.push_back({[&](std::stop_token) {
                          call();
                          const std::lock_guard inner(mutex_);
                          done = true;
                        },
                        std::stop_source()});
  }
  changed_.notify_all();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done; });
}

bool JobRunner::WaitIdle(std::optional<std::chrono::steady_clock::duration> patience) {
  std::unique_lock lock(mutex_);
  const auto idle = [&] { return waiting_.empty() && !running_; };
  if (!patience) {
    changed_.wait(lock, idle);
    return true;
  }
  return changed_.wait_for(lock, *patience, idle);
}

void JobRunner::Serve(const std::stop_token& quit) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, quit, [&] { return !waiting_.empty(); });
    // The thread ends once asked to and nothing is left to run.
    if (waiting_.empty()) return;
    Queued queued = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = queued.stop;
    lock.unlock();
    queued.work(queued.stop.get_token());
    lock.lock();
    running_.reset();
    changed_.notify_all();
  }
}

}  // namespace marvane::hollowmill
