/*
 * Checks a recycler that hands out fixed-size blocks from slabs and takes them back. The tests
 * fill whole slabs, return blocks in a chosen or shuffled order, then compare addresses, slab
 * counts and spare counts with what they worked out themselves. Each recycler gets back its live
 * blocks and is closed, after which it should hold no slab. The last test reaches recycling
 * through lists, watching node addresses and the live node count.
 */
#include "hollowmill/kernel/block_recycler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "hollowmill/kernel/kernel_list.h"

namespace marvane::hollowmill {
namespace {

using Blocks = BlockRecycler<32>;

// Clearing the low bits finds a slab's start only if kSlabBytes is a power of two and slabs begin
// at multiples of it. With 4096 bytes, for instance, the low 12 bits would go.
constexpr std::uintptr_t kSlabMask = ~(std::uintptr_t{Blocks::kSlabBytes} - 1);

std::uintptr_t SlabAddress(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) & kSlabMask;
}

// Tests that depend on slab counts or address order skip with this message; the churn and list
// tests run in either build.
constexpr const char* kNoSlabsUnderSanitizer =
    "under the address sanitizer every block goes straight back";

TEST(BlockRecyclerTest, BlocksComeOutLowestAddressFirstWhateverTheOrderTheyWereGivenIn) {
  if (kBlocksCheckedBySanitizer) GTEST_SKIP() << kNoSlabsUnderSanitizer;
  Blocks blocks;
  // Asking for a spare must not make a slab, so a fresh recycler has none to give.
  EXPECT_EQ(blocks.TakeSpare(), nullptr);
  auto* a = static_cast<char*>(blocks.Take());
  auto* b = static_cast<char*>(blocks.Take());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, a + Blocks::kStride);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
  // The first Take made a whole slab, so all its blocks but the two taken are spare.
  EXPECT_EQ(blocks.SpareCount(), Blocks::kBlocksPerSlab - 2);
  auto* c = static_cast<char*>(blocks.Take());
  EXPECT_EQ(c, b + Blocks::kStride);
  blocks.Give(c);
  blocks.Give(a);
  blocks.Give(b);
  // Giving null is allowed and must leave the spare count alone.
  blocks.Give(nullptr);
  EXPECT_EQ(blocks.SpareCount(), Blocks::kBlocksPerSlab);
  EXPECT_EQ(blocks.Take(), a);
  EXPECT_EQ(blocks.Take(), b);
  EXPECT_EQ(blocks.Take(), c);
  blocks.Give(c);
  blocks.Give(a);
  blocks.Give(b);
  blocks.Close();
  EXPECT_EQ(blocks.SlabCount(), 0);
}

// However the blocks were dropped, the next ones come from the lowest slab that has room, so
// records made together stay packed instead of spreading over every slab ever made.
TEST(BlockRecyclerTest, SparesComeFromTheLowestSlabWhateverTheOrderOfDrops) {
  if (kBlocksCheckedBySanitizer) GTEST_SKIP() << kNoSlabsUnderSanitizer;
  Blocks blocks;
  std::vector<void*> taken;
  const int slabs = 5;
  for (int i = 0; i < slabs * Blocks::kBlocksPerSlab; ++i) taken.push_back(blocks.Take());
  ASSERT_EQ(blocks.SlabCount(), slabs);
  // The set sorts slab starts in ascending order, which is the order the later takes are expected
  // to follow.
  std::set<std::uintptr_t> addresses;
  for (void* block : taken) addresses.insert(SlabAddress(block));
  std::mt19937 random(7);
  std::shuffle(taken.begin(), taken.end(), random);
  // Half of the blocks go back in a random order; the rest stay live in every slab.
  const std::size_t given = taken.size() / 2;
  for (std::size_t i = 0; i < given; ++i) blocks.Give(taken[i]);
  std::vector<std::int32_t> free_in_slab;
  for (const std::uintptr_t slab : addresses) {
    std::int32_t count = 0;
    // Counted from the shuffled vector, since std::shuffle may order the same seed differently
    // between standard libraries.
    for (std::size_t i = 0; i < given; ++i) count += SlabAddress(taken[i]) == slab ? 1 : 0;
    free_in_slab.push_back(count);
  }
  std::vector<void*> again;
  auto slab = addresses.begin();
  for (const std::int32_t count : free_in_slab) {
    // If the lowest slab got 3 blocks back, the next 3 takes must come from it and the fourth from
    // a later slab.
    for (std::int32_t i = 0; i < count; ++i) {
      again.push_back(blocks.Take());
      EXPECT_EQ(SlabAddress(again.back()), *slab);
    }
    ++slab;
  }
  EXPECT_EQ(blocks.SlabCount(), slabs);
  EXPECT_EQ(blocks.SpareCount(), 0);
  // Only the tail of the vector is still live here. The first half was already given back, and its
  // addresses may have been handed out again in the other vector.
  for (std::size_t i = given; i < taken.size(); ++i) blocks.Give(taken[i]);
  for (void* block : again) blocks.Give(block);
  blocks.Close();
  EXPECT_EQ(blocks.SlabCount(), 0);
}

