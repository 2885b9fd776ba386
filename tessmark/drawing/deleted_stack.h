#pragma once
// The indexes of deleted elements in the order they were deleted, so that undelete can bring them
// back one step at a time. +i is element i deleted by itself; -i an element of one bulk deletion,
// whose entries lie next to each other. The stack grows as far as it needs to.

#include <cstdint>
#include <iterator>
#include <vector>

namespace marvane::tessmark {

class DeletedStack {
 public:
  static constexpr std::size_t kInitialEntries = 1000;

  DeletedStack() { entries_.reserve(kInitialEntries); }

  void Push(std::int32_t index) { entries_.push_back(index); }
  // The number of entries held.
  std::int32_t Top() const { return static_cast<std::int32_t>(entries_.size()); }
  // Entry 1..Top(); 0 for any other position.
  std::int32_t At(std::int32_t position) const {
    if (position < 1 || position > Top()) return 0;
    return entries_[static_cast<std::size_t>(position - 1)];
  }
  // Removes and returns the top entry; 0 when the stack is empty.
  std::int32_t Pop() {
    if (entries_.empty()) return 0;
    const std::int32_t top = entries_.back();
    entries_.pop_back();
    return top;
  }
  // Removes the entry nearest the top that equals `entry`; false when there is none.
  bool Remove(std::int32_t entry) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (*it != entry) continue;
      entries_.erase(std::next(it).base());
      return true;
    }
    return false;
  }
  // Saving the drawing drops the deleted elements and with them the stack.
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::int32_t> entries_;
};

}  // namespace marvane::tessmark
