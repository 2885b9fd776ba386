#include "tessmark/toolpath/segment_reach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "tests/tessmark/toolpath/offset_chain_support.h"

namespace marvane::tessmark {
namespace {

using offset_test::ArcElement;
using offset_test::LineElement;

bool Inside(const std::vector<std::pair<double, double>>& stretches, double t) {
  for (const auto& [from, to] : stretches) {
    if (t >= from && t <= to) return true;
  }
  return false;
}

// Against the distance sampled densely along the segment: every sample away from a stretch's ends
// is inside a stretch exactly when it lies nearer than the reach. Elements and segments far off the
// origin, arcs of every span both ways, radii below and above the reach, point-long lines.
TEST(SegmentReach, StretchesAreWhereTheSampledDistanceIsWithinReach) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(-1, 1);
  int checked_near = 0, checked_far = 0;
  for (int round = 0; round < 3000; ++round) {
    const double ox = round % 3 == 0 ? 5e4 : 0, oy = round % 5 == 0 ? -3e4 : 0;
    const double reach = 0.2 + std::fabs(unit(random)) * 3;
    ChainElement e;
    switch (round % 4) {
      case 0:
        e = LineElement(ox + unit(random) * 5, oy + unit(random) * 5, ox + unit(random) * 5,
                        oy + unit(random) * 5);
        break;
      case 1: {
        const double x = ox + unit(random) * 5, y = oy + unit(random) * 5;
        e = LineElement(x, y, x, y);
        break;
      }
      default: {
        const double from = unit(random) * 400, sweep = unit(random) * 359;
        e = ArcElement(ox + unit(random) * 3, oy + unit(random) * 3,
                       (sweep > 0 ? 1 : -1) * (0.1 + std::fabs(unit(random)) * 4), from,
                       from + sweep);
      }
    }
    const ReachSegment s{ox + unit(random) * 8, oy + unit(random) * 8, ox + unit(random) * 8,
                         oy + unit(random) * 8};
    std::vector<std::pair<double, double>> stretches;
    AppendStretchesWithin(e, s, reach, stretches);
    for (std::size_t k = 0; k < stretches.size(); ++k) {
      ASSERT_LT(stretches[k].first, stretches[k].second);
      if (k > 0) {
        ASSERT_LT(stretches[k - 1].second, stretches[k].first);
      }
    }
    for (int k = 0; k <= 400; ++k) {
      const double t = k / 400.0;
      const double d = ElementDistance(e, s.x1 + (s.x2 - s.x1) * t, s.y1 + (s.y2 - s.y1) * t);
      if (std::fabs(d - reach) < 1e-7) continue;
      bool by_an_end = false;
      for (const auto& [from, to] : stretches) {
        by_an_end = by_an_end || std::fabs(t - from) < 1e-9 || std::fabs(t - to) < 1e-9;
      }
      if (by_an_end) continue;
      ASSERT_EQ(Inside(stretches, t), d < reach)
          << "round " << round << " t " << t << " distance " << d << " reach " << reach;
      ++(d < reach ? checked_near : checked_far);
    }
  }
  EXPECT_GT(checked_near, 100000);
  EXPECT_GT(checked_far, 100000);
}

// Gaps in the cover shorter than the allowance, counted in length, are no room; a gap as long is.
TEST(SegmentReach, CoverAllowsOnlyGapsShorterThanTheAllowance) {
  const struct {
    std::vector<std::pair<double, double>> Stretches;
    double Length;
    bool Covered;
  } cases[] = {
      {{}, 10, false},
      {{{0, 1}}, 10, true},
      {{{0.5, 1}, {0, 0.5}}, 10, true},
      {{{0, 0.4}, {0.4 + 0.9e-4, 1}}, 10, true},
      {{{0, 0.4}, {0.4 + 1.1e-4, 1}}, 10, false},
      {{{0.9e-4, 1}}, 10, true},
      {{{0, 1 - 1.1e-4}}, 10, false},
      {{{0, 0.3}, {0.2, 0.7}, {0.6, 0.65}, {0.7, 1}}, 10, true},
      {{{0, 0.3}, {0.31, 1}}, 1e6, false},
  };
  for (auto c : cases) {
    EXPECT_EQ(StretchesCover(c.Stretches, c.Length, 1e-3), c.Covered) << c.Stretches.size();
  }
}

// A line ten thousand long running beside a wall just inside the reach is found covered, and one
// just outside is found to have room, however fine the tolerance.
TEST(SegmentReach, ALongLineBesideAWallAtTheReach) {
  const ChainElement wall = LineElement(-1, 0, 10001, 0);
  for (const double offset : {0.75 - 1e-9, 0.75 + 1e-9}) {
    const ReachSegment s{0, offset, 10000, offset};
    std::vector<std::pair<double, double>> stretches;
    AppendStretchesWithin(wall, s, 0.75, stretches);
    EXPECT_EQ(StretchesCover(stretches, 10000, 1e-9), offset < 0.75) << offset;
  }
}

}  // namespace
}  // namespace marvane::tessmark
