#pragma once
// An array indexed by chain position with room kept free where the last element went in. The
// offset inserts corner arcs one after another along the chain; each insertion then moves only
// the elements between it and the one before, not the whole rest of the chain.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace marvane::tessmark {

template <class T>
class OffsetGapArray {
 public:
  // size elements of value, the free room after them.
  void Assign(std::size_t size, const T& value) {
    size_ = size;
    gap_ = size;
    room_ = Room(size);
    data_.assign(size + room_, value);
  }
  std::size_t size() const { return size_; }

  T& operator[](std::size_t i) { return data_[i < gap_ ? i : i + room_]; }
  const T& operator[](std::size_t i) const { return data_[i < gap_ ? i : i + room_]; }

  // Puts value at i, moving the elements from i on up by one.
  void Insert(std::size_t i, const T& value) {
    if (room_ == 0) Widen();
    MoveGapTo(i);
    data_[gap_] = value;
    ++gap_;
    --room_;
    ++size_;
  }

 private:
  static std::size_t Room(std::size_t size) { return std::max<std::size_t>(64, size / 16); }

  void MoveGapTo(std::size_t i) {
    const auto base = data_.begin();
    const auto gap = static_cast<std::ptrdiff_t>(gap_);
    const auto room = static_cast<std::ptrdiff_t>(room_);
    const auto at = static_cast<std::ptrdiff_t>(i);
    if (i < gap_) {
      std::move_backward(base + at, base + gap, base + gap + room);
    } else if (i > gap_) {
      std::move(base + gap + room, base + at + room, base + gap);
    }
    gap_ = i;
  }

  void Widen() {
    const std::size_t more = Room(size_);
    data_.insert(data_.begin() + static_cast<std::ptrdiff_t>(gap_), more, T{});
    room_ = more;
  }

  std::vector<T> data_;
  std::size_t size_ = 0;
  std::size_t gap_ = 0;   // where the free room starts
  std::size_t room_ = 0;  // how many free places
};

}  // namespace marvane::tessmark
