#pragma once
// Answers kept in the order a redraw asks for them. A window draws the same picture again and
// again, asking the same questions in the same order, so the answer kept at the same place in the
// order is at hand without a search through a table, and the places are read one after another
// rather than all over memory. The caller keeps its whole question in the slot and compares it
// there: an answer found out of order is never taken, only looked up the slow way and kept.

#include <cstddef>
#include <vector>

namespace marvane::tessmark {

template <class Slot>
class PassOrderMemo {
 public:
  // Past this many questions in one pass the rest go without slots.
  static constexpr std::size_t kSlots = 1 << 16;

  // The slot of the next question; null past the last slot. Valid until the next call.
  Slot* Next() {
    if (next_ >= kSlots) return nullptr;
    if (next_ == slots_.size()) slots_.emplace_back();
    return &slots_[next_++];
  }
  // The slot Next will give after `later` more questions, if it has been kept; else null.
  const Slot* Ahead(std::size_t later) const {
    const std::size_t at = next_ + later;
    return at < slots_.size() && at < kSlots ? &slots_[at] : nullptr;
  }
  // The slot Next gave last, for an answer found after it was asked for; null when there is none.
  Slot* Last() { return next_ > 0 && next_ <= slots_.size() ? &slots_[next_ - 1] : nullptr; }
  // A new pass: the questions start again from the first slot.
  void Restart() { next_ = 0; }
  // How many questions of this pass have had their slots.
  std::size_t Place() const { return next_; }
  // Passes over the slots of `count` questions left unasked, which keep what they hold, so that
  // the questions after them meet the slots they met in a pass that asked them.
  void Skip(std::size_t count) {
    next_ = count < kSlots - next_ ? next_ + count : kSlots;
    if (slots_.size() < next_) slots_.resize(next_);
  }
  // Drops every slot, when the answers kept in them may have changed.
  void Forget() {
    slots_.clear();
    next_ = 0;
  }

 private:
  std::vector<Slot> slots_;
  std::size_t next_ = 0;
};

}  // namespace marvane::tessmark
