// Monotone cells: how many cells the typical shapes give, that they tile the region, that each is
// met by a horizontal line in one stretch at most, that the cuts carry their kind and the cells
// their orientation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "clearing_test_support.h"
#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge_intersection.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

using testing::Circle;
using testing::LoopFromPoints;
using testing::Rectangle;
using testing::RegionOf;

Loop* Island(Loop* loop) {
  LoopReverse(loop);
  return loop;
}

// A horizontal line meets the cell in one stretch: of the sample lines across its box, none
// changes between inside and outside more than twice.
bool IsMonotone(const Loop* cell) {
  const Box2D box = cell->box;
  for (int k = 1; k < 40; ++k) {
    const double y = box.ymin + (box.ymax - box.ymin) * (k + 0.37) / 40.0;
    int changes = 0;
    bool inside = false;
    for (int i = 0; i <= 400; ++i) {
      const double x = box.xmin - 1 + (box.xmax - box.xmin + 2) * i / 400.0;
      const bool in = LoopClassifyPoint(cell, {x, y}) == 0;
      if (in != inside) ++changes;
      inside = in;
    }
    if (changes > 2) return false;
  }
  return true;
}

struct CellCase {
  const char* name;
  std::vector<Loop*> (*loops)();
  int cells;
};

const CellCase kCases[] = {
    {"rectangle", [] { return std::vector<Loop*>{Rectangle(0, 0, 10, 6)}; }, 1},
    {"circle",
     [] {
       return std::vector<Loop*>{Circle({0, 0}, 5)};
     },
     1},
    {"rectangle with a square island",
     [] {
       return std::vector<Loop*>{Rectangle(0, 0, 10, 6), Island(Rectangle(4, 2, 2, 2))};
     },
     4},
    {"rectangle with a round island",
     [] {
       return std::vector<Loop*>{Rectangle(0, 0, 10, 6), Circle({5, 3}, 1.5, true)};
     },
     4},
    {"U opening upwards",
     [] {
       return std::vector<Loop*>{LoopFromPoints(
           {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}}, true)};
     },
     3},
    {"U opening downwards",
     [] {
       return std::vector<Loop*>{LoopFromPoints(
           {{0, 0}, {3, 0}, {3, 7}, {7, 7}, {7, 0}, {10, 0}, {10, 10}, {0, 10}}, true)};
     },
     3},
    {"two islands side by side",
     [] {
       return std::vector<Loop*>{Rectangle(0, 0, 20, 6), Island(Rectangle(3, 2, 3, 2)),
                                 Island(Rectangle(12, 1, 3, 2.5))};
     },
     7},
    {"two round islands level with each other",
     [] {
       return std::vector<Loop*>{Rectangle(0, 0, 100, 60), Circle({25, 30}, 8, true),
                                 Circle({50, 30}, 8, true)};
     },
     5},
    {"three round islands in a row",
     [] {
       return std::vector<Loop*>{Rectangle(0, 0, 100, 60), Circle({25, 30}, 8, true),
                                 Circle({50, 30}, 8, true), Circle({75, 30}, 8, true)};
     },
     6},
    {"two square islands level with each other",
     [] {
       return std::vector<Loop*>{Rectangle(0, 0, 100, 60), Island(Rectangle(20, 20, 10, 10)),
                                 Island(Rectangle(50, 20, 10, 10))};
     },
     5},
};

// Under the kernel's fine default tolerances and under the pocket dialog's coarser ones.
class CellCounts : public ::testing::TestWithParam<double> {};

