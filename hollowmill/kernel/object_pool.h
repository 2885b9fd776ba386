#pragma once
// A per-type pool of records with a small cache of returned blocks. The cache exists only while at
// least one record is live: the allocation that finds no live record creates it and the release
// that brings the live count back to zero drops it. With no slots (the program's setting) the pool
// just counts live records around plain allocation.
//
// A record returned into the cache has the type's clean-up run on it (a curve drops its geometry),
// so a cached record comes back empty; the clean-up must be harmless when run twice and must leave
// nothing behind that the destructor would not release, since a record that is not cached is only
// destroyed. Records that are neither live nor cached leave their storage to a recycler, which the
// next new record reuses.

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "hollowmill/kernel/block_recycler.h"

namespace marvane::hollowmill {

template <typename T>
class ObjectPool {
 public:
  using Cleanup = void (*)(T&);

  explicit ObjectPool(Cleanup cleanup = nullptr) : cleanup_(cleanup) {}
  ~ObjectPool() {
    ReleaseCache();
    blocks_.Close();
  }
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // A record from the cache or a new default one; nullptr when memory runs out.
  T* Alloc() {
    if (live_ == 0 && slots_ > 0) cache_.assign(static_cast<std::size_t>(slots_), nullptr);
    for (T*& slot : cache_) {
      if (slot != nullptr) {
        ++live_;
        T* block = slot;
        slot = nullptr;
        return block;
      }
    }
    void* storage = blocks_.Take();
    if (storage == nullptr) return nullptr;
    ++live_;
    return ::new (storage) T{};
  }

  // A record built from the arguments (brace initialisation): a cached record is overwritten with
  // it, new storage is built in place, so no default record is made first. Null when memory runs
  // out; the arguments are then left untouched.
  template <typename... Args>
  T* Make(Args&&... args) {
    if (!cache_.empty() || (live_ == 0 && slots_ > 0)) {
      T* block = Alloc();
      if (block != nullptr) *block = T{std::forward<Args>(args)...};
      return block;
    }
    void* storage = blocks_.Take();
    if (storage == nullptr) return nullptr;
    ++live_;
    return ::new (storage) T{std::forward<Args>(args)...};
  }

  // Cleans the record up and keeps it in a free slot, or frees it. A null record is ignored.
  void Free(T* block) {
    if (block == nullptr) return;
    --live_;
    if (live_ == 0) {
      ReleaseCache();
      Destroy(block);
      blocks_.Release(kEmptySlabsKeptIdle);
      return;
    }
    for (T*& slot : cache_) {
      if (slot == nullptr) {
        if (cleanup_ != nullptr) cleanup_(*block);
        slot = block;
        return;
      }
    }
    Destroy(block);
  }

  // The number of cache slots; takes effect when the next cache is made.
  void SetSize(std::int32_t slots) { slots_ = slots; }
  std::int32_t LiveCount() const { return live_; }
  bool HasCache() const { return !cache_.empty(); }
  // Slabs of storage held for records, live or not.
  std::int32_t SlabCount() const { return blocks_.SlabCount(); }

  // When the last record goes, the storage of the others goes back to the system, but one slab
  // stays: code that makes and frees a record or two at a time would otherwise map and unmap a
  // slab on every round, and unmapping costs far more than the records' own work.
  static constexpr std::int32_t kEmptySlabsKeptIdle = 1;

 private:
  void ReleaseCache() {
    for (T* block : cache_) {
      if (block == nullptr) continue;
      if (cleanup_ != nullptr) cleanup_(*block);
      Destroy(block);
    }
    cache_.clear();
    cache_.shrink_to_fit();
  }
  void Destroy(T* block) {
    block->~T();
    blocks_.Give(block);
  }

  Cleanup cleanup_;
  std::int32_t slots_ = 0;
  std::int32_t live_ = 0;
  std::vector<T*> cache_;
  BlockRecycler<sizeof(T)> blocks_;
};

template <typename T>
T* PoolAlloc(ObjectPool<T>& pool) {
  return pool.Alloc();
}
template <typename T>
void PoolFree(ObjectPool<T>& pool, T* block) {
  pool.Free(block);
}

}  // namespace marvane::hollowmill
