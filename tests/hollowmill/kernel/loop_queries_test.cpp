/*
 * Checks what can be measured on loops and edges: lengths, places at a given length, evenly spaced
 * samples, corner angles, runs that form one curve, and meetings with curves and circles. Expected
 * values follow from a 4 by 2 rectangle of perimeter 12 or from simple arcs. Lengths and samples
 * go in running direction, so a reversed edge is measured from the end of its curve. The last
 * groups also cover calls that change their arguments, moving the ends of a curve or of two open
 * loops to where they meet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/loop_measures.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::EdgesOf;
using testing::PointNear;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RunningPoints;

class LoopQueriesTest : public testing::RunTimeTolerances {};

TEST_F(LoopQueriesTest, LengthsOfEdgesAndStretches) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  // Null for both ends means the whole edge.
  EXPECT_DOUBLE_EQ(EdgeLength(e[0], nullptr, nullptr), 4.0);
  const CurveParam quarter{0.25, 1};
  EXPECT_DOUBLE_EQ(EdgeLength(e[0], &quarter, nullptr), 3.0);
  // Measuring a part must not leave the curve trimmed to that part.
  EXPECT_DOUBLE_EQ(e[0]->curve->start.t, 0.0);
  EXPECT_DOUBLE_EQ(LoopLength(loop.get(), nullptr, nullptr), 12.0);
  const LoopPosition from{e[0], {0.5, 1}};
  const LoopPosition to{e[2], {0.5, 1}};
  // From (2, 0) to (2, 2) round the right side: half the bottom, the right side and half the top,
  // 2 + 2 + 2.
  EXPECT_DOUBLE_EQ(LoopLength(loop.get(), &from, &to), 6.0);
  LoopPtr circle = CircleLoop({0, 0}, 2, false);
  EXPECT_NEAR(LoopLength(circle.get(), nullptr, nullptr), 4 * std::numbers::pi, 1e-9);
}

TEST_F(LoopQueriesTest, WalkingALengthAlongTheLoop) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  LoopPosition at;
  // From (2, 0) it is 2 to the corner (4, 0), and the remaining 1 leads up the right side to (4,
  // 1).
  ASSERT_TRUE(LoopPositionAtLength(loop.get(), {e[0], {0.5, 1}}, nullptr, 3.0, true, at));
  Point2D p;
  EdgePointAt(at.edge, at.param, p);
  EXPECT_EQ(at.edge, e[1]);
  EXPECT_TRUE(PointNear(p, {4, 1}, 1e-9));
  // Backwards from (3, 2) it is 1 to the corner (4, 2) and 1 more down the right side, so the same
  // place is reached from the other direction.
  ASSERT_TRUE(LoopPositionAtLength(loop.get(), {e[2], {0.25, 1}}, nullptr, 2.0, false, at));
  EdgePointAt(at.edge, at.param, p);
  EXPECT_TRUE(PointNear(p, {4, 1}, 1e-9));
  // From (0, 1) there is a length of 1 left before the loop's start. The walk does not go round
  // again, even though the loop is closed, so 5 is too far.
  EXPECT_FALSE(LoopPositionAtLength(loop.get(), {e[3], {0.5, 1}}, nullptr, 5.0, true, at));

  // A reversed edge walks against its curve.
  EdgePtr against(EdgeNew(nullptr, CurveNewLine({0, 0}, {10, 0}), -1));
  // The length is passed by reference: on a failure it comes back as what is still to be walked,
  // ready for a following edge.
  double remaining = 3.0;
  CurveParam param;
  ASSERT_TRUE(EdgeAdvance(against.get(), nullptr, nullptr, remaining, &p, param));
  EXPECT_TRUE(PointNear(p, {7, 0}, 1e-9));
  remaining = 12.0;
  // The edge is 10 long, so 2 of the 12 are left over. The walk stops at the running end, which is
  // parameter 0 because the edge runs against its curve.
  EXPECT_FALSE(EdgeAdvance(against.get(), nullptr, nullptr, remaining, nullptr, param));
  EXPECT_DOUBLE_EQ(remaining, 2.0);
  EXPECT_DOUBLE_EQ(param.t, 0.0);
}

TEST_F(LoopQueriesTest, EvenSamples) {
  EdgePtr line(EdgeNew(nullptr, CurveNewLine({0, 0}, {6, 0}), 1));
  std::vector<Point2D> points;
  std::vector<CurveParam> params;
  // Both ends count as samples, so four points on a length of 6 lie 2 apart.
  ASSERT_TRUE(EdgeSamplesEven(line.get(), 4, nullptr, nullptr, points, params));
  ASSERT_EQ(points.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(PointNear(points[static_cast<std::size_t>(i)], {2.0 * i, 0}, 1e-9));

  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Point2D> on_loop;
  std::vector<LoopPosition> positions;
  // Seven samples on a perimeter of 12 are again 2 apart, and on a closed loop the last one falls
  // back on the first.
  ASSERT_TRUE(LoopSamplesEven(loop.get(), 7, nullptr, nullptr, on_loop, positions));
  const std::vector<Point2D> expected{{0, 0}, {2, 0}, {4, 0}, {4, 2}, {2, 2}, {0, 2}, {0, 0}};
  ASSERT_EQ(on_loop.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(PointNear(on_loop[i], expected[i], 1e-9)) << i;
}

TEST_F(LoopQueriesTest, SamplesAtAStepCarryTheRestOver) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  // The index and the distance to the next sample are shared by the calls for all four edges.
  // Starting with a full step of 1.5 means that (0, 0) is not sampled at the beginning.
  int index = 0;
  double remaining = 1.5;
  std::vector<Point2D> points;
  std::vector<CurveParam> params;
  std::vector<LoopPosition> positions;
  for (Edge* edge : loop->edges) {
    EdgeSamplesAtStep(edge, nullptr, nullptr, 1.5, index, remaining, points, params, positions);
  }
  ASSERT_EQ(index, 8);
  ASSERT_EQ(points.size(), 8u);
  EXPECT_TRUE(PointNear(points[0], {1.5, 0}, 1e-9));
  // The bottom side takes samples at 1.5 and 3 and has 1 left over, so the third sample comes 0.5
  // up the right side. Without the carried rest it would be at 1.5.
  EXPECT_TRUE(PointNear(points[2], {4, 0.5}, 1e-9));
  // Eight steps of 1.5 make exactly 12, so the last sample falls on the closing corner and must
  // still be counted.
  EXPECT_TRUE(PointNear(points[7], {0, 0}, 1e-9));
  EXPECT_EQ(positions[2].edge, EdgesOf(*loop)[1]);
}

TEST_F(LoopQueriesTest, CornerAnglesAndArcLoops) {
  // The turns of this triangle are about 2.90 at (4, 0), 1.82 at (0, 1) and 1.57 at (0, 0).
  LoopPtr triangle = PolygonLoop({{0, 0}, {4, 0}, {0, 1}});
  Edge* before = nullptr;
  const double angle = LoopMinCornerAngle(triangle.get(), &before);
  // The smallest turn is the one at (0, 0) where the closing edge meets the first; the closing
  // junction names no edge, so the named edge stays the one before the smallest other turn.
  EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(before, EdgesOf(*triangle)[1]);
  LoopPtr open = PolygonLoop({{0, 0}, {4, 0}, {4, 1}}, false);
  EXPECT_NEAR(LoopMinCornerAngle(open.get(), &before), std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(before, LoopFirstEdge(open.get()));
  List<Loop> loops;
  ListAppend(loops, triangle.get());
  ListAppend(loops, open.get());
  EXPECT_NEAR(LoopsMinCornerAngle(loops, &before), std::numbers::pi / 2, 1e-12);

  LoopPtr circle = CircleLoop({1, 2}, 3);
  Point2D centre;
  double radius = 0.0;
  ASSERT_TRUE(LoopIsAllArcs(circle.get(), centre, radius));
  EXPECT_TRUE(PointNear(centre, {1, 2}));
  EXPECT_DOUBLE_EQ(radius, 3.0);
  EXPECT_FALSE(LoopIsAllArcs(triangle.get(), centre, radius));
}

TEST_F(LoopQueriesTest, RunsOfEdgesAsOneCurve) {
  // The first two edges lie on one line and join into (0, 0) to (3, 0); the corner at (3, 0) ends
  // the run.
  LoopPtr loop = PolygonLoop({{0, 0}, {1, 0}, {3, 0}, {3, 2}, {0, 2}}, false);
  CurvePtr run = LoopRunAsCurve(loop.get(), nullptr, 1e-6);
  ASSERT_NE(run, nullptr);
  Point2D start;
  Point2D end;
  CurveStartPoint(*run, start);
  CurveEndPoint(*run, end);
  EXPECT_TRUE(PointNear(start, {0, 0}));
  EXPECT_TRUE(PointNear(end, {3, 0}));

  // Two half circles of one centre close into a full circle.
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcThreePoints({-1, 0}, {0, -1}, {1, 0}), 1));
  LoopPtr round(LoopNew(nullptr, std::move(edges)));
  // The extra line leaves the circle at a right angle, which ends the run after the second half
  // circle. It is given its owner here because it is put straight into the list instead of going
  // through LoopNew.
  ListAppend(round->edges, EdgeNew(round.get(), CurveNewLine({1, 0}, {2, 0}), 1));
  round->closed = false;
  CurvePtr circle = LoopRunAsCurve(round.get(), nullptr, 1e-6);
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(CurveIsClosed(*circle));
  // A closed loop that runs smoothly all the way round has no run of its own.
  LoopPtr whole = CircleLoop({0, 0}, 1);
  EXPECT_EQ(LoopRunAsCurve(whole.get(), nullptr, 1e-6), nullptr);
}

TEST_F(LoopQueriesTest, MeetingsWithCurvesAndCircles) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  // The line rises 2 for each 1 across, so it meets the bottom at x = 1.5 and the top at x = 2.5.
  CurvePtr line = CurveNewLine({1, -1}, {3, 3});
  OwnedEdgeIntersections hits;
  EXPECT_EQ(LoopIntersectCurve(loop.get(), *line, false, hits), 2);
  ASSERT_EQ(hits.count(), 2);
  EXPECT_EQ(hits.first()->data->first, e[0]);
  // A bare curve has no edge to report, so the second place stays null.
  EXPECT_EQ(hits.first()->data->second, nullptr);
  EXPECT_TRUE(PointNear(hits.first()->data->intersection.point, {1.5, 0}, 1e-9));
  EXPECT_EQ(hits.last()->data->first, e[2]);
  // The probe starts inside the rectangle and leaves it through the top, hence a single meeting.
  // It is recorded as the second edge although it is the first argument.
  EdgePtr probe(EdgeNew(nullptr, CurveNewLine({2, 1}, {2, 5}), 1));
  OwnedEdgeIntersections with_edge;
  EXPECT_EQ(EdgeIntersectLoop(probe.get(), loop.get(), with_edge), 1);
  EXPECT_EQ(with_edge.first()->data->second, probe.get());

  Point2D last;
  Point2D first;
  LoopPosition last_at;
  LoopPosition first_at;
  // The circle about the corner (4, 2) cuts the right side at (4, 1) and the top at (3, 2). First
  // and last follow the loop, which runs up the right side before the top.
  ASSERT_TRUE(LoopCircleHits(loop.get(), {4, 2}, 1, &last, &last_at, &first, &first_at));
  EXPECT_TRUE(PointNear(first, {4, 1}, 1e-9));
  EXPECT_TRUE(PointNear(last, {3, 2}, 1e-9));
  EXPECT_FALSE(LoopCircleHits(loop.get(), {10, 10}, 1, &last, nullptr, &first, nullptr));

  CurvePtr across = CurveNewLine({-1, 1}, {5, 1});
  // Last is meant along the curve here, not along the loop. The line crosses the left side at (0,
  // 1) and then the right side at (4, 1), while the loop reaches the right side first.
  CurveStartAtLastCrossing(*across, loop.get());
  Point2D start;
  CurveStartPoint(*across, start);
  EXPECT_TRUE(PointNear(start, {4, 1}, 1e-9));
  CurvePtr again = CurveNewLine({-1, 1}, {5, 1});
  // The counterpart keeps the part before the first crossing, from (-1, 1) to (0, 1).
  CurveEndAtFirstCrossing(*again, loop.get());
  Point2D end;
  CurveEndPoint(*again, end);
  EXPECT_TRUE(PointNear(end, {0, 1}, 1e-9));
}

TEST_F(LoopQueriesTest, LoopsMeetAtTheCornerOfTheirEnds) {
  LoopPtr a = PolygonLoop({{0, 0}, {3, 0}}, false);
  LoopPtr b = PolygonLoop({{4, 1}, {4, 5}}, false);
  // The first loop ends heading right along y = 0 and the second starts heading up along x = 4.
  // Both are extended by 1 to the common point (4, 0).
  EXPECT_TRUE(LoopsMeetAtCorner(a.get(), b.get(), false));
  Point2D end;
  Point2D start;
  LoopEndPoint(a.get(), end);
  LoopStartPoint(b.get(), start);
  EXPECT_TRUE(PointNear(end, {4, 0}, 1e-9));
  EXPECT_TRUE(PointNear(start, {4, 0}, 1e-9));
  // A right-hand turn is left alone with convexOnly.
  LoopPtr c = PolygonLoop({{0, 0}, {3, 0}}, false);
  LoopPtr d = PolygonLoop({{4, -1}, {4, -5}}, false);
  EXPECT_FALSE(LoopsMeetAtCorner(c.get(), d.get(), true));
  LoopEndPoint(c.get(), end);
  EXPECT_TRUE(PointNear(end, {3, 0}));
  // Parallel ends that never meet are bridged by a line.
  LoopPtr e = PolygonLoop({{0, 0}, {3, 0}}, false);
  LoopPtr f = PolygonLoop({{3, 1}, {0, 1}}, false);
  EXPECT_TRUE(LoopsMeetAtCorner(e.get(), f.get(), false));
  // The line from (3, 0) to (3, 1) is added to the first loop, so that loop's end moves and its
  // edge count grows.
  EXPECT_EQ(e->edges.count(), 2);
  LoopEndPoint(e.get(), end);
  EXPECT_TRUE(PointNear(end, {3, 1}));
}

TEST_F(LoopQueriesTest, ChordCountsFollowTheRunningDirection) {
  EdgePtr arc(EdgeNew(nullptr, CurveNewCircle({0, 0}, 10), -1));
  const CurveParam a{0.0, 0};
  const CurveParam b{0.5, 0};
  // The edge runs against its curve, so its stretch starts at the larger parameter. The curve
  // itself takes the same two places in rising order.
  EXPECT_EQ(EdgeChordCount(arc.get(), &b, &a, 0.01), CurveChordCount(*arc->curve, &a, &b, 0.01));
  // More than one chord is required, so the equality above cannot hold merely because both counts
  // are the trivial 1.
  EXPECT_GT(EdgeChordCount(arc.get(), &b, &a, 0.01), 1);
}

}  // namespace
}  // namespace marvane::hollowmill
