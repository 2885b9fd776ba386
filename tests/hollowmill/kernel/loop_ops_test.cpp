/*
 * Checks the operations that rearrange a loop: turning it round, moving its start, splitting,
 * trimming, bridging and copying stretches, and keeping the crossing list in loop order. Many
 * tests use a rectangle running (0, 0), (4, 0), (4, 2), (0, 2), so edge 0 is the bottom, 1 the
 * right side, 2 the top and 3 the left side. They take raw edge pointers before an operation and
 * compare pointers and running points after it, because which edge object survives, and in what
 * place, is part of the result.
 */
#include "hollowmill/kernel/loop_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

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
using testing::RunningPoints;

class LoopOpsTest : public testing::RunTimeTolerances {};

// A vertex on the edge at the parameter, filed in the loop's crossing list.
CrossingVertex* AddVertex(Loop& loop, Edge* edge, double t) {
  Point2D p;
  EdgePointAt(edge, {t, 1}, p);
  CrossingVertex* vertex = CrossingVertexNew(edge, {t, 1}, p);
  // The insertion finds the place by itself, so a test may add its vertices in whatever order
  // suits it.
  LoopInsertCrossing(&loop, vertex);
  return vertex;
}

// Flattens the list into pointers, so that one comparison checks both the order and the identity
// of the vertices.
std::vector<CrossingVertex*> CrossingsOf(const Loop& loop) {
  std::vector<CrossingVertex*> vertices;
  for (CrossingVertex* vertex : loop.crossings) vertices.push_back(vertex);
  return vertices;
}

TEST_F(LoopOpsTest, ReversingTwiceRestoresEveryEdge) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  // Four different kinds, with the edge's index as the x of its corner point, let the checks tell
  // which edge's record ended up where.
  const std::int32_t kinds[] = {kCornerConvex, kCornerConcave, kCornerLinkPoint, kCornerTangent};
  for (std::size_t i = 0; i < 4; ++i) {
    e[i]->cornerKind = kinds[i];
    e[i]->cornerPoint = {static_cast<double>(i), 0};
  }
  LoopReverse(loop.get());
  std::vector<Edge*> r = EdgesOf(*loop);
  // The same four edge objects are relinked in the opposite order; a reversal makes no new ones.
  EXPECT_EQ(r, (std::vector<Edge*>{e[3], e[2], e[1], e[0]}));
  // Each record stays at its junction: the junction e0 -> e1 is now the end of e1, and a convex
  // corner is concave seen from the other way.
  EXPECT_EQ(e[1]->cornerKind, kCornerConcave);
  // The point moves along with the kind: (0, 0) was filed on e[0] and is now found on e[1].
  EXPECT_EQ(e[1]->cornerPoint, (Point2D{0, 0}));
  EXPECT_EQ(e[2]->cornerKind, kCornerConvex);
  EXPECT_EQ(e[3]->cornerKind, kCornerLinkPoint);
  // The closing junction e3 -> e0 is now the end of e0, so the record of index 3 wraps round to
  // e[0]. Link points and tangents read the same from both sides and keep their kind.
  EXPECT_EQ(e[0]->cornerKind, kCornerTangent);
  EXPECT_EQ(e[0]->cornerPoint, (Point2D{3, 0}));
  // The turned loop still starts at (0, 0) but leaves along the left side, so its second point is
  // (0, 2) instead of (4, 0).
  EXPECT_TRUE(PointNear(RunningPoints(*loop)[1], {0, 2}));
  LoopReverse(loop.get());
  EXPECT_EQ(EdgesOf(*loop), e);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(e[i]->direction, 1);
    EXPECT_EQ(e[i]->cornerKind, kinds[i]);
    EXPECT_EQ(e[i]->cornerPoint, (Point2D{static_cast<double>(i), 0}));
  }
}

