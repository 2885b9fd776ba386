/*
 * Exercises the loop as an owner of a chain of edges and the keeper of two values derived from
 * them, the enclosing box and the closed flag. The tests build chains from points or loose curves,
 * change them by adding, inserting, joining, copying or closing gaps, then compare the box, the
 * flag, the edge order and each edge's owner with values worked out by hand. Raw edge pointers
 * gathered with EdgesOf serve as identities, so the loop or its edges must outlive them. Neighbour
 * and smoothness queries depend on the closed flag, so closure is tested down to its tolerance.
 */
#include "hollowmill/kernel/loop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hollowmill/kernel/edge_joins.h"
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

class LoopTest : public testing::RunTimeTolerances {};

TEST_F(LoopTest, NewLoopOwnsItsEdgesAndEnclosesThem) {
  LoopPtr loop = PolygonLoop({{0, 0}, {4, 0}, {4, 2}, {1, 3}});
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->closed);
  EXPECT_EQ(loop->edges.count(), 4);
  for (const Edge* edge : loop->edges) EXPECT_EQ(edge->owner, loop.get());
  EXPECT_EQ(loop->box, (Box2D{0, 0, 4, 3}));
  EXPECT_EQ(loop->source, nullptr);
  EXPECT_EQ(loop->flags, 0);
}

// The gap is judged on each axis by itself and the limit is inclusive. A gap of (tol, tol) is
// about 1.41 tol long yet counts as closed, so comparing the straight-line distance with tol would
// fail here.
TEST_F(LoopTest, ClosureIsDecidedAtTheCoincidenceTolerance) {
  const double tol = Tolerances().Coincidence();
  struct Case {
    double gap_x;
    double gap_y;
    bool closed;
  };
  for (const Case& c :
       {Case{0, 0, true}, Case{tol, 0, true}, Case{0, tol, true}, Case{tol, tol, true},
        Case{1.5 * tol, 0, false}, Case{0, 1.5 * tol, false}}) {
    // Passing false leaves out the closing edge, so four points give three edges. The chain starts
    // at the origin, which makes the last point itself the gap.
    LoopPtr loop = PolygonLoop({{0, 0}, {5, 0}, {5, 5}, {c.gap_x, c.gap_y}}, false);
    EXPECT_EQ(loop->closed, c.closed) << c.gap_x << " " << c.gap_y;
    // The flag is first set wrong, so the update passes only if it works the answer out again and
    // stores it as well as returning it.
    loop->closed = !c.closed;
    EXPECT_EQ(LoopUpdateClosed(loop.get()), c.closed);
    EXPECT_EQ(loop->closed, c.closed);
  }
}

// With no edges there are no ends to compare: the result is false but the stored flag stays true.
// Callers cannot take the return value and the flag as the same thing here.
TEST_F(LoopTest, UpdateClosedOnAnEmptyLoopKeepsTheFlag) {
  LoopPtr loop(LoopNew());
  loop->closed = true;
  EXPECT_FALSE(LoopUpdateClosed(loop.get()));
  EXPECT_TRUE(loop->closed);
}

TEST_F(LoopTest, NeighboursWrapOnlyInClosedLoops) {
  LoopPtr closed = RectangleLoop(0, 0, 2, 1);
  std::vector<Edge*> e = EdgesOf(*closed);
  EXPECT_EQ(EdgeNext(e[3]), e[0]);
  EXPECT_EQ(EdgePrev(e[0]), e[3]);
  EXPECT_EQ(EdgeNext(e[1]), e[2]);
  EXPECT_EQ(EdgePrev(e[2]), e[1]);

  LoopPtr open = PolygonLoop({{0, 0}, {1, 0}, {1, 1}}, false);
  std::vector<Edge*> f = EdgesOf(*open);
  EXPECT_EQ(EdgeNext(f[1]), nullptr);
  EXPECT_EQ(EdgePrev(f[0]), nullptr);

  // A closed loop of one edge is its own neighbour both ways. A walk round a closed loop must
  // therefore stop on coming back to its starting edge, as it never meets null.
  LoopPtr circle = CircleLoop({0, 0}, 1);
  Edge* only = LoopFirstEdge(circle.get());
  EXPECT_EQ(EdgeNext(only), only);
  EXPECT_EQ(EdgePrev(only), only);

  EdgePtr loose(EdgeNew(nullptr, CurveNewLine({0, 0}, {1, 0}), 1));
  EXPECT_EQ(EdgeNext(loose.get()), nullptr);
}

