#include "hollowmill/app/curve_tessellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

using Chunks = std::vector<std::vector<Point2D>>;

// Every chunk the tessellator hands out, in order.
Chunks Collect(const Curve& curve, double tolerance, Point2D centre, double size,
               const CurveParam* from = nullptr, const CurveParam* to = nullptr) {
  Chunks chunks;
  CurveTessellate(curve, from, to, tolerance, centre, size, [&](std::span<const Point2D> points) {
    chunks.emplace_back(points.begin(), points.end());
    return 1;
  });
  return chunks;
}

class Tessellation : public ::testing::Test {
 protected:
  TolerancesScope tolerances_{1e-5};
};

TEST_F(Tessellation, LineGivesItsTwoEndsOrTheEndsOfTheRange) {
  const CurvePtr line = CurveNewLine({1, 2}, {5, 4});
  Chunks chunks = Collect(*line, 0.01, {0, 0}, 100);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0], (std::vector<Point2D>{{1, 2}, {5, 4}}));

  const CurveParam from{0.25, 1};
  const CurveParam to{0.75, 1};
  chunks = Collect(*line, 0.01, {0, 0}, 100, &from, &to);
  ASSERT_EQ(chunks.size(), 1u);
  ASSERT_EQ(chunks[0].size(), 2u);
  EXPECT_NEAR(chunks[0][0].x, 2, 1e-12);
  EXPECT_NEAR(chunks[0][1].y, 3.5, 1e-12);
}

TEST_F(Tessellation, SegmentCountFollowsTheTolerance) {
  struct Case {
    double bulge, chord, tolerance;
    int segments;
  };
  const Case cases[] = {
      {1.0, 2.0, 0.1, 7},   // half circle of radius 1: angle of each piece from its sagitta
      {0.0, 10.0, 0.1, 1},  // straight
      {1.0, 1e-6, 0.1, 1},  // chord within the coincidence tolerance
      {0.01, 1.0, 0.1, 1},  // flat arc, tolerance above the bulge height: sqrt formula
      {1.0, 2.0, 10.0, 1},  // coarse tolerance: the chord alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArcSegmentCount(c.bulge, c.chord, c.tolerance), c.segments)
        << c.bulge << " " << c.chord << " " << c.tolerance;
  }
}

TEST_F(Tessellation, HalfCircleGivesEqualAnglesOnTheCircle) {
  const CurvePtr arc = CurveNewArcBulge({1, 0}, {-1, 0}, 1.0);
  const Chunks chunks = Collect(*arc, 0.1, {0, 0}, 100);
  ASSERT_EQ(chunks.size(), 1u);
  ASSERT_EQ(chunks[0].size(), 8u);
  for (std::size_t i = 0; i < chunks[0].size(); ++i) {
    const Point2D p = chunks[0][i];
    const double angle = std::numbers::pi * static_cast<double>(i) / 7.0;
    EXPECT_NEAR(p.x, std::cos(angle), 1e-9) << i;
    EXPECT_NEAR(p.y, std::sin(angle), 1e-9) << i;
  }
  EXPECT_EQ(chunks[0].front(), (Point2D{1, 0}));
  EXPECT_EQ(chunks[0].back(), (Point2D{-1, 0}));
}

TEST_F(Tessellation, FullChunksRestartWithTheirLastPoint) {
  // Half circle of radius 50 at a tight tolerance: far more than one chunk of points.
  const CurvePtr arc = CurveNewArcBulge({50, 0}, {-50, 0}, 1.0);
  const Chunks chunks = Collect(*arc, 1e-3, {0, 0}, 1000);
  ASSERT_GT(chunks.size(), 2u);
  std::size_t points = 0;
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    ASSERT_LE(chunks[c].size(), kTessellationChunk);
    if (c + 1 < chunks.size()) {
      EXPECT_EQ(chunks[c].size(), kTessellationChunk) << c;
    }
    if (c > 0) {
      EXPECT_NEAR(chunks[c].front().x, chunks[c - 1].back().x, 1e-9) << c;
      EXPECT_NEAR(chunks[c].front().y, chunks[c - 1].back().y, 1e-9) << c;
    }
    for (const Point2D& p : chunks[c]) {
      EXPECT_NEAR(std::hypot(p.x, p.y), 50.0, 1e-9);
      EXPECT_GE(p.y, -1e-9);
    }
    points += chunks[c].size();
  }
  EXPECT_EQ(chunks.back().back(), (Point2D{-50, 0}));
  // Angles grow along the whole run: no point is sampled twice except at a restart.
  double last = -1.0;
  for (const auto& chunk : chunks) {
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      const double angle = std::atan2(chunk[i].y, chunk[i].x);
      if (i == 0 && last >= 0.0) {
        EXPECT_NEAR(angle, last, 1e-9);
      } else {
        EXPECT_GT(angle, last);
      }
      last = angle;
    }
  }
  EXPECT_GT(points, 2 * kTessellationChunk);
}