// Noting the edges while turning the loop round leaves the loop as LoopReverse does, and notes the
// edges that have a curve in their order before the turn.
TEST_F(LoopOpsTest, ReversingWhileNotingTurnsAsReversingDoes) {
  const std::int32_t kinds[] = {kCornerConvex, kCornerConcave, kCornerLinkPoint, kCornerTangent,
                                kCornerNone};
  const std::vector<Point2D> corners{{0, 0}, {4, 0}, {5, 2}, {1, 3}, {-1, 1}};
  LoopPtr noted = PolygonLoop(corners);
  LoopPtr plain = PolygonLoop(corners);
  std::vector<Edge*> n = EdgesOf(*noted);
  std::vector<Edge*> p = EdgesOf(*plain);
  for (std::size_t i = 0; i < n.size(); ++i) {
    for (Edge* edge : {n[i], p[i]}) {
      edge->cornerKind = kinds[i];
      edge->cornerPoint = {static_cast<double>(i), 1.0};
    }
  }
  // Edge 2 loses its curve in both loops: it has to be turned with the others but left out of the
  // noted edges.
  n[2]->curve.reset();
  p[2]->curve.reset();
  AddVertex(*noted, n[0], 0.5);
  AddVertex(*noted, n[3], 0.5);
  // The null entry put in beforehand is absent from the expected result, so the call replaces what
  // the vector holds rather than adding to it.
  std::vector<Edge*> before{nullptr};
  LoopReverseNoting(noted.get(), before);
  LoopReverse(plain.get());
  EXPECT_EQ(before, (std::vector<Edge*>{n[0], n[1], n[3], n[4]}));
  EXPECT_EQ(EdgesOf(*noted), (std::vector<Edge*>{n[4], n[3], n[2], n[1], n[0]}));
  // The vertex on n[3] was second in the list and is now first, so the noting variant turns the
  // crossing list as well.
  EXPECT_EQ(CrossingsOf(*noted)[0]->edge, n[3]);
  // The plainly reversed twin is the reference here, so this loop holds for whatever LoopReverse
  // does with directions and corner records.
  for (std::size_t i = 0; i < n.size(); ++i) {
    EXPECT_EQ(n[i]->direction, p[i]->direction) << "edge " << i;
    EXPECT_EQ(n[i]->cornerKind, p[i]->cornerKind) << "edge " << i;
    EXPECT_EQ(n[i]->cornerPoint, p[i]->cornerPoint) << "edge " << i;
  }
}

TEST_F(LoopOpsTest, ReversalTurnsTheCrossingListRound) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  CrossingVertex* a = AddVertex(*loop, e[0], 0.5);
  CrossingVertex* b = AddVertex(*loop, e[2], 0.5);
  LoopReverse(loop.get());
  EXPECT_EQ(CrossingsOf(*loop), (std::vector<CrossingVertex*>{b, a}));
}

TEST_F(LoopOpsTest, StartNearestEndReversesOnlyForAStrictlyNearerEnd) {
  struct Case {
    Point2D point;
    bool reversed;
  };
  // The line runs from (0, 0) to (4, 0). Squared distances to start and end are 26 and 2 for (5,
  // 1), 1 and 17 for (0, 1), and 29 and 29 for (2, 5); the tie leaves the loop as it is.
  for (const Case& c : {Case{{5, 1}, true}, Case{{0, 1}, false}, Case{{2, 5}, false}}) {
    LoopPtr open = PolygonLoop({{0, 0}, {2, 0}, {4, 0}}, false);
    EXPECT_EQ(LoopStartNearestEnd(open.get(), &c.point), c.reversed);
    Point2D start;
    LoopStartPoint(open.get(), start);
    EXPECT_TRUE(PointNear(start, c.reversed ? Point2D{4, 0} : Point2D{0, 0}));
  }
  LoopPtr closed = RectangleLoop(0, 0, 1, 1);
  const Point2D far{0, 9};
  // A closed loop has no separate ends to choose between, so the answer is false, with or without
  // a point.
  EXPECT_FALSE(LoopStartNearestEnd(closed.get(), &far));
  EXPECT_FALSE(LoopStartNearestEnd(closed.get(), nullptr));
}