// The neighbours of every edge of open chains of odd and even length, wherever the edge stands,
// and none for an edge that names the loop as its owner without being in it.
TEST_F(LoopTest, NeighboursAreFoundAtEveryPlaceOfTheChain) {
  for (int count = 1; count <= 8; ++count) {
    SCOPED_TRACE(count);
    std::vector<Point2D> points;
    // One point more than the edges wanted, with y switching between 0 and 0.5 so that consecutive
    // edges never lie on one line.
    for (int i = 0; i <= count; ++i) points.push_back({static_cast<double>(i), (i % 2) * 0.5});
    LoopPtr open = PolygonLoop(points, false);
    const std::vector<Edge*> e = EdgesOf(*open);
    ASSERT_EQ(static_cast<int>(e.size()), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(EdgeNext(e[i]), i + 1 < count ? e[i + 1] : nullptr) << "edge " << i;
      EXPECT_EQ(EdgePrev(e[i]), i > 0 ? e[i - 1] : nullptr) << "edge " << i;
    }
    // EdgeNew records the owner but does not put the edge in the loop's list, so the search finds
    // no place for it and must give null rather than some end of the chain. Declared after the
    // loop, the stray is freed before the owner it names.
    EdgePtr stray(EdgeNew(open.get(), CurveNewLine({0, 0}, {1, 0}), 1));
    EXPECT_EQ(EdgeNext(stray.get()), nullptr);
    EXPECT_EQ(EdgePrev(stray.get()), nullptr);
  }
}

TEST_F(LoopTest, FreeShallowLeavesTheEdgesUsable) {
  LoopPtr loop = RectangleLoop(0, 0, 2, 1);
  const std::vector<Edge*> edges = EdgesOf(*loop);
  // The LoopPtr has to let go first, since the shallow free destroys the loop itself and a second
  // free would follow at the end of the test.
  LoopFreeShallow(loop.release());
  // Nothing owns the edges once the loop is gone. They are taken over before the first ASSERT,
  // which could leave the test early and leak them.
  const std::vector<EdgePtr> owned(edges.begin(), edges.end());
  Point2D p;
  ASSERT_TRUE(EdgeEndPoint(edges[1], p));
  EXPECT_TRUE(PointNear(p, {2, 1}));
}

TEST_F(LoopTest, CopyKeepsProvenanceAndTakesAStretch) {
  LoopPtr loop = RectangleLoop(0, 0, 2, 1);
  loop->flags = 0x10;
  std::vector<Edge*> e = EdgesOf(*loop);
  LoopPtr whole(LoopCopy(loop.get()));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->source, loop.get());
  EXPECT_EQ(whole->flags, 0x10);
  EXPECT_TRUE(whole->closed);
  std::vector<Edge*> c = EdgesOf(*whole);
  ASSERT_EQ(c.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c[i]->rootEdge, e[i]);
    EXPECT_EQ(c[i]->owner, whole.get());
  }
  // A copy of a copy still names the original.
  LoopPtr again(LoopCopy(whole.get(), c[1], c[2]));
  EXPECT_EQ(again->source, loop.get());
  ASSERT_EQ(again->edges.count(), 2);
  EXPECT_EQ(LoopFirstEdge(again.get())->rootEdge, e[1]);
  // Both ends of the stretch are included. It runs from (2, 0) to (0, 1), so closure follows from
  // the copied edges and not from the closed loop they came from.
  EXPECT_FALSE(again->closed);
  // A from-edge of another loop copies nothing.
  LoopPtr none(LoopCopy(loop.get(), c[0], nullptr));
  // The result is an empty loop and not null, so a caller has to look at the edges to learn that
  // nothing was copied.
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->edges.empty());
}

