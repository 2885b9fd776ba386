#include "platform/large_pages.h"

#include <cstdlib>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace marvane::platform {

void* TakeLargePages(std::size_t bytes) {
  if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() - kLargePageBytes)
    return nullptr;
  // Whole large pages: aligned_alloc wants a multiple of the alignment, and no other block shares
  // the last page, so the advice covers this block only.
  const std::size_t whole = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
  void* const block = std::aligned_alloc(kLargePageBytes, whole);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only advice: refused (a kernel without large pages, or with them switched off), the block
  // stays on small pages.
  if (block != nullptr) madvise(block, whole, MADV_HUGEPAGE);
#endif
  return block;
}

void GiveBackLargePages(void* block) {
  std::free(block);
}

}  // namespace marvane::platform
