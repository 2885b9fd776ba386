#pragma once
// The chain slot table: one slot per chain of the drawing, each free or holding the chain's first
// values. Chaining fills it; the menus ask whether any slot is in use.

#include <cstdint>
#include <vector>

namespace marvane::tessmark {

class ChainSlotTable {
 public:
  // Field 1 of a slot that holds no chain.
  static constexpr double kFreeMarker = 98765.56789;

  // Slots 0 to `maximum_chains`, all free.
  void Allocate(int maximum_chains) {
    field1_.assign(static_cast<std::size_t>(maximum_chains) + 1, kFreeMarker);
  }
  int SlotCount() const { return static_cast<int>(field1_.size()) - 1; }

  double Field1(int slot) const { return field1_[static_cast<std::size_t>(slot)]; }
  void SetField1(int slot, double value) { field1_[static_cast<std::size_t>(slot)] = value; }
  // Every slot free again.
  void FreeAll() {
    for (double& value : field1_) value = kFreeMarker;
  }
  // Whether any slot 1 to the slot count holds a chain.
  bool AnyInUse() const {
    for (int slot = 1; slot <= SlotCount(); ++slot) {
      if (Field1(slot) != kFreeMarker) return true;
    }
    return false;
  }

  // 1 when a slot was in use at the last menu update, else 0.
  std::int16_t ChainInUse = 0;

 private:
  std::vector<double> field1_;
};

}  // namespace marvane::tessmark
