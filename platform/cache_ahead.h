#pragma once

// Asking the processor for memory ahead of its use. A loop that reads a long array in order while
// writing all over a large picture between its reads finds the array pushed out of the cache by
// those writes, and waits on every read: asked for a few items ahead, each is at hand by its turn.
// A request is only a hint: it never faults, whatever the address, and never changes what is read.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace marvane::platform {

inline constexpr std::size_t kCacheLineBytes = 64;

// Asks for the cache lines holding the bytes from `first` on, `size` of them.
[[gnu::always_inline]] inline void AskForBytes(const void* first, std::size_t size) {
  const auto from = reinterpret_cast<std::uintptr_t>(first);
  const std::uintptr_t end = from + size;
  for (std::uintptr_t line = from & ~std::uintptr_t{kCacheLineBytes - 1}; line < end;
       line += kCacheLineBytes)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Asks for the cache line holding the element `ahead` elements on from `at` to be written: it
// comes in owned, as a store needs it. The place is worked out as an address, so it may lie
// beyond the array `at` is in.
template <class T>
[[gnu::always_inline]] inline void AskToWriteAt(T* at, std::ptrdiff_t ahead) {
  const std::uintptr_t place =
      reinterpret_cast<std::uintptr_t>(at) + static_cast<std::uintptr_t>(ahead) * sizeof(T);
  __builtin_prefetch(reinterpret_cast<const void*>(place), 1);
}

template <std::size_t... k>
[[gnu::always_inline]] inline void AskForLines(const char* first, std::index_sequence<k...>) {
  (__builtin_prefetch(first + k * kCacheLineBytes), ...);
}

// Asks for the cache lines holding an object: a line for each whole line's length from its start,
// and the line of its last byte, with no loop to run.
template <class T>
[[gnu::always_inline]] inline void AskFor(const T& object) {
  const char* const first = reinterpret_cast<const char*>(&object);
  AskForLines(first, std::make_index_sequence<(sizeof(T) - 1) / kCacheLineBytes + 1>{});
  __builtin_prefetch(first + sizeof(T) - 1);
}

}  // namespace marvane::platform
