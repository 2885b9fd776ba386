#include "tessmark/geometry/chain_end_index.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marvane::tessmark {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Cells are never narrower than this, so that a cell number of the largest coordinate fits.
constexpr double kSmallestCell = 1e-6;

}  // namespace

bool FollowLooksAt(const DrawingDatabase& db, std::int32_t index) {
  const std::int16_t type = db.Store.TypeAt(index);
  if (type < 1 || type == ElementType::kDimension || type == ElementType::kAngleDimension ||
      type == ElementType::kText) {
    return false;
  }
  return db.Layers.IsVisible(db.Store.LayerAt(index));
}

ElementEnds EndsOf(const ElementStore& store, std::int32_t index) {
  const ElementRecord& record = store[index];
  const auto& d = record.D;
  ElementEnds ends;
  const std::int16_t type = TypeOfTypeLayer(record.TypeLayer);
  if (type == ElementType::kArc) {
    ends.SX = d[1] + d[4] * std::cos(d[5] * kDegree);
    ends.SY = d[2] + d[4] * std::sin(d[5] * kDegree);
    ends.EX = d[1] + d[4] * std::cos(d[6] * kDegree);
    ends.EY = d[2] + d[4] * std::sin(d[6] * kDegree);
    ends.SZ = ends.EZ = d[3];
    return ends;
  }
  ends.SX = d[1];
  ends.SY = d[2];
  ends.SZ = d[3];
  ends.EX = d[4];
  ends.EY = d[5];
  ends.EZ = type == ElementType::kPathLine ? d[3] : d[6];
  return ends;
}

ChainEndIndex::ChainEndIndex(const DrawingDatabase& db, double tolerance)
    : store_(&db.Store), count_(db.Store.Count), tolerance_(tolerance) {
  // A little wider than the tolerance, so that rounding in the division never puts two ends that
  // meet more than one cell apart.
  cell_ = std::max(std::isfinite(tolerance) ? tolerance : 0.0, kSmallestCell) * 1.001;
  cells_.Reserve(2 * static_cast<std::size_t>(std::max(0, db.Store.Count)));
  for (std::int32_t index = ElementStore::kFirstDrawingIndex; index <= db.Store.Count; ++index) {
    if (!FollowLooksAt(db, index)) continue;
    const ElementEnds e = EndsOf(db.Store, index);
    const std::int64_t sx = CellOf(e.SX);
    const std::int64_t sy = CellOf(e.SY);
    const std::int64_t ex = CellOf(e.EX);
    const std::int64_t ey = CellOf(e.EY);
    cells_.Add(Key(sx, sy), index);
    if (ex != sx || ey != sy) cells_.Add(Key(ex, ey), index);
  }
  cells_.Build();
}

bool ChainEndIndex::Covers(const DrawingDatabase& db, double tolerance) const {
  return store_ == &db.Store && count_ == db.Store.Count && tolerance_ == tolerance;
}

std::int64_t ChainEndIndex::CellOf(double value) const {
  const double cell = std::floor(value / cell_);
  // Ends of stored elements lie within 9e8; anything else only needs a cell of its own.
  constexpr double kLimit = 4e18;
  if (!(cell > -kLimit)) return static_cast<std::int64_t>(-kLimit);
  if (!(cell < kLimit)) return static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(cell);
}

std::uint64_t ChainEndIndex::Key(std::int64_t cx, std::int64_t cy) {
  const auto ux = static_cast<std::uint64_t>(cx);
  const auto uy = static_cast<std::uint64_t>(cy);
  return ux * 0x100000001B3ull ^ (uy + 0x9E3779B97F4A7C15ull + (ux << 6) + (ux >> 2));
}

void ChainEndIndex::Near(double x, double y, std::int32_t first,
                         std::vector<std::int32_t>& out) const {
  out.clear();
  const std::int64_t cx = CellOf(x);
  const std::int64_t cy = CellOf(y);
  for (std::int64_t dx = -1; dx <= 1; ++dx) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      for (const std::int32_t index : cells_.Find(Key(cx + dx, cy + dy))) {
        if (index >= first) out.push_back(index);
      }
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace marvane::tessmark
