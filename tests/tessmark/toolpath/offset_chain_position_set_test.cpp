#include "tessmark/toolpath/offset_chain_position_set.h"

#include <gtest/gtest.h>

#include <set>

namespace marvane::tessmark {
namespace {

// The members in order, read through NextFrom as the joining walk reads them.
std::vector<int> Members(const OffsetPositionSet& set) {
  std::vector<int> members;
  for (int i = set.NextFrom(1); i > 0; i = set.NextFrom(i + 1)) members.push_back(i);
  return members;
}

TEST(OffsetPositionSet, NextFromFindsMembersAcrossWordsAndNoneBeyondTheEnd) {
  OffsetPositionSet set;
  set.Reset(300);
  for (const int i : {1, 63, 64, 65, 127, 200, 299}) set.Insert(i);
  EXPECT_EQ(Members(set), (std::vector<int>{1, 63, 64, 65, 127, 200, 299}));
  EXPECT_EQ(set.NextFrom(66), 127);
  EXPECT_EQ(set.NextFrom(128), 200);
  EXPECT_EQ(set.NextFrom(300), 0);
  EXPECT_EQ(set.NextFrom(5000), 0);
  set.Erase(200);
  EXPECT_EQ(set.NextFrom(128), 299);
  EXPECT_FALSE(set.Contains(200));
  EXPECT_TRUE(set.Contains(64));
}

// Opening a gap must move every member at or above it by one, across word boundaries and into
// a new word when the set grows past one.
TEST(OffsetPositionSet, OpenAtMovesTheMembersAboveUpByOne) {
  const int gaps[] = {1, 5, 63, 64, 65, 127, 128, 190, 191};
  for (const int gap : gaps) {
    OffsetPositionSet set;
    set.Reset(192);
    std::set<int> expected;
    for (int i = 1; i < 192; i += 3) {
      set.Insert(i);
      expected.insert(i >= gap ? i + 1 : i);
    }
    set.Insert(191);
    expected.insert(191 >= gap ? 192 : 191);
    set.OpenAt(gap);
    EXPECT_EQ(set.Size(), 193);
    EXPECT_FALSE(set.Contains(gap)) << gap;
    EXPECT_EQ(Members(set), std::vector<int>(expected.begin(), expected.end())) << gap;
  }
}

}  // namespace
}  // namespace marvane::tessmark
