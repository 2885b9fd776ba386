// The end-point grid of the nearest-end searches.

#include "hollowmill/kernel/chain_end_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace marvane::hollowmill {
namespace {

// Cell numbers are clamped far inside the int64 range; clamping keeps them monotone in the
// coordinate, which is all a range query needs.
constexpr double kCellLimit = 1e15;

bool Finite(Point2D p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

ChainEndGrid::ChainEndGrid(std::span<const ItemEnds> ends, double reach)
    : ends_(ends.begin(), ends.end()), alive_(ends.size(), true) {
  // A little slack so that rounding in a distance can never put a qualifying end outside the
  // searched cells.
  reach_ = std::max(0.0, reach) * (1.0 + 1e-9) + std::numeric_limits<double>::min();
  scan_all_ = !std::isfinite(reach_);
  double xmin = std::numeric_limits<double>::max();
  double ymin = xmin;
  double xmax = -xmin;
  double ymax = -xmin;
  for (const ItemEnds& item : ends_) {
    if (!item.valid) continue;
    for (const Point2D p : {item.start, item.end}) {
      if (!Finite(p)) {
        scan_all_ = true;
        continue;
      }
      xmin = std::min(xmin, p.x);
      ymin = std::min(ymin, p.y);
      xmax = std::max(xmax, p.x);
      ymax = std::max(ymax, p.y);
    }
  }
  if (scan_all_ || xmin > xmax) return;
  origin_ = {xmin, ymin};
  const double extent = std::max(xmax - xmin, ymax - ymin);
  // Ends lie along the outlines, not spread over the box: a quarter of an even spread's spacing
  // keeps few of them to a cell. Only occupied cells are kept.
  const double per_cell = extent / std::sqrt(static_cast<double>(ends_.size()) + 1.0) / 4.0;
  cell_ = std::max({reach_, per_cell, 1e-300});
  std::vector<std::pair<GridCell, std::int32_t>> entries;
  entries.reserve(2 * ends_.size());
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    const ItemEnds& item = ends_[i];
    if (!item.valid) continue;
    const GridCell a{CellIndex(item.start.x, origin_.x), CellIndex(item.start.y, origin_.y)};
    const GridCell b{CellIndex(item.end.x, origin_.x), CellIndex(item.end.y, origin_.y)};
    entries.emplace_back(a, static_cast<std::int32_t>(i));
    if (!(b == a)) entries.emplace_back(b, static_cast<std::int32_t>(i));
  }
  // Cells are counted, given their runs in table order, then filled in item order.
  std::size_t size = 16;
  while (size < 2 * entries.size()) size *= 2;
  table_.assign(size, CellRun{});
  for (const auto& [cell, item] : entries) {
    CellRun& run = table_[SlotOf(cell)];
    run.cell = cell;
    run.used = true;
    ++run.count;
  }
  std::int32_t at = 0;
  for (CellRun& run : table_) {
    run.first = at;
    at += run.count;
    run.count = 0;
  }
  items_.resize(static_cast<std::size_t>(at));
  for (const auto& [cell, item] : entries) {
    CellRun& run = table_[SlotOf(cell)];
    items_[static_cast<std::size_t>(run.first + run.count++)] = item;
  }
}

std::size_t ChainEndGrid::SlotOf(GridCell cell) const {
  const std::size_t mask = table_.size() - 1;
  const auto mixed = (static_cast<std::uint64_t>(cell.x) * 0x9E3779B97F4A7C15ULL) ^
                     static_cast<std::uint64_t>(cell.y);
  std::size_t slot = static_cast<std::size_t>((mixed * 0xBF58476D1CE4E5B9ULL) >> 32) & mask;
  while (table_[slot].used && !(table_[slot].cell == cell)) slot = (slot + 1) & mask;
  return slot;
}

std::int64_t ChainEndGrid::CellIndex(double value, double origin) const {
  const double cell = std::floor((value - origin) / cell_);
  return static_cast<std::int64_t>(std::clamp(cell, -kCellLimit, kCellLimit));
}

void ChainEndGrid::Remove(std::int32_t item) {
  if (item >= 0 && static_cast<std::size_t>(item) < alive_.size()) {
    alive_[static_cast<std::size_t>(item)] = false;
  }
}

void ChainEndGrid::Offer(std::int32_t item, Point2D chainStart, Point2D chainEnd,
                         std::int32_t& best, ChainEndMatch& match) const {
  const ItemEnds& ends = ends_[static_cast<std::size_t>(item)];
  if (!alive_[static_cast<std::size_t>(item)] || !ends.valid) return;
  if (best >= 0) {
    // An item whose ends all lie clearly farther than the best can neither beat nor tie it: its
    // squared distances, a part in 10^9 beyond the best's square, put its distances beyond any
    // rounding of theirs.
    const auto squared = [](Point2D a, Point2D b) {
      const double dx = a.x - b.x;
      const double dy = a.y - b.y;
      return dx * dx + dy * dy;
    };
    const double nearest =
        std::min({squared(chainEnd, ends.start), squared(chainEnd, ends.end),
                  squared(chainStart, ends.start), squared(chainStart, ends.end)});
    if (nearest > match.distance * match.distance * (1.0 + 1e-9)) return;
  }
  const ChainEndMatch m = ChainEndNearest(chainStart, chainEnd, ends.start, ends.end);
  if (best < 0 || m.distance < match.distance || (m.distance == match.distance && item < best)) {
    best = item;
    match = m;
  }
}

void ChainEndGrid::SearchAround(Point2D p, Point2D chainStart, Point2D chainEnd, std::int32_t& best,
                                ChainEndMatch& match) const {
  if (table_.empty()) return;
  const std::int64_t x0 = CellIndex(p.x - reach_, origin_.x);
  const std::int64_t x1 = CellIndex(p.x + reach_, origin_.x);
  const std::int64_t y0 = CellIndex(p.y - reach_, origin_.y);
  const std::int64_t y1 = CellIndex(p.y + reach_, origin_.y);
  for (std::int64_t x = x0; x <= x1; ++x) {
    for (std::int64_t y = y0; y <= y1; ++y) {
      const CellRun& run = table_[SlotOf(GridCell{x, y})];
      if (!run.used) continue;
      for (std::int32_t k = 0; k < run.count; ++k) {
        Offer(items_[static_cast<std::size_t>(run.first + k)], chainStart, chainEnd, best, match);
      }
    }
  }
}

std::int32_t ChainEndGrid::Nearest(Point2D chainStart, Point2D chainEnd,
                                   ChainEndMatch& match) const {
  std::int32_t best = -1;
  if (scan_all_ || !Finite(chainStart) || !Finite(chainEnd)) {
    for (std::size_t i = 0; i < ends_.size(); ++i) {
      Offer(static_cast<std::int32_t>(i), chainStart, chainEnd, best, match);
    }
    return best;
  }
  SearchAround(chainStart, chainStart, chainEnd, best, match);
  SearchAround(chainEnd, chainStart, chainEnd, best, match);
  return best;
}

}  // namespace marvane::hollowmill
