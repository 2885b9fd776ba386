// The cells as the parallel strategies run them: where the clearing starts (inside a cell, on its
// boundary, nowhere), the pairing of cut edges, the provisional link a chain drops, and the cell
// loops finishing every cell once on a pocket with many islands, and which cells have room for a
// pass.

#include <gtest/gtest.h>

#include <vector>

#include "clearing_test_support.h"
#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/clearing/parallel_passes_cells.h"
#include "hollowmill/clearing/parallel_passes_chains.h"
#include "hollowmill/clearing/zigzag_cells.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"

namespace marvane::hollowmill {
namespace {

using testing::Rectangle;
using testing::RegionOf;

CellList PreparedCells(std::vector<Loop*> loops) {
  RegionPtr region(RegionOf(std::move(loops)));
  CellList cells = RegionMonotoneCells(*region);
  if (cells) CellsPrepare(*cells, true);
  return cells;
}

Loop* Island(double x, double y, double w, double h) {
  Loop* loop = Rectangle(x, y, w, h);
  LoopReverse(loop);
  return loop;
}

// Every cut edge has a partner running the same segment the other way, in another cell.
void ExpectCutsPaired(const List<Loop>& cells) {
  for (const Loop* cell : cells) {
    for (const Edge* edge : cell->edges) {
      if (CellCutKind(edge) == 0) continue;
      ASSERT_NE(edge->partner, nullptr);
      EXPECT_EQ(edge->partner->partner, edge);
      EXPECT_NE(edge->partner->owner, edge->owner);
      Point2D a;
      Point2D b;
      Point2D c;
      Point2D d;
      ASSERT_TRUE(EdgeStartPoint(edge, a) && EdgeEndPoint(edge, b));
      ASSERT_TRUE(EdgeStartPoint(edge->partner, c) && EdgeEndPoint(edge->partner, d));
      EXPECT_TRUE(PointsCoincide(a, d) && PointsCoincide(b, c));
    }
  }
}

TEST(CellsPrepare, PairsEveryCutWithItsTwin) {
  CellList cells = PreparedCells({Rectangle(0, 0, 10, 6), Island(4, 2, 2, 2)});
  ASSERT_TRUE(cells);
  ExpectCutsPaired(*cells);
  // The island's top and bottom are level edges of the cells beside them.
  int level = 0;
  for (const Loop* cell : *cells) {
    for (const Edge* edge : cell->edges) level += (edge->flags & kCellEdgeHorizontal) != 0;
  }
  EXPECT_GE(level, 2);
  CellsFree(std::move(cells));
}

struct StartCase {
  const char* name;
  bool withPoint;
  Point2D point;
  int result;
  int cellsAfter;
};

TEST(ZigZagStart, InsideSplitsOnTheBoundaryStartsOutsideFindsNothing) {
  const StartCase cases[] = {
      {"no point: the first cell's inside point", false, {}, kStartInside, 2},
      {"inside", true, {2, 4}, kStartInside, 2},
      {"on a level wall", true, {3, 0}, kStartOnBoundary, 1},
      {"on a rising wall", true, {10, 2}, kStartOnBoundary, 2},
      {"outside", true, {20, 20}, kStartNone, 1},
  };
  for (const StartCase& c : cases) {
    CellList cells = PreparedCells({Rectangle(0, 0, 10, 6)});
    ASSERT_TRUE(cells) << c.name;
    Point2D entry;
    EXPECT_EQ(ZigZagStart(*cells, c.withPoint ? &c.point : nullptr, entry), c.result) << c.name;
    EXPECT_EQ(cells->count(), c.cellsAfter) << c.name;
    // A cell the start split or began again has new edges, whose area may differ in the last
    // digits, so it carries no orientation mark; every other cell keeps the one of its making.
    for (const Loop* cell : *cells) {
      EXPECT_EQ((cell->flags & kCellCounterClockwise) != 0, (cell->flags & kCellHasEntry) == 0)
          << c.name;
    }
    if (c.result != kStartNone) {
      CellsPrepare(*cells, false);
      ExpectCutsPaired(*cells);
      if (c.withPoint) {
        EXPECT_TRUE(PointsCoincide(entry, c.point)) << c.name;
      }
      // The cell to begin in comes first, its entry edge touching the point.
      Edge* first = nullptr;
      ASSERT_EQ(CellsFirstOpen(*cells, true, first), ListFirstData(*cells)) << c.name;
      ASSERT_NE(first, nullptr) << c.name;
      Point2D start;
      Point2D end;
      ASSERT_TRUE(EdgeStartPoint(first, start) && EdgeEndPoint(first, end));
      EXPECT_TRUE(PointsCoincide(start, entry) || PointsCoincide(end, entry)) << c.name;
      EXPECT_NEAR(LoopsArea(*cells), 60.0, 1e-9) << c.name;
    }
    CellsFree(std::move(cells));
  }
  List<Loop> none;
  Point2D entry;
  EXPECT_EQ(ZigZagStart(none, nullptr, entry), kStartNone);
}

// A stretch of a loop, forwards from one place to the other: within one edge, across edges, past
// the loop's last edge back to its first, and all the way round when the second place lies before
// the first on the same edge. The copies are checked by their end points on a 4 x 2 rectangle
// (corners (0,0), (4,0), (4,2), (0,2); edge k leaves corner k).
TEST(LoopStretchCopy, CopiesForwardsWrappingPastTheLastEdge) {
  struct Case {
    int fromEdge;
    double fromT;
    int toEdge;
    double toT;
    std::vector<Point2D> ends;  // start and end of each copy in turn
  };
  const std::vector<Case> cases = {
      {0, 0.25, 0, 0.75, {{1, 0}, {3, 0}}},
      {1, 0.5, 3, 0.5, {{4, 1}, {4, 2}, {4, 2}, {0, 2}, {0, 2}, {0, 1}}},
      {3, 0.5, 1, 0.5, {{0, 1}, {0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 1}}},
      {2,
       0.75,
       2,
       0.25,
       {{1, 2}, {0, 2}, {0, 2}, {0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 2}, {4, 2}, {3, 2}}},
  };
  LoopPtr loop(Rectangle(0, 0, 4, 2));
  std::vector<Edge*> edges;
  for (Edge* edge : loop->edges) edges.push_back(edge);
  for (const Case& c : cases) {
    const LoopPosition from{edges[static_cast<std::size_t>(c.fromEdge)], {c.fromT, 0}};
    const LoopPosition to{edges[static_cast<std::size_t>(c.toEdge)], {c.toT, 0}};
    OwnedEdges copies;
    ASSERT_TRUE(LoopStretchCopy(from, to, copies)) << c.fromEdge << " to " << c.toEdge;
    std::vector<Point2D> ends;
    for (const Edge* copy : copies) {
      Point2D a;
      Point2D b;
      ASSERT_TRUE(EdgeStartPoint(copy, a) && EdgeEndPoint(copy, b));
      ends.push_back(a);
      ends.push_back(b);
    }
    ASSERT_EQ(ends.size(), c.ends.size()) << c.fromEdge << " to " << c.toEdge;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      EXPECT_TRUE(PointsCoincide(ends[i], c.ends[i]))
          << c.fromEdge << " to " << c.toEdge << ", end " << i << ": " << ends[i].x << ", "
          << ends[i].y;
    }
  }
}

TEST(PassChainBuilder, ContinuesNewChainsAndDropsAProvisionalLink) {
  OwnedLoops chains;
  PassChainBuilder builder(chains);
  ASSERT_TRUE(builder.AppendLine({0, 0}, {1, 0}));
  ASSERT_TRUE(builder.AppendLine({1, 0}, {1, 1}));
  EXPECT_EQ(chains.count(), 1);
  // A provisional closing link is replaced by the next edge leaving where it left.
  ASSERT_TRUE(builder.Append(EdgeNew(nullptr, CurveNewLine({1, 1}, {0, 1}), 1), true));
  ASSERT_TRUE(builder.AppendLine({1, 1}, {2, 1}));
  EXPECT_EQ(chains.count(), 1);
  EXPECT_EQ(ListFirstData(chains)->edges.count(), 3);
  // An edge not starting where the chain ends begins a new chain.
  ASSERT_TRUE(builder.AppendLine({5, 5}, {6, 5}));
  EXPECT_EQ(chains.count(), 2);
  Point2D here;
  ASSERT_TRUE(builder.Current(here));
  EXPECT_TRUE(PointsCoincide(here, {6, 5}));
  EXPECT_FALSE(builder.failed());
}

// The cell loops finish every cell, each once, however many cells the islands make.
TEST(ZigZagCellPasses, EveryCellOfManyIslandsIsDoneOnce) {
  auto plate = [] {
    std::vector<Loop*> loops{Rectangle(0, 0, 60, 60)};
    for (int i = 0; i < 9; ++i) {
      for (int j = 0; j < 9; ++j) loops.push_back(Island(3 + 6.3 * i, 2 + 6.4 * j + 0.3 * i, 2, 3));
    }
    return loops;
  };
  for (const bool zigzag : {true, false}) {
    CellList cells = PreparedCells(plate());
    ASSERT_TRUE(cells);
    EXPECT_GT(cells->count(), 160);
    Point2D entry;
    ASSERT_EQ(ZigZagStart(*cells, nullptr, entry), kStartInside);
    CellsPrepare(*cells, false);
    OwnedLoops chains;
    PassChainBuilder builder(chains);
    EXPECT_TRUE(zigzag ? ZigZagCellPasses(0.8, *cells, builder)
                       : OneWayCellPasses(0.8, *cells, builder));
    for (const Loop* cell : *cells) EXPECT_NE(cell->flags & kCellDone, 0);
    CellsFree(std::move(cells));
  }
}

// A cell that gets no pass fails the clearing only where a pass had room: a line of its table
// lies strictly inside it and meets more than a hair of it.
TEST(CellHasRoomForPasses, TallerThanTheStepAndLargerThanItsSquare) {
  struct RoomCase {
    const char* name;
    double width;
    double height;
    bool room;
  };
  const RoomCase cases[] = {
      {"a plate", 10, 6, true},
      {"no taller than the step", 10, 2, false},
      {"a step and a hair tall", 10, 2 + 1e-3, true},
      {"a sliver taller than the step", 0.01, 6, false},
  };
  for (const RoomCase& c : cases) {
    LoopPtr cell(Rectangle(0, 0, c.width, c.height));
    LoopUpdateBox(cell.get());
    EXPECT_EQ(CellHasRoomForPasses(*cell, 2.0), c.room) << c.name;
  }
}

}  // namespace
}  // namespace marvane::hollowmill
