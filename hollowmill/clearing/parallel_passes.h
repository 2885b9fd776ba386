#pragma once
// The pass chains of the two parallel strategies. The region is turned by minus the pass angle so
// that the passes run along x and cut into monotone cells; each cell is covered by straight passes
// from its hatch table, joined along the cell's boundary. The clearing starts in the cell holding
// the start point (else the first cell, at a point inside it), which is split along the level line
// through that point. The chains come back in the region's own frame, in cutting order; the caller
// owns the list and its loops.
//
// Zig-zag cuts the passes of a cell back and forth and runs on over a cut into the next cell; a
// wall stretch that the alternation skips and that lies farther than half a step from every pass
// is cut as well (the cell once round when there are several), and so is any cut that no cell was
// entered or left by. One-way cuts every
// pass of a cell the same way, each strip (up one side, the pass, down the other) a chain of its
// own, so the path lifts between them.

#include <memory>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// A list of pass chains, which frees the chains still in it when it goes; none (null) when the
// region cannot be cleared this way (no edges, a step that is not positive or so fine that the
// passes could not be counted, no cells, or a cell whose hatch table cannot be built).
using PassChains = std::unique_ptr<OwnedLoops>;

// Frees the loops and the list now.
void PassChainsFree(PassChains chains);

// Zig-zag passes. Collinear neighbouring lines of the region's loops are merged (the region keeps
// that change); the region is turned and turned back. With a start point inside or on a cell the
// first chain begins there; a start point outside the region is passed over. Chains that meet end
// to end are joined. The tool radius takes no part in the passes.
PassChains ZigZagPasses(Region& region, double step, double toolRadius, double angle,
                        const Point2D* start);
// One-way passes; the same frame without the merge.
PassChains OneWayPasses(Region& region, double step, double angle, const Point2D* start);

// Joins chains end to start (a later chain reversed when its end meets an earlier one's end)
// until no two join: each chain in list order takes, again and again, the first later chain that
// meets its end. An index of the chain ends finds that chain among the few near the end, so the
// cost grows as n log n with the number of chains, not as n squared.
void PassChainsJoin(List<Loop>& chains);

}  // namespace marvane::hollowmill
