// The hatch table of a cell: lines on both cuts with the interval count made odd or even, lines
// from one cut a step apart, and the order of the table by the side the cell is entered from.

#include <gtest/gtest.h>

#include <vector>

#include "clearing_test_support.h"
#include "hollowmill/clearing/cell_hatch.h"
#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/kernel/loop_measures.h"

namespace marvane::hollowmill {
namespace {

// A rectangular cell whose bottom is a cut running +x and whose top a cut running -x.
LoopPtr CellBetweenCuts(double height) {
  LoopPtr cell(testing::Rectangle(0, 0, 10, height));
  LoopFirstEdge(cell.get())->flags |= kCellEdgeCutUp;
  LoopEdgeAtIndex(cell.get(), 2)->flags |= kCellEdgeCutDown;
  return cell;
}

std::vector<double> PassHeights(const HatchTable& table) {
  std::vector<double> heights;
  for (std::int32_t i = 0; i + 1 < table.count; i += 2) {
    const Point2D a = table.points[static_cast<std::size_t>(i)];
    const Point2D b = table.points[static_cast<std::size_t>(i) + 1];
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(std::abs(a.x - b.x), 10.0, 1e-9);
    heights.push_back(a.y);
  }
  return heights;
}

void ExpectHeights(const std::vector<double>& actual, const std::vector<double>& expected,
                   const char* name) {
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << name;
}

struct BetweenCase {
  const char* name;
  double gap;
  HatchParity parity;
  std::vector<double> passes;  // the lines on the cuts give none
};

TEST(CellHatchTable, LinesLieOnBothCutsWithTheCountMadeOddOrEven) {
  const BetweenCase cases[] = {
      {"gap 10, 4 intervals", 10, HatchParity::kUndecided, {2.5, 5, 7.5}},
      {"gap 10, kept even", 10, HatchParity::kEven, {2.5, 5, 7.5}},
      {"gap 10, made odd", 10, HatchParity::kOdd, {2, 4, 6, 8}},
      {"gap 9, 3 intervals", 9, HatchParity::kUndecided, {3, 6}},
      {"gap 9, made even", 9, HatchParity::kEven, {2.25, 4.5, 6.75}},
      {"gap 9, kept odd", 9, HatchParity::kOdd, {3, 6}},
      {"gap 2, one interval", 2, HatchParity::kUndecided, {}},
  };
  for (const BetweenCase& c : cases) {
    LoopPtr cell = CellBetweenCuts(c.gap);
    int direction = kHatchDownwards;
    CellHatch hatch = CellHatchTable(*cell, LoopFirstEdge(cell.get()),
                                     LoopEdgeAtIndex(cell.get(), 2), 3.0, c.parity, direction);
    ASSERT_TRUE(hatch.table) << c.name;
    EXPECT_TRUE(hatch.farCut) << c.name;
    EXPECT_EQ(direction, kHatchUpwards) << c.name;
    ExpectHeights(PassHeights(*hatch.table), c.passes, c.name);
  }
}

TEST(CellHatchTable, EnteredFromAboveTheTableRunsDownwards) {
  LoopPtr cell = CellBetweenCuts(10);
  int direction = kHatchUpwards;
  CellHatch hatch = CellHatchTable(*cell, LoopEdgeAtIndex(cell.get(), 2), LoopFirstEdge(cell.get()),
                                   3.0, HatchParity::kUndecided, direction);
  ASSERT_TRUE(hatch.table);
  EXPECT_EQ(direction, kHatchDownwards);
  ExpectHeights(PassHeights(*hatch.table), {7.5, 5, 2.5}, "from above");
}

struct OneSideCase {
  const char* name;
  bool entryIsBottom;  // else the top cut
  bool asEntry;        // else given as the far cut only
  int direction;
  bool farCut;
  std::vector<double> passes;
};

TEST(CellHatchTable, OneCutLaysTheLinesAStepApartFromIt) {
  const OneSideCase cases[] = {
      {"entered over the bottom", true, true, kHatchUpwards, false, {3, 6, 9}},
      {"entered over the top", false, true, kHatchDownwards, false, {7, 4, 1}},
      // A far cut alone: the lines start at its end and run towards it.
      {"leaving over the top", false, false, kHatchUpwards, true, {1, 4, 7}},
      {"leaving over the bottom", true, false, kHatchDownwards, true, {9, 6, 3}},
  };
  for (const OneSideCase& c : cases) {
    LoopPtr cell = CellBetweenCuts(10);
    Edge* cut = c.entryIsBottom ? LoopFirstEdge(cell.get()) : LoopEdgeAtIndex(cell.get(), 2);
    int direction = 1 - c.direction;
    CellHatch hatch =
        c.asEntry ? CellHatchTable(*cell, cut, nullptr, 3.0, HatchParity::kUndecided, direction)
                  : CellHatchTable(*cell, nullptr, cut, 3.0, HatchParity::kUndecided, direction);
    ASSERT_TRUE(hatch.table) << c.name;
    EXPECT_EQ(direction, c.direction) << c.name;
    EXPECT_EQ(hatch.farCut, c.farCut) << c.name;
    ExpectHeights(PassHeights(*hatch.table), c.passes, c.name);
  }
}

TEST(CellHatchTable, WithoutCutsTheGridRunsThroughTheCentreAndTheDirectionStays) {
  LoopPtr cell(testing::Rectangle(0, 0, 10, 10));
  // An ordinary edge does not count as a cut.
  int direction = kHatchDownwards;
  CellHatch hatch = CellHatchTable(*cell, LoopFirstEdge(cell.get()), nullptr, 3.0,
                                   HatchParity::kUndecided, direction);
  ASSERT_TRUE(hatch.table);
  EXPECT_EQ(direction, kHatchDownwards);
  EXPECT_FALSE(hatch.farCut);
  ExpectHeights(PassHeights(*hatch.table), {8, 5, 2}, "grid through the centre");
  EXPECT_FALSE(
      CellHatchTable(*cell, nullptr, nullptr, 0.0, HatchParity::kUndecided, direction).table);
}

}  // namespace
}  // namespace marvane::hollowmill