TEST_F(LoopOpsTest, SetStartAtTheEndOrStartOfEdgesOnlyRotates) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  // The end of the last edge is the start of the first, so this request succeeds without moving
  // anything.
  const LoopPosition at_end{e[3], EdgeEndParam(e[3])};
  EXPECT_TRUE(LoopSetStartAt(loop.get(), &at_end));
  EXPECT_EQ(EdgesOf(*loop), e);
  // The end of e[1] is the junction (4, 2), where e[2] begins; the loop is rotated to e[2] and no
  // edge is cut.
  const LoopPosition end_of_second{e[1], EdgeEndParam(e[1])};
  EXPECT_TRUE(LoopSetStartAt(loop.get(), &end_of_second));
  EXPECT_EQ(EdgesOf(*loop), (std::vector<Edge*>{e[2], e[3], e[0], e[1]}));
  const LoopPosition start_of_first{e[0], EdgeStartParam(e[0])};
  EXPECT_TRUE(LoopSetStartAt(loop.get(), &start_of_first));
  EXPECT_EQ(EdgesOf(*loop), e);
  // Having no position to move to counts as success, not as failure.
  EXPECT_TRUE(LoopSetStartAt(loop.get(), nullptr));

  LoopPtr open = PolygonLoop({{0, 0}, {1, 0}, {1, 1}}, false);
  // An open loop cannot be rotated, since that would join its two loose ends, so a start inside it
  // is refused.
  const LoopPosition inside{LoopFirstEdge(open.get()), {0.5, 1}};
  EXPECT_FALSE(LoopSetStartAt(open.get(), &inside));
}

TEST_F(LoopOpsTest, SetStartAtAnInteriorPointSplitsTheEdge) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  // This marks the corner at (4, 2), to show which half of the split edge keeps the record of its
  // far end.
  e[1]->cornerKind = kCornerLinkPoint;
  CrossingVertex* on_first = AddVertex(*loop, e[0], 0.5);
  CrossingVertex* before = AddVertex(*loop, e[1], 0.25);
  CrossingVertex* beyond = AddVertex(*loop, e[1], 0.75);
  CrossingVertex* on_last = AddVertex(*loop, e[3], 0.5);
  // Halfway up the right side, at (4, 1).
  const LoopPosition middle{e[1], {0.5, 1}};
  ASSERT_TRUE(LoopSetStartAt(loop.get(), &middle));
  std::vector<Edge*> n = EdgesOf(*loop);
  ASSERT_EQ(n.size(), 5u);
  // The old edge object keeps the far half, (4, 1) to (4, 2), and leads the loop. The new piece
  // from (4, 0) to (4, 1) goes last, giving the order e1, e2, e3, e0, cut.
  EXPECT_EQ(n[0], e[1]);
  Edge* cut = n[4];
  EXPECT_EQ(cut->owner, loop.get());
  // The cut lies inside a straight side, so the new junction, which is now the closing one, is a
  // tangent and not a corner.
  EXPECT_EQ(cut->cornerKind, kCornerTangent);
  EXPECT_EQ(e[1]->cornerKind, kCornerLinkPoint);
  EXPECT_TRUE(loop->closed);
  const std::vector<Point2D> points = RunningPoints(*loop);
  EXPECT_TRUE(PointNear(points.front(), {4, 1}));
  EXPECT_TRUE(PointNear(points.back(), {4, 1}));
  // The cut is at parameter 0.5, so the vertex at 0.25 has to move to the new piece while the one
  // at 0.75 stays on e[1]. A vertex left on its old edge would lie outside that edge's range.
  EXPECT_EQ(before->edge, cut);
  EXPECT_EQ(beyond->edge, e[1]);
  // The crossing list follows the new start as well: e1, e3, e0 and then the cut piece.
  EXPECT_EQ(CrossingsOf(*loop), (std::vector<CrossingVertex*>{beyond, on_last, on_first, before}));
}

