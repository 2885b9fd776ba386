// Clipping loops against regions and loops, and the pieces behind it.

#include "hollowmill/kernel/loop_clipping.h"

#include <gtest/gtest.h>

#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_pieces.h"
#include "kernel_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

class LoopClipping : public RunTimeTolerances {};

Point2D Start(const Loop* loop) {
  Point2D p;
  LoopStartPoint(loop, p);
  return p;
}
Point2D End(const Loop* loop) {
  Point2D p;
  LoopEndPoint(loop, p);
  return p;
}

TEST_F(LoopClipping, AnOpenPathThroughARegionLeavesItsTwoOutsideParts) {
  OwnedRegions regions;
  ListAppend(regions, Rectangle(2.0, -1.0, 4.0, 1.0).release());
  LoopPtr path = Path({{0.0, 0.0}, {6.0, 0.0}}, false);
  OwnedLoops out;
  LoopClipOutsideRegions(path.get(), regions, out);
  ASSERT_EQ(out.count(), 2);
  const Loop* first = ListFirstData(out);
  const Loop* second = ListLastData(out);
  EXPECT_TRUE(PointNear(Start(first), {0.0, 0.0}));
  EXPECT_TRUE(PointNear(End(first), {2.0, 0.0}));
  EXPECT_TRUE(PointNear(Start(second), {4.0, 0.0}));
  EXPECT_TRUE(PointNear(End(second), {6.0, 0.0}));
  EXPECT_FALSE(first->closed);
  // The region's loops are left as they were.
  for (const Loop* loop : ListFirstData(regions)->loops) EXPECT_TRUE(loop->crossings.empty());
}

