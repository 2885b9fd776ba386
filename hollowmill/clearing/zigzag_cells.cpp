/*
 * Clears the cells of a pocket one after another with passes cut back and forth. ZigZagCellPasses
 * takes the first open cell with an entry edge and hands each dispatch's answer to the next, while
 * one ZigZagState carries the directions along. A dispatch settles the run direction, builds the
 * hatch table, then appends passes and boundary links to the shared chain builder. Level edges and
 * skipped walls follow the passes, because the wall step judges the stretches already run. A
 * failure ends the loop.
 */
#include "hollowmill/clearing/zigzag_cells.h"

#include <vector>

#include "hollowmill/clearing/cell_hatch.h"
#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/kernel/point_classification.h"

namespace marvane::hollowmill {
namespace {

// E: which way the cell is run from the entry edge.
int EntryDirection(const Edge* e, const ZigZagState& state) {
  // An unused edge reached at one end only is run from that end. Otherwise an entry edge repeats
  // the first cell's direction, then the previous cell's exit is flipped, and the from marks
  // decide last. Flipping by 1 - x needs the two run values to be 0 and 1.
  const bool used = CellEdgeHas(e, kCellEdgeUsed);
  const bool startReached = CellEdgeHas(e, kCellEdgeStartReached);
  const bool endReached = CellEdgeHas(e, kCellEdgeEndReached);
  if (!used && startReached && !endReached) return kRunForwards;
  if (!used && endReached && !startReached) return kRunBackwards;
  if (state.start != kRunUndecided && CellEdgeHas(e, kCellEdgeEntry)) return state.start;
  if (state.exit == kRunForwards || state.exit == kRunBackwards) return 1 - state.exit;
  const bool fromStart = CellEdgeHas(e, kCellEdgeFromStart);
  const bool fromEnd = CellEdgeHas(e, kCellEdgeFromEnd);
  if (fromStart && !fromEnd) return kRunBackwards;
  if (fromEnd && !fromStart) return kRunForwards;
  return kRunUndecided;
}

// Reads the from marks the opposite way to EntryDirection, since this is the direction of leaving
// over the cut, not of entering. A missing or used edge decides nothing.
int FarDirection(const Edge* far) {
  if (far == nullptr || CellEdgeHas(far, kCellEdgeUsed)) return kRunUndecided;
  const bool fromStart = CellEdgeHas(far, kCellEdgeFromStart);
  const bool fromEnd = CellEdgeHas(far, kCellEdgeFromEnd);
  if (fromStart && !fromEnd) return kRunForwards;
  if (fromEnd && !fromStart) return kRunBackwards;
  return kRunUndecided;
}

// The neighbour of an entry edge on the side the cell is run: an entry not yet used there is the
// better place to begin.
Edge* EntryNeighbour(Edge* e, int c, bool usedToo) {
  if (!CellEdgeHas(e, kCellEdgeEntry)) return e;
  Edge* neighbour = c == kRunBackwards ? EdgePrev(e) : EdgeNext(e);
  if (neighbour != nullptr && CellEdgeHas(neighbour, kCellEdgeEntry) &&
      (usedToo || !CellEdgeHas(neighbour, kCellEdgeUsed))) {
    return neighbour;
  }
  return e;
}

}  // namespace

Edge* ZigZagCellDispatch(List<Loop>& cells, double step, Edge* entry, PassChainBuilder& chains,
                         ZigZagState& state, bool& failed) {
  Loop& cell = *entry->owner;
  cell.flags |= kCellDone;
  // The answer is dropped on purpose: it empties the record of stretches, so that ZigZagCoverWalls
  // later takes only those of this cell.
  chains.TakeRun();
  const std::int32_t kinds = CellCutKinds(cell);
  const bool both = kinds == (kCellHasCutDown | kCellHasCutUp);
  const bool none = kinds == 0;
  Edge* e = entry;
  int c = EntryDirection(e, state);
  if (!both && !none && c == kRunUndecided) c = kRunForwards;
  // Keeps the first decision only, and only from a cell that holds an entry edge. It is called
  // again below because c may stay open until the table has been counted.
  auto settleStart = [&] {
    if (c != kRunUndecided && state.start == kRunUndecided && (cell.flags & kCellHasEntry) != 0) {
      state.start = c;
    }
  };
  settleStart();
  Edge* far = CellFarCut(cell, e, c);
  if (!both && !none) e = EntryNeighbour(e, c, false);
  int direction = kHatchUpwards;
  int d = kRunUndecided;
  CellHatch hatch;
  // The cell's shape stays as it is while it is worked (only its marks change), so one classifier
  // serves the table, its boundary runs and the walls.
  const LoopPointClassifier inside = (cell.flags & kCellCounterClockwise) != 0
                                         ? LoopPointClassifier(&cell, true)
                                         : LoopPointClassifier(&cell);
  if (both) {
    d = state.start != kRunUndecided && CellEdgeHas(far, kCellEdgeEntry) ? 1 - state.start
                                                                         : FarDirection(far);
    // Each pass flips the direction, so once both c and d are fixed the number of passes is no
    // longer free, and the table has to be built to suit.
    const HatchParity parity = c == kRunUndecided || d == kRunUndecided
                                   ? HatchParity::kUndecided
                                   : (c == d ? HatchParity::kOdd : HatchParity::kEven);
    hatch = CellHatchTable(cell, e, far, step, parity, direction, &inside);
    if (hatch.table && c == kRunUndecided) {
      // Two table entries make a pass, so n % 4 == 0 means an even number of passes, which needs c
      // equal to d. With n = 6 and d forwards, c becomes backwards: the three passes run forwards,
      // backwards, forwards, and the last agrees with d.
      const std::int32_t n = hatch.table->count;
      if (d == kRunForwards) c = n % 4 != 0 ? kRunBackwards : kRunForwards;
      if (d == kRunBackwards) c = n % 4 == 0 ? kRunBackwards : kRunForwards;
      if (c == kRunUndecided) c = kRunForwards;
      settleStart();
    }
    // Left until now because the side on which the neighbour is sought depends on c, which the
    // table may only just have settled.
    e = EntryNeighbour(e, c, false);
  } else if (!none) {
    direction = (kinds & kCellHasCutDown) != 0 ? kHatchUpwards : kHatchDownwards;
    hatch = CellHatchTable(cell, e, nullptr, step, HatchParity::kUndecided, direction, &inside);
  } else {
    direction = CellDirectionFromTangents(cell);
    hatch = CellHatchTable(cell, e, nullptr, step, HatchParity::kUndecided, direction, &inside);
    if (c == kRunUndecided) c = kRunForwards;
    if (c == kRunBackwards) e = EntryNeighbour(e, c, true);
  }
  if (!hatch.table) {
    failed = true;
    return nullptr;
  }
  const HatchTable& table = *hatch.table;
  const std::int32_t pairs = table.count / 2;
  // An empty table is accepted only for a cell too small for passes; with room for them it counts
  // as a failure.
  if (pairs == 0 && CellHasRoomForPasses(cell, step)) {
    failed = true;
    return nullptr;
  }
  const bool cutOrLevel = CellEdgeIsCutOrLevel(e);
  if (cutOrLevel && !CellEdgeHas(e, kCellEdgeUsed)) {
    chains.AppendCopy(e, c == kRunBackwards);
    CellEdgeUse(e);
  }
  Edge* exit = far;
  // Without passes the boundary does the work: the link runs from the end of the entry edge to the
  // far cut, or right round to the edge's own start.
  if (pairs == 0) {
    if (!cutOrLevel) chains.AppendCopy(e, false);
    if (far != nullptr) {
      chains.Link(EdgeEndPosition(e), EdgeStartPosition(far), true, true);
    } else {
      chains.Link(EdgeEndPosition(e), EdgeStartPosition(e), true, true);
    }
    state.exit = kRunUndecided;
  } else {
    // Even entries lie on one side of the cell, odd ones on the other. With c forwards and three
    // passes in a cell without a far cut, the link goes to entry 1, then come pass 1 to 0, link 0
    // to 2, pass 2 to 3, link 3 to 5 and the last pass 5 to 4.
    if (c == kRunForwards) {
      chains.Link(cutOrLevel ? EdgeEndPosition(e) : EdgeStartPosition(e),
                  HatchEntryPosition(table, 1), true, false);
    } else {
      chains.Link(EdgeStartPosition(e), HatchEntryPosition(table, 0), false, false);
    }
    int passDirection = c;
    for (std::int32_t k = 0; k + 1 < pairs; ++k) {
      const std::int32_t i = 2 * k;
      passDirection = 1 - passDirection;
      if (passDirection == kRunForwards) {
        chains.AppendLine(HatchEntryPoint(table, i), HatchEntryPoint(table, i + 1));
        chains.Link(HatchEntryPosition(table, i + 1), HatchEntryPosition(table, i + 3), true,
                    false);
      } else {
        chains.AppendLine(HatchEntryPoint(table, i + 1), HatchEntryPoint(table, i));
        chains.Link(HatchEntryPosition(table, i), HatchEntryPosition(table, i + 2), false, false);
      }
    }
    const std::int32_t i = 2 * (pairs - 1);
    const int exitDirection = both ? (d == kRunUndecided ? 1 - passDirection : d) : passDirection;
    const int last = hatch.farCut ? exitDirection : 1 - exitDirection;
    const LoopPosition lastStart = HatchEntryPosition(table, last == kRunForwards ? i : i + 1);
    const LoopPosition lastEnd = HatchEntryPosition(table, last == kRunForwards ? i + 1 : i);
    chains.AppendLine(HatchEntryPoint(table, last == kRunForwards ? i : i + 1),
                      HatchEntryPoint(table, last == kRunForwards ? i + 1 : i));
    if (hatch.farCut && far != nullptr) {
      const bool farUsed = CellEdgeHas(far, kCellEdgeUsed);
      // An unused far cut is run along by the link itself, which ends at its further end; a used
      // one is met at its nearer end, so it is not cut twice.
      const bool toStart = (exitDirection == kRunBackwards) != farUsed;
      chains.Link(lastEnd, toStart ? EdgeStartPosition(far) : EdgeEndPosition(far),
                  exitDirection == kRunForwards, true);
      CellEdgeUse(far);
      state.exit = last;
    } else {
      // With no far cut to leave by, the link goes round the remaining end of the cell, back to
      // where the last pass began. The edges it ran over are collected, as the exit is chosen from
      // them.
      std::vector<Edge*> runOver;
      chains.Link(lastEnd, lastStart, exitDirection == kRunBackwards, true, &runOver);
      exit = CellExitOver(runOver, far);
      state.exit = kRunUndecided;
    }
  }
  CellRunLevelEdges(cell, chains, exit);
  ZigZagCoverWalls(cell, hatch.table.get(), step, chains, &inside);
  if (chains.failed()) {
    failed = true;
    return nullptr;
  }
  return CellsNextEntry(cells, exit, chains, state.exit);
}

bool ZigZagCellPasses(double step, List<Loop>& cells, PassChainBuilder& chains) {
  Edge* entry = nullptr;
  // No open cell with an entry edge means there is nothing to do, which counts as success.
  if (CellsFirstOpen(cells, true, entry) == nullptr || entry == nullptr) return true;
  ZigZagState state;
  bool failed = false;
  const std::int32_t bound = cells.count();
  for (std::int32_t k = 0; entry != nullptr && k < bound && !failed; ++k) {
    entry = ZigZagCellDispatch(cells, step, entry, chains, state, failed);
  }
  return !failed;
}

}  // namespace marvane::hollowmill
