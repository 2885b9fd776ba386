// Closed offset pieces that nothing crosses, judged valid at their start and kept whole, against
// the same pieces cut between vertices at their ends: the pieces of seeded random outlines
// (polygons and bulged ones, some crossing themselves, and circles) offset both ways, their judged
// ends and joined loops; and random small pockets with round and square islands stepped inwards
// until nothing is left, every level to the last bit.

#include <gtest/gtest.h>

#include <bit>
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

using testing::Bits;
using testing::ExpectSameBits;
using testing::LoopsOf;

class OffsetWholePiecesTest : public testing::RunTimeTolerances {};

OffsetSpec Whole(bool on) {
  OffsetSpec spec;
  spec.takeUncrossedPiecesWhole = on;
  return spec;
}

// The source's pieces at the distance, validated and joined; the pieces taken whole are counted.
void ValidateAndJoin(const Loop& source, double distance, const OffsetSpec& spec,
                     JudgedEnds& judged, OwnedLoops& made, int& whole) {
  std::vector<OffsetChain> pieces;
  ASSERT_TRUE(OffsetLoopPieces(source, distance, &spec, pieces));
  OffsetPiecesValidate(pieces, source.closed, OffsetValidity(source, distance, &spec), true,
                       nullptr, &judged);
  for (OffsetChain& piece : pieces) {
    whole += piece.keptWhole;
    piece.loop->edgesSpent = true;
  }
  ASSERT_TRUE(OffsetPiecesAssemble(pieces, made));
}

TEST_F(OffsetWholePiecesTest, PiecesTakenWholeJoinAsTheirStretchesDoToTheBit) {
  std::mt19937 random(1729);
  // From a sliver of the outlines' size to past their middles, where the inside offsets turn over.
  std::uniform_real_distribution<double> logMagnitude(std::log(0.05), std::log(45.0));
  const auto magnitude = [&] { return std::exp(logMagnitude(random)); };
  std::uniform_real_distribution<double> radius(1.0, 30.0);
  std::uniform_int_distribution<int> corners(3, 9);
  const OffsetSpec quick = Whole(true);
  const OffsetSpec plain = Whole(false);
  int compared = 0;
  int whole = 0;
  for (int round = 0; round < 600; ++round) {
    LoopPtr source(round % 4 == 0
                       ? testing::Circle({1, 2}, radius(random))
                       : testing::RandomOutline(random, corners(random), round % 2 == 1));
    for (const bool turned : {false, true}) {
      if (turned) LoopReverse(source.get());
      const double d = magnitude();
      const std::string what = "round " + std::to_string(round) + " distance " + std::to_string(d);
      JudgedEnds judgedFast;
      JudgedEnds judgedFull;
      OwnedLoops fast;
      OwnedLoops full;
      int none = 0;
      ValidateAndJoin(*source, d, quick, judgedFast, fast, whole);
      ValidateAndJoin(*source, d, plain, judgedFull, full, none);
      ASSERT_EQ(none, 0) << what;
      ASSERT_EQ(judgedFast.size(), judgedFull.size()) << what;
      for (std::size_t i = 0; i < judgedFast.size(); ++i) {
        EXPECT_EQ(Bits(judgedFast[i].point.x), Bits(judgedFull[i].point.x)) << what;
        EXPECT_EQ(Bits(judgedFast[i].point.y), Bits(judgedFull[i].point.y)) << what;
        EXPECT_EQ(judgedFast[i].valid, judgedFull[i].valid) << what;
      }
      ExpectSameBits(LoopsOf(fast), LoopsOf(full), what);
      ++compared;
    }
  }
  EXPECT_EQ(compared, 1200);
  // The shortcut must be taken often for the comparison to say anything.
  EXPECT_GT(whole, 500);
}

TEST_F(OffsetWholePiecesTest, SmallPocketLaddersMatchTheOffsetsCutAtVerticesToTheBit) {
  std::mt19937 random(3141);
  std::uniform_real_distribution<double> step(0.3, 1.5);
  const OffsetSpec quick = Whole(true);
  const OffsetSpec plain = Whole(false);
  int levels = 0;
  for (int trial = 0; trial < 300; ++trial) {
    RegionPtr start(testing::RandomSmallPocket(random));
    const double s = step(random);
    testing::StepBothUntilEmpty(
        *start, s, quick, plain, trial, ExpectSameBits, [](const OwnedRegions&) {}, levels);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(levels, 2000);
}

}  // namespace
}  // namespace marvane::hollowmill