TEST(BlockRecyclerTest, KeepsNoMoreEmptySlabsThanItsLimitAndNoneOnceClosed) {
  if (kBlocksCheckedBySanitizer) GTEST_SKIP() << kNoSlabsUnderSanitizer;
  Blocks blocks;
  std::vector<void*> taken;
  const int slabs = Blocks::kKeepEmptySlabs + 3;
  for (int i = 0; i < slabs * Blocks::kBlocksPerSlab; ++i) taken.push_back(blocks.Take());
  void* last = taken.back();
  taken.pop_back();
  for (void* block : taken) blocks.Give(block);
  // Of the limit plus 3 slabs, all but one were emptied. The limit's worth of those stay, plus the
  // slab holding the last block.
  EXPECT_EQ(blocks.SlabCount(), Blocks::kKeepEmptySlabs + 1);
  EXPECT_EQ(blocks.SpareCount(), blocks.SlabCount() * Blocks::kBlocksPerSlab - 1);
  blocks.Release();
  EXPECT_EQ(blocks.SlabCount(), 1);
  blocks.Close();
  // The slab of a block still live is freed only when that block comes back.
  EXPECT_EQ(blocks.SlabCount(), 1);
  blocks.Give(last);
  EXPECT_EQ(blocks.SlabCount(), 0);
  EXPECT_EQ(blocks.SpareCount(), 0);
  // A closed recycler still serves a Take, but keeps no slab once the block returns.
  void* late = blocks.Take();
  ASSERT_NE(late, nullptr);
  blocks.Give(late);
  EXPECT_EQ(blocks.SlabCount(), 0);
}

TEST(BlockRecyclerTest, ReleaseKeepsAsManyEmptySlabsAsAskedAndEverySlabInUse) {
  if (kBlocksCheckedBySanitizer) GTEST_SKIP() << kNoSlabsUnderSanitizer;
  struct Case {
    int keep;
    int slabsAfter;  // of five empty slabs and one in use
  };
  // Keeping 3 leaves 3 empty slabs and the one in use, so 4. Asking for 9 leaves all 6, as there
  // are only five empty ones to keep.
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{5, 6}, Case{9, 6}}) {
    Blocks blocks;
    std::vector<void*> taken;
    for (int i = 0; i < 6 * Blocks::kBlocksPerSlab; ++i) taken.push_back(blocks.Take());
    void* live = taken.back();
    taken.pop_back();
    for (void* block : taken) blocks.Give(block);
    // Holds only while kKeepEmptySlabs is at least 5; a smaller limit would drop empty slabs
    // before Release is tried.
    ASSERT_EQ(blocks.SlabCount(), 6);
    blocks.Release(c.keep);
    EXPECT_EQ(blocks.SlabCount(), c.slabsAfter) << "keep " << c.keep;
    EXPECT_EQ(blocks.SpareCount(), c.slabsAfter * Blocks::kBlocksPerSlab - 1) << "keep " << c.keep;
    // What was kept is handed out again before any new slab is made.
    std::vector<void*> again;
    for (int i = 0; i < blocks.SpareCount(); ++i) again.push_back(blocks.Take());
    EXPECT_EQ(blocks.SlabCount(), c.slabsAfter) << "keep " << c.keep;
    for (void* block : again) blocks.Give(block);
    blocks.Give(live);
    blocks.Close();
    EXPECT_EQ(blocks.SlabCount(), 0) << "keep " << c.keep;
  }
}