TEST_F(LoopOpsTest, SplitEdgeAtRefusesEdgeEnds) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  const double res = Tolerances().Resolution();
  // A parameter less than one resolution from an end counts as that end. Splitting there would
  // leave a piece of practically no length, so null is returned and the loop stays as it was.
  for (double t : {0.0, 1.0, 0.5 * res, 1.0 - 0.5 * res}) {
    EXPECT_EQ(LoopSplitEdgeAt(loop.get(), {e[0], {t, 1}}), nullptr) << t;
  }
  EXPECT_EQ(EdgesOf(*loop), e);
  // A quarter of the bottom side is x = 1. The part returned is the leading one, (0, 0) to (1, 0),
  // put in front of e[0], which keeps the rest.
  Edge* part = LoopSplitEdgeAt(loop.get(), {e[0], {0.25, 1}});
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(EdgesOf(*loop).front(), part);
  Point2D p;
  EdgeEndPoint(part, p);
  EXPECT_TRUE(PointNear(p, {1, 0}));
  EdgeStartPoint(e[0], p);
  EXPECT_TRUE(PointNear(p, {1, 0}));
  Point2D nearest;
  // The point (3, 2.5) lies above the top side and is dropped onto it at (3, 2). This is the
  // second split, so four edges have become six.
  ASSERT_NE(LoopSplitEdgeNear(loop.get(), {3, 2.5}, nearest), nullptr);
  EXPECT_TRUE(PointNear(nearest, {3, 2}));
  EXPECT_EQ(loop->edges.count(), 6);
}

