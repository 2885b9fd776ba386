#include "hollowmill/kernel/point_classification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"
#include "tests/hollowmill/kernel/region_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RectangleLoopCw;
using testing::RegionOf;

class PointClassificationTest : public testing::RunTimeTolerances {};

// A plate 0..10 x 0..6 with a rectangular island 1..3 x 1..3 and a round island of radius 1.5
// about (7, 3).
struct PlateOracle {
  static bool InRect(Point2D p, double x0, double y0, double x1, double y1) {
    return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
  }
  static double RectDistance(Point2D p, double x0, double y0, double x1, double y1) {
    const double dx = std::max({x0 - p.x, 0.0, p.x - x1});
    const double dy = std::max({y0 - p.y, 0.0, p.y - y1});
    if (dx > 0 || dy > 0) return std::hypot(dx, dy);
    return std::min({p.x - x0, x1 - p.x, p.y - y0, y1 - p.y});
  }
  // Distance to the nearest boundary.
  static double Clearance(Point2D p) {
    return std::min({RectDistance(p, 0, 0, 10, 6), RectDistance(p, 1, 1, 3, 3),
                     std::abs(PointDistance(p, {7, 3}) - 1.5)});
  }
  static bool Inside(Point2D p) {
    return InRect(p, 0, 0, 10, 6) && !InRect(p, 1, 1, 3, 3) && PointDistance(p, {7, 3}) > 1.5;
  }
};

RegionPtr PlateWithTwoIslands() {
  return RegionOf(RectangleLoop(0, 0, 10, 6), {RectangleLoopCw(1, 1, 3, 3).release(),
                                               CircleLoop({7, 3}, 1.5, false).release()});
}

TEST_F(PointClassificationTest, RegionWithIslandsAgreesWithTheOracle) {
  RegionPtr plate = PlateWithTwoIslands();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-1.0, 11.0);
  std::uniform_real_distribution<double> y(-1.0, 7.0);
  int inside = 0;
  for (int i = 0; i < 2000; ++i) {
    const Point2D p{x(random), y(random)};
    if (PlateOracle::Clearance(p) < 1e-3) continue;
    const int expected = PlateOracle::Inside(p) ? kPointInside : kPointOutside;
    inside += expected == kPointInside;
    ASSERT_EQ(RegionClassifyPoint(plate.get(), p), expected) << p.x << ", " << p.y;
  }
  EXPECT_GT(inside, 500);
}

TEST_F(PointClassificationTest, PointsOnTheBoundaryAreOnIt) {
  RegionPtr plate = PlateWithTwoIslands();
  const double a = 0.3;
  for (Point2D p : {Point2D{5, 0}, Point2D{10, 4}, Point2D{0, 0}, Point2D{2, 3}, Point2D{1, 2},
                    Point2D{7 + 1.5 * std::cos(a), 3 + 1.5 * std::sin(a)}, Point2D{5.5, 3},
                    Point2D{5, 6 + 5e-5}}) {
    EXPECT_EQ(RegionClassifyPoint(plate.get(), p), kPointOnBoundary) << p.x << ", " << p.y;
  }
  LoopPtr square = RectangleLoop(0, 0, 1, 1);
  EXPECT_EQ(LoopClassifyPoint(square.get(), {0.5, 1}), kPointOnBoundary);
}

TEST_F(PointClassificationTest, CirclesAgainstDistanceFromTheCentre) {
  const Point2D centre{3, -2};
  const double r = 2.5;
  LoopPtr ccw = CircleLoop(centre, r, true);
  LoopPtr cw = CircleLoop(centre, r, false);
  RegionPtr disc = RegionOf(CircleLoop(centre, r, true));
  for (int k = 0; k < 36; ++k) {
    const double angle = 2.0 * std::numbers::pi * k / 36;
    const Point2D dir{std::cos(angle), std::sin(angle)};
    for (double d : {0.0, 0.5, 2.4, 2.6, 4.0}) {
      const Point2D p = centre + d * dir;
      const bool in = d < r;
      EXPECT_EQ(RegionClassifyPoint(disc.get(), p), in ? kPointInside : kPointOutside);
      EXPECT_EQ(LoopClassifyPoint(ccw.get(), p), in ? kPointInside : kPointOutside);
      // A clockwise loop reads the other way round: its material side is outside.
      EXPECT_EQ(LoopClassifyPoint(cw.get(), p), in ? kPointOutside : kPointInside);
    }
    EXPECT_EQ(RegionClassifyPoint(disc.get(), centre + r * dir), kPointOnBoundary);
  }
}

