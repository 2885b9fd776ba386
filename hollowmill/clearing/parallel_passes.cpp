#include "hollowmill/clearing/parallel_passes.h"

#include <cmath>

#include "hollowmill/clearing/hatch_lines.h"
#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/clearing/parallel_passes_cells.h"
#include "hollowmill/clearing/parallel_passes_chains.h"
#include "hollowmill/clearing/zigzag_cells.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_transforms.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/ray_hits.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

Point2D Turned(Point2D p, Point2D centre, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dx = p.x - centre.x;
  const double dy = p.y - centre.y;
  return {centre.x + c * dx - s * dy, centre.y + s * dx + c * dy};
}

enum class Strategy { kZigZag, kOneWay };

// A step so fine that the region would need more lines than the hatch bound is refused up front
// rather than cut cell by cell.
bool StepCountable(const Region& region, double step) {
  Box2D box;
  LoopsBox(region.loops, box);
  const double height = box.ymax - box.ymin;
  if (height <= Tolerances().Coincidence()) return true;
  const std::int32_t lines = HatchIntervalCount(height, step, HatchParity::kUndecided);
  return lines > 0 && lines < kHatchMaxLines;
}

// A cut that no cell was entered or left by has passes at up to a step on either side; it is cut
// by itself so that no point along it is left farther than half a step from the tool. The same
// goes for a level edge that no link ran along.
bool RunUnusedCuts(List<Loop>& cells, PassChainBuilder& chains) {
  for (Loop* cell : cells) {
    for (Edge* edge : cell->edges) {
      if (!CellEdgeIsCutOrLevel(edge) || (edge->flags & kCellEdgeUsed) != 0) continue;
      if (!chains.AppendCopy(edge, false)) return false;
      CellEdgeUse(edge);
    }
  }
  return true;
}

// Passes run straight across a cell, so a cell that takes in part of an island would cut through
// it. Where an island touches the outer loop or another island at a turning point no cut parts the
// two, and the cells are parted at the touch instead (RegionMonotoneCells); should a cell still
// close round an island, the passes are refused. A point inside each island must lie in no cell.
bool CellsLeaveIslandsOut(const Region& region, const List<Loop>& cells) {
  for (const ListNode<Loop>* island = ListSecond(region.loops); island != nullptr;
       island = island->next) {
    // The island alone decides; it runs clockwise, so its inside reads as outside.
    const auto inIsland = [&](Point2D p) {
      return LoopClassifyPoint(island->data, p) == kPointOutside;
    };
    Point2D inside = BoxCentre(island->data->box);
    if (!inIsland(inside) && !(LoopInteriorPoint(island->data, inside) && inIsland(inside))) {
      continue;
    }
    for (const Loop* cell : cells) {
      if (BoxContainsPoint(cell->box, inside, 0.0) &&
          LoopClassifyPoint(cell, inside) == kPointInside) {
        return false;
      }
    }
  }
  return true;
}

// The chains over the cells of the turned region; null when there is no cell to start in or a
// cell cannot be cleared.
PassChains CellChains(const Region& region, double step, const Point2D* start, Strategy strategy) {
  CellList cells = RegionMonotoneCells(region);
  if (!cells || !CellsLeaveIslandsOut(region, *cells)) return nullptr;
  CellsPrepare(*cells, true);
  Point2D entry;
  int started = ZigZagStart(*cells, start, entry);
  // A start point outside every cell is of no use here; the clearing then starts as without one.
  if (started == kStartNone && start != nullptr) started = ZigZagStart(*cells, nullptr, entry);
  if (started == kStartNone) return nullptr;
  CellsPrepare(*cells, false);
  PassChains chains = std::make_unique<OwnedLoops>();
  PassChainBuilder builder(*chains);
  const bool done = (strategy == Strategy::kZigZag ? ZigZagCellPasses(step, *cells, builder)
                                                   : OneWayCellPasses(step, *cells, builder)) &&
                    RunUnusedCuts(*cells, builder);
  CellsFree(std::move(cells));
  if (!done || builder.failed()) return nullptr;
  for (Loop* chain : *chains) {
    LoopUpdateClosed(chain);
    LoopUpdateBox(chain);
  }
  return chains;
}

PassChains ParallelPasses(Region& region, double step, double angle, const Point2D* start,
                          Strategy strategy) {
  if (region.loops.empty() || !(step > 0.0) || !std::isfinite(step) || !std::isfinite(angle)) {
    return nullptr;
  }
  Loop* outer = ListFirstData(region.loops);
  LoopUpdateBox(outer);
  const Point2D centre = BoxCentre(outer->box);
  const bool turn = std::abs(angle) > Tolerances().Coincidence();
  if (turn) RegionRotate(&region, centre, -angle);
  // The outer loop's box was just worked out, and only a turn changes it.
  for (Loop* loop : region.loops) {
    if (turn || loop != outer) LoopUpdateBox(loop);
  }
  Point2D turnedStart;
  if (start != nullptr) turnedStart = turn ? Turned(*start, centre, -angle) : *start;
  PassChains chains;
  if (StepCountable(region, step)) {
    chains = CellChains(region, step, start != nullptr ? &turnedStart : nullptr, strategy);
  }
  if (turn) {
    RegionRotate(&region, centre, angle);
    for (Loop* loop : region.loops) LoopUpdateBox(loop);
    if (chains) {
      for (Loop* chain : *chains) {
        LoopRotate(chain, centre, angle);
        LoopUpdateBox(chain);
      }
    }
  }
  return chains;
}

}  // namespace

void PassChainsFree(PassChains /*chains*/) {}

PassChains ZigZagPasses(Region& region, double step, double /*toolRadius*/, double angle,
                        const Point2D* start) {
  RegionMergeCollinearLines(&region);
  PassChains chains = ParallelPasses(region, step, angle, start, Strategy::kZigZag);
  if (chains) PassChainsJoin(*chains);
  return chains;
}

PassChains OneWayPasses(Region& region, double step, double angle, const Point2D* start) {
  return ParallelPasses(region, step, angle, start, Strategy::kOneWay);
}

}  // namespace marvane::hollowmill