TEST_F(LoopTest, JoinGivesTheFirstLoopABoxEnclosingBoth) {
  LoopPtr a = PolygonLoop({{0, 0}, {2, 0}, {2, 1}}, false);
  LoopPtr b = PolygonLoop({{2, 1}, {-3, 4}, {0, 0}}, false);
  EXPECT_EQ(LoopJoin(a.get(), b.get()), a.get());
  EXPECT_EQ(a->edges.count(), 4);
  // The edges move rather than being copied: the second loop is left empty for its own LoopPtr to
  // free, and each moved edge must name the first loop as owner. Closure is settled again too, as
  // b ends at (0, 0) where a starts.
  EXPECT_TRUE(b->edges.empty());
  EXPECT_TRUE(a->closed);
  EXPECT_EQ(a->box, (Box2D{-3, 0, 2, 4}));
  for (const Edge* edge : a->edges) EXPECT_EQ(edge->owner, a.get());
}

TEST_F(LoopTest, AppendToAnEmptyLoopEnclosesExactlyTheNewEdges) {
  LoopPtr loop(LoopNew());
  // A stale box on an empty loop must be replaced, not grown. Merged with the new edges it would
  // stay at -100 to 100 instead of becoming 3 to 5 by 4 to 7.
  loop->box = Box2D{-100, -100, 100, 100};
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({3, 4}, {5, 4}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({5, 4}, {5, 7}), 1));
  LoopAppendEdges(loop.get(), edges);
  EXPECT_TRUE(edges.empty());
  EXPECT_EQ(loop->box, (Box2D{3, 4, 5, 7}));
  EXPECT_FALSE(loop->closed);
}

TEST_F(LoopTest, AddAndInsertPlaceEdgesAndGrowTheBox) {
  LoopPtr loop(LoopNew());
  // The last argument picks the end of the chain: true appends, false puts the edge in front.
  Edge* middle = LoopAddCurve(loop.get(), CurveNewLine({1, 0}, {2, 0}), 1, kCornerConvex, true);
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->cornerKind, kCornerConvex);
  EXPECT_EQ(loop->box, (Box2D{1, 0, 2, 0}));
  Edge* first = LoopAddCurve(loop.get(), CurveNewLine({0, 0}, {1, 0}), 1, kCornerNone, false);
  EXPECT_EQ(LoopFirstEdge(loop.get()), first);
  Edge* back = EdgeNew(nullptr, CurveNewLine({0, 1}, {0, 0}), 1);
  // With no node given, true places the edge at the end of the list.
  ASSERT_NE(LoopInsertEdge(loop.get(), nullptr, back, true), nullptr);
  EXPECT_EQ(LoopLastEdge(loop.get()), back);
  Edge* corner = EdgeNew(nullptr, CurveNewLine({2, 0}, {0, 1}), 1);
  // With a node given, false places the edge right after it. The list goes from first, middle,
  // back to first, middle, corner, back, which fills the break between (2, 0) and (0, 1).
  ASSERT_NE(LoopInsertEdge(loop.get(), ListFind(loop->edges, middle), corner, false), nullptr);
  EXPECT_EQ(EdgesOf(*loop), (std::vector<Edge*>{first, middle, corner, back}));
  EXPECT_EQ(corner->owner, loop.get());
  EXPECT_TRUE(loop->closed);
  EXPECT_EQ(loop->box, (Box2D{0, 0, 2, 1}));
}

