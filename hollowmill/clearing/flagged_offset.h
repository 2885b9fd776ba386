#pragma once
// An offset in which every edge says by its side mark which way it moves: side 1 inwards, side 2
// outwards, unmarked edges not at all (they are dropped). The moved runs are joined into closed
// loops again and nested into regions. The clearing of uncut corners uses it to pull a part in
// from the pocket wall and push it out over the area already cleared.

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Appends the regions of the offset, each sourced at the region. False when a loop's offset
// fails (nothing appended then).
bool RegionOffsetFlagged(Region& region, double distance, List<Region>& out);
// Appends the closed loops of one loop's offset; a loop without marked edges gives none.
bool LoopOffsetFlagged(const Loop& loop, double distance, List<Loop>& out);
// Joins the offset runs in order into loops, each run onto the one before by a straight
// connector where their ends do not meet, the last closed onto the first; appended to out. The
// pieces stay with the caller.
bool OffsetRunsJoinIntoLoops(const List<Loop>& pieces, List<Loop>& out);

}  // namespace marvane::hollowmill
