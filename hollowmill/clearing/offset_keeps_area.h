#pragma once
// Whether an inward offset of a region must keep some of its area, told from the region's area and
// the lengths of its loops alone. An offset that answers nothing where this says it must keep some
// has broken down: reported as done, it would leave the pocket uncut with nothing to show for it.
//
// The offset takes off the points nearer a loop than the distance d. Along the outer loop, of
// length L, the curves at each distance t below d are at most L - 2 pi t long (every closed
// curve of them turns once round, and a convex corner shortens it by at least its turn), so the
// band taken off holds at most L T - pi T^2 with T = min(d, L / 2 pi); round a grown island of
// length l, the curves at t are at most l + 2 pi t long, so its band holds at most l d + pi d^2.
// What the region holds beyond the bands together is what the offset keeps.

#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// True when the region's offset inwards by `shrink` (> 0) keeps more area than the offset's
// rounding can account for: with `islandsGrow` its islands move out by the same distance, without
// it they stay as they are. False says nothing.
bool RegionOffsetKeepsArea(const Region& region, double shrink, bool islandsGrow);

}  // namespace marvane::hollowmill
