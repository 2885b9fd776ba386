// Hatch tables of loops: pairs per line, lines along or touching the boundary giving none, the
// reversal of the arrays and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "clearing_test_support.h"
#include "hollowmill/clearing/hatch_table.h"
#include "hollowmill/kernel/point_classification.h"

namespace marvane::hollowmill {
namespace {

using testing::LoopFromPoints;
using testing::Rectangle;

TEST(HatchTableBuildLoop, RectangleGivesOnePairPerInnerLine) {
  LoopPtr rectangle(Rectangle(0, 0, 10, 6));
  const Point2D origin{0, 0};
  HatchTablePtr table(HatchTableBuildLoop(*rectangle, &origin, 1.0, 0.0));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->count, 10);
  for (std::int32_t i = 0; i < table->count; i += 2) {
    const double y = 1.0 + i / 2;
    EXPECT_NEAR(table->points[i].x, 0.0, 1e-9);
    EXPECT_NEAR(table->points[i + 1].x, 10.0, 1e-9);
    EXPECT_NEAR(table->points[i].y, y, 1e-9);
    EXPECT_NE(table->edges[i], nullptr);
  }
  HatchTableReverse(*table);
  EXPECT_NEAR(table->points[0].x, 10.0, 1e-9);
  EXPECT_NEAR(table->points[0].y, 5.0, 1e-9);
}

TEST(HatchTableBuildLoop, LineThroughAVertexOnlyGivesNoPass) {
  LoopPtr diamond(LoopFromPoints({{0, -5}, {5, 0}, {0, 5}, {-5, 0}}, true));
  const Point2D origin{0, 0};
  HatchTablePtr table(HatchTableBuildLoop(*diamond, &origin, 5.0, 0.0));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->count, 2);  // only the middle line
  EXPECT_NEAR(table->points[0].x, -5.0, 1e-9);
  EXPECT_NEAR(table->points[1].x, 5.0, 1e-9);
}

TEST(HatchTableBuildLoop, QuarterTurnRunsAlongY) {
  LoopPtr rectangle(Rectangle(0, 0, 10, 6));
  const Point2D origin{0, 0};
  HatchTablePtr table(HatchTableBuildLoop(*rectangle, &origin, 2.0, std::numbers::pi / 2));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->count % 2, 0);
  ASSERT_EQ(table->count, 8);  // x = 2, 4, 6, 8
  for (std::int32_t i = 0; i < table->count; i += 2) {
    EXPECT_NEAR(table->points[i].x, table->points[i + 1].x, 1e-9);
    EXPECT_NEAR(std::abs(table->points[i].y - table->points[i + 1].y), 6.0, 1e-9);
  }
}

// The pairs marked as found inside are those whose middle the loop holds strictly inside, asked
// afresh; lines through vertices and along edges give unmarked pairs or none. The marks leave the
// table as it is without them.
TEST(HatchTableBuildLoop, PairsMarkedInsideHaveTheirMiddleInside) {
  struct Case {
    const char* name;
    LoopPtr loop;
    double step;
  };
  Case cases[] = {
      {"rectangle on its lines", LoopPtr(Rectangle(0, 0, 10, 6)), 1.0},
      {"diamond through its corners",
       LoopPtr(LoopFromPoints({{0, -5}, {5, 0}, {0, 5}, {-5, 0}}, true)), 2.5},
      // Two prongs: lines across both cross four times, and the notch's floor lies on a line.
      {"fork",
       LoopPtr(
           LoopFromPoints({{0, 0}, {9, 0}, {9, 8}, {6, 8}, {6, 3}, {3, 3}, {3, 8}, {0, 8}}, true)),
       1.0},
  };
  const Point2D origin{0, 0};
  for (const Case& c : cases) {
    std::vector<char> marks;
    HatchTablePtr marked(HatchTableBuildLoop(*c.loop, &origin, c.step, 0.0, nullptr, &marks));
    HatchTablePtr plain(HatchTableBuildLoop(*c.loop, &origin, c.step, 0.0));
    ASSERT_TRUE(marked && plain) << c.name;
    ASSERT_EQ(marked->count, plain->count) << c.name;
    ASSERT_EQ(marks.size(), static_cast<std::size_t>(marked->count / 2)) << c.name;
    std::size_t inside = 0;
    for (std::int32_t i = 0; i + 1 < marked->count; i += 2) {
      EXPECT_EQ(marked->points[i], plain->points[i]) << c.name;
      EXPECT_EQ(marked->points[i + 1], plain->points[i + 1]) << c.name;
      const Point2D middle = PointMidpoint(marked->points[i], marked->points[i + 1]);
      if (marks[static_cast<std::size_t>(i / 2)] == 0) continue;
      ++inside;
      EXPECT_EQ(LoopClassifyPoint(c.loop.get(), middle), kPointInside) << c.name << " pair " << i;
    }
    EXPECT_GT(inside, 0u) << c.name;
  }
}

TEST(HatchTableBuildLoop, Refusals) {
  LoopPtr rectangle(Rectangle(0, 0, 10, 6));
  EXPECT_FALSE(HatchTableBuildLoop(*rectangle, nullptr, 0.0, 0.0));
  EXPECT_FALSE(HatchTableBuildLoop(*rectangle, nullptr, -1.0, 0.0));
  EXPECT_FALSE(HatchTableBuildLoop(*rectangle, nullptr, 1e-7, 0.0));
  Loop empty;
  EXPECT_FALSE(HatchTableBuildLoop(empty, nullptr, 1.0, 0.0));
}

}  // namespace
}  // namespace marvane::hollowmill
