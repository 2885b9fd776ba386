#pragma once
// Whether a closed loop's offset into its own inside keeps nothing, told from the loop alone
// before any of the offset is made. A point inside a loop has the loop on both sides of it along
// either axis, so within half the shorter side of the loop's box, and likewise along any other
// direction, so within half the loop's width across the chord of any of its edges; a point of the
// offset that lies outside the loop is reached from its source point along the inward normal, a
// path that enters the loop and leaves it again short of the distance. Where half the shorter side
// or half such a width falls short of the distance by more than the validity test's margin, no
// point of the offset stands at the distance and the offset keeps nothing. The one gap in the
// argument is a path that leaves the loop within that margin of its source point, beside a tip or
// neck thinner than the margin; the offset's own judgement keeps nothing there either (the checks
// against the full offset run down to tips of a ten-millionth of a radian). The inward normal
// points inside only on a loop that does not cross itself: only small loops are taken, their edges
// checked pair by pair for crossings.

#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// True when LoopOffset of the closed loop at the distance (positive to the right of its direction)
// would give no loop; false says nothing. Entries of their own distances are never taken.
bool OffsetVanishesInside(const Loop& loop, double distance, const OffsetSpec* spec);

}  // namespace marvane::hollowmill
