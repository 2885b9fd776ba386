#pragma once
// Regions nested from loops that a drawing let cross or repeat one another, made sound before
// they are machined. Nesting places a loop by one sample point; a loop that crosses another is
// neither inside nor outside it, and a loop drawn twice lies on itself, so the nesting alone can
// make an island a pocket of its own, or a wall an island of itself.
//
// Two loops cross where one runs strictly inside the other somewhere and strictly outside it
// elsewhere, however far from its corners and edge middles it does so. Where loops cross, the
// material wins: a loop crossing a wall or an island is taken away from the region of that wall,
// as an island is, and a region whose islands cross one another or its wall is rebuilt as the wall
// less the union of its islands. A loop that lies wholly on another (every edge's middle on it)
// repeats it and goes. Loops that only touch (at points or along shared stretches) are left as
// nested. Regions nothing crosses keep their loops and order.

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Settles the list in place; dropped loops are freed.
void RegionsSettleOverlaps(List<Region>& regions);

// Frees every closed loop that lies wholly on an earlier one of the list (either way round), before
// the loops are nested: a wall drawn twice would otherwise nest as an island of itself, and every
// loop inside it as a pocket of its own, which dropping the repeat after the nesting cannot undo.
void LoopsDropRepeats(List<Loop>& loops);

}  // namespace marvane::hollowmill
