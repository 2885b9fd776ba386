// Slots passed over keep what they hold, and the questions after them meet the slots they met in
// a pass that asked every question, also where the pass runs past the slots kept so far or past
// the last slot.

#include "tessmark/render/pass_order_memo.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace marvane::tessmark {
namespace {

using Memo = PassOrderMemo<int>;

// A pass that fills `count` slots with their places.
void Fill(Memo& memo, std::size_t count) {
  memo.Restart();
  for (std::size_t i = 0; i < count; ++i) *memo.Next() = static_cast<int>(i);
}

TEST(PassOrderMemoTest, SkippedSlotsKeepTheirAnswersAndTheNextQuestionsMeetTheirOwn) {
  struct Case {
    const char* name;
    std::size_t kept;  // slots filled by the pass before
    std::size_t asked, skipped;
    int next;  // what the next slot holds (-1: a new slot)
  };
  const Case cases[] = {
      {"within the kept slots", 10, 3, 4, 7},   {"up to the last kept slot", 10, 3, 7, -1},
      {"past the kept slots", 10, 3, 20, -1},   {"nothing skipped", 10, 5, 0, 5},
      {"before anything is kept", 0, 0, 6, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Memo memo;
    Fill(memo, c.kept);
    memo.Restart();
    for (std::size_t i = 0; i < c.asked; ++i) EXPECT_EQ(*memo.Next(), static_cast<int>(i));
    memo.Skip(c.skipped);
    EXPECT_EQ(memo.Place(), c.asked + c.skipped);
    int* next = memo.Next();
    ASSERT_NE(next, nullptr);
    // A slot made for the skip or after it holds what a new slot holds.
    EXPECT_EQ(*next, c.next == -1 ? 0 : c.next);
    // The skipped slots still hold what the pass before left.
    memo.Restart();
    for (std::size_t i = 0; i < c.kept; ++i) EXPECT_EQ(*memo.Next(), static_cast<int>(i));
  }
}

TEST(PassOrderMemoTest, SkippingPastTheLastSlotLeavesNoSlot) {
  Memo memo;
  Fill(memo, 3);
  memo.Restart();
  memo.Skip(Memo::kSlots - 1);
  EXPECT_NE(memo.Next(), nullptr);
  EXPECT_EQ(memo.Next(), nullptr);
  memo.Restart();
  memo.Skip(2);
  memo.Skip(Memo::kSlots);
  EXPECT_EQ(memo.Place(), Memo::kSlots);
  EXPECT_EQ(memo.Next(), nullptr);
}

}  // namespace
}  // namespace marvane::tessmark
