#pragma once
// Keeping paths away from clamps: a zone of a given radius round every clamp outline is taken away
// from the pocket regions (or from tool-centre loops).

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Appends every region less the union of the clamp zones to `out`; the regions stay with the
// caller. Without clamp curves the regions themselves move to `out` (the list ends empty). The
// clamp curves are copied, chained with the gap and grown by |radius|. False when a zone cannot be
// built; `out` then holds what was appended before.
bool RegionsSubtractClamps(List<Region>& regions, const List<Curve>& clamps, double radius,
                           double gap, List<Region>& out);

// The same for loops, each taken as a region of its own: the outer loop of every piece left goes
// to `out`. The input loops are consumed (the list ends empty).
bool LoopsSubtractClamps(List<Loop>& loops, const List<Curve>& clamps, double radius, double gap,
                         List<Loop>& out);

// The region entry's preparation of its clamp curves; the list is used as it is.
const List<Curve>& CurveListPrepare(const List<Curve>& curves);

}  // namespace marvane::hollowmill
