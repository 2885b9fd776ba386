#pragma once
// Peak heap use of a piece of work, for benchmarks that report memory. Including this header
// replaces the program's global operator new and delete with ones that keep the bytes in use, so
// include it in one source file of a program only. The bytes counted are those malloc hands out
// for each block (its usable size), which is what a block really takes, less malloc's own header.

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace marvane::bench {

inline std::atomic<std::size_t> heap_in_use{0};
inline std::atomic<std::size_t> heap_peak{0};

// The most bytes in use at once since it began, beyond those in use when it began.
class HeapPeakScope {
 public:
  HeapPeakScope() : start_(heap_in_use.load()) { heap_peak.store(start_); }
  std::size_t Peak() const { return heap_peak.load() - start_; }

 private:
  std::size_t start_;
};

inline void* CountedAllocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const std::size_t size_taken = malloc_usable_size(block);
  const std::size_t now = heap_in_use.fetch_add(size_taken) + size_taken;
  std::size_t peak = heap_peak.load();
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
  return block;
}

inline void CountedFree(void* block) {
  if (block == nullptr) return;
  heap_in_use.fetch_sub(malloc_usable_size(block));
  std::free(block);
}

}  // namespace marvane::bench

void* operator new(std::size_t size) {
  return marvane::bench::CountedAllocate(size);
}
void* operator new[](std::size_t size) {
  return marvane::bench::CountedAllocate(size);
}
void operator delete(void* block) noexcept {
  marvane::bench::CountedFree(block);
}
void operator delete[](void* block) noexcept {
  marvane::bench::CountedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
  marvane::bench::CountedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  marvane::bench::CountedFree(block);
}