// A disc of radius 37 as two half circles joined at its lowest and highest points, with a round
// island of radius 11 whose lowest point lies the gap above the disc's: the band between them is
// level with both joints. Points in the band, on either side of the island's bottom or right
// below it, lie inside, whether classified alone or with others; one a hundredth beyond where the
// disc's wall crosses the band lies outside.
TEST_F(PointClassificationTest, APointInAThinBandAboveTheJointOfALargeArcIsInside) {
  for (const double gap : {5e-4, 1e-3, 3e-3, 1e-2}) {
    SCOPED_TRACE(gap);
    List<Edge> outer;
    ListAppend(outer, EdgeNew(nullptr, CurveNewArcCentreEnds({0, 0}, {0, -37}, {0, 37}, 1), 1));
    ListAppend(outer, EdgeNew(nullptr, CurveNewArcCentreEnds({0, 0}, {0, 37}, {0, -37}, 1), 1));
    const double hole = -37 + gap + 11;
    RegionPtr plate = RegionOf(LoopPtr(LoopNew(nullptr, std::move(outer))),
                               {CircleLoop({0, hole}, 11, false).release()});
    const double y = -37 + 0.5 * gap;
    const double x = std::sqrt(37 * 37 - y * y);
    const std::vector<Point2D> points{{0.5 * x, y}, {-0.5 * x, y}, {0, y}, {x + 0.01, y}};
    const int expected[] = {kPointInside, kPointInside, kPointInside, kPointOutside};
    const std::vector<int> together = RegionClassifyPoints(plate.get(), points);
    for (std::size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << points[i].x << ", " << points[i].y);
      EXPECT_EQ(RegionClassifyPoint(plate.get(), points[i]), expected[i]);
      EXPECT_EQ(together[i], expected[i]);
    }
  }
}

// Round islands of every size in a square plate, with points ten tolerances off the island's
// lowest and highest points, where a ray along x runs nearly level with the circle. A point just
// inside the island lies outside the plate and one just beside it inside, however large the
// circle; only the circle's own points are on it. Alone, many at once and by a strip.
TEST_F(PointClassificationTest, PointsBesideTheLowAndHighPointsOfLargeCirclesAreOffThem) {
  const double off = 10 * Tolerances().Coincidence();
  for (const double r : {1.5, 15.0, 150.0, 1500.0}) {
    SCOPED_TRACE(r);
    RegionPtr plate = RegionOf(RectangleLoop(-4 * r, -4 * r, 4 * r, 4 * r),
                               {CircleLoop({0, 0}, r, false).release()});
    struct Case {
      Point2D point;
      int side;
    };
    const Case cases[] = {
        {{0, -r + off}, kPointOutside}, {{0, -r - off}, kPointInside},
        {{0, r - off}, kPointOutside},  {{0, r + off}, kPointInside},
        {{0, -r}, kPointOnBoundary},    {{0, r}, kPointOnBoundary},
    };
    std::vector<Point2D> points;
    for (const Case& c : cases) points.push_back(c.point);
    const std::vector<int> together = RegionClassifyPoints(plate.get(), points);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Point2D p = points[i];
      SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
      const RegionStripClassifier strip(plate.get(), p.y - off, p.y + off);
      EXPECT_EQ(RegionClassifyPoint(plate.get(), p), cases[i].side);
      EXPECT_EQ(together[i], cases[i].side);
      EXPECT_EQ(strip.Classify(p), cases[i].side);
    }
  }
}

