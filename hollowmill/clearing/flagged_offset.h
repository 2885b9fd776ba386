#pragma once
// An offset in which every edge says by its side mark which way it moves: side 1 inwards, side 2
// outwards, unmarked edges not at all (they are dropped). The moved runs are joined into closed
// loops again and nested into regions. The clearing of uncut corners uses it to pull a part in
// from the pocket wall and push it out over the area already cleared.
//
// Where two moved runs do not meet, the run that moved inwards (side 1) is carried straight on
// along its tangent until it meets the other run, which is cut there; when it misses, a tangent arc
// bridges the gap instead.

#include <cstdint>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Appends the regions of the offset, each sourced at the region. False when a loop's offset
// fails (nothing appended then).
bool RegionOffsetFlagged(Region& region, double distance, List<Region>& out);
// Appends the loops of one loop's offset: its gaps joined, sourced at the loop's source (or the
// loop) and carrying the loop's flags. A loop without marked edges gives none. A loop marked all
// round on one side gives its plain offset. False when memory runs out or an offset fails.
bool LoopOffsetFlagged(const Loop& loop, double distance, List<Loop>& out);
// Joins the moved runs in order into loops, each run onto the loop being built, and closes the
// last loop onto the first one this call began. A run that cannot be joined (no connector can be
// built) begins a new loop, with its side marks cleared. Closed runs are taken whole, as their own
// loops. The pieces stay with the caller, unchanged. False when memory runs out.
bool OffsetRunsJoinIntoLoops(List<Loop>& pieces, List<Loop>& out);
// Bridges the end of `first` to the start of `second`. The connector is ruled by side bit 0 of
// `second` when merging, else by that bit of `sideRule`: with the bit set, a line cast back from
// the second's start along its start tangent decides (first is cut where it hits, else an arc
// arrives at the second's start along that tangent); with it clear, a line cast on from the first's
// end along its end tangent decides (second is cut to start where it hits, else an arc leaves the
// first's end along that tangent). The connector is appended to `first`. With merge, a copy of
// `second` (cut as said) is joined onto `first` and `second` is left as it was; without merge,
// `second` itself is cut. False when no connector can be built (nothing changed then) or memory
// runs out.
bool OffsetRunsJoinEnds(Loop* first, Loop* second, bool merge, std::int32_t sideRule);

}  // namespace marvane::hollowmill