TEST_P(CellCounts, TileTheRegionMonotonically) {
  std::optional<TolerancesScope> scope;
  if (GetParam() > 0.0) scope.emplace(GetParam());
  for (const CellCase& c : kCases) {
    RegionPtr region(RegionOf(c.loops()));
    CellList cells = RegionMonotoneCells(*region);
    ASSERT_TRUE(cells) << c.name;
    EXPECT_EQ(cells->count(), c.cells) << c.name;
    EXPECT_NEAR(LoopsArea(*cells), RegionArea(region.get()), 1e-6) << c.name;
    for (const Loop* cell : *cells) {
      EXPECT_EQ(LoopOrientation(cell), kLoopCounterClockwise) << c.name;
      // The mark the clearing reads in place of working the orientation out again.
      EXPECT_NE(cell->flags & kCellCounterClockwise, 0) << c.name;
      EXPECT_TRUE(cell->closed) << c.name;
      EXPECT_TRUE(IsMonotone(cell)) << c.name;
    }
    CellsFree(std::move(cells));
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, CellCounts, ::testing::Values(0.0, 1e-5));

TEST(RegionMonotoneCells, CutsRunAlongTheIslandsTopAndBottomWithTheirKind) {
  RegionPtr region(RegionOf({Rectangle(0, 0, 10, 6), Island(Rectangle(4, 2, 2, 2))}));
  CellList cells = RegionMonotoneCells(*region);
  ASSERT_TRUE(cells);
  int up = 0;
  int down = 0;
  for (const Loop* cell : *cells) {
    for (const Edge* edge : cell->edges) {
      if ((edge->flags & kCellEdgeCut) == 0) continue;
      Point2D a;
      Point2D b;
      ASSERT_TRUE(EdgeStartPoint(edge, a) && EdgeEndPoint(edge, b));
      EXPECT_NEAR(a.y, b.y, 1e-9);
      EXPECT_TRUE(std::abs(a.y - 2) < 1e-9 || std::abs(a.y - 4) < 1e-9) << a.y;
      // The cell lies above a cut running +x and below one running -x.
      const bool runsRight = b.x > a.x;
      EXPECT_EQ((edge->flags & kCellEdgeCutUp) != 0, runsRight);
      EXPECT_EQ((edge->flags & kCellEdgeCutDown) != 0, !runsRight);
      (runsRight ? up : down)++;
    }
  }
  // Four cuts, each seen from both of its cells.
  EXPECT_EQ(up, 4);
  EXPECT_EQ(down, 4);
  // The region is untouched.
  EXPECT_NEAR(RegionArea(region.get()), 56.0, 1e-9);
  for (const Loop* loop : region->loops) {
    for (const Edge* edge : loop->edges) EXPECT_EQ(edge->flags & kCellEdgeBits, 0);
  }
  CellsFree(std::move(cells));
}

// Each pass alone cuts the island off on one side: towards +x from its corners, or, turned, towards
// -x.
TEST(RegionMonotoneCells, EachPassAloneCutsOneSide) {
  struct PassCase {
    const char* name;
    CellList (*pass)(const Region&);
    bool rightOfIsland;
  };
  const PassCase cases[] = {{"first", RegionCutAtTurningPoints, true},
                            {"turned", RegionCutTurnedAtTurningPoints, false}};
  for (const PassCase& c : cases) {
    RegionPtr region(RegionOf({Rectangle(0, 0, 10, 6), Island(Rectangle(4, 2, 2, 2))}));
    CellList cells = c.pass(*region);
    ASSERT_TRUE(cells) << c.name;
    EXPECT_EQ(cells->count(), 2) << c.name;
    EXPECT_NEAR(LoopsArea(*cells), 56.0, 1e-9) << c.name;
    for (const Loop* cell : *cells) {
      for (const Edge* edge : cell->edges) {
        if ((edge->flags & kCellEdgeHorizontal) == 0) continue;
        Point2D a;
        Point2D b;
        ASSERT_TRUE(EdgeStartPoint(edge, a) && EdgeEndPoint(edge, b));
        EXPECT_EQ(std::min(a.x, b.x) >= 6.0 - 1e-9, c.rightOfIsland) << c.name;
        EXPECT_EQ(std::max(a.x, b.x) <= 4.0 + 1e-9, !c.rightOfIsland) << c.name;
      }
    }
    CellsFree(std::move(cells));
  }
}

// The tool-centre region of a wall of hollows: beside each corner between its arcs the cuts leave
// cells thinner than the tolerance, which the walk drops; the cells kept still tile the rest.
TEST(RegionMonotoneCells, KeepsTheCellsBesideDroppedSlivers) {
  TolerancesScope scope(1e-5);
  RegionPtr region(RegionOf({testing::ArcsAboutPointsRound(16, 1.0, 0.3)}));
  const double area = RegionArea(region.get());
  CellList cells = RegionMonotoneCells(*region);
  ASSERT_TRUE(cells);
  const double kept = LoopsArea(*cells);
  EXPECT_LE(kept, area + 1e-9);
  // No more than a sliver beside each corner, once for each pass.
  EXPECT_GE(kept, area - 2.0 * 16 * Tolerances().Coincidence());
  for (const Loop* cell : *cells) {
    EXPECT_EQ(LoopOrientation(cell), kLoopCounterClockwise);
    EXPECT_TRUE(IsMonotone(cell));
  }
}

TEST(RegionMonotoneCells, RefusesWhatItCannotCut) {
  Region empty;
  EXPECT_FALSE(RegionMonotoneCells(empty));
}

// The order of turning points: levels clearly apart keep the pairwise order, and points whose
// nearness does not carry over from pair to pair still get one order whatever order they come in.
struct LevelOrderCase {
  const char* name;
  std::vector<Point2D> points;
  std::vector<std::size_t> expected;
};

TEST(TopDownLevelOrder, TopDownThenFromTheRightWhateverTheOrderGiven) {
  const double tol = 1e-3;
  const LevelOrderCase cases[] = {
      {"levels clearly apart", {{0, 0}, {5, 10}, {3, 10.0004}, {9, 0}}, {1, 2, 3, 0}},
      // Each neighbour in height is within the tolerance of the next, the ends are not: taken
      // pair by pair, a goes before b (x), b before c (x) and c before a (height).
      {"a chain of near heights", {{2, 0}, {1, 0.0006}, {0, 0.0012}}, {0, 1, 2}},
      {"a chain and a level clearly below",
       {{0, 5.0012}, {1, 5.0006}, {2, 5}, {7, 1}},
       {2, 1, 0, 3}},
  };
  for (const LevelOrderCase& c : cases) {
    std::vector<std::size_t> perm(c.points.size());
    for (std::size_t i = 0; i < perm.size(); ++i) perm[i] = i;
    do {
      std::vector<Point2D> given;
      for (const std::size_t i : perm) given.push_back(c.points[i]);
      std::vector<std::size_t> order;
      for (const std::size_t i : TopDownLevelOrder(given, tol)) order.push_back(perm[i]);
      EXPECT_EQ(order, c.expected) << c.name;
    } while (std::next_permutation(perm.begin(), perm.end()));
  }
}

TEST(TopDownLevelOrder, LevelPointsAtOneXKeepTheirOrder) {
  const std::vector<Point2D> points{{1, 0}, {1, 0.0002}, {1, 0}, {4, -0.0001}};
  EXPECT_EQ(TopDownLevelOrder(points, 1e-3), (std::vector<std::size_t>{3, 0, 1, 2}));
}

}  // namespace
}  // namespace marvane::hollowmill
