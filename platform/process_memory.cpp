#include "platform/process_memory.h"

// Any standard header names the C library; <malloc.h> is glibc's own.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace marvane::platform {

void KeepFreedMemory() {
#if defined(__GLIBC__)
  // The record slabs ask for 64 KiB aligned to 64 KiB, which the library serves as 128 KiB and
  // more: just above its default mapping threshold.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace marvane::platform