TEST_F(Tessellation, PolycurveOfSixtyPointsGivesFiftyThenARestart) {
  std::vector<Point2D> points;
  for (int i = 0; i < 60; ++i) points.push_back({static_cast<double>(i), (i % 2) * 1.0});
  const CurvePtr poly = CurveNewPolygon(points);
  ASSERT_TRUE(poly);
  const Chunks chunks = Collect(*poly, 0.01, {30, 0}, 1000);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0], std::vector<Point2D>(points.begin(), points.begin() + 50));
  EXPECT_EQ(chunks[1], std::vector<Point2D>(points.begin() + 49, points.end()));
}

TEST_F(Tessellation, PolycurveJointsAreStoredOnce) {
  const Point2D corners[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
  const CurvePtr poly = CurveNewPolygon(corners);
  const Chunks chunks = Collect(*poly, 0.01, {2, 1.5}, 100);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0], std::vector<Point2D>(std::begin(corners), std::end(corners)));
}

TEST_F(Tessellation, PointCurveGivesOneEmptyChunk) {
  const CurvePtr point = CurveNewPoint({3, 3}, {1, 0}, {0, 1});
  ASSERT_TRUE(point);
  int calls = 0;
  const int result = CurveTessellate(*point, nullptr, nullptr, 0.1, {0, 0}, 100,
                                     [&](std::span<const Point2D> chunk) {
                                       ++calls;
                                       EXPECT_TRUE(chunk.empty());
                                       return 5;
                                     });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(result, 5);
}

TEST_F(Tessellation, ResultIsTheLastCallbackValueOrTheDoneFlag) {
  const CurvePtr arc = CurveNewArcBulge({50, 0}, {-50, 0}, 1.0);
  int calls = 0;
  const int result = CurveTessellate(*arc, nullptr, nullptr, 1e-3, {0, 0}, 1000,
                                     [&](std::span<const Point2D>) { return ++calls; });
  EXPECT_GT(calls, 1);
  EXPECT_EQ(result, calls);
  EXPECT_EQ(CurveTessellate(*arc, nullptr, nullptr, 1e-3, {0, 0}, 1000, nullptr), 1);
}

TEST_F(Tessellation, LargeCircleIsSampledOnlyNearTheWindow) {
  // A circle of radius 100 about the window's centre passes through the corners of a window of
  // half-width 75 and outside it in between: four separate runs, none drawn across a gap.
  const CurvePtr circle = CurveNewCircle({0, 0}, 100);
  ASSERT_TRUE(circle);
  ASSERT_TRUE(TessellationUsesVisibleMode(*circle, 75));
  const Chunks chunks = Collect(*circle, 0.05, {0, 0}, 75);
  std::size_t runs = 0;
  for (const auto& chunk : chunks) {
    if (chunk.size() < 2) continue;
    ++runs;
    for (const Point2D& p : chunk) EXPECT_NEAR(std::hypot(p.x, p.y), 100.0, 1e-7);
    // Consecutive points are close: no chord across the circle.
    for (std::size_t i = 1; i < chunk.size(); ++i) {
      EXPECT_LT(std::hypot(chunk[i].x - chunk[i - 1].x, chunk[i].y - chunk[i - 1].y), 20.0);
    }
  }
  EXPECT_GE(runs, 4u);
  // The plain mode of the same circle gives one closed run.
  const Chunks plain = Collect(*circle, 0.05, {0, 0}, 1000);
  ASSERT_FALSE(plain.empty());
  EXPECT_NEAR(plain.front().front().x, plain.back().back().x, 1e-9);
  EXPECT_NEAR(plain.front().front().y, plain.back().back().y, 1e-9);
}

TEST_F(Tessellation, LongLineInVisibleModeKeepsThePartsNearTheWindow) {
  const CurvePtr line = CurveNewLine({-1000, 0}, {1000, 0});
  ASSERT_TRUE(TessellationUsesVisibleMode(*line, 10));
  const Chunks chunks = Collect(*line, 0.01, {0, 0}, 10);
  ASSERT_FALSE(chunks.empty());
  bool near_centre = false;
  for (const auto& chunk : chunks) {
    for (const Point2D& p : chunk) {
      EXPECT_LE(std::abs(p.x), 1000.0);
      EXPECT_EQ(p.y, 0.0);
      if (std::abs(p.x) <= 5.0) near_centre = true;
    }
  }
  EXPECT_TRUE(near_centre);
}

}  // namespace
}  // namespace marvane::hollowmill
