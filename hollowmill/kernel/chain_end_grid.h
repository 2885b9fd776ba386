#pragma once
// A grid over the end points of the items still waiting to be chained, so that a nearest-end search
// looks only near the chain's two ends instead of at every item. It answers exactly what the plain
// scan answers for every item within reach: the least distance by ChainEndNearest, the lowest item
// number (the earliest in list order) on ties.

#include <cstdint>
#include <span>
#include <vector>

#include "common/containers/keyed_runs.h"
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
  // The ends the item was given with.
  const ItemEnds& Ends(std::int32_t item) const { return ends_[static_cast<std::size_t>(item)]; }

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

  // The items with an end in each occupied cell, in item order.
  containers::KeyedRuns<std::int32_t, GridCell, GridCellSpread> cells_;
};

}  // namespace marvane::hollowmill
