#pragma once
// Storage blocks of one size, carved from 64 KiB slabs and kept for reuse after the record in them
// was destroyed. An offset pass makes and drops hundreds of thousands of small records; taking
// their blocks back from here spares the general allocator most of that work.
//
// A spare block is always the lowest free block of the lowest slab that has one. Any other order
// (a last-in, first-out list, say) hands a level's records out in the order the previous levels
// happened to drop theirs; after a few dozen levels a single loop's edges, curves and list nodes
// lie scattered and every walk along a loop misses the cache. In address order, records made one
// after the other fill the holes left by a dropped loop front to back, so a walk along the new
// loop reads memory mostly forwards, and live records stay packed into as few slabs as they need.
//
// A block goes back to the recycler it came from (pools are per type, list nodes and crossing
// records per thread, and the kernel runs each job on one thread). Up to kKeepEmptySlabs slabs with
// no live block are kept for the next burst of records; more are freed at once.
//
// The recycler has no destructor of its own, so it stays usable for a whole thread's life: its
// owner calls Close when it goes, after which every slab is freed as soon as no block of it lives.

#include <algorithm>
#include <array>
#include <bit>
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
 public:
  static constexpr std::size_t kSlabBytes = std::size_t{64} << 10;
  static constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  static constexpr std::size_t kStride = (Size + kAlignment - 1) / kAlignment * kAlignment;
  static_assert(kStride <= kSlabBytes / 16, "a slab holds several blocks");

 private:
  // One bit per stride of the slab, set while the block there is free; the header's strides never
  // are, so a block's bit is its offset in the slab over the stride.
  static constexpr std::size_t kWords = (kSlabBytes / kStride + 63) / 64;
  struct Slab {
    const BlockRecycler* owner = nullptr;
    std::int32_t spare = 0;        // free blocks; the others are live
    std::int32_t place = -1;       // index in the heap of slabs with a spare block, or -1
    std::int32_t lowest_word = 0;  // no free block lies below this word of the bitmap
    std::uint64_t free_bits[kWords] = {};
  };

 public:
  static constexpr std::size_t kHeaderBytes = (sizeof(Slab) + kStride - 1) / kStride * kStride;
  static constexpr std::int32_t kBlocksPerSlab =
      static_cast<std::int32_t>((kSlabBytes - kHeaderBytes) / kStride);
  static constexpr std::int32_t kFirstBlock = static_cast<std::int32_t>(kHeaderBytes / kStride);

 private:
  static constexpr std::array<std::uint64_t, kWords> FreshBits() {
    std::array<std::uint64_t, kWords> bits{};
    for (std::int32_t i = kFirstBlock; i < kFirstBlock + kBlocksPerSlab; ++i) {
      bits[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
    }
    return bits;
  }
  // The bitmap of a new slab: every block free.
  static constexpr std::array<std::uint64_t, kWords> kFreshBits = FreshBits();

 public:
  static_assert(kBlocksPerSlab >= 8, "a slab holds several blocks");
  // Enough for a whole offset level of a large outline (tens of thousands of edges, their curves
  // and list nodes), so a level's records go back into the next level's; held to 16 MiB per size.
  static constexpr std::int32_t kKeepEmptySlabs =
      kBlocksCheckedBySanitizer ? 0
                                : static_cast<std::int32_t>((std::size_t{16} << 20) / kSlabBytes);

  constexpr BlockRecycler() = default;
  BlockRecycler(const BlockRecycler&) = delete;
  BlockRecycler& operator=(const BlockRecycler&) = delete;

  // The lowest free block of the lowest slab that has one, or null when no slab has one.
  void* TakeSpare() noexcept {
    Slab* slab = top_;
    if (slab->spare == 0) return nullptr;
    std::int32_t word = slab->lowest_word;
    std::uint64_t bits;
    while ((bits = slab->free_bits[word]) == 0) ++word;
    slab->free_bits[word] = bits & (bits - 1);
    slab->lowest_word = word;
    if (--slab->spare == 0) HeapRemove(slab);
    const auto index =
        static_cast<std::size_t>(word) * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    return reinterpret_cast<char*>(slab) + index * kStride;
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
      for (std::size_t i = 0; i < kWords; ++i) slab->free_bits[i] = kFreshBits[i];
      slab->lowest_word = kFirstBlock / 64;
      slab->spare = kBlocksPerSlab;
      ++slab_count_;
      HeapInsert(slab);
      return TakeSpare();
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
      const std::size_t index =
          (reinterpret_cast<std::uintptr_t>(block) & (kSlabBytes - 1)) / kStride;
      const auto word = static_cast<std::int32_t>(index / 64);
      slab->free_bits[word] |= std::uint64_t{1} << (index % 64);
      if (word < slab->lowest_word) slab->lowest_word = word;
      if (slab->spare++ == 0) HeapInsert(slab);
      if (slab->spare == kBlocksPerSlab) Emptied(slab);
    }
  }

  // Frees every slab with no live block but the first `keepEmpty` met. Such a slab is all spares,
  // so it stands in the heap.
  void Release(std::int32_t keepEmpty = 0) noexcept {
    std::int32_t kept = 0;
    std::int32_t keptEmpty = 0;
    for (std::int32_t i = 0; i < heap_count_; ++i) {
      Slab* slab = heap_[i];
      if (slab->spare == kBlocksPerSlab && keptEmpty++ >= keepEmpty) {
        FreeSlab(slab);
      } else {
        Put(kept++, slab);
      }
    }
    heap_count_ = kept;
    for (std::int32_t i = kept / 2 - 1; i >= 0; --i) SiftDown(i, heap_[i]);
    top_ = heap_count_ > 0 ? heap_[0] : &no_slab_;
    empty_slabs_ = std::min(keptEmpty, keepEmpty);
    DropHeapIfUnused();
  }

  // Frees every slab with no live block and, from now on, every slab as soon as it has none.
  void Close() noexcept {
    closed_ = true;
    Release();
  }

  // Blocks ready to be taken without asking the general allocator.
  std::int32_t SpareCount() const {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < heap_count_; ++i) count += heap_[i]->spare;
    return count;
  }
  // Slabs held, with or without live blocks.
  std::int32_t SlabCount() const { return slab_count_; }

 private:
  static Slab* SlabOf(void* block) noexcept {
    return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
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
    for (std::int32_t i = 0; i < heap_count_; ++i)
      count += heap_[i]->spare == kBlocksPerSlab ? 1 : 0;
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
  static constinit inline Slab no_slab_{};

  Slab* top_ = &no_slab_;
  Slab** heap_ = nullptr;
  std::int32_t heap_count_ = 0;
  std::int32_t heap_capacity_ = 0;
  std::int32_t slab_count_ = 0;
  std::int32_t empty_slabs_ = 0;
  bool closed_ = false;
};

}  // namespace marvane::hollowmill
