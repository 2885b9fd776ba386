#include "tessmark/toolpath/offset_chain_gap_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace marvane::tessmark {
namespace {

// Insertions forward, backward, at both ends and many at one place (past the free room, which
// must then widen) must read back like a plain vector given the same insertions.
TEST(OffsetGapArray, ReadsBackLikeAVectorWhereverElementsGoIn) {
  struct Case {
    const char* name;
    int size;
    int insertions;
    int step;  // 0: random places
  };
  const Case cases[] = {{"forward along", 500, 200, 2},
                        {"backward", 500, 200, -3},
                        {"all at the front", 10, 300, 0},
                        {"random places", 1000, 400, 0},
                        {"empty at first", 0, 100, 1}};
  for (const Case& c : cases) {
    OffsetGapArray<int> gap;
    gap.Assign(static_cast<std::size_t>(c.size), 7);
    std::vector<int> plain(static_cast<std::size_t>(c.size), 7);
    std::mt19937 random(static_cast<unsigned>(c.size + c.insertions));
    int at = c.step < 0 ? c.size : 0;
    for (int k = 0; k < c.insertions; ++k) {
      if (c.step == 0 && c.size > 10) {
        at = static_cast<int>(random() % (plain.size() + 1));
      } else if (c.step == 0) {
        at = 0;
      } else {
        at = std::clamp(at + c.step, 0, static_cast<int>(plain.size()));
      }
      gap.Insert(static_cast<std::size_t>(at), k);
      plain.insert(plain.begin() + at, k);
      gap[static_cast<std::size_t>(at) / 2] += 1;
      plain[static_cast<std::size_t>(at) / 2] += 1;
    }
    ASSERT_EQ(gap.size(), plain.size()) << c.name;
    for (std::size_t i = 0; i < plain.size(); ++i)
      ASSERT_EQ(gap[i], plain[i]) << c.name << " " << i;
  }
}

}  // namespace
}  // namespace marvane::tessmark
