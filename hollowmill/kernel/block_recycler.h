#pragma once
// Storage blocks of one size, carved from 64 KiB slabs and kept for reuse after the record in them
// was destroyed. An offset pass makes and drops hundreds of thousands of small records; taking
// their blocks back from here spares the general allocator most of that work.
//
// A spare block is always taken from the lowest slab that has one. A plain last-in, first-out list
// of spares would hand a level's records out in the order the previous levels happened to drop
// theirs; after a few dozen levels a single loop's edges, curves and list nodes lie scattered over
// tens of megabytes and every walk along a loop misses the cache. Taking from the lowest slab keeps
// live records packed into as few slabs as the live count needs, whatever the order of the drops.
//
// A block goes back to the recycler it came from (pools are per type, list nodes and crossing
// records per thread, and the kernel runs each job on one thread). Up to kKeepEmptySlabs slabs with
// no live block are kept for the next burst of records; more are freed at once.
//
// The recycler has no destructor of its own, so it stays usable for a whole thread's life: its
// owner calls Close when it goes, after which every slab is freed as soon as no block of it lives.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>

namespace marvane::hollowmill {

// Under the address sanitizer every block goes straight back, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBlocksCheckedBySanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kBlocksCheckedBySanitizer = true;
#else
inline constexpr bool kBlocksCheckedBySanitizer = false;
#endif
#else
inline constexpr bool kBlocksCheckedBySanitizer = false;
#endif

template <std::size_t Size>
class BlockRecycler {
  struct Spare {
    Spare* next;
  };
  struct Slab {
    const BlockRecycler* owner = nullptr;
    Spare* free = nullptr;    // blocks given back, last given first
    std::int32_t carved = 0;  // blocks ever handed out; the rest were never touched
    std::int32_t live = 0;    // blocks handed out and not given back
    std::int32_t place = -1;  // index in the heap of slabs with a spare block, or -1
  };

 public:
  static_assert(Size >= sizeof(void*), "a spare block holds the link to the next one");

  static constexpr std::size_t kSlabBytes = std::size_t{64} << 10;
  static constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  static constexpr std::size_t kStride = (Size + kAlignment - 1) / kAlignment * kAlignment;
  static constexpr std::size_t kHeaderBytes = 64;
  static_assert(sizeof(Slab) <= kHeaderBytes);
  static_assert(kStride <= (kSlabBytes - kHeaderBytes) / 8, "a slab holds several blocks");
  static constexpr std::int32_t kBlocksPerSlab =
      static_cast<std::int32_t>((kSlabBytes - kHeaderBytes) / kStride);
  // Enough for a whole offset level of a large outline (tens of thousands of edges, their curves
  // and list nodes), so a level's records go back into the next level's; held to 16 MiB per size.
  static constexpr std::int32_t kKeepEmptySlabs =
      kBlocksCheckedBySanitizer ? 0
                                : static_cast<std::int32_t>((std::size_t{16} << 20) / kSlabBytes);

  constexpr BlockRecycler() = default;
  BlockRecycler(const BlockRecycler&) = delete;
  BlockRecycler& operator=(const BlockRecycler&) = delete;

  // A spare block from the lowest slab that has one, or null when no slab has one.
  void* TakeSpare() noexcept {
    Slab* slab = top_;
    Spare* block = slab->free;
    if (block == nullptr) return TakeUntouched(slab);
    slab->free = block->next;
    ++slab->live;
    if (block->next == nullptr && slab->carved == kBlocksPerSlab) HeapRemove(slab);
    return block;
  }

  // The first block of a new slab, whose other blocks become spares; null when memory runs out.
  void* TakeNew() noexcept {
    if constexpr (kBlocksCheckedBySanitizer) {
      return ::operator new(Size, std::nothrow);
    } else {
      if (!HeapRoomFor(slab_count_ + 1)) return nullptr;
      void* memory = ::operator new (kSlabBytes, std::align_val_t{kSlabBytes}, std::nothrow);
      if (memory == nullptr) return nullptr;
      Slab* slab = ::new (memory) Slab{this};
      ++slab_count_;
      HeapInsert(slab);
      return TakeUntouched(slab);
    }
  }

  // A block of Size bytes at the default new alignment; null when memory runs out.
  void* Take() noexcept {
    void* block = TakeSpare();
    return block != nullptr ? block : TakeNew();
  }

  // Gives a block taken from this recycler back. Null is ignored.
  void Give(void* block) noexcept {
    if (block == nullptr) return;
    if constexpr (kBlocksCheckedBySanitizer) {
      ::operator delete(block);
    } else {
      Slab* slab = SlabOf(block);
      assert(slab->owner == this);
      slab->free = ::new (block) Spare{slab->free};
      if (slab->place < 0) HeapInsert(slab);
      if (--slab->live == 0) Emptied(slab);
    }
  }

  // Frees every slab with no live block. Such a slab is all spares, so it stands in the heap.
  void Release() noexcept {
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < heap_count_; ++i) {
      Slab* slab = heap_[i];
      if (slab->live == 0) {
        FreeSlab(slab);
      } else {
        Put(kept++, slab);
      }
    }
    heap_count_ = kept;
    for (std::int32_t i = kept / 2 - 1; i >= 0; --i) SiftDown(i, heap_[i]);
    top_ = heap_count_ > 0 ? heap_[0] : &no_slab_;
    empty_slabs_ = 0;
    DropHeapIfUnused();
  }

