#pragma once
// The pass chains of the two parallel strategies. The region is turned by minus the pass angle so
// that the passes run along x, cut along evenly spaced lines at most one step apart, and the
// stretches inside the region become passes; at the end every loop of the region is cut once so
// that the band between the outermost passes and the wall is cleared as well. The chains come
// back in the region's own frame, in cutting order; the caller owns the list and its loops.
//
// Zig-zag runs back and forth: after a pass it climbs to the stretch of the next line whose end
// lies straight above, when that link stays inside the region, and runs it the other way. One-way
// cuts every pass right to left, each pass a chain of its own, so the path lifts between them.

#include <memory>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// A list of pass chains; none (null) when the region cannot be cleared this way (no edges, a step
// that is not positive or so fine that the passes could not be counted).
using PassChains = std::unique_ptr<List<Loop>>;

// Frees the loops and the list.
void PassChainsFree(PassChains chains);

// Zig-zag passes. Collinear neighbouring lines of the region's loops are merged (the region keeps
// that change); the region is turned and turned back. With a start point inside the region the
// first chain begins there. The tool radius takes no part in the passes.
PassChains ZigZagPasses(Region& region, double step, double toolRadius, double angle,
                        const Point2D* start);
// One-way passes; the same frame without the merge.
PassChains OneWayPasses(Region& region, double step, double angle, const Point2D* start);

// Joins chains end to start (a later chain reversed when its end meets an earlier one's end)
// until no two join. Every join removes a chain, so it ends after at most count - 1 joins.
void PassChainsJoin(List<Loop>& chains);

}  // namespace marvane::hollowmill
