#include "tessmark/drawing/element_store.h"

#include <algorithm>

namespace marvane::tessmark {

ElementStore::ElementStore() {
  // Room for the largest store is set aside at once: growing then never moves the records, and
  // pages the drawing does not reach are never touched.
  records_.reserve(static_cast<std::size_t>(kMaximumIndex) + 1);
  records_.resize(static_cast<std::size_t>(kInitialAllocated) + 1);
}

bool ElementStore::Grow() {
  if (Allocated() >= kMaximumIndex) return false;
  const int target = std::min(Allocated() + kGrowthStep, kMaximumIndex);
  records_.resize(static_cast<std::size_t>(target) + 1);
  return true;
}

}  // namespace marvane::tessmark
