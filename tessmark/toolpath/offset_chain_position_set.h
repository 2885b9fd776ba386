#pragma once
// A set of chain positions held as bits: the offset's joining pass asks it for the next pair
// waiting at or after a position many times per element, which a tree answers far slower.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace marvane::tessmark {

class OffsetPositionSet {
 public:
  // Empties the set and makes room for positions 0 .. size - 1.
  void Reset(int size) {
    size_ = size;
    words_.assign(static_cast<std::size_t>(size) / 64 + 1, 0);
  }
  int Size() const { return size_; }

  void Insert(int i) { words_[Word(i)] |= Bit(i); }
  void Erase(int i) { words_[Word(i)] &= ~Bit(i); }
  bool Contains(int i) const { return (words_[Word(i)] & Bit(i)) != 0; }

  // The smallest member at or after from; 0 when there is none.
  int NextFrom(int from) const {
    if (from < 0) from = 0;
    if (from >= size_) return 0;
    std::size_t w = Word(from);
    std::uint64_t bits = words_[w] & (~std::uint64_t{0} << (from % 64));
    while (true) {
      if (bits != 0) return static_cast<int>(w * 64) + std::countr_zero(bits);
      if (++w >= words_.size()) return 0;
      bits = words_[w];
    }
  }

  // Opens a gap at position: members at or after it move up by one and position is left out.
  void OpenAt(int position) {
    ++size_;
    if (static_cast<std::size_t>(size_) / 64 + 1 > words_.size()) words_.push_back(0);
    const std::size_t first = Word(position);
    for (std::size_t w = words_.size() - 1; w > first; --w) {
      words_[w] = (words_[w] << 1) | (words_[w - 1] >> 63);
    }
    const std::uint64_t low = Bit(position) - 1;
    const std::uint64_t word = words_[first];
    words_[first] = (word & low) | ((word & ~low) << 1);
  }

 private:
  static std::size_t Word(int i) { return static_cast<std::size_t>(i) / 64; }
  static std::uint64_t Bit(int i) { return std::uint64_t{1} << (i % 64); }

  int size_ = 0;
  std::vector<std::uint64_t> words_;
};

}  // namespace marvane::tessmark
