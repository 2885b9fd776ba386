#pragma once
// Items grouped by a key, for look-ups over a whole drawing or boundary (chain ends by grid cell,
// duplicates by rounded position): add every item with its key, build once, then find the run of
// items that share a key, in the order they were added. The runs lie one after the other in a
// single array and the keys in an open-addressed table, so any size costs a few allocations in
// all, where a map of lists would make one or two per key, and building is linear where sorting by
// key is not. `Hash` turns a key into 64 bits whose high half is well mixed; keys compare by ==.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace marvane::containers {

// The hash of a key that is already a well-spread 64-bit number.
struct SpreadKeyHash {
  std::uint64_t operator()(std::uint64_t key) const { return key * 0x9E3779B97F4A7C15ull; }
};

template <typename Item, typename Key = std::uint64_t, typename Hash = SpreadKeyHash>
class KeyedRuns {
 public:
  void Reserve(std::size_t count) { pending_.reserve(count); }
  void Add(const Key& key, Item item) { pending_.emplace_back(key, std::move(item)); }

  // Groups what was added; items added later are not found.
  void Build() {
    // At most half full, so that probes stay short.
    std::size_t capacity = 16;
    while (capacity < 2 * pending_.size()) capacity *= 2;
    table_.assign(capacity, Cell{});
    for (const auto& [key, item] : pending_) {
      Cell& cell = table_[Slot(key)];
      cell.key = key;
      ++cell.count;
    }
    std::uint32_t next = 0;
    for (Cell& cell : table_) {
      cell.first = next;
      next += cell.count;
    }
    items_.resize(pending_.size());
    std::vector<std::uint32_t> filled(capacity, 0);
    for (auto& [key, item] : pending_) {
      const std::size_t slot = Slot(key);
      items_[table_[slot].first + filled[slot]++] = std::move(item);
    }
    pending_ = {};
  }

  // The items added with the key, in the order they were added; none for a key never added.
  std::span<const Item> Find(const Key& key) const {
    if (table_.empty()) return {};
    const Cell& cell = table_[Slot(key)];
    return {items_.data() + cell.first, cell.count};
  }

 private:
  struct Cell {
    Key key{};
    std::uint32_t first = 0;
    std::uint32_t count = 0;  // 0: an empty slot
  };

  // The key's cell, or the empty slot where it would go.
  std::size_t Slot(const Key& key) const {
    const std::size_t mask = table_.size() - 1;
    auto slot = static_cast<std::size_t>(Hash{}(key) >> 20U) & mask;
    while (table_[slot].count != 0 && !(table_[slot].key == key)) slot = (slot + 1) & mask;
    return slot;
  }

  std::vector<std::pair<Key, Item>> pending_;
  std::vector<Cell> table_;
  std::vector<Item> items_;
};

}  // namespace marvane::containers