// Adding edges unsettled must build what the settling adds build, but for `closed`, which stays
// until the caller settles it; settled, it is what the settling adds gave.
TEST_F(LoopTest, UnsettledAddsLeaveClosedUntilSettledAndBuildTheSameLoop) {
  struct Step {
    Point2D a;
    Point2D b;
    bool atBack;
    bool asCurve;
  };
  // The first and third builds end as closed triangles, the third by adding at both ends; the
  // second stays an open chain from (0, 0) to (2, 5). Settling is thus checked for both outcomes.
  const std::vector<std::vector<Step>> builds = {
      {{{0, 0}, {4, 0}, true, true}, {{4, 0}, {4, 3}, true, false}, {{4, 3}, {0, 0}, true, true}},
      {{{1, 0}, {2, 0}, true, false}, {{0, 0}, {1, 0}, false, true}, {{2, 0}, {2, 5}, true, true}},
      {{{0, 0}, {1, 1}, false, true},
       {{-1, 1}, {0, 0}, false, false},
       {{1, 1}, {-1, 1}, true, true}},
  };
  for (const std::vector<Step>& steps : builds) {
    LoopPtr settled(LoopNew());
    LoopPtr unsettled(LoopNew());
    // Two passes show that unsettled adds neither set nor clear the flag. The pass starting from
    // false also builds the settled loop and compares the two; the pass starting from true only
    // watches the flag.
    for (const bool start : {false, true}) {
      unsettled->closed = start;
      for (const Step& step : steps) {
        const auto add = [&](Loop* loop, bool settle) {
          if (step.asCurve) {
            CurvePtr curve = CurveNewLine(step.a, step.b);
            return (settle ? LoopAddCurve(loop, std::move(curve), 1, kCornerNone, step.atBack)
                           : LoopAddCurveUnsettled(loop, std::move(curve), 1, kCornerNone,
                                                   step.atBack)) != nullptr;
          }
          Edge* edge = EdgeNew(nullptr, CurveNewLine(step.a, step.b), 1);
          // The edge adds read their flag the other way round from the curve adds, true meaning
          // the front, hence the negation.
          return (settle ? LoopAddEdge(loop, edge, !step.atBack)
                         : LoopAddEdgeUnsettled(loop, edge, !step.atBack)) != nullptr;
        };
        // The settled loop is built once per list of steps; adding to it again in the second pass
        // would double its edges.
        if (!start) {
          ASSERT_TRUE(add(settled.get(), true));
        }
        ASSERT_TRUE(add(unsettled.get(), false));
        EXPECT_EQ(unsettled->closed, start);
      }
      if (!start) {
        LoopUpdateClosed(unsettled.get());
        EXPECT_EQ(unsettled->closed, settled->closed);
        EXPECT_EQ(unsettled->box, settled->box);
        ASSERT_EQ(unsettled->edges.count(), settled->edges.count());
        const std::vector<Edge*> a = EdgesOf(*settled);
        const std::vector<Edge*> b = EdgesOf(*unsettled);
        for (std::size_t i = 0; i < a.size(); ++i) {
          EXPECT_EQ(a[i]->curve->box, b[i]->curve->box);
          EXPECT_EQ(b[i]->owner, unsettled.get());
        }
        // The second pass needs an empty loop, or its steps would go on top of the chain just
        // compared.
        unsettled.reset(LoopNew());
      }
    }
  }
}

TEST_F(LoopTest, UpdateBoxShrinksToTheEdges) {
  LoopPtr loop = RectangleLoop(0, 0, 2, 1);
  loop->box = Box2D{-5, -5, 5, 5};
  LoopUpdateBox(loop.get());
  EXPECT_EQ(loop->box, (Box2D{0, 0, 2, 1}));
  // The list only refers to the loops, which stay owned by their LoopPtrs.
  List<Loop> loops;
  LoopPtr other = RectangleLoop(3, -1, 4, 0);
  ListAppend(loops, loop.get());
  ListAppend(loops, other.get());
  Box2D both;
  LoopsBox(loops, both);
  EXPECT_EQ(both, (Box2D{0, -1, 4, 1}));
}

