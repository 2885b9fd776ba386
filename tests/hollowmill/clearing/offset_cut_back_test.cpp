// Offsets with concave junctions cut back in one piece against offsets split at every concave
// junction: over seeded random outlines of lines and arcs, open paths and regions with islands,
// offset once and again from the result, both give the same loops. And the crossing search of the
// pieces told which pairs cut back meet only at their joint against the search that solves every
// pair: the same vertices and loops to the bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/offset_chains.h"
#include "hollowmill/clearing/offset_pieces.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/random_outlines.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::LoopsOf;

class OffsetCutBackTest : public testing::RunTimeTolerances {};

OffsetSpec WithCutting(bool on) {
  OffsetSpec spec;
  spec.trimConcaveJunctions = on;
  return spec;
}

// The farthest any point along a's edges (ends and three between) lies from every loop of b, or
// infinity when some point lies farther than 1e-6 from all of them.
double FarthestFrom(const std::vector<const Loop*>& a, const std::vector<const Loop*>& b) {
  double farthest = 0.0;
  for (const Loop* loop : a) {
    for (const Edge* edge : loop->edges) {
      const double t0 = edge->curve->start.t;
      const double t1 = edge->curve->end.t;
      for (int k = 0; k <= 4; ++k) {
        CurveParam param{t0 + (t1 - t0) * k / 4.0, 0};
        ParamNormalize(*edge->curve, param);
        Point2D p;
        if (!CurvePointAt(*edge->curve, param, p)) continue;
        double nearest = std::numeric_limits<double>::infinity();
        for (const Loop* other : b)
          nearest = std::min(nearest, testing::DistanceToLoop(*other, p, 1e-6));
        farthest = std::max(farthest, nearest);
      }
    }
  }
  return farthest;
}

void ExpectSameLoops(const std::vector<const Loop*>& cut, const std::vector<const Loop*>& split,
                     const std::string& what) {
  ASSERT_EQ(cut.size(), split.size()) << what;
  double cutArea = 0.0;
  double splitArea = 0.0;
  int cutClosed = 0;
  int splitClosed = 0;
  for (const Loop* loop : cut) {
    cutArea += loop->closed ? LoopArea(loop) : 0.0;
    cutClosed += loop->closed ? 1 : 0;
  }
  for (const Loop* loop : split) {
    splitArea += loop->closed ? LoopArea(loop) : 0.0;
    splitClosed += loop->closed ? 1 : 0;
  }
  EXPECT_EQ(cutClosed, splitClosed) << what;
  EXPECT_NEAR(cutArea, splitArea, 1e-9) << what;
  EXPECT_LE(FarthestFrom(cut, split), 1e-9) << what;
  EXPECT_LE(FarthestFrom(split, cut), 1e-9) << what;
}

TEST_F(OffsetCutBackTest, LoopOffsetsMatchTheSplitOnesOverRandomOutlines) {
  // Random polygons and bulged outlines, a mix of both, open paths, and the fine line star, offset
  // both ways, then offset again from each result so sources of cut-down lines are met too.
  std::mt19937 random(31337);
  struct Shape {
    const char* name;
    Loop* (*make)(std::mt19937&);
    int rounds;
  };
  const Shape shapes[] = {
      {"polygon", [](std::mt19937& r) { return testing::RandomOutline(r, 24, false); }, 12},
      {"bulges", [](std::mt19937& r) { return testing::RandomOutline(r, 24, true); }, 6},
      {"mixed", [](std::mt19937& r) { return testing::MixedOutline(r, 16, true); }, 12},
      {"open path", [](std::mt19937& r) { return testing::MixedOutline(r, 12, false); }, 10},
      {"deep bulges", [](std::mt19937& r) { return testing::MixedOutline(r, 16, true, 0.9); }, 40},
      {"tight bulges", [](std::mt19937& r) { return testing::MixedOutline(r, 30, true, 1.0); }, 40},
      {"few deep bulges", [](std::mt19937& r) { return testing::MixedOutline(r, 7, true, 1.0); },
       40},
      {"deep open path", [](std::mt19937& r) { return testing::MixedOutline(r, 12, false, 0.9); },
       40},
      {"fine polygon", [](std::mt19937& r) { return testing::RandomOutline(r, 200, false); }, 3},
      {"line star", [](std::mt19937&) { return testing::LineStar(600); }, 1},
  };
  std::uniform_real_distribution<double> magnitude(0.2, 4.0);
  const OffsetSpec cutting = WithCutting(true);
  const OffsetSpec splitting = WithCutting(false);
  int compared = 0;
  for (const Shape& shape : shapes) {
    for (int round = 0; round < shape.rounds; ++round) {
      LoopPtr source(shape.make(random));
      for (const double sign : {-1.0, 1.0}) {
        const double d = sign * magnitude(random);
        const std::string what = std::string(shape.name) + " round " + std::to_string(round) +
                                 " distance " + std::to_string(d);
        OwnedLoops cut;
        OwnedLoops split;
        ASSERT_TRUE(LoopOffset(*source, d, &cutting, cut)) << what;
        ASSERT_TRUE(LoopOffset(*source, d, &splitting, split)) << what;
        ExpectSameLoops(LoopsOf(cut), LoopsOf(split), what);
        ++compared;
        // Once more from each loop of the cut result, the same way.
        if (!cut.empty()) {
          Loop& again = *ListFirstData(cut);
          OwnedLoops cut2;
          OwnedLoops split2;
          ASSERT_TRUE(LoopOffset(again, 0.7 * d, &cutting, cut2)) << what;
          ASSERT_TRUE(LoopOffset(again, 0.7 * d, &splitting, split2)) << what;
          ExpectSameLoops(LoopsOf(cut2), LoopsOf(split2), what + ", again");
        }
      }
    }
  }
  EXPECT_GT(compared, 80);
}

