// Offsets that leave out the pieces lying wholly deep inside the distance before their crossings
// are sought, against offsets that cut every piece at every crossing: over seeded random stars of
// lines and arcs, spiral corridors, random polygons with arcs and regions with islands, offset
// both ways and again from the results, both give the same loops to the last bit.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/offset_chains.h"
#include "hollowmill/clearing/offset_pieces.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_ops.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/loops_same_bits.h"
#include "tests/hollowmill/clearing/random_outlines.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::BulgeVertex;
using testing::ExpectSameBits;
using testing::LoopsOf;

class OffsetDeepPiecesTest : public testing::RunTimeTolerances {};

OffsetSpec LeavingOut(bool on) {
  OffsetSpec spec;
  spec.leaveOutDeepPieces = on;
  return spec;
}

// r = base (1 + depth sin(lobes theta)) round the origin at n points, as lines or as arcs of a
// small random bulge each.
Loop* RandomStar(std::mt19937& random, int n, bool arcs) {
  std::uniform_int_distribution<int> lobes(3, 16);
  std::uniform_real_distribution<double> base(10.0, 40.0);
  std::uniform_real_distribution<double> depth(0.05, 0.35);
  std::uniform_real_distribution<double> bulge(-0.02, 0.02);
  const int k = lobes(random);
  const double r0 = base(random);
  const double a = depth(random);
  std::vector<BulgeVertex> vertices;
  for (int i = 0; i < n; ++i) {
    const double theta = 2.0 * std::numbers::pi * i / n;
    const double r = r0 * (1.0 + a * std::sin(k * theta));
    vertices.push_back({{r * std::cos(theta), r * std::sin(theta)}, arcs ? bulge(random) : 0.0});
  }
  return testing::LoopFromBulges(vertices, true);
}

// A corridor of random width along an Archimedean spiral, out along one side and back along the
// other, counter-clockwise, at n points a side; its walls ripple, finely enough for the offsets of
// the ripples to turn back on themselves.
Loop* SpiralCorridor(std::mt19937& random, int n) {
  std::uniform_real_distribution<double> turns(1.5, 3.0);
  std::uniform_real_distribution<double> width(1.5, 3.0);
  std::uniform_real_distribution<double> ripple(0.05, 0.25);
  std::uniform_int_distribution<int> ripples(20, 60);
  const double sweep = 2.0 * std::numbers::pi * turns(random);
  const double w = width(random);
  const double amplitude = ripple(random);
  const int waves = ripples(random);
  const double pitch = 2.5 * w / (2.0 * std::numbers::pi);
  std::vector<Point2D> points;
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < n; ++i) {
      const int j = side == 0 ? i : n - 1 - i;
      const double theta = sweep * j / (n - 1);
      const double r =
          3.0 + pitch * theta + (side == 0 ? -0.5 : 0.5) * w + amplitude * std::sin(waves * theta);
      points.push_back({r * std::cos(theta), r * std::sin(theta)});
    }
  }
  // Out along the inner side and back along the outer one runs clockwise: turned round.
  Loop* loop = testing::LoopFromPoints(points, true);
  LoopReverse(loop);
  return loop;
}

struct Shape {
  const char* name;
  std::function<Loop*(std::mt19937&)> make;
  int rounds;
  double smallest;  // of the distances tried, up to three times as much
};

