#include "hollowmill/kernel/small_stable_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace marvane::hollowmill {
namespace {

TEST(SmallStableSort, GivesTheOrderOfTheLibrarysStableSort) {
  // Lists of every length up to past the insertion limit, with keys drawn from few values so that
  // ties are common, and from many: the elements carry their first place, so any difference in
  // how ties are kept shows.
  struct Keyed {
    double key;
    int place;
    bool operator==(const Keyed&) const = default;
  };
  const auto before = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
  std::mt19937 random(65);
  for (std::size_t length = 0; length <= kSmallStableSortMost + 4; ++length) {
    for (const int values : {1, 3, 1000}) {
      std::uniform_int_distribution<int> draw(0, values - 1);
      for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(::testing::Message() << length << " elements of " << values << " keys");
        std::vector<Keyed> list;
        for (std::size_t i = 0; i < length; ++i) {
          list.push_back({draw(random) * 0.25 - 1.0, static_cast<int>(i)});
        }
        std::vector<Keyed> expected = list;
        std::stable_sort(expected.begin(), expected.end(), before);
        SmallStableSort(list, before);
        EXPECT_EQ(list, expected);
      }
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