TEST_F(OffsetCutBackTest, RegionLaddersMatchTheSplitOnesWithIslands) {
  // Outlines with polygon and round islands, stepped inwards level after level from the previous
  // level, as clearing does, until nothing is left: every level has the same regions either way.
  std::mt19937 random(2718);
  std::uniform_real_distribution<double> step(0.4, 1.5);
  const OffsetSpec cutting = WithCutting(true);
  const OffsetSpec splitting = WithCutting(false);
  for (int trial = 0; trial < 8; ++trial) {
    std::vector<Loop*> loops = {trial % 2 == 0 ? testing::RandomOutline(random, 30, false)
                                               : testing::MixedOutline(random, 20, true)};
    // Islands: a small clockwise polygon and up to two circles.
    Loop* island = testing::LoopFromPoints({{-2, -2}, {-2, 1}, {0, 2.5}, {1, 0.5}, {2, -2}}, true);
    loops.push_back(island);
    if (trial % 3 == 0) loops.push_back(testing::Circle({4.0, 4.0}, 1.0, true));
    if (trial % 3 != 2) loops.push_back(testing::Circle({-3.2, 2.6}, 0.8, true));
    RegionPtr start(testing::RegionOf(loops));
    const double s = step(random);
    OwnedRegions cut;
    OwnedRegions split;
    ListAppend(cut, RegionCopy(start.get()));
    ListAppend(split, RegionCopy(start.get()));
    for (int level = 0; level < 30 && !(cut.empty() && split.empty()); ++level) {
      const std::string what = "trial " + std::to_string(trial) + " level " + std::to_string(level);
      OwnedRegions nextCut;
      OwnedRegions nextSplit;
      for (Region* region : cut) ASSERT_TRUE(RegionOffset(*region, -s, &cutting, nextCut)) << what;
      for (Region* region : split) {
        ASSERT_TRUE(RegionOffset(*region, -s, &splitting, nextSplit)) << what;
      }
      cut = std::move(nextCut);
      split = std::move(nextSplit);
      ASSERT_EQ(cut.count(), split.count()) << what;
      EXPECT_NEAR(RegionsArea(cut), RegionsArea(split), 1e-9) << what;
      ExpectSameLoops(LoopsOf(cut), LoopsOf(split), what);
    }
  }
}

