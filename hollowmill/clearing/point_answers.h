#pragma once
// Yes-or-no answers of a test of points, kept by every bit of the points asked about, so that an
// answer read back is exactly the one the test would give again (0 and -0 are two points, and a
// point with a coordinate that is not a number is matched bit for bit). The answers sit in an open
// table kept at most half full, so a search soon meets an empty slot; it is made at the first
// answer kept, so keeping none costs nothing.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

class PointAnswers {
 public:
  // The answer kept for the point, or test()'s, kept first, where none is.
  template <typename Test>
  bool Answer(Point2D point, Test test) {
    const std::uint64_t x = std::bit_cast<std::uint64_t>(point.x);
    const std::uint64_t y = std::bit_cast<std::uint64_t>(point.y);
    Slot& slot = Find(x, y);
    if (slot.state != Slot::kNone) return slot.state == Slot::kYes;
    const bool yes = test();
    slot = {x, y, yes ? Slot::kYes : Slot::kNo};
    if (2 * ++count_ > slots_.size()) Grow();
    return yes;
  }

  // The number of answers kept.
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    enum State : std::uint8_t { kNone, kNo, kYes };
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    State state = kNone;
  };

  // The slot holding the point's answer, or the empty one where it would go.
  Slot& Find(std::uint64_t x, std::uint64_t y) {
    if (slots_.empty()) slots_.resize(kFirstSlots);
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t mixed = (x ^ (y * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    std::size_t at = static_cast<std::size_t>(mixed >> 32) & mask;
    while (slots_[at].state != Slot::kNone && (slots_[at].x != x || slots_[at].y != y)) {
      at = (at + 1) & mask;
    }
    return slots_[at];
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.state != Slot::kNone) Find(slot.x, slot.y) = slot;
    }
  }

  static constexpr std::size_t kFirstSlots = 64;
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace marvane::hollowmill