// On a side 60 long, places a few tolerances from a corner lie within the resolution of the
// edge's end parameter: the split by parameter takes them for the corner, the split by distance
// parts them. A place within the tolerance of a corner is the corner either way, and the answer
// is the edge ending there, which later splits elsewhere leave ending there.
TEST_F(LoopOpsTest, SplitEdgeApartJudgesEndsByDistance) {
  const double tol = Tolerances().Coincidence();
  struct Case {
    double y;        // the place on the side x = 100, from (100, 0) up to (100, 60)
    bool splits;     // a new vertex is made
    Point2D ending;  // the vertex the answer ends at
  };
  const Case cases[] = {
      {60.0 - 5.0 * tol, true, {100.0, 60.0 - 5.0 * tol}},
      {60.0 - 0.5 * tol, false, {100.0, 60.0}},
      {0.5 * tol, false, {100.0, 0.0}},
      {3.0 * tol, true, {100.0, 3.0 * tol}},
      {30.0, true, {100.0, 30.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    LoopPtr loop = RectangleLoop(0, 0, 100, 60);
    Edge* side = EdgesOf(*loop)[1];
    LoopPosition at;
    Point2D nearest;
    // The place lies on the side itself, so the nearest point search serves to turn a distance up
    // the side into a loop position.
    ASSERT_TRUE(LoopNearestPoint(loop.get(), {100.0, c.y}, true, &at, &nearest));
    // The answer need not be the side that was hit: for a place half a tolerance above (100, 0) it
    // is the edge ending at that corner, which is the bottom one.
    Edge* ending = LoopSplitEdgeApart(loop.get(), at);
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(loop->edges.count(), c.splits ? 5 : 4);
    Point2D end;
    ASSERT_TRUE(EdgeEndPoint(ending, end));
    EXPECT_EQ(end.x, c.ending.x);
    // The margin is a thousandth of the tolerance, so that an end at the corner and an end half a
    // tolerance away from it cannot be confused.
    EXPECT_NEAR(end.y, c.ending.y, 1e-3 * tol);
    {
      // The same place goes to the split by parameter on a fresh rectangle, since the first one
      // may have been cut already. Of the five places, y = 30 alone lies between 1 and 59 and is
      // split there.
      LoopPtr same = RectangleLoop(0, 0, 100, 60);
      LoopPosition there;
      ASSERT_TRUE(LoopNearestPoint(same.get(), {100.0, c.y}, true, &there, &nearest));
      EXPECT_EQ(LoopSplitEdgeAt(same.get(), there) != nullptr, c.y > 1.0 && c.y < 59.0);
    }
    // A later split of the same side leaves the answer ending where it did.
    LoopPosition middle{side, {0.5 * (EdgeStartParam(side).t + EdgeEndParam(side).t), 0}};
    LoopSplitEdgeApart(loop.get(), middle);
    ASSERT_TRUE(EdgeEndPoint(ending, end));
    EXPECT_NEAR(end.y, c.ending.y, 1e-3 * tol);
  }
}

TEST_F(LoopOpsTest, TrimKeepsTheStretchBetweenPositions) {
  LoopPtr loop = PolygonLoop({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false);
  std::vector<Edge*> e = EdgesOf(*loop);
  // The edges are one unit long, so halfway along e[1] is x = 1.5 and a quarter along e[2] is x =
  // 2.25. Two shortened edges remain, which give the three points 1.5, 2 and 2.25.
  const CurveParam from{0.5, 1};
  const CurveParam to{0.25, 1};
  EXPECT_FALSE(LoopTrim(loop.get(), e[1], &from, e[2], &to));
  const std::vector<Point2D> points = RunningPoints(*loop);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_TRUE(PointNear(points[0], {1.5, 0}));
  EXPECT_TRUE(PointNear(points[2], {2.25, 0}));

  // With all defaults only end edges of no length go.
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({0, 0}, {0, 0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({0, 0}, {1, 0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({1, 0}, {1, 1}), 1));
  LoopPtr short_ends(LoopNew(nullptr, std::move(edges)));
  // The parameters of a line run from 0 to 1. Ending the first curve at 0 and starting the last
  // one at 1 leaves both with an empty range, so the trim drops them and the middle edge stays.
  ListFirstData(short_ends->edges)->curve->end.t = 0.0;
  ListLastData(short_ends->edges)->curve->start.t = 1.0;
  LoopTrim(short_ends.get(), nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(short_ends->edges.count(), 1);

  LoopPtr square = RectangleLoop(0, 0, 2, 2);
  std::vector<Edge*> s = EdgesOf(*square);
  // The stretch starts halfway along the top and ends halfway along the bottom, so it runs through
  // the closing junction: (1, 2), (0, 2), (0, 0), (1, 0). The right side is the one that goes.
  EXPECT_FALSE(LoopTrimRange(square.get(), {s[2], {0.5, 1}}, {s[0], {0.5, 1}}));
  const std::vector<Point2D> kept = RunningPoints(*square);
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_TRUE(PointNear(kept.front(), {1, 2}));
  EXPECT_TRUE(PointNear(kept.back(), {1, 0}));
}

TEST_F(LoopOpsTest, CopyBetweenOnAFullCircleRunsThroughTheSeam) {
  LoopPtr circle = CircleLoop({0, 0}, 1);
  Edge* edge = LoopFirstEdge(circle.get());
  // The circle's parameter runs from 0 to 2 and the stretch from 1.5 to 0.5 passes the seam. No
  // single range can describe that, so two copies come out, 1.5 to 2 and 0 to 0.5.
  const CurveParam from{1.5, 1};
  const CurveParam to{0.5, 0};
  OwnedEdges out;
  EXPECT_TRUE(LoopCopyBetween(edge, &from, edge, &to, 0x10, out));
  ASSERT_EQ(out.count(), 2);
  EXPECT_DOUBLE_EQ(out.first()->data->curve->start.t, 1.5);
  EXPECT_DOUBLE_EQ(out.first()->data->curve->end.t, 2.0);
  EXPECT_DOUBLE_EQ(out.last()->data->curve->start.t, 0.0);
  EXPECT_DOUBLE_EQ(out.last()->data->curve->end.t, 0.5);
  // The source edge is marked here although the copies are parts of it, unlike the cut end edges
  // in the square below.
  EXPECT_EQ(edge->flags & 0x10, 0x10);
}

TEST_F(LoopOpsTest, CopyBetweenWrapsAndMarksWholeEdges) {
  LoopPtr square = RectangleLoop(0, 0, 2, 2);
  std::vector<Edge*> e = EdgesOf(*square);
  EdgePtr partner(EdgeNew(nullptr, CurveNewLine({0, 0}, {1, 1}), 1));
  e[3]->partner = partner.get();
  const CurveParam from{0.5, 1};
  const CurveParam to{0.5, 1};
  OwnedEdges out;
  // From (1, 2) on the top, down the whole left side, to (1, 0) on the bottom: three copies, the
  // first and last cut to half a side.
  EXPECT_TRUE(LoopCopyBetween(e[2], &from, e[0], &to, 4, out));
  std::vector<Point2D> points;
  for (const Edge* copy : out) {
    Point2D p;
    EdgeStartPoint(copy, p);
    points.push_back(p);
  }
  ASSERT_EQ(points.size(), 3u);
  EXPECT_TRUE(PointNear(points[0], {1, 2}));
  EXPECT_TRUE(PointNear(points[1], {0, 2}));
  EXPECT_TRUE(PointNear(points[2], {0, 0}));
  Point2D end;
  EdgeEndPoint(out.last()->data, end);
  EXPECT_TRUE(PointNear(end, {1, 0}));
  // Only the whole edge in between is marked, with its partner.
  EXPECT_EQ(e[3]->flags, 4);
  EXPECT_EQ(partner->flags, 4);
  EXPECT_EQ(e[2]->flags, 0);
  EXPECT_EQ(e[0]->flags, 0);

  // A marked edge in between is skipped and reported.
  OwnedEdges again;
  // The mark 4 from the first call is still on e[3]. The two half sides are copied again, but the
  // false tells the caller that the stretch has a gap.
  EXPECT_FALSE(LoopCopyBetween(e[2], &from, e[0], &to, 4, again));
  EXPECT_EQ(again.count(), 2);

  // On one edge with the end after the start nothing wraps.
  OwnedEdges inside;
  const CurveParam a{0.25, 1};
  const CurveParam b{0.75, 1};
  EXPECT_TRUE(LoopCopyBetween(e[1], &a, e[1], &b, 0, inside));
  ASSERT_EQ(inside.count(), 1);
  EXPECT_DOUBLE_EQ(inside.first()->data->curve->start.t, 0.25);
  EXPECT_DOUBLE_EQ(inside.first()->data->curve->end.t, 0.75);
  List<Edge> nothing;
  // Equal positions mean an empty stretch, not a full turn round the square, and that still counts
  // as success.
  EXPECT_TRUE(LoopCopyBetween(e[1], &a, e[1], &a, 0, nothing));
  EXPECT_TRUE(nothing.empty());
}

TEST_F(LoopOpsTest, CrossingsAreFiledInLoopOrder) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  e[1]->direction = -1;  // only the order along the edge is read here
  CrossingVertex* v3 = AddVertex(*loop, e[2], 0.5);
  // With the direction at -1 the edge is run from parameter 1 down to 0, so 0.75 comes before
  // 0.25.
  CrossingVertex* v1 = AddVertex(*loop, e[1], 0.75);
  CrossingVertex* v2 = AddVertex(*loop, e[1], 0.25);
  CrossingVertex* v0 = AddVertex(*loop, e[0], 0.1);
  // A vertex at a place already in the list goes behind the one that is there, so equal vertices
  // keep the order in which they were added.
  CrossingVertex* v1_again = AddVertex(*loop, e[1], 0.75);
  EXPECT_EQ(CrossingsOf(*loop), (std::vector<CrossingVertex*>{v0, v1, v1_again, v2, v3}));
  // The result is 1 when the first argument comes earlier in the loop, -1 when it comes later and
  // 0 at the same place. This is the opposite sign to that of the usual comparison functions.
  EXPECT_EQ(LoopComparePositions(v1, v2), 1);
  EXPECT_EQ(LoopComparePositions(v2, v1), -1);
  EXPECT_EQ(LoopComparePositions(v1, v1_again), 0);
  EXPECT_EQ(LoopComparePositions(v3, v0), -1);
  EXPECT_EQ(LoopComparePositions(v0, v3), 1);
}

TEST_F(LoopOpsTest, VerticesAtOneJunctionCompareEqual) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  // Parameter 1 on e[0] and parameter 0 on e[1] are both the corner (4, 0). Comparing edge order
  // alone would put one before the other.
  CrossingVertex* end = AddVertex(*loop, e[0], 1.0);
  CrossingVertex* start = AddVertex(*loop, e[1], 0.0);
  EXPECT_EQ(LoopComparePositions(end, start), 0);
  EXPECT_EQ(LoopComparePositions(start, end), 0);
}

// Insertion walks the edge list once for all its comparisons; wherever it files a vertex, the
// pairwise comparison must agree: the vertex goes before the first listed vertex it comes before.
// The lists are kept out of order at times and hold vertices of another loop, as a list being
// rebuilt can.
TEST_F(LoopOpsTest, InsertionFilesWhereThePairwiseOrderSays) {
  // The seed is fixed for each round and printed on a failure, so a failing sequence can be run
  // again exactly.
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    std::vector<Point2D> points;
    // Long enough for the single walk; shorter loops are compared pair by pair.
    const int sides = 256 + static_cast<int>(random() % 40);
    for (int i = 0; i < sides; ++i) {
      const double angle = 6.283185307179586 * i / sides;
      points.push_back({10 * std::cos(angle), 10 * std::sin(angle)});
    }
    LoopPtr loop = PolygonLoop(points);
    LoopPtr other = RectangleLoop(20, 20, 24, 22);
    std::vector<Edge*> e = EdgesOf(*loop);
    for (Edge* edge : e) {
      // About a quarter of the edges are read backwards, so the order along an edge is tried both
      // ways within one list.
      if (random() % 4 == 0) edge->direction = -1;
    }
    const std::vector<Edge*> foreign = EdgesOf(*other);
    for (int step = 0; step < 120; ++step) {
      const bool from_other = random() % 10 == 0;
      Edge* edge = from_other ? foreign[random() % foreign.size()] : e[random() % e.size()];
      double t = std::uniform_real_distribution<double>(0, 1)(random);
      // Two of the four cases put the vertex on a junction, and a third reuses the parameter of
      // the last listed vertex. Uniform parameters alone would hardly ever produce the ties in
      // which an insertion can go wrong.
      switch (random() % 4) {
        case 0:
          t = EdgeStartParam(edge).t;
          break;
        case 1:
          t = EdgeEndParam(edge).t;
          break;
        case 2:
          if (!loop->crossings.empty() && !from_other) t = loop->crossings.last()->data->param.t;
          break;
        default:
          break;
      }
      Point2D p;
      EdgePointAt(edge, {t, 1}, p);
      CrossingVertex* vertex = CrossingVertexNew(edge, {t, 1}, p);
      // Vertices of the other loop, and about one in eight of the rest, are appended unsorted.
      // They are not checked themselves but stand in the way of later insertions.
      if (from_other || random() % 8 == 0) {
        ListAppend(loop->crossings, vertex);  // out of order on purpose
        continue;
      }
      // The reference is a plain scan for the first listed vertex that the new one comes before.
      // It has to run ahead of the insertion, while the new vertex is not yet in the list; null
      // means it belongs at the end.
      ListNode<CrossingVertex>* expected_next = loop->crossings.first();
      while (expected_next != nullptr && LoopComparePositions(vertex, expected_next->data) != 1) {
        expected_next = expected_next->next;
      }
      ListNode<CrossingVertex>* node = LoopInsertCrossing(loop.get(), vertex);
      ASSERT_NE(node, nullptr);
      ASSERT_EQ(node->next, expected_next) << "seed " << seed << " step " << step;
    }
  }
}

TEST_F(LoopOpsTest, StartNearMidAndRotate) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  Point2D nearest;
  // The point is dropped onto the bottom side at (3, 0), which is inside an edge, so the side is
  // split to start there.
  ASSERT_TRUE(LoopSetStartNear(loop.get(), {3, -1}, true, &nearest));
  EXPECT_TRUE(PointNear(nearest, {3, 0}));
  EXPECT_TRUE(PointNear(RunningPoints(*loop).front(), {3, 0}));

  LoopPtr other = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> f = EdgesOf(*other);
  const Point2D near_top{1, 3};
  // The point (1, 3) just selects the top side; the start goes to that side's middle, (2, 2), not
  // to the nearest place (1, 2).
  ASSERT_TRUE(LoopSetStartMid(other.get(), nullptr, &near_top));
  EXPECT_TRUE(PointNear(RunningPoints(*other).front(), {2, 2}));
  EXPECT_TRUE(LoopRotateToEdge(other.get(), f[3]));
  EXPECT_EQ(LoopFirstEdge(other.get()), f[3]);
  // e[0] belongs to the first loop, so there is nothing to rotate to and the call reports false.
  EXPECT_FALSE(LoopRotateToEdge(other.get(), e[0]));
  // The nearest edge to (5, 1) is the right side. The loop starts with that whole edge, without a
  // split at the nearest place.
  EXPECT_TRUE(LoopRotateToNearestEdge(other.get(), {5, 1}));
  EXPECT_EQ(LoopFirstEdge(other.get()), f[1]);
}

TEST_F(LoopOpsTest, BridgeReplacesAStretchByALine) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  e[0]->flags = 8;
  // The stretch from (2, 0) round the right side to (2, 2) gives way to one line, leaving the left
  // half of the rectangle: four edges, and five points with the repeated start.
  LoopBridgeBetween(loop.get(), e[0], {0.5, 1}, e[2], {0.5, 1});
  const std::vector<Point2D> points = RunningPoints(*loop);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_TRUE(PointNear(points[0], {0, 0}));
  EXPECT_TRUE(PointNear(points[1], {2, 0}));
  EXPECT_TRUE(PointNear(points[2], {2, 2}));
  EXPECT_TRUE(PointNear(points[3], {0, 2}));
  // The new line takes over the flags of the edge where the bridge begins.
  EXPECT_EQ(EdgesOf(*loop)[1]->flags, 8);

  LoopPtr one = RectangleLoop(0, 0, 4, 2);
  Edge* bottom = LoopFirstEdge(one.get());
  // With both places on the bottom side, x = 1 and x = 3, the side becomes a piece, the line and
  // another piece. Together with the other three sides that makes six edges.
  LoopBridgeBetween(one.get(), bottom, {0.25, 1}, bottom, {0.75, 1});
  EXPECT_EQ(one->edges.count(), 6);
  EXPECT_TRUE(one->closed);
}

TEST_F(LoopOpsTest, CopiesStartingNearAPoint) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  Point2D nearest;
  const Point2D near{4.5, 1};
  LoopPtr copy(LoopCopyStartingNear(loop.get(), &near, nearest));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(PointNear(nearest, {4, 1}));
  EXPECT_TRUE(PointNear(RunningPoints(*copy).front(), {4, 1}));
  // The start (4, 1) needs a split, which is made in the copy; the source keeps its four edges.
  // The caller owns the copy.
  EXPECT_EQ(loop->edges.count(), 4);
  std::vector<Edge*> e = EdgesOf(*loop);
  const LoopPosition at{e[2], {0.5, 1}};
  // The position names an edge of the source and is carried over to the copy. It takes precedence
  // over the point: the copy starts at (2, 2), not at (0, 0).
  LoopPtr started(LoopCopyStartingAt(loop.get(), {0, 0}, &at));
  ASSERT_NE(started, nullptr);
  EXPECT_TRUE(PointNear(RunningPoints(*started).front(), {2, 2}));
}

}  // namespace
}  // namespace marvane::hollowmill