// Arcs cut back at both ends have their boxes worked out once, with their last end; in between
// the crossing search reads a bound. Over outlines of lines and arcs, tight ones among them, and
// the round islands of a pocket grown into one another, offset to both sides by both walks over
// the source, told of the pairs cut back or not: every edge of every piece has the box its curve
// gives, to the bit, and every piece the box of its start point and its edges.
TEST_F(OffsetCutBackTest, PiecesCarryTheBoxesOfTheirCurves) {
  const auto same = [](const Box2D& a, const Box2D& b) {
    return std::bit_cast<std::uint64_t>(a.xmin) == std::bit_cast<std::uint64_t>(b.xmin) &&
           std::bit_cast<std::uint64_t>(a.ymin) == std::bit_cast<std::uint64_t>(b.ymin) &&
           std::bit_cast<std::uint64_t>(a.xmax) == std::bit_cast<std::uint64_t>(b.xmax) &&
           std::bit_cast<std::uint64_t>(a.ymax) == std::bit_cast<std::uint64_t>(b.ymax);
  };
  std::mt19937 random(65065);
  std::vector<LoopPtr> sources;
  for (int i = 0; i < 24; ++i) {
    sources.emplace_back(testing::MixedOutline(random, 10 + i % 12, true, i % 3 == 0 ? 1.0 : 0.6));
  }
  // The pocket with round islands, a few levels in: circles cut where they met the outline and
  // one another, their arcs now meeting lines and arcs at concave junctions. The copies' edges
  // name the levels' edges as their roots, so every level is kept to the end.
  std::vector<OwnedRegions> levels;
  RegionPtr region(testing::RegionOf(
      {testing::Rectangle(0, 0, 100, 60), testing::Circle({25, 28}, 8, true),
       testing::Circle({52, 33}, 8, true), testing::Circle({77, 26.5}, 8, true)}));
  OwnedRegions level;
  ListAppend(level, RegionCopy(region.get()));
  for (int step = 0; step < 14 && !level.empty(); ++step) {
    OwnedRegions next;
    for (Region* r : level) ASSERT_TRUE(RegionOffset(*r, -1.0, nullptr, next));
    levels.push_back(std::move(level));
    level = std::move(next);
    for (Region* r : level) {
      for (const Loop* loop : r->loops) sources.emplace_back(LoopCopy(loop));
    }
  }
  levels.push_back(std::move(level));
  std::uniform_real_distribution<double> magnitude(0.3, 3.0);
  int arcsCutTwice = 0;
  int edges = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Loop& source = *sources[i];
    for (const double d : {magnitude(random), -magnitude(random), 1.0, -1.0}) {
      for (int way = 0; way < 3; ++way) {
        const std::string what = "source " + std::to_string(i) + " d " + std::to_string(d) +
                                 " way " + std::to_string(way);
        std::vector<OffsetChain> pieces;
        JointOnlyEdges jointOnly;
        ASSERT_TRUE(way == 2 ? OffsetLoopPiecesInTwoPasses(source, d, nullptr, pieces)
                             : OffsetLoopPieces(source, d, nullptr, pieces,
                                                way == 1 ? &jointOnly : nullptr))
            << what;
        for (const OffsetChain& piece : pieces) {
          Point2D start;
          ASSERT_TRUE(LoopStartPoint(piece.loop.get(), start)) << what;
          Box2D gathered = BoxFromPoint(start);
          for (const Edge* edge : piece.loop->edges) {
            CurvePtr copy = CurveCopy(*edge->curve);
            ASSERT_TRUE(copy) << what;
            CurveUpdateBox(*copy);
            ASSERT_TRUE(same(edge->curve->box, copy->box)) << what;
            BoxAddBox(gathered, copy->box);
            ++edges;
            const Curve& c = *edge->curve;
            if (std::holds_alternative<BulgeArc>(c.geometry) && c.start.t > 0.0 && c.end.t < 1.0 &&
                edge->rootEdge != nullptr && edge->rootEdge->curve != nullptr &&
                c.start.t > edge->rootEdge->curve->start.t &&
                c.end.t < edge->rootEdge->curve->end.t) {
              ++arcsCutTwice;
            }
          }
          ASSERT_TRUE(same(piece.loop->box, gathered)) << what;
        }
      }
    }
  }
  EXPECT_GT(edges, 10000);
  EXPECT_GT(arcsCutTwice, 100);
}

