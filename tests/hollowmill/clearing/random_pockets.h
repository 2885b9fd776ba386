#pragma once
// Random small pockets for tests that step them inwards level by level: a rectangle of random size
// with up to three islands, round or square, at random places inside it.

#include <algorithm>
#include <random>
#include <vector>

#include "hollowmill/kernel/loop_ops.h"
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

}  // namespace marvane::hollowmill::testing
