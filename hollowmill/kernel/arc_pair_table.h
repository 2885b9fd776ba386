#pragma once
// Answers kept for pairs of arcs while a boolean cuts two regions at each other, where every pair
// is solved once from each side. The table is open-addressed on a hash that is the same for both
// orders of a pair, so one probe finds the pair whichever way round it is asked. The arcs'
// addresses only spread the pairs: whether an entry is the pair asked about is the caller's test,
// on every bit of what the entry kept. A table keeps the tolerances of the moment it was made, and
// its answers are read back only under the same ones.
//
// Entry has `const BulgeArc* FirstArc() const` and `SecondArc()`, the pair as first met.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct BulgeArc;

template <typename Entry>
class ArcPairTable {
 public:
  bool Fits(const KernelTolerances& tol) const {
    return SameBits(resolution_, tol.Resolution()) && SameBits(coincidence_, tol.Coincidence()) &&
           SameBits(fine_, tol.Fine());
  }

  // The first entry from the pair's slot on for which `is(entry)` holds, or null. After a miss,
  // Add puts a new entry in the free slot the search came to.
  template <typename Is>
  Entry* Find(const BulgeArc* one, const BulgeArc* two, Is&& is) {
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(PairHash(one, two)) & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
      Entry& entry = entries_[slots_[at] - 1];
      if (is(entry)) return &entry;
    }
    free_ = at;
    return nullptr;
  }
  // It stays in place until the next Find.
  template <typename... Args>
  Entry& Add(Args&&... args) {
    Entry& made = entries_.emplace_back(std::forward<Args>(args)...);
    slots_[free_] = static_cast<std::uint32_t>(entries_.size());
    return made;
  }

 private:
  static constexpr std::size_t kFirstSlots = 1024;

  static std::uint64_t PairHash(const BulgeArc* one, const BulgeArc* two) {
    const std::uint64_t p = reinterpret_cast<std::uintptr_t>(one);
    const std::uint64_t q = reinterpret_cast<std::uintptr_t>(two);
    const std::uint64_t h = (std::min(p, q) * 0x9E3779B97F4A7C15ULL) ^ std::max(p, q);
    return (h * 0xC2B2AE3D27D4EB4FULL) >> 29;
  }

  void Grow() {
    slots_.assign(slots_.empty() ? kFirstSlots : 2 * slots_.size(), 0);
    entries_.reserve(slots_.size() / 2);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      std::size_t at =
          static_cast<std::size_t>(PairHash(entries_[i].FirstArc(), entries_[i].SecondArc())) &
          mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = static_cast<std::uint32_t>(i + 1);
    }
  }

  double resolution_ = Tolerances().Resolution();
  double coincidence_ = Tolerances().Coincidence();
  double fine_ = Tolerances().Fine();
  std::vector<Entry> entries_;
  // 1 + the entry's index, or 0 for a free slot.
  std::vector<std::uint32_t> slots_;
  std::size_t free_ = 0;
};

}  // namespace marvane::hollowmill
