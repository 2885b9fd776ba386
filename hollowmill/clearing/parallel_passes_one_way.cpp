// The one-way cell step and its cell loop.

#include <vector>

#include "hollowmill/clearing/cell_hatch.h"
#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/clearing/zigzag_cells.h"
#include "hollowmill/kernel/loop_measures.h"

namespace marvane::hollowmill {
namespace {

bool RanOverKind(const std::vector<Edge*>& runOver, std::int32_t kind) {
  for (const Edge* edge : runOver) {
    if (CellCutKind(edge) == kind) return true;
  }
  return false;
}

// The edge of an open cell without entry edges to begin at: the one whose start is highest once
// the edges are split at their y extremes.
Edge* HighestStart(Loop& cell) {
  LoopSplitAtExtremes(&cell, 1);
  Edge* best = nullptr;
  double highest = -1e300;
  for (Edge* edge : cell.edges) {
    Point2D p;
    if (EdgeStartPoint(edge, p) && p.y > highest) {
      highest = p.y;
      best = edge;
    }
  }
  return best;
}

}  // namespace

Edge* OneWayCellDispatch(List<Loop>& cells, double step, Edge* entry, PassChainBuilder& chains,
                         bool& failed) {
  Loop& cell = *entry->owner;
  cell.flags |= kCellDone;
  Edge* e = entry;
  Edge* far = CellFarCut(cell, e, kRunUndecided);
  Edge* after = EdgeNext(e);
  if (after != nullptr && CellEdgeHas(after, kCellEdgeEntry) && !CellEdgeHas(after, kCellEdgeUsed))
    e = after;
  const std::int32_t kinds = CellCutKinds(cell);
  const bool both = kinds == (kCellHasCutDown | kCellHasCutUp);
  int direction = kHatchUpwards;
  if (!both) {
    direction = kinds == 0 ? CellDirectionFromTangents(cell)
                           : ((kinds & kCellHasCutDown) != 0 ? kHatchUpwards : kHatchDownwards);
  }
  CellHatch hatch =
      CellHatchTable(cell, e, both ? far : nullptr, step, HatchParity::kUndecided, direction);
  if (!hatch.table) {
    failed = true;
    return nullptr;
  }
  const HatchTable& table = *hatch.table;
  const std::int32_t pairs = table.count / 2;
  const bool cutOrLevel = CellEdgeIsCutOrLevel(e);
  // The entry edge is run its own way, so that the first strip closes where it began.
  if (cutOrLevel && !CellEdgeHas(e, kCellEdgeUsed)) {
    chains.AppendCopy(e, false);
    CellEdgeUse(e);
  }
  const LoopPosition from = cutOrLevel ? EdgeEndPosition(e) : EdgeStartPosition(e);
  Edge* exit = far;
  if (pairs == 0) {
    chains.Link(from, far != nullptr ? EdgeStartPosition(far) : EdgeStartPosition(e), true, true);
  } else {
    chains.Link(from, HatchEntryPosition(table, 1), true, false);
    chains.AppendLine(HatchEntryPoint(table, 1), HatchEntryPoint(table, 0));
    chains.Link(HatchEntryPosition(table, 0), EdgeStartPosition(e), true, false);
    for (std::int32_t a = 2; a < 2 * pairs; a += 2) {
      chains.Link(HatchEntryPosition(table, a - 1), HatchEntryPosition(table, a + 1), true, false);
      chains.AppendLine(HatchEntryPoint(table, a + 1), HatchEntryPoint(table, a));
      chains.Link(HatchEntryPosition(table, a), HatchEntryPosition(table, a - 2), true, false);
    }
    const std::int32_t last = 2 * pairs - 1;
    std::vector<Edge*> runOver;
    if (hatch.farCut && far != nullptr && CellEdgeHas(far, kCellEdgeUsed)) {
      chains.Link(HatchEntryPosition(table, last), EdgeStartPosition(far), true, false, &runOver);
      if (!RanOverKind(runOver, CellCutKind(far))) {
        chains.Link(EdgeEndPosition(far), HatchEntryPosition(table, last - 1), true, true,
                    &runOver);
      }
    } else {
      chains.Link(HatchEntryPosition(table, last), HatchEntryPosition(table, last - 1), true, true,
                  &runOver);
    }
    exit = CellExitOver(runOver, far);
  }
  CellRunLevelEdges(cell, chains, exit);
  if (chains.failed()) {
    failed = true;
    return nullptr;
  }
  int exitState = kRunUndecided;
  return CellsNextEntry(cells, exit, chains, exitState);
}

bool OneWayCellPasses(double step, List<Loop>& cells, PassChainBuilder& chains) {
  bool failed = false;
  const std::int32_t bound = cells.count();
  Edge* entry = nullptr;
  Loop* first = CellsFirstOpen(cells, false, entry);
  if (first == nullptr) return true;
  if (entry == nullptr) entry = HighestStart(*first);
  for (std::int32_t k = 0; entry != nullptr && k < bound && !failed; ++k) {
    entry = OneWayCellDispatch(cells, step, entry, chains, failed);
  }
  return !failed;
}

}  // namespace marvane::hollowmill
