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
  // Ends lie along the outlines, not spread over the box, and meet in pairs: a sixteenth of an
  // even spread's spacing keeps a cell to about the pair a search is after. Only occupied cells
  // are kept.
  const double per_cell = extent / std::sqrt(static_cast<double>(ends_.size()) + 1.0) / 16.0;
  cell_ = std::max({reach_, per_cell, 1e-300});
  cells_.Reserve(2 * ends_.size());
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    const ItemEnds& item = ends_[i];
    if (!item.valid) continue;
    const GridCell a{CellIndex(item.start.x, origin_.x), CellIndex(item.start.y, origin_.y)};
    const GridCell b{CellIndex(item.end.x, origin_.x), CellIndex(item.end.y, origin_.y)};
    cells_.Add(a, static_cast<std::int32_t>(i));
    if (!(b == a)) cells_.Add(b, static_cast<std::int32_t>(i));
  }
  cells_.Build();
}

std::int64_t ChainEndGrid::CellIndex(double value, double origin) const {
  // Clamped first, the value is a whole number of at most 53 bits or lies between two: truncating
  // it and stepping down below a negative fraction is its floor, without the general rounding.
  const double cell = std::clamp((value - origin) / cell_, -kCellLimit, kCellLimit);
  const auto whole = static_cast<std::int64_t>(cell);
  return static_cast<double>(whole) > cell ? whole - 1 : whole;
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
  const std::int64_t x0 = CellIndex(p.x - reach_, origin_.x);
  const std::int64_t x1 = CellIndex(p.x + reach_, origin_.x);
  const std::int64_t y0 = CellIndex(p.y - reach_, origin_.y);
  const std::int64_t y1 = CellIndex(p.y + reach_, origin_.y);
  for (std::int64_t x = x0; x <= x1; ++x) {
    for (std::int64_t y = y0; y <= y1; ++y) {
      for (const std::int32_t item : cells_.Find(GridCell{x, y})) {
        Offer(item, chainStart, chainEnd, best, match);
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
