#include "hollowmill/kernel/region.h"

#include <new>
#include <utility>

namespace marvane::hollowmill {

Region* RegionNew(List<Loop>&& loops) {
  auto* region = new (std::nothrow) Region{};
  if (region == nullptr) return nullptr;
  region->loops = std::move(loops);
  for (Loop* loop : region->loops) loop->owner = region;
  return region;
}

Region* RegionNew() {
  return RegionNew(List<Loop>{});
}

Region* RegionFromLoop(Loop* loop) {
  if (loop == nullptr) return nullptr;
  Region* region = RegionNew();
  if (region == nullptr) return nullptr;
  if (ListAppend(region->loops, loop) == nullptr) {
    RegionFreeShallow(region);
    return nullptr;
  }
  loop->owner = region;
  return region;
}

void RegionFree(Region* region) {
  if (region == nullptr) return;
  ListFreeWith(std::move(region->loops), LoopFree);
  delete region;
}

void RegionFreeShallow(Region* region) {
  delete region;
}

Region* RegionCopy(const Region* region) {
  if (region == nullptr) return nullptr;
  OwnedLoops copies;
  for (const Loop* loop : region->loops) {
    LoopPtr copy(LoopCopy(loop));
    if (copy == nullptr || ListAppend(copies, copy.get()) == nullptr) return nullptr;
    copy.release();
  }
  Region* copy = RegionNew(std::move(copies));
  if (copy == nullptr) return nullptr;
  copy->tag = region->tag;
  copy->source = region->source != nullptr ? region->source : const_cast<Region*>(region);
  return copy;
}

}  // namespace marvane::hollowmill
