#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "common/containers/keyed_runs.h"
#include "hollowmill/clearing/parallel_passes.h"
#include "hollowmill/kernel/grid_cell.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// The start and end points of the chains left to join, on a grid of cells one coincidence
// tolerance wide: every point that coincides with a query point lies in the 3 x 3 cells around it.
class ChainEndIndex {
 public:
  struct Ends {
    ListNode<Loop>* node = nullptr;
    Point2D start;
    Point2D end;
    bool valid = false;  // both ends could be read
    bool alive = true;
  };

  explicit ChainEndIndex(List<Loop>& chains) {
    const double tolerance = Tolerances().Coincidence();
    cell_ = tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : 1.0;
    for (ListNode<Loop>* node = chains.first(); node != nullptr; node = node->next) {
      Ends ends;
      ends.node = node;
      ends.valid = LoopStartPoint(node->data, ends.start) && LoopEndPoint(node->data, ends.end);
      const auto id = static_cast<std::int32_t>(chains_.size());
      chains_.push_back(ends);
      if (!ends.valid) continue;
      Insert(ends.start, id);
      if (Key(ends.end) != Key(ends.start)) Insert(ends.end, id);
    }
    cells_.Build();
  }

  std::size_t size() const { return chains_.size(); }
  Ends& at(std::int32_t id) { return chains_[static_cast<std::size_t>(id)]; }
  void Remove(std::int32_t id) { at(id).alive = false; }

  // The earliest live chain with an end that coincides with the point; -1 when none does.
  std::int32_t FirstMeeting(Point2D point) const {
    std::int32_t best = -1;
    const auto offer = [&](std::int32_t id) {
      const Ends& ends = chains_[static_cast<std::size_t>(id)];
      if (!ends.alive || (best >= 0 && id >= best)) return;
      if (PointsCoincide(ends.start, point) || PointsCoincide(ends.end, point)) best = id;
    };
    for (const std::int32_t id : far_) offer(id);
    const std::optional<GridCell> centre = Key(point);
    if (!centre) {
      // A point off the grid is compared with every chain.
      for (std::size_t id = 0; id < chains_.size(); ++id) {
        if (chains_[id].valid) offer(static_cast<std::int32_t>(id));
      }
      return best;
    }
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        for (const std::int32_t id : cells_.Find({centre->x + dx, centre->y + dy})) offer(id);
      }
    }
    return best;
  }

 private:
  // None for a coordinate that is not finite or too far out to number its cell.
  std::optional<GridCell> Key(Point2D p) const {
    constexpr double kLimit = 1e15;
    const double x = std::floor(p.x / cell_);
    const double y = std::floor(p.y / cell_);
    if (!(std::abs(x) < kLimit) || !(std::abs(y) < kLimit)) return std::nullopt;
    return GridCell{static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)};
  }

  void Insert(Point2D p, std::int32_t id) {
    if (const std::optional<GridCell> key = Key(p)) {
      cells_.Add(*key, id);
    } else {
      far_.push_back(id);
    }
  }

  double cell_ = 1.0;
  std::vector<Ends> chains_;
  containers::KeyedRuns<std::int32_t, GridCell, GridCellSpread> cells_;
  // Chains with an end off the grid, offered to every search.
  std::vector<std::int32_t> far_;
};

}  // namespace

void PassChainsJoin(List<Loop>& chains) {
  ChainEndIndex index(chains);
  for (std::int32_t id = 0; id < static_cast<std::int32_t>(index.size()); ++id) {
    ChainEndIndex::Ends& current = index.at(id);
    if (!current.alive) continue;
    // Only later chains may join this one: the chains before it met none of them.
    index.Remove(id);
    Loop* chain = current.node->data;
    Point2D end;
    while (LoopEndPoint(chain, end)) {
      const std::int32_t next = index.FirstMeeting(end);
      if (next < 0) break;
      ChainEndIndex::Ends& joined = index.at(next);
      if (!PointsCoincide(joined.start, end)) LoopReverse(joined.node->data);
      LoopJoin(chain, joined.node->data);
      LoopFree(joined.node->data);
      chains.Erase(joined.node);
      index.Remove(next);
      LoopUpdateClosed(chain);
    }
  }
}

}  // namespace marvane::hollowmill
