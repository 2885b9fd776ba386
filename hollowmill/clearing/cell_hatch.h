#pragma once
// The hatch table of one monotone cell, laid out from the edge it is entered by and the cut it is
// left by, so that between two cuts the lines lie on both of them and the passes can be joined
// along the cell's boundary from one cut to the other.

#include "hollowmill/clearing/hatch_lines.h"
#include "hollowmill/clearing/hatch_table.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// Which way the table's lines run: 1 upwards, from the lowest line, 0 downwards.
inline constexpr int kHatchUpwards = 1;
inline constexpr int kHatchDownwards = 0;

struct CellHatch {
  HatchTablePtr table;
  // Leaving the cell over the far cut (true), or round the cell back to the last pass.
  bool farCut = false;
};

// The table of the cell's horizontal lines. `first` (the entry) and `second` (the far cut) count
// only when they are cuts or horizontal edges. With both, the lines lie on both, spaced
// gap / HatchIntervalCount(gap, step, parity) apart, unless the cell reaches so far beyond them
// that the spacing would lay more than three times the lines of the step there (cuts a hair apart
// on a tall cell); with the first alone, or in that case, they start on it, one step apart; with
// the second alone they start on its end; with neither they lie on the grid through the cell's box
// centre. `direction` comes in as the caller's choice and is set whenever a cut decides it;
// downwards reverses the table. Null table for a step that is not positive, more lines than the
// hatch bound, or an edge of another kind than line or arc. A classifier of the cell, when given,
// is asked where points lie; otherwise one is made for the call.
CellHatch CellHatchTable(const Loop& cell, const Edge* first, const Edge* second, double step,
                         HatchParity parity, int& direction,
                         const LoopPointClassifier* inside = nullptr);

}  // namespace marvane::hollowmill
