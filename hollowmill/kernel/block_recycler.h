#pragma once
// Storage blocks of one size kept for reuse after the record in them was destroyed. An offset pass
// makes and drops hundreds of thousands of small records; taking their blocks back from here
// spares the general allocator most of that work. The spare blocks form a list threaded through
// the blocks themselves, so keeping and taking one never allocates, and at most kKeep are held.
//
// The recycler has no destructor of its own, so it stays usable for a whole thread's life: its
// owner calls Close when it goes, after which every block given back is freed at once.

#include <cstddef>
#include <cstdint>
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
  static_assert(Size >= sizeof(void*), "a spare block holds the link to the next one");

 public:
  // Enough blocks for a whole offset level of a large outline (tens of thousands of edges, their
  // curves and list nodes), so a level's records go back into the next level's; held to a few
  // megabytes per block size.
  static constexpr std::int32_t kKeep =
      kBlocksCheckedBySanitizer ? 0 : static_cast<std::int32_t>((std::size_t{16} << 20) / Size);

  constexpr BlockRecycler() = default;

  // A kept block, or null when none is kept.
  void* TakeSpare() noexcept {
    Spare* block = spare_;
    if (block == nullptr) return nullptr;
    spare_ = block->next;
    --count_;
    return block;
  }

  // A block of Size bytes at the default new alignment; null when memory runs out.
  void* Take() noexcept {
    void* block = TakeSpare();
    return block != nullptr ? block : ::operator new(Size, std::nothrow);
  }

  // Keeps the block for a later Take, or frees it when enough are kept or the owner has gone.
  // Null is ignored.
  void Give(void* block) noexcept {
    if (block == nullptr) return;
    if (closed_ || count_ >= kKeep) {
      ::operator delete(block);
      return;
    }
    spare_ = ::new (block) Spare{spare_};
    ++count_;
  }

  // Frees every kept block.
  void Release() noexcept {
    while (spare_ != nullptr) {
      Spare* next = spare_->next;
      ::operator delete(static_cast<void*>(spare_));
      spare_ = next;
    }
    count_ = 0;
  }

  // Frees every kept block and keeps none from now on.
  void Close() noexcept {
    Release();
    closed_ = true;
  }

  std::int32_t SpareCount() const { return count_; }

 private:
  struct Spare {
    Spare* next;
  };
  Spare* spare_ = nullptr;
  std::int32_t count_ = 0;
  bool closed_ = false;
};

}  // namespace marvane::hollowmill
