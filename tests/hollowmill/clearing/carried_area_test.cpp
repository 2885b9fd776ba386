// The areas noted on the loops an offset makes and taken up by the later steps, against the same
// loops measured afresh: random small pockets with round and square islands, upright and turned,
// stepped inwards until nothing is left. Every loop an offset of a level hands on and every loop of
// the regions it leaves, to the last bit.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_transforms.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/random_pockets.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

class CarriedAreaTest : public testing::RunTimeTolerances {};

// The loop's area as the later steps take it against LoopArea; how many loops carried one.
void ExpectCarriedIsFresh(const Loop& loop, const std::string& what, int& carried) {
  carried += (loop.flags & kLoopAreaNoted) != 0;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(LoopAreaCarried(&loop)),
            std::bit_cast<std::uint64_t>(LoopArea(&loop)))
      << what;
}

// The pocket stepped inwards level by level until nothing is left (at most 60 levels): at each
// level the offsets of its loops one by one, and the regions the level leaves.
void StepChecking(const Region& start, double step, int trial, int& carried) {
  OwnedRegions regions;
  ListAppend(regions, RegionCopy(&start));
  for (int level = 0; level < 60 && !regions.empty(); ++level) {
    const std::string what = "trial " + std::to_string(trial) + " level " + std::to_string(level);
    OwnedRegions next;
    for (Region* region : regions) {
      for (Loop* loop : region->loops) {
        ExpectCarriedIsFresh(*loop, what + " source", carried);
        OwnedLoops made;
        LoopOffset(*loop, -step, nullptr, made);
        for (const Loop* offset : made) ExpectCarriedIsFresh(*offset, what + " offset", carried);
      }
      RegionOffset(*region, -step, nullptr, next);
    }
    regions = std::move(next);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(CarriedAreaTest, SmallPocketLaddersCarryTheAreasMeasuredAfreshToTheBit) {
  std::mt19937 random(4711);
  std::uniform_real_distribution<double> step(0.3, 1.5);
  std::uniform_real_distribution<double> turn(0.05, 1.5);
  int carried = 0;
  for (int trial = 0; trial < 300; ++trial) {
    RegionPtr start(testing::RandomSmallPocket(random));
    // Every other pocket at a slant, so that no term is exact and the order of the sums shows.
    if (trial % 2 == 1) RegionRotate(start.get(), {0, 0}, turn(random));
    StepChecking(*start, step(random), trial, carried);
    if (HasFailure()) return;
  }
  // The areas must be carried often for the comparison to say anything.
  EXPECT_GT(carried, 3000);
}

}  // namespace
}  // namespace marvane::hollowmill
