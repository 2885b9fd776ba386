#include "tessmark/shell/element_store.h"

#include <algorithm>

namespace marvane::tessmark {

ElementStore::ElementStore() : records_(static_cast<std::size_t>(kInitialAllocated) + 1) {}

bool ElementStore::Grow() {
  if (Allocated() >= kMaximumIndex) return false;
  const int target = std::min(Allocated() + kGrowthStep, kMaximumIndex);
  records_.resize(static_cast<std::size_t>(target) + 1);
  return true;
}

}  // namespace marvane::tessmark
