#include "hollowmill/kernel/region_points_classification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/point_classification.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"
#include "tests/hollowmill/kernel/region_test_support.h"

namespace marvane::hollowmill {
namespace {

class RegionPointsClassificationTest : public testing::RunTimeTolerances {};

void ExpectAsEachPointAlone(const Region* region, const std::vector<Point2D>& points,
                            const char* label) {
  const std::vector<int> answers = RegionClassifyPoints(region, points);
  ASSERT_EQ(answers.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    ASSERT_EQ(answers[i], RegionClassifyPoint(region, points[i]))
        << label << " at (" << points[i].x << ", " << points[i].y << ")";
  }
}

// Outlines of lines and arcs of every bulge with a round island, asked at once about points
// anywhere, on and beside the corners (where the +x ray grazes a vertex and other directions
// decide), level with them, on the island's top and bottom, and without a height in order.
TEST_F(RegionPointsClassificationTest, AnswersAsEachPointAlone) {
  std::mt19937 random(6509);
  std::uniform_real_distribution<double> bulge(-1.6, 1.6);
  std::uniform_real_distribution<double> anywhere(-45.0, 45.0);
  std::uniform_real_distribution<double> jitter(-1e-4, 1e-4);
  int inside = 0;
  int on = 0;
  for (int trial = 0; trial < 8; ++trial) {
    std::vector<Point2D> corners;
    const RegionPtr outline = testing::RandomOutlineRegion(
        random, 24,
        [&](int i, Point2D p, Point2D q) {
          if (i % 5 == 1) return CurveNewArcBulge(p, q, bulge(random));
          return i % 3 == 0 ? CurveNewLine(p, q) : CurveNewArcBulge(p, q, 0.3 * bulge(random));
        },
        {3, -2}, 5.0, corners);
    ASSERT_NE(outline, nullptr);
    std::vector<Point2D> points = {{3, 3}, {3, -7}, {8, -2}, {-2, -2}, {3, -2}};
    for (int i = 0; i < 300; ++i) points.push_back({anywhere(random), anywhere(random)});
    for (const Point2D corner : corners) {
      points.push_back(corner);
      points.push_back({corner.x + jitter(random), corner.y + jitter(random)});
      for (const double at : {-60.0, -20.0, -5.0, 0.5, 5.0, 20.0}) {
        points.push_back({corner.x + at, corner.y});
      }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    points.insert(points.end(), {{nan, 1.0}, {1.0, nan}, {inf, 0.0}, {0.0, -inf}});
    ExpectAsEachPointAlone(outline.get(), points, "outline");
    for (const int answer : RegionClassifyPoints(outline.get(), points)) {
      inside += answer == kPointInside ? 1 : 0;
      on += answer == kPointOnBoundary ? 1 : 0;
    }
  }
  // Inside, outside and on are all asked about.
  EXPECT_GT(inside, 500);
  EXPECT_GT(on, 20);
}

TEST_F(RegionPointsClassificationTest, FewOrNoPointsAndNoRegion) {
  const RegionPtr plate = testing::RegionOf(testing::RectangleLoop(0, 0, 10, 6),
                                            {testing::RectangleLoopCw(1, 1, 3, 3).release()});
  ExpectAsEachPointAlone(plate.get(), {}, "none");
  ExpectAsEachPointAlone(plate.get(), {{5, 3}}, "one");
  // Level with edges and corners, where points at one height share the edges read.
  ExpectAsEachPointAlone(plate.get(), {{2, 1}, {0.5, 1}, {5, 1}, {2, 3}, {5, 6}, {5, 0}, {5, 3}},
                         "level");
  ExpectAsEachPointAlone(nullptr, {{5, 3}, {0, 0}}, "no region");
}

}  // namespace
}  // namespace marvane::hollowmill
