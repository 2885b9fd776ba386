// Loops made out of the records of the pieces or loops they are the whole of, against the same
// loops joined into new records: the pieces of seeded random outlines (polygons, bulged ones and
// circles) offset both ways and assembled; and random small pockets, and the rectangle with three
// round islands of the offset bench, stepped inwards until nothing is left. Every loop to the last
// bit, its record and its edges' ties alike.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/offset_pieces.h"
#include "hollowmill/clearing/region_offset.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/loops_same_bits.h"
#include "tests/hollowmill/clearing/random_outlines.h"
#include "tests/hollowmill/clearing/random_pockets.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::ExpectSameLoopRecords;
using testing::LoopsOf;

class WholeLoopsTakenOverTest : public testing::RunTimeTolerances {};

OffsetSpec TakeOver(bool on) {
  OffsetSpec spec;
  spec.takeWholeLoopsOver = on;
  return spec;
}

// The source's pieces at the distance, validated and assembled, their edges spent as the offset
// spends them; whether it was one piece kept whole.
bool AssembleOffset(const Loop& source, double distance, bool takeOver, OwnedLoops& made) {
  std::vector<OffsetChain> pieces;
  EXPECT_TRUE(OffsetLoopPieces(source, distance, nullptr, pieces));
  OffsetPiecesValidate(pieces, source.closed, OffsetValidity(source, distance, nullptr), true);
  for (OffsetChain& piece : pieces) piece.loop->edgesSpent = true;
  const bool lone = pieces.size() == 1 && pieces.front().keptWhole;
  EXPECT_TRUE(OffsetPiecesAssemble(pieces, made, takeOver));
  return lone;
}

TEST_F(WholeLoopsTakenOverTest, LonePiecesTakenOverAreTheLoopsTheirJoiningMakesToTheBit) {
  std::mt19937 random(2718);
  std::uniform_real_distribution<double> logMagnitude(std::log(0.05), std::log(45.0));
  std::uniform_real_distribution<double> radius(1.0, 30.0);
  std::uniform_int_distribution<int> corners(3, 9);
  int lone = 0;
  for (int round = 0; round < 400; ++round) {
    LoopPtr source(round % 4 == 0
                       ? testing::Circle({1, 2}, radius(random))
                       : testing::RandomOutline(random, corners(random), round % 2 == 1));
    for (const bool turned : {false, true}) {
      if (turned) LoopReverse(source.get());
      const double d = std::exp(logMagnitude(random));
      const std::string what = "round " + std::to_string(round) + " distance " + std::to_string(d);
      OwnedLoops quick;
      OwnedLoops plain;
      lone += AssembleOffset(*source, d, true, quick);
      AssembleOffset(*source, d, false, plain);
      ExpectSameLoopRecords(LoopsOf(quick), LoopsOf(plain), what);
      if (HasFatalFailure()) return;
    }
  }
  // The lone piece must be met often for the comparison to say anything.
  EXPECT_GT(lone, 300);
}

// Both ways level by level, every loop's record compared as well as its geometry.
void StepLadder(const Region& start, double step, int trial, int& levels) {
  testing::StepBothUntilEmpty(
      start, step, TakeOver(true), TakeOver(false), trial,
      [](const std::vector<const Loop*>& a, const std::vector<const Loop*>& b,
         const std::string& what) { ExpectSameLoopRecords(a, b, what); },
      [](const OwnedRegions&) {}, levels);
}

TEST_F(WholeLoopsTakenOverTest, SmallPocketLaddersMatchTheLoopsJoinedIntoNewRecordsToTheBit) {
  std::mt19937 random(1618);
  std::uniform_real_distribution<double> step(0.3, 1.5);
  int levels = 0;
  for (int trial = 0; trial < 400; ++trial) {
    RegionPtr start(testing::RandomSmallPocket(random));
    StepLadder(*start, step(random), trial, levels);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(levels, 2000);
}

TEST_F(WholeLoopsTakenOverTest, BenchPocketLadderMatchesTheLoopsJoinedIntoNewRecordsToTheBit) {
  // The islands apart and then run together, at the bench's resolution and other steps.
  using testing::Circle;
  RegionPtr start(testing::RegionOf({testing::Rectangle(0, 0, 100, 60), Circle({25, 28}, 8, true),
                                     Circle({52, 33}, 8, true), Circle({77, 26.5}, 8, true)}));
  int levels = 0;
  for (const double step : {1.0, 0.7, 2.5}) StepLadder(*start, step, 0, levels);
  EXPECT_GT(levels, 35);
}

}  // namespace
}  // namespace marvane::hollowmill
