#pragma once
// A region: an area of the plane bounded by loops. By construction the first loop is the outer
// boundary, running counter-clockwise, and the others are islands directly inside it, running
// clockwise. The region owns its loops and every loop names the region as its owner.

#include <memory>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

struct Region {
  List<Loop> loops;
  // The region this one was first copied from; null for an original.
  Region* source = nullptr;
  // Opaque to the kernel; carried over by copies.
  void* tag = nullptr;
};

// A region taking over the loops, each re-owned by it; null when memory runs out (the loops are
// left in the list then).
Region* RegionNew(List<Loop>&& loops);
Region* RegionNew();
// A region of the one loop; null without a loop or when memory runs out (the loop is left alone
// then).
Region* RegionFromLoop(Loop* loop);
// Frees every loop, then the record. Null is ignored. Also the element free of region lists.
void RegionFree(Region* region);
// Frees the record only; the loops stay alive.
void RegionFreeShallow(Region* region);
// Whole copies of every loop in order, the tag kept, sourced at the region's source (or the
// region). Null when any copy fails.
Region* RegionCopy(const Region* region);

struct RegionRelease {
  void operator()(Region* region) const { RegionFree(region); }
};
using RegionPtr = std::unique_ptr<Region, RegionRelease>;
// A list of regions it frees when it goes.
using OwnedRegions = OwnedList<Region, RegionRelease>;

}  // namespace marvane::hollowmill
