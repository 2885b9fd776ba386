#pragma once
// Storage for the small records the crossing search makes and drops by the hundred thousand in
// every offset pass (crossing vertices, intersection records). Each record type keeps the blocks
// of dropped records in a recycler of the thread's own, which the next new record of that type
// takes before asking the general allocator; the spares are freed when the thread ends.

#include <new>
#include <utility>

#include "hollowmill/kernel/block_recycler.h"

namespace marvane::hollowmill {

template <typename T>
class RecordBlocks {
 public:
  // A record built from the arguments; null when memory runs out.
  template <typename... Args>
  static T* New(Args&&... args) noexcept {
    void* storage = blocks_.TakeSpare();
    if (storage == nullptr) {
      // Only a thread that makes new blocks needs its spares freed at its end.
      thread_local Closer closer;
      storage = blocks_.TakeNew();
      if (storage == nullptr) return nullptr;
    }
    return ::new (storage) T{std::forward<Args>(args)...};
  }

  // Destroys the record and keeps its block. Null is ignored.
  static void Free(T* record) noexcept {
    if (record == nullptr) return;
    record->~T();
    blocks_.Give(record);
  }

 private:
  struct Closer {
    Closer() = default;
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    ~Closer() { blocks_.Close(); }
  };

  static constinit inline thread_local BlockRecycler<sizeof(T)> blocks_{};
};

}  // namespace marvane::hollowmill
