#pragma once
// A grid over the end points of the items still waiting to be chained, so that a nearest-end search
// looks only near the chain's two ends instead of at every item. It answers exactly what the plain
// scan answers for every item within reach: the least distance by ChainEndNearest, the lowest item
// number (the earliest in list order) on ties.

#include <cstdint>
#include <span>
#include <vector>

#include "hollowmill/kernel/chain_end_match.h"
#include "hollowmill/kernel/grid_cell.h"

namespace marvane::hollowmill {

struct ItemEnds {
  Point2D start;
  Point2D end;
  // False for an item whose ends could not be read; the search never offers it.
  bool valid = true;
};

class ChainEndGrid {
 public:
  // Items are numbered by their place in `ends`; `reach` is the largest distance a search will
  // accept.
  ChainEndGrid(std::span<const ItemEnds> ends, double reach);

  void Remove(std::int32_t item);
  bool Alive(std::int32_t item) const { return alive_[static_cast<std::size_t>(item)]; }

  // The live item nearest to the chain among those with an end within reach of either chain end;
  // -1 when there is none.
  std::int32_t Nearest(Point2D chainStart, Point2D chainEnd, ChainEndMatch& match) const;

 private:
  std::int64_t CellIndex(double value, double origin) const;
  void Offer(std::int32_t item, Point2D chainStart, Point2D chainEnd, std::int32_t& best,
             ChainEndMatch& match) const;
  void SearchAround(Point2D p, Point2D chainStart, Point2D chainEnd, std::int32_t& best,
                    ChainEndMatch& match) const;

  std::vector<ItemEnds> ends_;
  std::vector<bool> alive_;
  double reach_ = 0.0;
  double cell_ = 1.0;
  Point2D origin_;
  // Items are searched by scanning when a coordinate is not finite.
  bool scan_all_ = false;

  // An occupied cell and its run of items in `items_`, in item order.
  struct CellRun {
    GridCell cell;
    bool used = false;
    std::int32_t first = 0;
    std::int32_t count = 0;
  };
  // The slot of the cell: its own, or the empty one where it would go.
  std::size_t SlotOf(GridCell cell) const;
  // The occupied cells, open-addressed in a table a power of two long and at most half full.
  std::vector<CellRun> table_;
  std::vector<std::int32_t> items_;
};

}  // namespace marvane::hollowmill
