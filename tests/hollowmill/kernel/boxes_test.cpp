#include "hollowmill/kernel/boxes.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

class BoxesTest : public testing::RunTimeTolerances {};

TEST_F(BoxesTest, OverlapCountsTouchingAndTinyGaps) {
  const double c = Tolerances().Coincidence();
  const Box2D a{0, 0, 1, 1};
  struct Case {
    Box2D b;
    bool overlap;
  };
  const Case cases[] = {
      {{0.5, 0.5, 2, 2}, true},        // crossing
      {{1, 0, 2, 1}, true},            // touching sides
      {{1, 1, 2, 2}, true},            // touching corners
      {{1 + 0.5 * c, 0, 2, 1}, true},  // apart by less than the tolerance
      {{1 + 2 * c, 0, 2, 1}, false},   // apart by more
      {{0, -1, 1, -2 * c}, false},     // below
      {{0.2, 0.2, 0.3, 0.3}, true},    // inside
  };
  for (const Case& k : cases) {
    EXPECT_EQ(BoxesOverlap(a, k.b), k.overlap) << k.b.xmin << " " << k.b.ymin;
    EXPECT_EQ(BoxesOverlap(k.b, a), k.overlap);
  }
  EXPECT_TRUE(BoxesOverlapMargin(a, {1.4, 0, 2, 1}, 0.5));
  EXPECT_FALSE(BoxesOverlapMargin(a, {1.6, 0, 2, 1}, 0.5));
}

TEST_F(BoxesTest, BuildingAndMeasuring) {
  Box2D box = BoxFromPoint({1, 2});
  BoxAddPoint(box, {-1, 5});
  EXPECT_EQ(box, (Box2D{-1, 2, 1, 5}));
  BoxAddBox(box, {0, 0, 0.5, 0.5});
  EXPECT_EQ(box, (Box2D{-1, 0, 1, 5}));
  EXPECT_EQ(BoxHalfPerimeter(box), 7.0);
  EXPECT_EQ(BoxWidth(box), 2.0);
  EXPECT_EQ(BoxHeight(box), 5.0);
  EXPECT_EQ(BoxCentre(box), (Point2D{0, 2.5}));
  EXPECT_EQ(BoxUnion({0, 0, 1, 1}, {3, -1, 4, 0}), (Box2D{0, -1, 4, 1}));
  EXPECT_EQ(BoxFromCentre(nullptr, -2, 4), (Box2D{-1, -2, 1, 2}));
  const Point2D centre{5, 5};
  EXPECT_EQ(BoxFromCentre(&centre, 2, 2), (Box2D{4, 4, 6, 6}));
  const std::array<Point2D, 3> points{{{1, 1}, {-2, 3}, {0, -4}}};
  EXPECT_EQ(BoxFromPoints(points), (Box2D{-2, -4, 1, 3}));
  BoxInflate(box, 1);
  EXPECT_EQ(box, (Box2D{-2, -1, 2, 6}));
  EXPECT_TRUE(BoxContainsPoint({0, 0, 1, 1}, {1.05, 0.5}, 0.1));
  EXPECT_FALSE(BoxContainsPoint({0, 0, 1, 1}, {1.05, 0.5}, 0.01));
}

}  // namespace
}  // namespace marvane::hollowmill
