#pragma once
// A cell of a square grid laid over the plane, numbered by its column and row, with the hash the
// keyed tables of cells spread them by: the grids that find chain ends near a point share it.

#include <cstdint>

namespace marvane::hollowmill {

struct GridCell {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const GridCell&) const = default;
};

struct GridCellSpread {
  std::uint64_t operator()(const GridCell& cell) const {
    const auto mixed = (static_cast<std::uint64_t>(cell.x) * 0x9E3779B97F4A7C15ULL) ^
                       static_cast<std::uint64_t>(cell.y);
    return mixed * 0xBF58476D1CE4E5B9ULL;
  }
};

}  // namespace marvane::hollowmill
