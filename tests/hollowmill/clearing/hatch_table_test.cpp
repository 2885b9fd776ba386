// Hatch tables of loops: pairs per line, lines along or touching the boundary giving none, the
// reversal of the arrays and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "clearing_test_support.h"
#include "hollowmill/clearing/hatch_table.h"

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
