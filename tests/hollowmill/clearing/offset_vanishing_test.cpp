// Small loops whose offset into their inside is seen to leave nothing without being made: the
// cases told apart one by one; seeded random small loops (polygons and bulged outlines, some
// crossing themselves, thin slivers with sharp tips, corners cut by an island's arc) offset both
// ways; and random small pockets with round and square islands stepped inwards until nothing is
// left, each against the offsets made and judged in full, to the last bit.

#include "hollowmill/clearing/offset_vanishing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_transforms.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/loops_same_bits.h"
#include "tests/hollowmill/clearing/random_pockets.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::BulgeVertex;
using testing::ExpectSameBits;
using testing::LoopsOf;
using testing::RandomSmallPocket;

class OffsetVanishingTest : public testing::RunTimeTolerances {};

OffsetSpec Foreseeing(bool on) {
  OffsetSpec spec;
  spec.foreseeVanishing = on;
  return spec;
}

// The offset made and judged in full.
int PlainOffsetCount(Loop& loop, double distance) {
  const OffsetSpec plain = Foreseeing(false);
  OwnedLoops made;
  EXPECT_TRUE(LoopOffset(loop, distance, &plain, made));
  return made.count();
}

TEST_F(OffsetVanishingTest, TellsTheOffsetsThatLeaveNothingFromTheOthers) {
  struct Case {
    const char* name;
    std::vector<BulgeVertex> vertices;
    double distance;  // negative to the left
    bool vanishes;
    // The offset goes to the loop's outside, where something is always left.
    bool outside = false;
  };
  const std::vector<BulgeVertex> square{{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}};
  std::vector<BulgeVertex> clockwise = square;
  std::reverse(clockwise.begin(), clockwise.end());
  const double h = std::sqrt(0.5);
  const std::vector<BulgeVertex> turned{{{0, 0}}, {{h, h}}, {{0, 2 * h}}, {{-h, h}}};
  std::vector<BulgeVertex> nineGon;
  for (int i = 0; i < 9; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 9;
    nineGon.push_back({{0.5 * std::cos(a), 0.5 * std::sin(a)}});
  }
  const Case cases[] = {
      {"square, inside, past half its side", square, -0.6, true},
      {"square, outside", square, 0.6, false, true},
      {"square, inside, short of half its side", square, -0.45, false},
      {"clockwise square, inside to the right", clockwise, 0.6, true},
      {"clockwise square, outside to the left", clockwise, -0.6, false, true},
      // Crossing itself, the bow tie runs clockwise round its smaller lobe, whose left is its
      // outside: the argument does not hold, whatever the full offset makes of it.
      {"bow tie", {{{0, 0}}, {{3, 0.5}}, {{3, 0}}, {{0, 0.6}}}, -0.5, false},
      {"corner cut by an island's arc", {{{0, 0}}, {{1.2, 0}, -0.3}, {{0, 1.2}}}, -0.7, true},
      {"sliver with a sharp tip", {{{0, 0}}, {{3, 0.05}}, {{3, 0.12}}}, -0.2, true},
      {"circle in halves", {{{1, 0}, 1.0}, {{-1, 0}, 1.0}}, -1.1, true},
      // Turned by 45 degrees, the unit square's box is 1.41 wide, but it is 1 wide across its
      // sides.
      {"turned square, inside, past half its width", turned, -0.55, true},
      {"turned square, inside, short of half its width", turned, -0.45, false},
      // The corner (0, 0), (4, 0), (0, 2) is 1.79 high over its long side, its box 2 high.
      {"slanted corner", {{{0, 0}}, {{4, 0}}, {{0, 2}}}, -0.95, true},
      {"slanted corner, short of half its height", {{{0, 0}}, {{4, 0}}, {{0, 2}}}, -0.85, false},
      // Bowed out, the long side's arc leaves the corner wider than its chord does.
      {"slanted corner bowed out", {{{0, 0}}, {{4, 0}, 0.3}, {{0, 2}}}, -0.95, false},
      {"slanted corner bowed in", {{{0, 0}}, {{4, 0}, -0.1}, {{0, 2}}}, -0.95, true},
      {"nine edges, more than are checked", nineGon, -0.6, false},
  };
  for (const Case& c : cases) {
    LoopPtr loop(testing::LoopFromBulges(c.vertices, true));
    EXPECT_EQ(OffsetVanishesInside(*loop, c.distance, nullptr), c.vanishes) << c.name;
    // Every loop taken leaves nothing made in full; those at the side of their outside leave some.
    const int made = PlainOffsetCount(*loop, c.distance);
    if (c.vanishes) {
      EXPECT_EQ(made, 0) << c.name;
    }
    if (c.outside) {
      EXPECT_GT(made, 0) << c.name;
    }
  }
  // Distances of their own for some edges are left to the full offset.
  LoopPtr loop(testing::LoopFromBulges(square, true));
  OffsetSpec entries;
  OffsetSpecAddEntry(ListFirstData(loop->edges), {0.5, 0.0}, 0.7, entries.entries);
  EXPECT_FALSE(OffsetVanishesInside(*loop, -0.6, &entries));
}

// A small loop round a random centre: 3 to 8 corners at random radii, in order round it or, now
// and then, shuffled so that the loop crosses itself; some sides bulged.
Loop* SmallRandomLoop(std::mt19937& random) {
  std::uniform_int_distribution<int> corners(3, 8);
  std::uniform_real_distribution<double> radius(0.2, 1.5);
  std::uniform_real_distribution<double> centre(-50.0, 50.0);
  std::uniform_real_distribution<double> bulge(-0.8, 0.8);
  std::bernoulli_distribution bulged(0.4);
  std::bernoulli_distribution shuffled(0.2);
  const int n = corners(random);
  const Point2D c{centre(random), centre(random)};
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back(2.0 * std::numbers::pi * i / n);
  if (shuffled(random)) std::shuffle(angles.begin(), angles.end(), random);
  std::vector<BulgeVertex> vertices;
  for (const double a : angles) {
    const double r = radius(random);
    vertices.push_back(
        {{c.x + r * std::cos(a), c.y + r * std::sin(a)}, bulged(random) ? bulge(random) : 0.0});
  }
  return testing::LoopFromBulges(vertices, true);
}