TEST_F(LoopTest, SmoothnessAtJunctions) {
  // A stadium: two lines joined by half circles are smooth everywhere; a rectangle is not.
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({0, 0}, {2, 0}), 1));
  // The half circle about (2, 1) leaves (2, 0) heading along +x, the direction in which the line
  // arrives, so the tangents agree at the junction.
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcThreePoints({2, 0}, {3, 1}, {2, 2}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({2, 2}, {0, 2}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcThreePoints({0, 2}, {-1, 1}, {0, 0}), 1));
  LoopPtr stadium(LoopNew(nullptr, std::move(edges)));
  EXPECT_TRUE(LoopIsSmoothClosed(stadium.get()));
  Edge* line = LoopFirstEdge(stadium.get());
  EXPECT_TRUE(LoopPositionIsSmooth({line, EdgeEndParam(line)}));
  EXPECT_TRUE(LoopPositionIsSmooth({line, EdgeStartParam(line)}));
  EXPECT_TRUE(LoopPositionIsSmooth({line, CurveParam{0.5, 1}}));

  LoopPtr rectangle = RectangleLoop(0, 0, 2, 1);
  Edge* side = LoopFirstEdge(rectangle.get());
  EXPECT_FALSE(LoopIsSmoothClosed(rectangle.get()));
  EXPECT_FALSE(LoopPositionIsSmooth({side, EdgeEndParam(side)}));
  // The chain is straight, yet its far end is not smooth: an open loop has no next edge there to
  // continue into.
  LoopPtr open = PolygonLoop({{0, 0}, {1, 0}, {2, 0}}, false);
  Edge* last = LoopLastEdge(open.get());
  EXPECT_FALSE(LoopPositionIsSmooth({last, EdgeEndParam(last)}));
}

TEST_F(LoopTest, EdgeSearchesByFlagsAndSize) {
  LoopPtr loop = RectangleLoop(0, 0, 2, 1);
  std::vector<Edge*> e = EdgesOf(*loop);
  e[0]->flags = 4;
  e[3]->flags = 8;
  EXPECT_EQ(LoopFirstUnflaggedEdge(loop.get(), 4), e[1]);
  EXPECT_EQ(LoopLastUnflaggedEdge(loop.get(), 8), e[2]);
  // One shared bit is enough for a match: the edge carries only 8, while the mask asks for 8 or
  // 16.
  EXPECT_EQ(LoopFindFlaggedEdge(loop.get(), 8 | 16), e[3]);
  EXPECT_EQ(LoopFindFlaggedEdge(loop.get(), 16), nullptr);
  EXPECT_EQ(LoopLastPositiveEdge(loop.get()), e[3]);
  LoopPtr empty(LoopNew());
  EXPECT_EQ(LoopFirstEdge(empty.get()), nullptr);
  EXPECT_EQ(LoopLastPositiveEdge(empty.get()), nullptr);
  Point2D p;
  EXPECT_FALSE(LoopStartPoint(empty.get(), p));
  EXPECT_FALSE(LoopSamplePoint(empty.get(), p, nullptr));
}

TEST_F(LoopTest, SamplePointIsTheMiddleOfTheFirstEdge) {
  LoopPtr loop = RectangleLoop(0, 0, 2, 1);
  Point2D p;
  LoopPosition at;
  ASSERT_TRUE(LoopSamplePoint(loop.get(), p, &at));
  EXPECT_TRUE(PointNear(p, {1, 0}));
  EXPECT_EQ(at.edge, LoopFirstEdge(loop.get()));
  EXPECT_DOUBLE_EQ(at.param.t, 0.5);
}

TEST_F(LoopTest, JoiningGapsMovesEndsTogether) {
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({0, 0}, {1.98, 0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({2, 0.01}, {2, 1}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({2, 1}, {0, 0.02}), 1));
  const double largest = EdgesJoinGaps(edges, 0.05);
  // The result is the widest gap as it stood before joining: about 0.0224 at the first corner,
  // against 0.02 between the last end and the first start.
  EXPECT_NEAR(largest, std::hypot(0.02, 0.01), 1e-12);
  LoopPtr loop(LoopNew(nullptr, std::move(edges)));
  EXPECT_TRUE(loop->closed);
  Point2D a;
  Point2D b;
  std::vector<Edge*> e = EdgesOf(*loop);
  EdgeEndPoint(e[0], a);
  EdgeStartPoint(e[1], b);
  EXPECT_TRUE(PointNear(a, b, 1e-9));
  // The ends meet where the two lines cross when extended, y = 0 with x = 2, and not halfway
  // across the gap at (1.99, 0.005). Each edge so keeps its direction.
  EXPECT_TRUE(PointNear(a, {2, 0}, 1e-9));
}

}  // namespace
}  // namespace marvane::hollowmill
