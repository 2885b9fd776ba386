#include "hollowmill/kernel/block_recycler.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "hollowmill/kernel/kernel_list.h"

namespace marvane::hollowmill {
namespace {

using Blocks = BlockRecycler<32>;

TEST(BlockRecyclerTest, GivenBlocksComeBackLastFirst) {
  if (Blocks::kKeep == 0) GTEST_SKIP() << "no blocks are kept under the address sanitizer";
  Blocks blocks;
  void* a = blocks.Take();
  void* b = blocks.Take();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(blocks.TakeSpare(), nullptr);
  blocks.Give(a);
  blocks.Give(b);
  blocks.Give(nullptr);
  EXPECT_EQ(blocks.SpareCount(), 2);
  EXPECT_EQ(blocks.Take(), b);
  EXPECT_EQ(blocks.Take(), a);
  EXPECT_EQ(blocks.SpareCount(), 0);
  blocks.Give(a);
  blocks.Give(b);
  blocks.Close();
}

TEST(BlockRecyclerTest, KeepsNoMoreThanItsLimitAndNothingOnceClosed) {
  Blocks blocks;
  std::vector<void*> taken;
  for (int i = 0; i < Blocks::kKeep + 3; ++i) taken.push_back(blocks.Take());
  for (void* block : taken) blocks.Give(block);
  EXPECT_EQ(blocks.SpareCount(), Blocks::kKeep);
  blocks.Close();
  EXPECT_EQ(blocks.SpareCount(), 0);
  void* late = blocks.Take();
  blocks.Give(late);
  EXPECT_EQ(blocks.SpareCount(), 0);
}

// Lists reuse the nodes of dropped lists; every node of a live list stays distinct and the
// diagnostics still count each one.
TEST(BlockRecyclerTest, ListsBuiltAfterOthersWereDroppedHoldDistinctNodes) {
  int values[64] = {};
  const std::int32_t live_before = ListDiagnostics().live_nodes;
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
    EXPECT_EQ(nodes.size(), 128u);
    int* expected = values;
    for (int* value : second) EXPECT_EQ(value, expected++);
  }
  EXPECT_EQ(ListDiagnostics().live_nodes, live_before);
}

}  // namespace
}  // namespace marvane::hollowmill