// Random takes and gives against a model: a block is never handed out while live, and the
// recycler's counts always match what is live.
TEST(BlockRecyclerTest, RandomChurnNeverHandsOutALiveBlock) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    Blocks blocks;
    std::mt19937 random(seed);
    std::vector<std::uint64_t*> live;
    std::set<void*> live_set;
    std::uint64_t stamp = 0;
    for (int step = 0; step < 40000; ++step) {
      // Takes outnumber gives 60 to 40 for the first 20000 steps, growing the live set to about
      // 4000 blocks, then the odds swap and it shrinks. An empty set forces a take.
      const bool take = live.empty() || random() % 100 < (step < 20000 ? 60u : 40u);
      if (take) {
        auto* block = static_cast<std::uint64_t*>(blocks.Take());
        ASSERT_NE(block, nullptr);
        // The insert reports false if this address is already live, which means one block was
        // handed out twice.
        ASSERT_TRUE(live_set.insert(block).second) << "seed " << seed << " step " << step;
        *block = ++stamp;
        // Stamps the last 8 of the 32 bytes as well as the first, so an overlapping block or a
        // write into a live one shows as a mismatch when it is given back.
        block[3] = stamp;
        live.push_back(block);
      } else {
        const std::size_t k = random() % live.size();
        EXPECT_EQ(live[k][0], live[k][3]);
        live_set.erase(live[k]);
        blocks.Give(live[k]);
        // Fills the gap with the last entry, as the order of live blocks doesn't matter.
        live[k] = live.back();
        live.pop_back();
      }
    }
    if (!kBlocksCheckedBySanitizer) {
      EXPECT_EQ(blocks.SlabCount() * Blocks::kBlocksPerSlab - blocks.SpareCount(),
                static_cast<std::int32_t>(live.size()));
    }
    for (std::uint64_t* block : live) blocks.Give(block);
    blocks.Close();
    EXPECT_EQ(blocks.SlabCount(), 0);
  }
}

// Lists reuse the nodes of dropped lists; every node of a live list stays distinct and the
// diagnostics still count each one.
TEST(BlockRecyclerTest, ListsBuiltAfterOthersWereDroppedHoldDistinctNodes) {
  int values[64] = {};
  // Counts are compared with this baseline, so nodes already live elsewhere don't upset them.
  const std::int32_t live_before = ListDiagnostics().live_nodes;
  // Both lists are destroyed at the end of a round, so later rounds can build on recycled nodes.
  for (int round = 0; round < 3; ++round) {
    List<int> first;
    List<int> second;
    for (int& value : values) {
      ListAppend(first, &value);
      ListAppend(second, &value);
    }
    EXPECT_EQ(ListDiagnostics().live_nodes, live_before + 128);
    std::set<ListNode<int>*> nodes;
    for (ListNode<int>* node = first.first(); node != nullptr; node = node->next)
      nodes.insert(node);
    for (ListNode<int>* node = second.first(); node != nullptr; node = node->next)
      nodes.insert(node);
    // Two lists of 64 nodes; a node used twice would collapse in the set and leave fewer than 128.
    EXPECT_EQ(nodes.size(), 128u);
    int* expected = values;
    for (int* value : second) EXPECT_EQ(value, expected++);
  }
  EXPECT_EQ(ListDiagnostics().live_nodes, live_before);
}

}  // namespace
}  // namespace marvane::hollowmill
