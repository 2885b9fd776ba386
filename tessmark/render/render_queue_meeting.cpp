/*
 * A reusable barrier for band threads: the last to arrive advances the round and wakes the rest,
 * while giving up frees everyone until a reset.
 */
#include "tessmark/render/render_queue_meeting.h"

#include <algorithm>

namespace marvane::tessmark {

BandMeeting::BandMeeting(int bands) : bands_(std::max(1, bands)), together_(bands_ > 1) {}

bool BandMeeting::Meet() {
  std::unique_lock lock(mutex_);
  if (given_up_) return false;
  if (++arrived_ == bands_) {
    arrived_ = 0;
    ++round_;
    lock.unlock();
    met_.notify_all();
    return true;
  }
  const std::uint64_t round = round_;
  // A finished round counts even if GiveUp follows before this thread wakes.
  met_.wait(lock, [&] { return round_ != round || given_up_; });
  return round_ != round;
}

void BandMeeting::GiveUp() {
  {
    std::lock_guard lock(mutex_);
    given_up_ = true;
  }
  met_.notify_all();
}

void BandMeeting::Reset() {
  std::lock_guard lock(mutex_);
  given_up_ = false;
  arrived_ = 0;
}

}  // namespace marvane::tessmark