// The right offset's pieces of the source validated and joined as LoopOffset makes them, their
// crossing search told of the pairs cut back or not, as bits: every vertex (its edge's place in
// its piece, its parameter and marks), then every joined edge's start, middle and end. `told`
// counts the pairs the search was told of.
std::vector<std::uint64_t> JudgedPieces(const Loop& source, double d, bool tell,
                                        std::size_t& told) {
  std::vector<std::uint64_t> bits;
  const auto take = [&](double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); };
  std::vector<OffsetChain> pieces;
  JointOnlyEdges jointOnly;
  EXPECT_TRUE(OffsetLoopPieces(source, d, nullptr, pieces, tell ? &jointOnly : nullptr));
  std::sort(jointOnly.begin(), jointOnly.end());
  told = jointOnly.size();
  OffsetPiecesValidate(pieces, source.closed, OffsetValidity(source, d, nullptr), true,
                       tell ? &jointOnly : nullptr);
  for (const OffsetChain& piece : pieces) {
    bits.push_back(static_cast<std::uint64_t>(piece.loop->crossings.count()));
    for (const CrossingVertex* v : piece.loop->crossings) {
      std::uint64_t place = 0;
      for (const Edge* edge : piece.loop->edges) {
        if (edge == v->edge) break;
        ++place;
      }
      bits.push_back(place);
      take(v->param.t);
      bits.push_back(static_cast<std::uint64_t>(v->flags));
    }
  }
  OwnedLoops made;
  EXPECT_TRUE(OffsetPiecesAssemble(pieces, made));
  for (const Loop* loop : made) {
    bits.push_back(static_cast<std::uint64_t>(loop->edges.count()));
    for (Edge* edge : loop->edges) {
      for (const auto at : {EdgeStartPoint, EdgeMidPoint, EdgeEndPoint}) {
        Point2D p{-1.0, -1.0};
        at(edge, p);
        take(p.x);
        take(p.y);
      }
    }
  }
  return bits;
}

TEST_F(OffsetCutBackTest, PairsCutBackAreSearchedAsIfSolvedAgain) {
  // Outlines of lines and arcs, deep and tight bulges among them, polygons, the fine line star
  // with its nearly parallel neighbours, and the loops of the pocket
  // with three round islands stepped inwards until nothing is left (round islands grown into one
  // another meet at sharp cusps), offset to both sides, the source turned round for a left offset
  // as LoopOffset turns it: told of the pairs cut back or not, the search leaves the same vertices
  // and the pieces join into the same loops, to the bit.
  std::vector<LoopPtr> sources;
  std::mt19937 random(65);
  for (int round = 0; round < 20; ++round) {
    sources.emplace_back(testing::RandomOutline(random, 24, true));
    sources.emplace_back(testing::MixedOutline(random, 16, true, 0.9));
    sources.emplace_back(testing::MixedOutline(random, 30, true, 1.0));
    sources.emplace_back(testing::MixedOutline(random, 7, true, 1.0));
    sources.emplace_back(testing::RandomOutline(random, 24, false));
  }
  sources.emplace_back(testing::ArcStar(48));
  // Neighbouring lines of the fine star run nearly along each other, and so do the two halves of
  // a square's side kinked in or out by a hair.
  sources.emplace_back(testing::LineStar(240));
  for (const double kink : {1e-4, 1e-6, -1e-6, 1e-8, -1e-8, 1e-10}) {
    sources.emplace_back(
        testing::LoopFromPoints({{0, 0}, {5, kink}, {10, 0}, {10, 10}, {0, 10}}, true));
  }
  // The pocket's loops are offset by its step.
  const std::size_t drawn = sources.size();
  OwnedRegions level;
  ListAppend(level, testing::RectangleWithIslands());
  while (!level.empty()) {
    OwnedRegions next;
    for (Region* region : level) {
      for (const Loop* loop : region->loops) sources.emplace_back(LoopCopy(loop));
      ASSERT_TRUE(RegionOffset(*region, -1.0, nullptr, next));
    }
    level = std::move(next);
  }
  std::uniform_real_distribution<double> magnitude(0.2, 4.0);
  std::size_t told = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    Loop& source = *sources[i];
    for (const bool left : {false, true}) {
      const double d = i >= drawn ? 1.0 : magnitude(random);
      const std::string what =
          "source " + std::to_string(i) + (left ? " left " : " right ") + std::to_string(d);
      if (left) LoopReverse(&source);
      std::size_t joints = 0;
      std::size_t none = 0;
      const std::vector<std::uint64_t> quick = JudgedPieces(source, d, true, joints);
      const std::vector<std::uint64_t> plain = JudgedPieces(source, d, false, none);
      EXPECT_EQ(quick, plain) << what;
      EXPECT_EQ(none, 0u);
      told += joints;
    }
  }
  EXPECT_GT(told, 200u) << "pairs of arcs cut back are met";
}

}  // namespace
}  // namespace marvane::hollowmill
