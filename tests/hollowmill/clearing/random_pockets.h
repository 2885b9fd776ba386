#pragma once
// Random small pockets for tests that step them inwards level by level: a rectangle of random size
// with up to three islands, round or square, at random places inside it; and the stepping itself,
// under a quick and a plain offset spec side by side, for tests that compare the two level by
// level.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/region.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace marvane::hollowmill::testing {

// A pocket of random size with up to three islands, round or square, at random places inside it
// (they may overlap one another); its corners and the stretches between the islands leave small
// loops that vanish level by level.
inline Region* RandomSmallPocket(std::mt19937& random) {
  std::uniform_real_distribution<double> side(4.0, 30.0);
  std::uniform_int_distribution<int> islands(0, 3);
  std::uniform_real_distribution<double> size(0.5, 4.0);
  std::uniform_real_distribution<double> share(0.15, 0.85);
  std::bernoulli_distribution round(0.6);
  const double w = side(random);
  const double h = side(random);
  std::vector<Loop*> loops = {Rectangle(0, 0, w, h)};
  for (int i = islands(random); i > 0; --i) {
    const double r = std::min({size(random), 0.3 * w, 0.3 * h});
    const Point2D c{share(random) * w, share(random) * h};
    if (round(random)) {
      loops.push_back(Circle(c, r, true));
    } else {
      Loop* square = Rectangle(c.x - r, c.y - r, 2 * r, 2 * r);
      LoopReverse(square);
      loops.push_back(square);
    }
  }
  return RegionOf(loops);
}

// Copies of `start` stepped inwards by `step` under both specs, level by level until both are gone
// (at most 60 levels): at each level both must report the same success and regions, and `same`
// compares their loops (asserting, with the trial and level in its message). `beforeLevel` sees
// the quick side's regions before each step. The levels stepped are added to `levels`.
template <typename Same, typename BeforeLevel>
void StepBothUntilEmpty(const Region& start, double step, const OffsetSpec& quick,
                        const OffsetSpec& plain, int trial, Same same, BeforeLevel beforeLevel,
                        int& levels) {
  OwnedRegions fast;
  OwnedRegions full;
  ListAppend(fast, RegionCopy(&start));
  ListAppend(full, RegionCopy(&start));
  for (int level = 0; level < 60 && !(fast.empty() && full.empty()); ++level) {
    const std::string what = "trial " + std::to_string(trial) + " level " + std::to_string(level);
    beforeLevel(fast);
    OwnedRegions nextFast;
    OwnedRegions nextFull;
    bool fastWhole = true;
    bool fullWhole = true;
    for (Region* region : fast) {
      fastWhole = RegionOffset(*region, -step, &quick, nextFast) && fastWhole;
    }
    for (Region* region : full) {
      fullWhole = RegionOffset(*region, -step, &plain, nextFull) && fullWhole;
    }
    ASSERT_EQ(fastWhole, fullWhole) << what;
    fast = std::move(nextFast);
    full = std::move(nextFull);
    ASSERT_EQ(fast.count(), full.count()) << what;
    same(LoopsOf(fast), LoopsOf(full), what);
    if (::testing::Test::HasFatalFailure()) return;
    ++levels;
  }
}

}  // namespace marvane::hollowmill::testing
