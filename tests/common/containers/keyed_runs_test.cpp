/*
 * Checks KeyedRuns, which groups items by key, against a std::map of vectors filled with the same
 * random additions. Items are added first, Build() is called, and only then does Find() return
 * each key's run.
 */
#include "common/containers/keyed_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace marvane::containers {
namespace {

// Every key lands on one slot, so every look-up walks the probe chain past other keys.
struct SameSlot {
  std::uint64_t operator()(std::uint64_t) const { return 0; }
};

struct Pair {
  int x = 0;
  int y = 0;
  bool operator==(const Pair&) const = default;
};
struct PairSpread {
  std::uint64_t operator()(const Pair& p) const {
    // Going through uint32_t keeps a negative y from sign-extending over the half that holds x.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32 |
            static_cast<std::uint32_t>(p.y)) *
           0x9E3779B97F4A7C15ull;
  }
};

// The runs against a map of lists: the same items per key, in the order they were added.
template <typename Runs, typename Key, typename MakeKey>
void CompareWithMapOfLists(std::uint32_t seed, int count, int keys, MakeKey make) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, keys - 1);
  Runs runs;
  std::map<int, std::vector<int>> want;
  runs.Reserve(static_cast<std::size_t>(count));
  // Items are numbered in rising order, so a run whose order was disturbed fails the comparison.
  for (int item = 0; item < count; ++item) {
    const int k = pick(rng);
    runs.Add(make(k), item);
    want[k].push_back(item);
  }
  runs.Build();
  // Keys -3 to -1 and keys to keys + 2 were never added and must give empty runs.
  for (int k = -3; k < keys + 3; ++k) {
    const auto found = runs.Find(make(k));
    const std::vector<int> got(found.begin(), found.end());
    const auto it = want.find(k);
    EXPECT_EQ(got, it == want.end() ? std::vector<int>{} : it->second) << "key " << k;
  }
}

TEST(KeyedRunsTest, FindsEachKeysItemsInTheOrderAdded) {
  const auto plain = [](int k) { return static_cast<std::uint64_t>(k) * 1000003u; };
  CompareWithMapOfLists<KeyedRuns<int>, std::uint64_t>(1, 5000, 700, plain);
  // With one key, all three items form a single run: 0, 1, 2.
  CompareWithMapOfLists<KeyedRuns<int>, std::uint64_t>(2, 3, 1, plain);
  CompareWithMapOfLists<KeyedRuns<int, std::uint64_t, SameSlot>, std::uint64_t>(3, 300, 40, plain);
  // Key -1 becomes x = -4, outside the -3 to 3 of added keys, so it stays absent.
  const auto cell = [](int k) { return Pair{k % 7 - 3, k / 7}; };
  CompareWithMapOfLists<KeyedRuns<int, Pair, PairSpread>, Pair>(4, 4000, 500, cell);
}

TEST(KeyedRunsTest, NothingIsFoundBeforeBuildingOrInAnEmptyTable) {
  KeyedRuns<int> runs;
  EXPECT_TRUE(runs.Find(5).empty());
  runs.Add(5, 1);
  // An added item stays invisible until Build().
  EXPECT_TRUE(runs.Find(5).empty());
  runs.Build();
  EXPECT_EQ(runs.Find(5).size(), 1u);
  EXPECT_TRUE(runs.Find(6).empty());
  KeyedRuns<int> none;
  none.Build();
  EXPECT_TRUE(none.Find(0).empty());
}

}  // namespace
}  // namespace marvane::containers
