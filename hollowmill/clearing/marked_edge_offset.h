#pragma once
// Moving only the marked stretches of a region's boundary: runs of edges marked side 2 are offset
// by a distance and joined back to the unmoved side-1 stretches by half circles or lines.

#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Appends the regions of the moved boundary to `out`; the region itself is left as it was. Where
// a side-1 and a side-2 edge meet at a concave corner of the outer loop, both become side 1, since
// a moved stretch could not turn that corner. An island moves whole (all side 2) or not at all.
// False when memory runs out.
bool RegionOffsetMarkedEdges(const Region& region, double distance, bool capMode,
                             List<Region>& out);

}  // namespace marvane::hollowmill
