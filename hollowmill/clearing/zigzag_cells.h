#pragma once
// The cell steps of the parallel strategies. Zig-zag covers a cell with passes cut back and forth,
// joined along the cell's boundary, and runs on over a cut into the next cell; two direction
// states carry from cell to cell. One-way cuts every pass of a cell the same way, each strip (link
// up one side, the pass, link down the other) a chain of its own.

#include "hollowmill/clearing/hatch_table.h"
#include "hollowmill/clearing/parallel_passes_cells.h"
#include "hollowmill/clearing/parallel_passes_chains.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

struct ZigZagState {
  // The direction chosen in the first cell holding an entry edge.
  int start = kRunUndecided;
  // The exit direction of the previous cell when it was left over its far cut.
  int exit = kRunUndecided;
};

// Clears the cell of the entry edge and answers the next entry edge, null when every cell is done.
// `failed` is set when the cell's hatch table cannot be built or a chain cannot be extended.
Edge* ZigZagCellDispatch(List<Loop>& cells, double step, Edge* entry, PassChainBuilder& chains,
                         ZigZagState& state, bool& failed);
// `rightwards` tells whether the cell's passes run towards +x (its strips then follow one another
// downwards).
Edge* OneWayCellDispatch(List<Loop>& cells, double step, Edge* entry, PassChainBuilder& chains,
                         bool& failed, bool* rightwards = nullptr);

// After a zig-zag cell: zig-zag links the passes on alternate sides, so beside a wall slanted to
// the passes the stretch it skips can lie farther than half a step from any pass. A single such
// stretch is cut on its own; with several, the cell is run once round from where the tool stands.
// A classifier of the cell, when given, is asked where points lie; otherwise one is made.
void ZigZagCoverWalls(const Loop& cell, const HatchTable* table, double step,
                      PassChainBuilder& chains, const LoopPointClassifier* inside = nullptr);

// The cell loops: zig-zag from the first open cell holding an entry edge, one-way from the first
// open cell (at its entry edge, or at its edge that starts highest once its edges are split at
// their y extremes). Every dispatch finishes one cell, so the loops end after at most one dispatch
// per cell. False when a dispatch failed.
bool ZigZagCellPasses(double step, List<Loop>& cells, PassChainBuilder& chains);
// One-way cuts every pass towards -x, and the strips of every cell follow one another upwards, so
// that every pass meets the material on the same side: each cell's strips are chains of their
// own, and a cell whose passes were made towards +x has its strips taken in the opposite order,
// each turned.
bool OneWayCellPasses(double step, List<Loop>& cells, PassChainBuilder& chains);

}  // namespace marvane::hollowmill