TEST_F(LoopClipping, WholeLoopsAreKeptOutsideAndDroppedInside) {
  struct Case {
    const char* name;
    double x0;
    std::int32_t parts;
    double area;
  };
  const Case cases[] = {{"outside", 10.0, 1, 1.0}, {"inside", 0.5, 0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedRegions regions;
    ListAppend(regions, Rectangle(0.0, 0.0, 4.0, 4.0).release());
    LoopPtr square = Path({{c.x0, 1.0}, {c.x0 + 1.0, 1.0}, {c.x0 + 1.0, 2.0}, {c.x0, 2.0}}, true);
    OwnedLoops out;
    LoopClipOutsideRegions(square.get(), regions, out);
    ASSERT_EQ(out.count(), c.parts);
    if (c.parts > 0) {
      EXPECT_TRUE(ListFirstData(out)->closed);
      EXPECT_NEAR(LoopArea(ListFirstData(out)), c.area, 1e-12);
    }
  }
}

TEST_F(LoopClipping, OutsidePartsMeetingAtTheStartAreJoined) {
  // A closed square starting outside the region whose right half lies inside it: the part from
  // the start to the region and the part from the region back to the start become one loop.
  OwnedRegions regions;
  ListAppend(regions, Rectangle(2.0, -1.0, 5.0, 5.0).release());
  LoopPtr square = Path({{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}}, true);
  OwnedLoops out;
  LoopClipOutsideRegions(square.get(), regions, out);
  ASSERT_EQ(out.count(), 1);
  const Loop* part = ListFirstData(out);
  EXPECT_TRUE(PointNear(Start(part), {2.0, 4.0}));
  EXPECT_TRUE(PointNear(End(part), {2.0, 0.0}));
}

TEST_F(LoopClipping, ALineClippedInsideASquareKeepsTheMiddle) {
  LoopPtr clip = Path({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}, true);
  LoopPtr line = Path({{-1.0, 1.0}, {3.0, 1.0}}, false);
  OwnedLoops out;
  LoopClipInsideLoop(line.get(), clip.get(), out);
  ASSERT_EQ(out.count(), 1);
  EXPECT_TRUE(PointNear(Start(ListFirstData(out)), {0.0, 1.0}));
  EXPECT_TRUE(PointNear(End(ListFirstData(out)), {2.0, 1.0}));
  EXPECT_TRUE(clip->crossings.empty());
}

TEST_F(LoopClipping, PiecesChainBackIntoALoop) {
  LoopPtr square = Path({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}, true);
  List<Edge>& edges = square->edges;
  Edge* e0 = ListData(ListNodeAt(edges, 0));
  Edge* e2 = ListData(ListNodeAt(edges, 2));
  List<Piece> pieces;
  // Two halves of the square, listed out of order.
  ListAppend(pieces, PieceNew({e2, {0.5, 1}}, {e0, {0.5, 1}}));
  ListAppend(pieces, PieceNew({e0, {0.5, 1}}, {e2, {0.5, 1}}));
  OwnedLoops out;
  PiecesJoinIntoLoops(pieces, out);
  EXPECT_TRUE(pieces.empty());
  ASSERT_EQ(out.count(), 1);
  EXPECT_TRUE(ListFirstData(out)->closed);
  EXPECT_NEAR(LoopArea(ListFirstData(out)), 4.0, 1e-12);
}

TEST_F(LoopClipping, PiecesChainToTheFirstOfTheNearestStarts) {
  // Stretches of one line from 0 to 1, so a parameter is also the x of its point. The reach for
  // carrying a chain on is 0.01 and a start within 1e-5 counts as exact. Binary fractions keep
  // the tied distances equal to the last bit.
  constexpr double kTie = 0.00390625;
  constexpr double kNearlyExact = 0.00000762939453125;
  constexpr double kJustWithin = 0.009765625;
  constexpr double kJustBeyond = 0.01025390625;
  struct Stretch {
    double from;
    double to;
  };
  struct Case {
    const char* name;
    std::vector<Stretch> stretches;
    // The x where each resulting open loop starts and ends, in the order made.
    std::vector<Stretch> loops;
  };
  const Case cases[] = {
      {"a tie goes to the one listed first",
       {{0.0, 0.5}, {0.5 + kTie, 0.75}, {0.5 - kTie, 0.875}},
       {{0.0, 0.75}, {0.5 - kTie, 0.875}}},
      {"the same tie listed the other way round",
       {{0.0, 0.5}, {0.5 - kTie, 0.875}, {0.5 + kTie, 0.75}},
       {{0.0, 0.875}, {0.5 + kTie, 0.75}}},
      {"the nearer of two starts within reach",
       {{0.0, 0.5}, {0.5 + 2.0 * kTie, 0.75}, {0.5 - kTie, 0.875}},
       {{0.0, 0.875}, {0.5 + 2.0 * kTie, 0.75}}},
      {"the first nearly exact start beats a later exact one",
       {{0.0, 0.5}, {0.5 + kNearlyExact, 0.75}, {0.5, 0.875}},
       {{0.0, 0.75}, {0.5, 0.875}}},
      {"a start out of reach begins a chain of its own",
       {{0.0, 0.5}, {0.5625, 0.75}},
       {{0.0, 0.5}, {0.5625, 0.75}}},
      {"a start just within reach carries the chain on",
       {{0.0, 0.5}, {0.5 + kJustWithin, 0.75}},
       {{0.0, 0.75}}},
      {"a start just out of reach behind the end begins a chain of its own",
       {{0.0, 0.5}, {0.5 - kJustBeyond, 0.75}},
       {{0.0, 0.5}, {0.5 - kJustBeyond, 0.75}}},
  };
  // Stretches of a far line, each out of reach of every other, make a long list of pieces
  // without changing the choices.
  for (const int fillers : {0, 100}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << fillers << " far pieces");
      LoopPtr line = Path({{0.0, 0.0}, {1.0, 0.0}}, false);
      LoopPtr far = Path({{0.0, 10.0}, {100.0, 10.0}}, false);
      Edge* edge = ListFirstData(line->edges);
      Edge* farEdge = ListFirstData(far->edges);
      List<Piece> pieces;
      for (const Stretch& stretch : c.stretches) {
        ListAppend(pieces, PieceNew({edge, {stretch.from, 1}}, {edge, {stretch.to, 1}}));
      }
      for (int i = 0; i < fillers; ++i) {
        const double from = i / static_cast<double>(fillers);
        ListAppend(pieces, PieceNew({farEdge, {from, 1}}, {farEdge, {from + 0.25 / fillers, 1}}));
      }
      OwnedLoops out;
      PiecesJoinIntoLoops(pieces, out);
      EXPECT_TRUE(pieces.empty());
      ASSERT_EQ(out.count(), static_cast<std::int32_t>(c.loops.size()) + fillers);
      std::size_t i = 0;
      for (const Loop* loop : out) {
        if (i == c.loops.size()) break;
        EXPECT_FALSE(loop->closed);
        EXPECT_DOUBLE_EQ(Start(loop).x, c.loops[i].from) << "loop " << i;
        EXPECT_DOUBLE_EQ(End(loop).x, c.loops[i].to) << "loop " << i;
        ++i;
      }
    }
  }
}

TEST_F(LoopClipping, PieceRulesReadTheSideBits) {
  CrossingVertex a;
  CrossingVertex b;
  Edge edge;
  a.edge = &edge;
  b.edge = &edge;
  a.param = {0.2, 1};
  b.param = {0.6, 1};
  a.flags = kCrossingAfterOutside;
  b.flags = kCrossingBeforeOutside;
  EXPECT_TRUE(PieceRuleOutside(&a, &b));
  EXPECT_FALSE(PieceRuleInside(&a, &b));
  a.flags = kCrossingAfterInside;
  b.flags = kCrossingBeforeInside;
  EXPECT_TRUE(PieceRuleInside(&a, &b));
  a.flags = kCrossingSameStart;
  b.flags = kCrossingSameEnd;
  EXPECT_TRUE(PieceRuleInsideOrShared(&a, &b));
  EXPECT_FALSE(PieceRuleInside(&a, &b));
  // One place on one edge is never a piece.
  b.param = a.param;
  a.flags = kCrossingAfterOutside;
  b.flags = kCrossingBeforeOutside;
  EXPECT_FALSE(PieceRuleOutside(&a, &b));
}

}  // namespace
}  // namespace marvane::hollowmill::testing