TEST_F(OffsetDeepPiecesTest, LoopOffsetsMatchTheUncutOnesToTheBit) {
  std::mt19937 random(4242);
  const Shape shapes[] = {
      {"line star",
       [](std::mt19937& r) {
         return RandomStar(r, std::uniform_int_distribution(400, 3000)(r), false);
       },
       24, 1.0},
      {"arc star",
       [](std::mt19937& r) {
         return RandomStar(r, std::uniform_int_distribution(300, 1500)(r), true);
       },
       16, 1.0},
      {"fine line star", [](std::mt19937&) { return testing::LineStar(4000); }, 2, 2.0},
      {"arc star of the job", [](std::mt19937&) { return testing::ArcStar(2000); }, 2, 2.0},
      {"spiral", [](std::mt19937& r) { return SpiralCorridor(r, 1200); }, 8, 0.5},
      {"polygon", [](std::mt19937& r) { return testing::RandomOutline(r, 40, false); }, 10, 1.0},
      {"bulges", [](std::mt19937& r) { return testing::RandomOutline(r, 40, true); }, 10, 1.0},
      {"fine polygon", [](std::mt19937& r) { return testing::RandomOutline(r, 300, false); }, 6,
       1.5},
      {"fine bulges", [](std::mt19937& r) { return testing::RandomOutline(r, 200, true); }, 6, 1.5},
      {"deep bulges", [](std::mt19937& r) { return testing::MixedOutline(r, 16, true, 0.9); }, 20,
       0.5},
      {"tight bulges", [](std::mt19937& r) { return testing::MixedOutline(r, 30, true, 1.0); }, 20,
       0.5},
      {"open path", [](std::mt19937& r) { return testing::MixedOutline(r, 12, false, 0.9); }, 10,
       0.5},
  };
  const OffsetSpec leaving = LeavingOut(true);
  const OffsetSpec cutting = LeavingOut(false);
  int compared = 0;
  int leftOut = 0;
  for (const Shape& shape : shapes) {
    std::uniform_real_distribution<double> magnitude(shape.smallest, 3.0 * shape.smallest);
    for (int round = 0; round < shape.rounds; ++round) {
      LoopPtr source(shape.make(random));
      for (const double sign : {-1.0, 1.0}) {
        const double d = sign * magnitude(random);
        const std::string what = std::string(shape.name) + " round " + std::to_string(round) +
                                 " distance " + std::to_string(d);
        OwnedLoops quick;
        OwnedLoops plain;
        ASSERT_TRUE(LoopOffset(*source, d, &leaving, quick)) << what;
        ASSERT_TRUE(LoopOffset(*source, d, &cutting, plain)) << what;
        ExpectSameBits(LoopsOf(quick), LoopsOf(plain), what);
        ++compared;
        // How many pieces the shortcut leaves out here, the source turned as the offset turns it.
        if (source->closed) {
          if (d < 0.0) LoopReverse(source.get());
          std::vector<OffsetChain> pieces;
          ASSERT_TRUE(OffsetLoopPieces(*source, std::abs(d), nullptr, pieces));
          leftOut += OffsetPiecesValidate(pieces, true,
                                          OffsetValidity(*source, std::abs(d), nullptr), true);
          if (d < 0.0) LoopReverse(source.get());
        }
        // Once more from each result, as ladders of offsets do.
        for (Loop* again : quick) {
          OwnedLoops quick2;
          OwnedLoops plain2;
          ASSERT_TRUE(LoopOffset(*again, 0.6 * d, &leaving, quick2)) << what;
          ASSERT_TRUE(LoopOffset(*again, 0.6 * d, &cutting, plain2)) << what;
          ExpectSameBits(LoopsOf(quick2), LoopsOf(plain2), what + ", again");
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 600);
  // The shortcut must be taken often for the comparison to say anything.
  EXPECT_GT(leftOut, 5000);
}

TEST_F(OffsetDeepPiecesTest, RegionLaddersWithIslandsMatchTheUncutOnesToTheBit) {
  // Stars and bulged outlines with polygon and round islands, stepped inwards level after level as
  // the spiral clearing does, until nothing is left.
  std::mt19937 random(1618);
  std::uniform_real_distribution<double> step(0.5, 2.0);
  const OffsetSpec leaving = LeavingOut(true);
  const OffsetSpec cutting = LeavingOut(false);
  for (int trial = 0; trial < 16; ++trial) {
    std::vector<Loop*> loops = {trial % 2 == 0 ? RandomStar(random, 1500, trial % 4 == 2)
                                               : testing::MixedOutline(random, 24, true, 0.9)};
    loops.push_back(
        testing::LoopFromPoints({{-2, -2}, {-2, 1}, {0, 2.5}, {1, 0.5}, {2, -2}}, true));
    // Every outline keeps at least 6 from the origin; the islands stay within 4.5 of it.
    loops.push_back(testing::Circle({3.0, 2.0}, 1.0, true));
    if (trial % 3 == 0) loops.push_back(testing::Circle({-3.0, -2.5}, 0.8, true));
    RegionPtr start(testing::RegionOf(loops));
    const double s = step(random);
    OwnedRegions quick;
    OwnedRegions plain;
    ListAppend(quick, RegionCopy(start.get()));
    ListAppend(plain, RegionCopy(start.get()));
    for (int level = 0; level < 40 && !(quick.empty() && plain.empty()); ++level) {
      const std::string what = "trial " + std::to_string(trial) + " level " + std::to_string(level);
      OwnedRegions nextQuick;
      OwnedRegions nextPlain;
      // The bulged outlines may cross themselves, where an offset can come apart: both ways must
      // then say so alike.
      bool quickWhole = true;
      bool plainWhole = true;
      for (Region* region : quick) {
        if (!RegionOffset(*region, -s, &leaving, nextQuick)) quickWhole = false;
      }
      for (Region* region : plain) {
        if (!RegionOffset(*region, -s, &cutting, nextPlain)) plainWhole = false;
      }
      ASSERT_EQ(quickWhole, plainWhole) << what;
      quick = std::move(nextQuick);
      plain = std::move(nextPlain);
      ASSERT_EQ(quick.count(), plain.count()) << what;
      ExpectSameBits(LoopsOf(quick), LoopsOf(plain), what);
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