// A thin triangle with a tip of a degree down to a ten-millionth of a radian, at a random turn:
// beside so sharp a tip the loop is thinner than the validity test's margin.
Loop* RandomSliver(std::mt19937& random) {
  std::uniform_real_distribution<double> length(0.5, 3.0);
  std::uniform_real_distribution<double> tipPower(-7.0, -1.7);
  std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi);
  const double l = length(random);
  const double a = std::pow(10.0, tipPower(random));
  const double t = turn(random);
  const auto at = [&](double x, double y) {
    return Point2D{x * std::cos(t) - y * std::sin(t), x * std::sin(t) + y * std::cos(t)};
  };
  return testing::LoopFromPoints({at(0, 0), at(l, 0), at(l * std::cos(a), l * std::sin(a))}, true);
}

// The corner of a pocket that an island's offset cuts off: two sides at right angles closed by
// an arc bowing into the corner, as ladders of pocket offsets leave them before they vanish.
Loop* RandomCutCorner(std::mt19937& random) {
  std::uniform_real_distribution<double> side(0.3, 2.5);
  std::uniform_real_distribution<double> bulge(0.05, 0.45);
  const double a = side(random);
  const double b = side(random);
  return testing::LoopFromBulges({{{0, 0}}, {{a, 0}, -bulge(random)}, {{0, b}}}, true);
}

TEST_F(OffsetVanishingTest, SmallLoopsOffsetAsTheFullOffsetMakesThemToTheBit) {
  std::mt19937 random(6502);
  const OffsetSpec quick = Foreseeing(true);
  const OffsetSpec plain = Foreseeing(false);
  std::uniform_real_distribution<double> magnitude(0.05, 2.0);
  int compared = 0;
  int foreseen = 0;
  for (int round = 0; round < 1500; ++round) {
    LoopPtr loop(round % 3 == 0   ? RandomSliver(random)
                 : round % 3 == 1 ? RandomCutCorner(random)
                                  : SmallRandomLoop(random));
    for (const double sign : {-1.0, 1.0}) {
      const double d = sign * magnitude(random);
      const std::string what = "round " + std::to_string(round) + " distance " + std::to_string(d);
      OwnedLoops fast;
      OwnedLoops full;
      ASSERT_TRUE(LoopOffset(*loop, d, &quick, fast)) << what;
      ASSERT_TRUE(LoopOffset(*loop, d, &plain, full)) << what;
      ExpectSameBits(LoopsOf(fast), LoopsOf(full), what);
      ++compared;
      if (OffsetVanishesInside(*loop, d, nullptr)) ++foreseen;
    }
  }
  EXPECT_EQ(compared, 3000);
  // The shortcut must be taken often for the comparison to say anything.
  EXPECT_GT(foreseen, 500);
}

TEST_F(OffsetVanishingTest, SmallPocketLaddersMatchTheFullOffsetsToTheBit) {
  std::mt19937 random(2718);
  std::uniform_real_distribution<double> step(0.3, 1.5);
  const OffsetSpec quick = Foreseeing(true);
  const OffsetSpec plain = Foreseeing(false);
  int levels = 0;
  int foreseen = 0;
  for (int trial = 0; trial < 400; ++trial) {
    RegionPtr start(RandomSmallPocket(random));
    const double s = step(random);
    testing::StepBothUntilEmpty(
        *start, s, quick, plain, trial, ExpectSameBits,
        [&](const OwnedRegions& fast) {
          for (const Region* region : fast) {
            for (const Loop* loop : region->loops) {
              foreseen += OffsetVanishesInside(*loop, -s, nullptr);
            }
          }
        },
        levels);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(levels, 3000);
  // The shortcut must be taken often for the comparison to say anything.
  EXPECT_GT(foreseen, 300);
}

// Pockets turned by a random angle: every small loop their ladders leave lies at a slant, most of
// them told thin across a chord of theirs rather than by their boxes.
TEST_F(OffsetVanishingTest, SmallPocketLaddersAtASlantMatchTheFullOffsetsToTheBit) {
  std::mt19937 random(1618);
  std::uniform_real_distribution<double> step(0.3, 1.5);
  std::uniform_real_distribution<double> turn(0.05, 1.5);
  const OffsetSpec quick = Foreseeing(true);
  const OffsetSpec plain = Foreseeing(false);
  int levels = 0;
  int slanted = 0;
  for (int trial = 0; trial < 400; ++trial) {
    RegionPtr start(RandomSmallPocket(random));
    RegionRotate(start.get(), {0, 0}, turn(random));
    const double s = step(random);
    testing::StepBothUntilEmpty(
        *start, s, quick, plain, trial, ExpectSameBits,
        [&](const OwnedRegions& fast) {
          for (const Region* region : fast) {
            for (const Loop* loop : region->loops) {
              const double shorter =
                  std::min(loop->box.xmax - loop->box.xmin, loop->box.ymax - loop->box.ymin);
              slanted += 0.5 * shorter > s && OffsetVanishesInside(*loop, -s, nullptr);
            }
          }
        },
        levels);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(levels, 2500);
  // The shortcut across a chord must be taken often for the comparison to say anything.
  EXPECT_GT(slanted, 60);
}

}  // namespace
}  // namespace marvane::hollowmill
