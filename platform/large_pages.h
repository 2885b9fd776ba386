#pragma once
// Memory for a large array written at scattered places, such as the picture of a window, on pages
// of 2 MiB where the system hands them out. A picture of several megabytes on pages of 4 KiB spans
// more pages than the processor keeps translations for, and a drawing that writes row after row
// far apart needs a page it has not translated lately at nearly every write; a large page holds
// hundreds of rows of a full-screen picture.

#include <cstddef>

namespace marvane::platform {

inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// At least `bytes` (one or more) of memory, uninitialised, starting on a large page's boundary, the
// system asked to back it with large pages, which it may not do: the memory is the same either
// way. Nullptr when that much cannot be had. Handed back by GiveBackLargePages, whose signature
// is that of a clean-up function taking the block.
void* TakeLargePages(std::size_t bytes);
void GiveBackLargePages(void* block);

}  // namespace marvane::platform