TEST_F(PointClassificationTest, RayThroughACornerFallsBackToAnotherDirection) {
  // A square turned by 45 degrees: the point is level with its right corner, so the +x ray passes
  // through that corner and cannot decide.
  LoopPtr diamond = PolygonLoop({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
  const Point2D p{0.2, 0};
  EXPECT_EQ(LoopRayCrossings(diamond.get(), p, true), -2);
  EXPECT_GE(LoopRayCrossingsDir(diamond.get(), p, 0.0, 1.0, true), 0);
  EXPECT_EQ(LoopClassifyPoint(diamond.get(), p), kPointInside);
  RegionPtr region = RegionOf(std::move(diamond));
  EXPECT_EQ(RegionClassifyPoint(region.get(), p), kPointInside);
  EXPECT_EQ(RegionClassifyPoint(region.get(), {-3, 0}), kPointOutside);
}

TEST_F(PointClassificationTest, IslandsReadAgainstTheirOwnOrientation) {
  RegionPtr plate = PlateWithTwoIslands();
  Loop* island = ListData(ListSecond(plate->loops));
  const Point2D in_island{2, 2};
  const Point2D on_material{5, 1};
  EXPECT_EQ(RegionClassifyPoint(plate.get(), in_island), kPointOutside);
  EXPECT_EQ(LoopClassifyPoint(island, in_island), kPointOutside);
  EXPECT_EQ(LoopClassifyPoint(island, on_material), kPointInside);
}

TEST_F(PointClassificationTest, OpenLoopsReadParityInverted) {
  LoopPtr open = PolygonLoop({{0, 0}, {4, 0}, {4, 4}}, false);
  EXPECT_EQ(LoopClassifyPoint(open.get(), {-10, -10}), kPointInside);
  EXPECT_EQ(LoopClassifyPoint(open.get(), {2, 0}), kPointOnBoundary);
}

TEST_F(PointClassificationTest, AClassifierAnswersAsEachPointAlone) {
  // One classifier keeps the loop's orientation from the first point that needs it; every answer
  // must still be the one a fresh classification gives, on loops of every orientation. The first
  // point lies on the boundary, which is answered before the orientation is needed.
  const std::vector<Point2D> star = {{0, -3}, {1, -1}, {3, 0},  {1, 1},
                                     {0, 3},  {-1, 1}, {-3, 0}, {-1, -1}};
  std::vector<Point2D> reversed(star.rbegin(), star.rend());
  struct Case {
    const char* name;
    LoopPtr loop;
  };
  Case cases[] = {
      {"counter-clockwise", PolygonLoop(star)},
      {"clockwise", PolygonLoop(reversed)},
      {"circle against its curve", CircleLoop({0, 0}, 2.5, false)},
      {"open", PolygonLoop(star, false)},
      {"no area", PolygonLoop({{-2, 0}, {2, 0}, {-2, 0}})},
  };
  std::mt19937 random(4001);
  std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
  for (Case& c : cases) {
    const LoopPointClassifier classifier(c.loop.get());
    // Handed the orientation by a caller that knows it, as nesting does.
    const LoopPointClassifier told(c.loop.get(),
                                   LoopOrientation(c.loop.get()) == kLoopCounterClockwise);
    Point2D on;
    ASSERT_TRUE(LoopStartPoint(c.loop.get(), on));
    std::vector<Point2D> points = {on, {0, 0}, {0.2, 0}, {3.5, 3.5}};
    for (int i = 0; i < 300; ++i) points.push_back({coordinate(random), coordinate(random)});
    for (const Point2D p : points) {
      const int alone = LoopClassifyPoint(c.loop.get(), p);
      EXPECT_EQ(classifier.Classify(p), alone) << c.name << " at (" << p.x << ", " << p.y << ")";
      EXPECT_EQ(told.Classify(p), alone) << c.name << " told, at (" << p.x << ", " << p.y << ")";
    }
  }
}

TEST_F(PointClassificationTest, AClassifierOfManyEdgesAnswersAsEachPointAlone) {
  // Outlines of lines and arcs of every bulge, each way round: a classifier of so many edges counts
  // its rays through bands of edges by height, and must answer as a fresh classification, which
  // reads every edge. Points at the corners lie on the boundary; points level with them send the
  // +x ray through a corner, where other directions decide; points a tolerance or two above and
  // below the corners and the outline's extremes reach edges only within the tolerance.
  std::mt19937 random(6160);
  std::uniform_real_distribution<double> bulge(-1.6, 1.6);
  std::uniform_real_distribution<double> across(-45.0, 45.0);
  const double tol = Tolerances().Coincidence();
  for (int trial = 0; trial < 4; ++trial) {
    std::vector<Point2D> corners;
    const RegionPtr outline = testing::RandomOutlineRegion(
        random, 40 + 30 * trial,
        [&](int i, Point2D p, Point2D q) {
          if (i % 5 == 1) return CurveNewArcBulge(p, q, bulge(random));
          return i % 3 == 0 ? CurveNewLine(p, q) : CurveNewArcBulge(p, q, 0.3 * bulge(random));
        },
        {3, -2}, 5.0, corners);
    ASSERT_NE(outline, nullptr);
    Loop* loop = ListFirstData(outline->loops);
    ASSERT_GT(loop->edges.count(), LoopPointClassifier::kBandsAbove);
    Box2D box;
    LoopsBox(outline->loops, box);
    std::vector<Point2D> points = {{0, 0}, {3, -2}};
    for (const Point2D corner : corners) {
      for (const double dy : {0.0, -2.0 * tol, -tol, -0.5 * tol, 0.5 * tol, tol, 2.0 * tol, 1.0}) {
        points.push_back({corner.x, corner.y + dy});
        points.push_back({corner.x - 3.0, corner.y + dy});
        points.push_back({across(random), corner.y + dy});
      }
    }
    for (const double y : {box.ymin, box.ymax}) {
      for (const double dy : {-2.0 * tol, -tol, -0.5 * tol, 0.0, 0.5 * tol, tol, 2.0 * tol}) {
        for (const double x : {box.xmin - 1.0, 0.0, across(random)}) points.push_back({x, y + dy});
      }
    }
    for (const Edge* edge : loop->edges) {
      Point2D middle;
      if (EdgeMidPoint(edge, middle)) points.push_back(middle);
    }
    for (int i = 0; i < 300; ++i) points.push_back({across(random), across(random)});
    for (const bool reversed : {false, true}) {
      if (reversed) LoopReverse(loop);
      const LoopPointClassifier classifier(loop);
      // One told of few points reads every edge for each.
      LoopPointClassifier few(loop);
      few.ExpectAtMost(LoopPointClassifier::kFewPoints);
      for (const Point2D p : points) {
        const int expected = LoopClassifyPoint(loop, p);
        ASSERT_EQ(classifier.Classify(p), expected)
            << "trial " << trial << (reversed ? " reversed" : "") << " at (" << p.x << ", " << p.y
            << ")";
        ASSERT_EQ(few.Classify(p), expected) << "told of few points";
      }
    }
  }
}

TEST_F(PointClassificationTest, AClassifierOfManyEdgesReadsEdgesWithinTheToleranceOfItsBands) {
  // A comb whose 200 teeth rise by half a tolerance each, so that wherever one band of edges ends
  // and the next begins, some tooth ends within half a tolerance below it. A point three quarters
  // of a tolerance above or below a tooth's tip lies on the boundary, through edges that may end
  // in the band next to the point's.
  const double tol = Tolerances().Coincidence();
  const int teeth = 200;
  std::vector<Point2D> corners = {{0, -1}, {teeth + 1.0, -1}, {teeth + 1.0, teeth * 0.5 * tol}};
  std::vector<Point2D> tips;
  for (int i = teeth - 1; i >= 0; --i) {
    tips.push_back({i + 1.0, i * 0.5 * tol});
    corners.push_back(tips.back());
    corners.push_back({i + 0.5, (i - 0.2) * 0.5 * tol});
  }
  LoopPtr comb = PolygonLoop(corners);
  const LoopPointClassifier classifier(comb.get());
  EXPECT_EQ(classifier.Classify({teeth / 2.0, -0.5}), kPointInside);
  int on = 0;
  for (const Point2D tip : tips) {
    for (const double dy : {-0.75 * tol, 0.75 * tol}) {
      const Point2D p{tip.x, tip.y + dy};
      const int expected = LoopClassifyPoint(comb.get(), p);
      on += expected == kPointOnBoundary;
      ASSERT_EQ(classifier.Classify(p), expected) << "at (" << p.x << ", " << p.y << ")";
    }
  }
  EXPECT_EQ(on, 2 * teeth);
}

TEST_F(PointClassificationTest, AStripClassifierAnswersAsTheWholeRegion) {
  // Strips across the plate, along its edges, through its corners and the round island's top, two
  // that end within the tolerance beyond the plate's top and bottom, and one above it all: points
  // at every height, on the boundary, at corners (where the +x ray grazes a vertex and other
  // directions decide) and anywhere, answered as by reading every edge.
  RegionPtr plate = PlateWithTwoIslands();
  const double tol = Tolerances().Coincidence();
  const std::pair<double, double> strips[] = {
      {2.5, 3.5}, {-0.01, 0.01}, {0.99, 1.01},           {4.4, 4.6},
      {5.9, 6.1}, {8.0, 9.0},    {6.0 + 0.5 * tol, 6.5}, {-0.5, -0.5 * tol}};
  std::vector<Point2D> points = {{0, 0}, {10, 6}, {3, 1},  {1, 3},  {5.5, 3}, {8.5, 3}, {7, 4.5},
                                 {2, 1}, {3, 2},  {11, 1}, {-1, 1}, {5, 0},   {5, 6},   {7, 1.5}};
  std::mt19937 random(65);
  std::uniform_real_distribution<double> x(-1.0, 11.0);
  std::uniform_real_distribution<double> y(-1.0, 7.0);
  for (int i = 0; i < 400; ++i) points.push_back({x(random), y(random)});
  for (const auto& [low, high] : strips) {
    const RegionStripClassifier strip(plate.get(), low, high);
    std::vector<Point2D> tried = points;
    std::uniform_real_distribution<double> within(low, high);
    for (int i = 0; i < 200; ++i) tried.push_back({x(random), within(random)});
    for (const double level : {low, high, 1.0, 3.0, 4.5}) {
      for (const double at : {-1.0, 0.0, 1.0, 2.0, 3.0, 5.5, 7.0, 10.0})
        tried.push_back({at, level});
    }
    for (const Point2D p : tried) {
      EXPECT_EQ(strip.Classify(p), RegionClassifyPoint(plate.get(), p))
          << "strip " << low << ".." << high << " at (" << p.x << ", " << p.y << ")";
    }
  }
  const RegionStripClassifier none(nullptr, 0.0, 1.0);
  EXPECT_EQ(none.Classify({0.5, 0.5}), RegionClassifyPoint(nullptr, {0.5, 0.5}));
}

TEST_F(PointClassificationTest, AStripClassifierAnswersAsTheWholeRegionWhereRaysGraze) {
  // Outlines of lines and arcs of every bulge, from slight to more than a half circle, with a
  // circle island: points level with their corners send the +x ray through a corner, so the
  // classifier's other directions decide, each reading only the curves near its ray's line. The
  // strips of one outline answer alike through their own reaches and through one lent to all.
  std::mt19937 random(6505);
  std::uniform_real_distribution<double> bulge(-1.6, 1.6);
  std::uniform_real_distribution<double> jitter(-0.5, 0.5);
  for (int trial = 0; trial < 6; ++trial) {
    std::vector<Point2D> corners;
    const RegionPtr outline = testing::RandomOutlineRegion(
        random, 16,
        [&](int i, Point2D p, Point2D q) {
          if (i % 5 == 1) return CurveNewArcBulge(p, q, bulge(random));
          return i % 3 == 0 ? CurveNewLine(p, q) : CurveNewArcBulge(p, q, 0.3 * bulge(random));
        },
        {3, -2}, 5.0, corners);
    ASSERT_NE(outline, nullptr);
    const Region* region = outline.get();
    const RegionRayReach reach(region, Tolerances().Resolution());
    for (const Point2D corner : corners) {
      const RegionStripClassifier strip(region, corner.y - 1.0, corner.y + 1.0);
      const RegionStripClassifier lent(region, corner.y - 1.0, corner.y + 1.0, &reach);
      std::vector<Point2D> tried = {corner};
      for (const double at : {-45.0, -20.0, -5.0, 0.0, 5.0, 20.0, 45.0}) {
        tried.push_back({corner.x + at, corner.y});
        tried.push_back({jitter(random) * 80.0, corner.y + jitter(random)});
      }
      tried.push_back({3, 3});
      tried.push_back({8, -2});
      for (const Point2D p : tried) {
        const int expected = RegionClassifyPoint(region, p);
        ASSERT_EQ(strip.Classify(p), expected)
            << "trial " << trial << " at (" << p.x << ", " << p.y << ")";
        ASSERT_EQ(lent.Classify(p), expected)
            << "lent, trial " << trial << " at (" << p.x << ", " << p.y << ")";
      }
    }
  }
}

TEST_F(PointClassificationTest, AStripClassifierReadsCurvesBesideTheRayWithinTheTolerance) {
  // The +x ray from beside the island's left side passes through the notch's corner and cannot
  // decide; upwards and downwards the ray runs half a tolerance from that side, which a count
  // along it must still see.
  const double tol = Tolerances().Coincidence();
  RegionPtr notched =
      RegionOf(PolygonLoop({{0, 0}, {10, 0}, {10, 2.5}, {8, 3}, {10, 3.5}, {10, 6}, {0, 6}}),
               {RectangleLoopCw(4, 2.5, 5, 3.5).release()});
  const RegionStripClassifier strip(notched.get(), 2.0, 4.0);
  for (const Point2D p : {Point2D{4 - 0.5 * tol, 3}, Point2D{4 - 1.5 * tol, 3},
                          Point2D{5 + 0.5 * tol, 3}, Point2D{4 - 3 * tol, 3}}) {
    EXPECT_EQ(strip.Classify(p), RegionClassifyPoint(notched.get(), p)) << p.x << ", " << p.y;
  }
}

// The count of a ray in any direction, reading every edge in order: what the loop and region
// counts must answer while they pass over the curves clear of the ray's line.
int EveryEdgeRayCrossingsDir(const Region& region, Point2D point, double cos, double sin,
                             bool reportOn) {
  int total = 0;
  for (const Loop* loop : region.loops) {
    for (const Edge* edge : loop->edges) {
      const int n = EdgeRayCrossingsDir(edge, point, cos, sin, reportOn);
      if (n < 0) return n;
      total += n;
    }
  }
  return total;
}

// The +x form, each edge's count asked of the edge.
int EveryEdgeRayCrossings(const Region& region, Point2D point, bool reportOn) {
  int total = 0;
  for (const Loop* loop : region.loops) {
    for (const Edge* edge : loop->edges) {
      const int n = EdgeRayCrossings(edge, point, reportOn);
      if (n < 0) return n;
      total += n;
    }
  }
  return total;
}

TEST_F(PointClassificationTest, RayCountsInAnyDirectionAnswerAsReadingEveryEdge) {
  // Outlines of lines and arcs of every bulge, from slight to more than a half circle, with a
  // circle island; rays from the corners, from points level with them and a tolerance or two
  // beside them, from the middles of the edges and from anywhere, in the directions the
  // classification falls back to and in any other.
  std::mt19937 random(65130);
  std::uniform_real_distribution<double> bulge(-1.6, 1.6);
  std::uniform_real_distribution<double> across(-45.0, 45.0);
  std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi);
  const double tol = Tolerances().Coincidence();
  std::vector<double> angles = {0.0, 0.5 * std::numbers::pi, std::numbers::pi,
                                1.5 * std::numbers::pi};
  for (int k = 1; k < 8; ++k) angles.push_back(k * 0.51 * 0.5 * std::numbers::pi);
  for (int trial = 0; trial < 5; ++trial) {
    std::vector<Point2D> corners;
    const RegionPtr outline = testing::RandomOutlineRegion(
        random, 12 + 10 * trial,
        [&](int i, Point2D p, Point2D q) {
          if (i % 5 == 1) return CurveNewArcBulge(p, q, bulge(random));
          return i % 3 == 0 ? CurveNewLine(p, q) : CurveNewArcBulge(p, q, 0.3 * bulge(random));
        },
        {3, -2}, 5.0, corners);
    ASSERT_NE(outline, nullptr);
    std::vector<Point2D> points = {{0, 0}, {3, -2}, {8, -2}, {3, 3}};
    for (const Point2D corner : corners) {
      for (const double d : {0.0, -2.0 * tol, -0.5 * tol, 0.5 * tol, 2.0 * tol}) {
        points.push_back({corner.x, corner.y + d});
        points.push_back({corner.x + d, corner.y});
        points.push_back({corner.x - 3.0, corner.y + d});
      }
    }
    for (const Loop* loop : outline->loops) {
      for (const Edge* edge : loop->edges) {
        Point2D middle;
        if (EdgeMidPoint(edge, middle)) points.push_back(middle);
      }
    }
    for (int i = 0; i < 100; ++i) points.push_back({across(random), across(random)});
    int decided = 0;
    std::size_t next = 0;
    for (const Point2D p : points) {
      std::vector<double> tried = angles;
      tried.push_back(turn(random));
      // Along the line to a corner, so the ray runs through a vertex.
      const Point2D corner = corners[next++ % corners.size()];
      if (!PointsCoincide(corner, p)) tried.push_back(std::atan2(corner.y - p.y, corner.x - p.x));
      for (const bool reportOn : {true, false}) {
        ASSERT_EQ(RegionRayCrossings(outline.get(), p, reportOn),
                  EveryEdgeRayCrossings(*outline, p, reportOn))
            << "trial " << trial << " at (" << p.x << ", " << p.y << ") towards +x";
      }
      for (const double angle : tried) {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        for (const bool reportOn : {true, false}) {
          const int expected = EveryEdgeRayCrossingsDir(*outline, p, c, s, reportOn);
          decided += expected >= 0;
          ASSERT_EQ(RegionRayCrossingsDir(outline.get(), p, c, s, reportOn), expected)
              << "trial " << trial << " at (" << p.x << ", " << p.y << ") angle " << angle;
        }
      }
    }
    EXPECT_GT(decided, 0);
  }
}

TEST_F(PointClassificationTest, ListsOfRegionsAndLoops) {
  List<Region> none;
  EXPECT_EQ(RegionsClassifyPoint(none, {0, 0}), kPointOutside);
  RegionPtr left = RegionOf(RectangleLoop(0, 0, 1, 1));
  RegionPtr right = RegionOf(RectangleLoop(2, 0, 3, 1));
  List<Region> both;
  ListAppend(both, left.get());
  ListAppend(both, right.get());
  EXPECT_EQ(RegionsClassifyPoint(both, {2.5, 0.5}), kPointInside);
  EXPECT_EQ(RegionsClassifyPoint(both, {3, 0.5}), kPointOnBoundary);
  EXPECT_EQ(RegionsClassifyPoint(both, {1.5, 0.5}), kPointOutside);

  LoopPtr outer = RectangleLoop(0, 0, 10, 10);
  LoopPtr inner = RectangleLoop(2, 2, 4, 4);
  List<Loop> loops;
  ListAppend(loops, outer.get());
  ListAppend(loops, inner.get());
  EXPECT_EQ(LoopsClassifyAll(loops, {3, 3}), kPointInside);
  EXPECT_EQ(LoopsClassifyAll(loops, {6, 6}), kPointOutside);
  ListNode<Loop>* node = nullptr;
  EXPECT_EQ(LoopsFindOutside(loops, {6, 6}, &node), 0);
  EXPECT_EQ(node, loops.first());
  EXPECT_EQ(LoopsFindOutside(loops, {20, 6}, &node), 1);
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(LoopsFindOutside(loops, {3, 4}, &node), 2);
  EXPECT_EQ(node, loops.last());
  EXPECT_EQ(LoopsFindOutside(loops, {3, 3}, &node), 0);
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(LoopsInnerOfTwo(outer.get(), inner.get()), inner.get());
  EXPECT_EQ(LoopsInnerOfTwo(inner.get(), outer.get()), inner.get());
  LoopPtr apart = RectangleLoop(20, 20, 21, 21);
  EXPECT_EQ(LoopsInnerOfTwo(apart.get(), inner.get()), nullptr);
}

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
TEST_F(PointClassificationTest, ManyPointsAtOnceAnswerAsEachPointAlone) {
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

TEST_F(PointClassificationTest, ManyPointsAtOnceFewOrNoneOrNoRegion) {
  const RegionPtr plate =
      RegionOf(RectangleLoop(0, 0, 10, 6), {RectangleLoopCw(1, 1, 3, 3).release()});
  ExpectAsEachPointAlone(plate.get(), {}, "none");
  ExpectAsEachPointAlone(plate.get(), {{5, 3}}, "one");
  // Level with edges and corners, where points at one height share the edges read.
  ExpectAsEachPointAlone(plate.get(), {{2, 1}, {0.5, 1}, {5, 1}, {2, 3}, {5, 6}, {5, 0}, {5, 3}},
                         "level");
  ExpectAsEachPointAlone(nullptr, {{5, 3}, {0, 0}}, "no region");
}

}  // namespace
}  // namespace marvane::hollowmill
