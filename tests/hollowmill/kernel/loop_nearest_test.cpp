/*
 * Checks the searches for the point of a loop nearest to a given point, to another loop or among a
 * region's loops, on lines, squares and a circle small enough to work out by hand. A search
 * returns whether it found anything, or the loop it found, and fills in the point and its
 * position, an edge with a parameter on it. The boolean passed to most searches decides whether
 * end points may answer as well as perpendicular feet, and several cases turn on it. The last test
 * compares such positions by their order along the loop.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::EdgesOf;
using testing::PointNear;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RegionOf;

class LoopNearestTest : public testing::RunTimeTolerances {};

TEST_F(LoopNearestTest, BeyondTheEndOfAnOpenLineOnlyTheEndAnswers) {
  LoopPtr line = PolygonLoop({{0, 0}, {4, 0}}, false);
  LoopPosition at;
  Point2D p;
  // The foot of (6, 1) on the line's carrier is (6, 0), past the end at x = 4, so with end points
  // left out nothing answers.
  EXPECT_FALSE(LoopNearestPoint(line.get(), {6, 1}, false, &at, &p));
  ASSERT_TRUE(LoopNearestPoint(line.get(), {6, 1}, true, &at, &p));
  EXPECT_TRUE(PointNear(p, {4, 0}));
  EXPECT_EQ(at.edge, LoopFirstEdge(line.get()));
  EXPECT_DOUBLE_EQ(at.param.t, 1.0);
  // The distance counts end points: 6 - 4 = 2. A loop without edges gives -1, which callers must
  // not take for a small distance.
  EXPECT_DOUBLE_EQ(LoopDistanceToPoint(line.get(), {6, 0}), 2.0);
  LoopPtr empty(LoopNew());
  EXPECT_DOUBLE_EQ(LoopDistanceToPoint(empty.get(), {6, 0}), -1.0);
}

// An open loop of the two edges in the order given.
LoopPtr LoopOfEdges(std::initializer_list<std::pair<Point2D, Point2D>> lines) {
  // The lines need not meet: in the test below the long one ends at (5, 0) and the short one
  // starts at (10, 1).
  List<Edge> edges;
  for (const auto& [a, b] : lines) ListAppend(edges, EdgeNew(nullptr, CurveNewLine(a, b), 1));
  return LoopPtr(LoopNew(nullptr, std::move(edges)));
}

TEST_F(LoopNearestTest, PerpendicularFootBeatsAnEndPointAtTheSameDistance) {
  // From (3, 1): the foot (3, 0) on the long line is 1 away; the end of the short line is half a
  // tolerance nearer, which counts as the same distance.
  const double tol = Tolerances().Coincidence();
  const std::pair<Point2D, Point2D> long_line{{-5, 0}, {5, 0}};
  const std::pair<Point2D, Point2D> short_line{{10, 1}, {4 - tol / 2, 1}};
  // Both orders are tried so that the foot cannot win merely by being met first or last.
  for (const bool foot_first : {true, false}) {
    LoopPtr loop =
        foot_first ? LoopOfEdges({long_line, short_line}) : LoopOfEdges({short_line, long_line});
    LoopPosition at;
    Point2D p;
    ASSERT_TRUE(LoopNearestPoint(loop.get(), {3, 1}, true, &at, &p));
    EXPECT_TRUE(PointNear(p, {3, 0})) << foot_first;
    EXPECT_DOUBLE_EQ(at.param.t, 0.8);
  }
  // Farther than the tolerance, the nearer end point wins.
  LoopPtr clear = LoopOfEdges({long_line, {{10, 1}, {3.5, 1}}});
  Point2D p;
  ASSERT_TRUE(LoopNearestPoint(clear.get(), {3, 1}, true, nullptr, &p));
  EXPECT_TRUE(PointNear(p, {3.5, 1}));
}

TEST_F(LoopNearestTest, NearestLoopOfAListAndARegion) {
  RegionPtr plate = RegionOf(RectangleLoop(0, 0, 10, 10), {CircleLoop({5, 5}, 2, false).release()});
  LoopPosition at;
  Point2D p;
  // The top of the hole at (5, 7) is 1.3 away and the plate's upper side 1.7; from (5, 9.5) they
  // are 2.5 and 0.5, and from (5, 8.5) both are 1.5.
  Loop* loop = RegionNearestLoop(plate.get(), {5, 8.3}, false, &at, &p);
  EXPECT_EQ(loop, ListData(ListSecond(plate->loops)));
  EXPECT_TRUE(PointNear(p, {5, 7}, 1e-9));
  loop = RegionNearestLoop(plate.get(), {5, 9.5}, false, &at, &p);
  EXPECT_EQ(loop, ListFirstData(plate->loops));
  EXPECT_TRUE(PointNear(p, {5, 10}));
  // Equally near both: the first loop stays.
  EXPECT_EQ(RegionNearestLoop(plate.get(), {5, 8.5}, false, nullptr, nullptr),
            ListFirstData(plate->loops));
}

TEST_F(LoopNearestTest, FlaggedEdgesAndStretchesLimitTheSearch) {
  LoopPtr square = RectangleLoop(0, 0, 4, 4);
  std::vector<Edge*> e = EdgesOf(*square);
  e[2]->flags = 8;
  Point2D p;
  LoopPosition at;
  // The bottom is nearer, 1 against 3, but only the top carries the flag.
  ASSERT_TRUE(LoopNearestPointFlagged(square.get(), {2, 1}, 8, false, &at, &p));
  EXPECT_TRUE(PointNear(p, {2, 4}));
  EXPECT_EQ(at.edge, e[2]);
  // No edge carries 16, so even allowing end points finds nothing.
  EXPECT_FALSE(LoopNearestPointFlagged(square.get(), {2, 1}, 16, true, &at, &p));
  CurveParam u;
  EXPECT_FALSE(EdgeProjectPointFlagged(e[0], {2, 1}, 8, u, p));
  EXPECT_TRUE(EdgeProjectPointFlagged(e[2], {2, 1}, 8, u, p));

  // From the middle of the top to the middle of the bottom, walking round the left side.
  ASSERT_TRUE(LoopNearestPointBetween(square.get(), {e[2], {0.5, 1}}, {e[0], {0.5, 1}}, {3, 1.5},
                                      false, &at, &p));
  EXPECT_TRUE(PointNear(p, {0, 1.5}));
  // Cut at a quarter of the bottom, the stretch ends at (1, 0), 2.5 away, which beats the left
  // side's 3 once end points count.
  ASSERT_TRUE(LoopNearestPointBetween(square.get(), {e[2], {0.5, 1}}, {e[0], {0.25, 1}}, {3, 1.5},
                                      true, &at, &p));
  EXPECT_TRUE(PointNear(p, {1, 0}));
  EXPECT_EQ(at.edge, e[0]);
}

TEST_F(LoopNearestTest, PointNearAnotherLoopFromCoarseSamplesFirst) {
  LoopPtr a = PolygonLoop({{0, 0}, {4, 0}}, false);
  LoopPtr b = PolygonLoop({{0, 1}, {4, 1}}, false);
  Point2D on_a;
  Point2D on_b;
  LoopPosition at_a;
  LoopPosition at_b;
  EXPECT_FALSE(LoopFindPointNear(a.get(), b.get(), 0.9, true, &on_a, &on_b, &at_a, &at_b));
  // The lines are exactly 1 apart, so the limit itself still passes. Without end points the first
  // sample of a is its middle.
  ASSERT_TRUE(LoopFindPointNear(a.get(), b.get(), 1.0, false, &on_a, &on_b, &at_a, &at_b));
  EXPECT_TRUE(PointNear(on_a, {2, 0}));
  EXPECT_TRUE(PointNear(on_b, {2, 1}));
  EXPECT_DOUBLE_EQ(at_a.param.t, 0.5);
  // With end points the start is sampled first.
  ASSERT_TRUE(LoopFindPointNear(a.get(), b.get(), 1.0, true, &on_a, &on_b, &at_a, &at_b));
  EXPECT_TRUE(PointNear(on_a, {0, 0}));
  // Only the last quarter of a comes near a slanted b.
  LoopPtr slanted = PolygonLoop({{3.5, 0.3}, {4.5, 0.3}}, false);
  // The middle of a is over 1.5 away, so the search must go on past its first sample. Only points
  // of a from x = 3.5 on have a foot on b.
  ASSERT_TRUE(LoopFindPointNear(a.get(), slanted.get(), 0.31, false, &on_a, &on_b, &at_a, &at_b));
  EXPECT_GE(on_a.x, 3.5 - 1e-9);
}

TEST_F(LoopNearestTest, PositionsOrderAlongTheLoop) {
  LoopPtr square = RectangleLoop(0, 0, 4, 4);
  std::vector<Edge*> e = EdgesOf(*square);
  EXPECT_EQ(LoopPositionsOrder(e[1], 0.2, e[1], 0.7), -1);
  EXPECT_EQ(LoopPositionsOrder(e[1], 0.7, e[1], 0.2), 1);
  EXPECT_EQ(LoopPositionsOrder(e[1], 0.7, e[1], 0.7 + 1e-6), 0);
  // The edges' order decides before the parameters do: 0.9 on the first edge precedes 0.1 on the
  // last.
  EXPECT_EQ(LoopPositionsOrder(e[0], 0.9, e[3], 0.1), -1);
  EXPECT_EQ(LoopPositionsOrder(e[3], 0.1, e[0], 0.9), 1);
  // An edge run against its curve meets the larger parameter first, so the same pair now compares
  // the other way.
  e[1]->direction = -1;
  EXPECT_EQ(LoopPositionsOrder(e[1], 0.2, e[1], 0.7), 1);
  EXPECT_EQ(LoopPositionsOrderRec({e[2], {0.5, 1}}, {e[3], {0.5, 1}}), -1);
}

}  // namespace
}  // namespace marvane::hollowmill