  // Frees every slab with no live block and, from now on, every slab as soon as it has none.
  void Close() noexcept {
    closed_ = true;
    Release();
  }

  // Blocks ready to be taken without asking the general allocator; walks every spare.
  std::int32_t SpareCount() const {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < heap_count_; ++i) {
      count += kBlocksPerSlab - heap_[i]->carved;
      for (const Spare* spare = heap_[i]->free; spare != nullptr; spare = spare->next) ++count;
    }
    return count;
  }
  // Slabs held, with or without live blocks.
  std::int32_t SlabCount() const { return slab_count_; }

 private:
  static Slab* SlabOf(void* block) noexcept {
    return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
  }

  // The next block of the slab that was never handed out, in address order; null when none is left.
  void* TakeUntouched(Slab* slab) noexcept {
    if (slab->carved == kBlocksPerSlab) return nullptr;
    void* block = reinterpret_cast<char*>(slab) + kHeaderBytes +
                  static_cast<std::size_t>(slab->carved) * kStride;
    ++slab->live;
    if (++slab->carved == kBlocksPerSlab) HeapRemove(slab);
    return block;
  }

  // empty_slabs_ only counts up, so taking a block stays cheap; it is an upper bound on the
  // empty slabs, made exact by a walk when it reaches the limit.
  void Emptied(Slab* slab) noexcept {
    if (!closed_) {
      if (empty_slabs_ >= kKeepEmptySlabs) empty_slabs_ = CountEmptySlabs() - 1;
      if (empty_slabs_ < kKeepEmptySlabs) {
        ++empty_slabs_;
        return;
      }
    }
    HeapRemove(slab);
    FreeSlab(slab);
    DropHeapIfUnused();
  }

  std::int32_t CountEmptySlabs() const noexcept {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < heap_count_; ++i) count += heap_[i]->live == 0 ? 1 : 0;
    return count;
  }

  void FreeSlab(Slab* slab) noexcept {
    --slab_count_;
    slab->~Slab();
    ::operator delete (static_cast<void*>(slab), std::align_val_t{kSlabBytes});
  }

  // The heap of slabs with a spare block, lowest address on top. It never holds more entries than
  // there are slabs, so room is made when a slab is made and inserting never allocates.
  static bool Below(const Slab* a, const Slab* b) noexcept {
    return std::less<const Slab*>{}(a, b);
  }

  bool HeapRoomFor(std::int32_t count) noexcept {
    if (count <= heap_capacity_) return true;
    const std::int32_t capacity = heap_capacity_ == 0 ? 16 : heap_capacity_ * 2;
    auto* grown = static_cast<Slab**>(
        ::operator new(sizeof(Slab*) * static_cast<std::size_t>(capacity), std::nothrow));
    if (grown == nullptr) return false;
    for (std::int32_t i = 0; i < heap_count_; ++i) grown[i] = heap_[i];
    ::operator delete(heap_);
    heap_ = grown;
    heap_capacity_ = capacity;
    return true;
  }

  void DropHeapIfUnused() noexcept {
    if (slab_count_ != 0) return;
    ::operator delete(heap_);
    heap_ = nullptr;
    heap_capacity_ = 0;
  }

  void Put(std::int32_t at, Slab* slab) noexcept {
    heap_[at] = slab;
    slab->place = at;
  }

  void SiftUp(std::int32_t at, Slab* slab) noexcept {
    while (at > 0) {
      const std::int32_t parent = (at - 1) / 2;
      if (!Below(slab, heap_[parent])) break;
      Put(at, heap_[parent]);
      at = parent;
    }
    Put(at, slab);
  }

  void SiftDown(std::int32_t at, Slab* slab) noexcept {
    for (;;) {
      std::int32_t child = 2 * at + 1;
      if (child >= heap_count_) break;
      if (child + 1 < heap_count_ && Below(heap_[child + 1], heap_[child])) ++child;
      if (!Below(heap_[child], slab)) break;
      Put(at, heap_[child]);
      at = child;
    }
    Put(at, slab);
  }

  void HeapInsert(Slab* slab) noexcept {
    SiftUp(heap_count_++, slab);
    top_ = heap_[0];
  }

  void HeapRemove(Slab* slab) noexcept {
    const std::int32_t at = slab->place;
    slab->place = -1;
    Slab* last = heap_[--heap_count_];
    if (last != slab) {
      if (at > 0 && Below(last, heap_[(at - 1) / 2])) {
        SiftUp(at, last);
      } else {
        SiftDown(at, last);
      }
    }
    top_ = heap_count_ > 0 ? heap_[0] : &no_slab_;
  }

  // Stands on top of an empty heap, so taking a spare needs one test.
  static constinit inline Slab no_slab_{nullptr, nullptr, kBlocksPerSlab};

  Slab* top_ = &no_slab_;
  Slab** heap_ = nullptr;
  std::int32_t heap_count_ = 0;
  std::int32_t heap_capacity_ = 0;
  std::int32_t slab_count_ = 0;
  std::int32_t empty_slabs_ = 0;
  bool closed_ = false;
};

}  // namespace marvane::hollowmill
