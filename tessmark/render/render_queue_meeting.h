#pragma once
// Where the threads drawing the horizontal bands of one picture meet. Each band's thread plays the
// same calls, writing only its own rows; a call that cannot keep to a band (a painter's dashed
// line, a circle, a text too large to keep) is met by every band's thread at the same place in the
// order, drawn whole once by band 0's, and left by none before it is drawn.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

namespace marvane::tessmark {

class BandMeeting {
 public:
  explicit BandMeeting(int bands);
  BandMeeting(const BandMeeting&) = delete;
  BandMeeting& operator=(const BandMeeting&) = delete;

  int Bands() const { return bands_; }

  // Band `band`'s thread comes to a call to be drawn whole: draw() runs on band 0's thread once
  // every band has come, and every band goes on once it has run. A failure of draw() comes out on
  // band 0's thread after the others have been let go. Once the meeting is given up, nothing is
  // drawn and nobody waits.
  template <typename Draw>
  void Whole(int band, Draw&& draw) {
    if (!together_) {
      if (band == 0) std::forward<Draw>(draw)();
      return;
    }
    // Let go without every band having come, the others may be writing: nothing is drawn.
    if (!Meet()) return;
    std::exception_ptr failure;
    if (band == 0) {
      try {
        std::forward<Draw>(draw)();
      } catch (...) {
        failure = std::current_exception();
      }
    }
    Meet();
    if (failure) std::rethrow_exception(failure);
  }

  // While one thread plays every band, call by call (every band has played the calls before when
  // band 0 comes to one), nobody waits. Set only while no band's thread is playing.
  void SetOneThread(bool one_thread) { together_ = !one_thread && bands_ > 1; }

  // A band's thread failed: whoever waits is let go, and nobody waits any more.
  void GiveUp();
  // The bands meet again. Only while no band's thread is playing.
  void Reset();

 private:
  // False when let go because the meeting was given up.
  bool Meet();

  const int bands_;
  bool together_;
  std::mutex mutex_;
  std::condition_variable met_;
  int arrived_ = 0;
  std::uint64_t round_ = 0;
  bool given_up_ = false;
};

}  // namespace marvane::tessmark
