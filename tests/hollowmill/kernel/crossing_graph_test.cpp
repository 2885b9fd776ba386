// The crossing graph of loops: finding, deduplicating, cancelling and classifying vertices.

#include "hollowmill/kernel/crossing_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_point_side.h"
#include "hollowmill/kernel/point_classification.h"
#include "kernel_test_support.h"
#include "loop_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

class CrossingGraph : public RunTimeTolerances {};

LoopPtr Square(double x0, double y0, double side) {
  return Path({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}}, true);
}

std::vector<const CrossingVertex*> Vertices(const Loop* loop) {
  std::vector<const CrossingVertex*> vertices;
  for (const CrossingVertex* vertex : loop->crossings) vertices.push_back(vertex);
  return vertices;
}

void Tidy(Loop* loop) {
  while (!LoopDedupCrossings(loop)) {
  }
  while (!LoopCancelCrossingPairs(loop)) {
  }
}

// A loop round the origin of many lines, long enough for insertions to walk its edges.
LoopPtr LongLoop(int edges) {
  List<Edge> list;
  const auto at = [&](int i) {
    const double angle = 2.0 * std::numbers::pi * i / edges;
    return Point2D{30.0 * std::cos(angle), 30.0 * std::sin(angle)};
  };
  for (int i = 0; i < edges; ++i)
    ListAppend(list, EdgeNew(nullptr, CurveNewLine(at(i), at(i + 1)), 1));
  return LoopPtr(LoopNew(nullptr, std::move(list)));
}

// Vertices inserted one by one into a long loop, some at edge ends (where neighbouring edges' ends
// meet) and some at one place, take the same order whether each insertion walks the edges or reads
// their places from an order scope's index, which also lets an insertion start after the one
// before it. The cases: places picked at random; and places met along the loop as a search of a
// loop against itself meets them, each with a partner further on, some on the last edge, some
// within the resolution of one another, and now and then one further back.
TEST_F(CrossingGraph, InsertionsUnderAnOrderScopeTakeTheOrderOfTheWalk) {
  constexpr int kEdges = 400;
  const double res = Tolerances().Resolution();
  std::vector<std::pair<int, double>> random;
  std::mt19937 generator(77);
  std::uniform_int_distribution<int> pick(0, kEdges - 1);
  std::uniform_int_distribution<int> where(0, 5);
  for (int i = 0; i < 600; ++i) {
    const int w = where(generator);
    random.emplace_back(pick(generator), w == 0 ? 0.0 : w == 1 ? 1.0 : 0.2 * w - 0.3);
  }
  std::vector<std::pair<int, double>> along;
  const std::array<double, 6> params = {0.0, 1.0, 0.5, 0.5 + 0.4 * res, 0.5 - 0.7 * res, 0.25};
  for (int i = 0; i < 300; ++i) {
    const int e = (i * 4) / 3;
    const double t = params[static_cast<std::size_t>(i) % params.size()];
    along.emplace_back(e, t);
    along.emplace_back(std::min(kEdges - 1, e + 37 + i % 5), params[(i / 2) % params.size()]);
    if (i % 7 == 0) along.emplace_back(std::max(0, e - 3), 1.0);
    if (i % 11 == 0) along.emplace_back(kEdges - 1, i % 2 == 0 ? 1.0 : 0.5);
    if (i % 13 == 0) along.emplace_back(e, t + 0.9 * res);
  }
  for (const auto& inserted : {random, along}) {
    const auto fill = [&](Loop& loop) {
      std::vector<Edge*> edges;
      for (Edge* edge : loop.edges) edges.push_back(edge);
      for (const auto& [e, t] : inserted) {
        CrossingInsert(edges[static_cast<std::size_t>(e)], {t, 1}, nullptr, {}, 1, nullptr);
      }
      std::vector<std::pair<long, double>> order;
      for (const CrossingVertex* v : loop.crossings) {
        order.emplace_back(std::find(edges.begin(), edges.end(), v->edge) - edges.begin(),
                           v->param.t);
      }
      return order;
    };
    LoopPtr walked = LongLoop(kEdges);
    LoopPtr indexed = LongLoop(kEdges);
    const auto walkedOrder = fill(*walked);
    CrossingOrderScope scope;
    const auto indexedOrder = fill(*indexed);
    ASSERT_EQ(walkedOrder.size(), inserted.size());
    EXPECT_EQ(walkedOrder, indexedOrder);
  }
}

TEST_F(CrossingGraph, OverlappingSquaresGetLinkedVerticesInLoopOrder) {
  LoopPtr a = Square(0.0, 0.0, 2.0);
  LoopPtr b = Square(1.0, 1.0, 2.0);
  EXPECT_EQ(LoopsFindCrossings(a.get(), b.get(), 0, false), 2);
  const auto on_a = Vertices(a.get());
  const auto on_b = Vertices(b.get());
  ASSERT_EQ(on_a.size(), 2u);
  ASSERT_EQ(on_b.size(), 2u);
  // a meets b first on its right side at (2, 1), then on its top at (1, 2).
  EXPECT_TRUE(PointNear(on_a[0]->point, {2.0, 1.0}));
  EXPECT_TRUE(PointNear(on_a[1]->point, {1.0, 2.0}));
  for (const CrossingVertex* vertex : on_a) {
    ASSERT_NE(vertex->partner, nullptr);
    EXPECT_EQ(vertex->partner->partner, vertex);
    EXPECT_EQ(vertex->partner->edge->owner, b.get());
  }
  // At (2, 1) a enters b: before outside, after inside; its partner the mirror. At (1, 2) it
  // leaves again.
  EXPECT_EQ(on_a[0]->flags, kCrossingBeforeOutside | kCrossingAfterInside);
  EXPECT_EQ(on_a[0]->partner->flags, kCrossingBeforeInside | kCrossingAfterOutside);
  EXPECT_EQ(on_a[1]->flags, kCrossingBeforeInside | kCrossingAfterOutside);
}

TEST_F(CrossingGraph, ACrossingAtASharedVertexLeavesOneVertexPerLoop) {
  // The line from (1, -1) to (1, 1) passes through the square's corner (1, 0)... of a diamond.
  LoopPtr diamond = Path({{0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}}, true);
  LoopPtr cut = Path({{0.0, 0.0}, {2.0, 0.0}}, false);
  LoopsFindCrossings(cut.get(), diamond.get(), 0, false);
  EXPECT_EQ(cut->crossings.count(), 2);
  Tidy(cut.get());
  EXPECT_EQ(cut->crossings.count(), 1);
  Tidy(diamond.get());
  EXPECT_EQ(diamond->crossings.count(), 1);
}

TEST_F(CrossingGraph, ASharedStretchRunningTheSameWayIsMarkedAtBothEnds) {
  LoopPtr a = Path({{0.0, 0.0}, {4.0, 0.0}}, false);
  LoopPtr b = Path({{1.0, 0.0}, {3.0, 0.0}}, false);
  LoopsFindCrossings(a.get(), b.get(), 0, false);
  std::int32_t all = 0;
  for (const CrossingVertex* vertex : a->crossings) all |= vertex->flags;
  EXPECT_NE(
      all & (kCrossingSameStart | kCrossingSameEnd | kCrossingOppositeOne | kCrossingOppositeTwo),
      0);
  EXPECT_EQ(a->crossings.count(), 2);
}

TEST_F(CrossingGraph, TheEndOfOneSharedStretchMeetingTheNextIsCancelledWithItsPartner) {
  LoopPtr a = Path({{0.0, 0.0}, {4.0, 0.0}}, false);
  LoopPtr b = Path({{1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}}, false);
  Edge* e = LoopFirstEdge(a.get());
  Edge* f1 = LoopFirstEdge(b.get());
  Edge* f2 = LoopLastEdge(b.get());
  CrossingInsert(e, {0.25, 1}, f1, {0.0, 1}, kCrossingSameStart, nullptr);
  CrossingInsert(e, {0.5, 1}, f1, {1.0, 1}, kCrossingSameEnd, nullptr);
  CrossingInsert(e, {0.5, 1}, f2, {0.0, 1}, kCrossingSameStart, nullptr);
  CrossingInsert(e, {0.75, 1}, f2, {1.0, 1}, kCrossingSameEnd, nullptr);
  EXPECT_EQ(a->crossings.count(), 4);
  EXPECT_FALSE(LoopCancelCrossingPairs(a.get()));
  EXPECT_TRUE(LoopCancelCrossingPairs(a.get()));
  ASSERT_EQ(a->crossings.count(), 2);
  EXPECT_EQ(b->crossings.count(), 2);
  EXPECT_NEAR(ListFirstData(a->crossings)->param.t, 0.25, 1e-15);
  EXPECT_NEAR(ListLastData(a->crossings)->param.t, 0.75, 1e-15);
}

TEST_F(CrossingGraph, ALoneVertexAndATouchingCornerAreDroppedByClassification) {
  struct Case {
    const char* name;
    double x;
    double y;
  };
  // A square touching the other at a corner, and one whose corner dips onto the other's side.
  for (const Case c : {Case{"touching corner", 2.0, 2.0}, Case{"corner on a side", 2.0, 0.5}}) {
    SCOPED_TRACE(c.name);
    LoopPtr a = Square(0.0, 0.0, 2.0);
    LoopPtr b = Square(c.x, c.y, 1.0);
    LoopsFindCrossings(a.get(), b.get(), 0, false);
    Tidy(a.get());
    Tidy(b.get());
    LoopClassifyCrossings(a.get(), nullptr);
    LoopPurgeCrossings(a.get(), true);
    EXPECT_EQ(a->crossings.count(), 0);
  }
  LoopPtr lone = Square(0.0, 0.0, 2.0);
  LoopPtr other = Square(5.0, 5.0, 1.0);
  CrossingInsert(LoopFirstEdge(lone.get()), {0.5, 1}, LoopFirstEdge(other.get()), {0.5, 1},
                 kCrossingPlain, nullptr);
  LoopClassifyCrossings(lone.get(), nullptr);
  EXPECT_NE(ListFirstData(lone->crossings)->flags & kCrossingUsed, 0);
  EXPECT_NE(ListFirstData(other->crossings)->flags & kCrossingUsed, 0);
  LoopPurgeCrossings(lone.get(), true);
  EXPECT_EQ(lone->crossings.count(), 0);
  EXPECT_EQ(other->crossings.count(), 0);
}

TEST_F(CrossingGraph, ClassificationGivesBothSidesOfRealCrossings) {
  LoopPtr a = Square(0.0, 0.0, 2.0);
  LoopPtr b = Square(1.0, 1.0, 2.0);
  LoopsFindCrossings(a.get(), b.get(), 0, false);
  // Clear the kinds the finder set so the side searches have to do the work.
  for (CrossingVertex* vertex : a->crossings) vertex->flags = kCrossingPlain;
  LoopClassifyCrossings(a.get(), nullptr);
  const auto on_a = Vertices(a.get());
  ASSERT_EQ(on_a.size(), 2u);
  EXPECT_EQ(on_a[0]->flags, kCrossingBeforeOutside | kCrossingAfterInside);
  EXPECT_EQ(on_a[1]->flags, kCrossingBeforeInside | kCrossingAfterOutside);
}

TEST_F(CrossingGraph, TheJointOfConsecutiveEdgesIsNoSelfCrossing) {
  LoopPtr square = Square(0.0, 0.0, 2.0);
  EXPECT_EQ(LoopsFindCrossings(square.get(), square.get(), 0, false), 0);
  EXPECT_TRUE(square->crossings.empty());
  LoopPtr figure_eight = Path({{0.0, 0.0}, {2.0, 2.0}, {2.0, 0.0}, {0.0, 2.0}}, true);
  EXPECT_EQ(LoopsFindCrossings(figure_eight.get(), figure_eight.get(), 0, false), 1);
  EXPECT_EQ(figure_eight->crossings.count(), 2);
}

TEST_F(CrossingGraph, APolycurveEdgeCrossingItselfIsASelfCrossing) {
  const std::array<Point2D, 4> zigzag{{{0.0, 0.0}, {2.0, 2.0}, {2.0, 0.0}, {0.0, 2.0}}};
  for (const EdgeSearch search : {EdgeSearch::kAllEdges, EdgeSearch::kIndexed}) {
    LoopPtr loop(LoopNew(nullptr));
    LoopAddCurve(loop.get(), CurveNewPolygon(zigzag), 1, kCornerNone, true);
    LoopAddCurve(loop.get(), CurveNewLine({0.0, 2.0}, {0.0, 0.0}), 1, kCornerNone, true);
    EXPECT_EQ(LoopsFindCrossings(loop.get(), loop.get(), 0, false, search), 1);
    ASSERT_EQ(loop->crossings.count(), 2);
    for (const CrossingVertex* vertex : loop->crossings) {
      EXPECT_NEAR(vertex->point.x, 1.0, 1e-9);
      EXPECT_NEAR(vertex->point.y, 1.0, 1e-9);
    }
  }
}

TEST_F(CrossingGraph, AnOpenLoopStartingInsideGetsAVertexSayingSo) {
  RegionPtr region = Rectangle(0.0, 0.0, 2.0, 2.0);
  LoopPtr path = Path({{1.0, 1.0}, {3.0, 1.0}, {3.0, 3.0}}, false);
  LoopMarkOpenEnds(path.get(), region.get());
  ASSERT_EQ(path->crossings.count(), 2);
  const CrossingVertex* head = ListFirstData(path->crossings);
  EXPECT_EQ(head->flags, kCrossingBeforeOutside | kCrossingAfterInside);
  EXPECT_EQ(head->partner, nullptr);
  EXPECT_TRUE(PointNear(head->point, {1.0, 1.0}));
  EXPECT_EQ(ListLastData(path->crossings)->flags & kCrossingBeforeOutside, kCrossingBeforeOutside);
}

TEST_F(CrossingGraph, SamplePointsLieBetweenNeighbouringVertices) {
  LoopPtr a = Square(0.0, 0.0, 2.0);
  LoopPtr b = Square(1.0, 1.0, 2.0);
  LoopsFindCrossings(a.get(), b.get(), 0, false);
  const ListNode<CrossingVertex>* first = a->crossings.first();
  Point2D before;
  Point2D after;
  ASSERT_TRUE(CrossingPointBefore(first, before));
  ASSERT_TRUE(CrossingPointAfter(first, after));
  EXPECT_TRUE(PointNear(before, {2.0, 0.5}));
  EXPECT_TRUE(PointNear(after, {2.0, 2.0}));
  // The second vertex, on the top edge, has no vertex after it: its sample lies halfway to the
  // edge's end.
  ASSERT_TRUE(CrossingPointAfter(first->next, after));
  EXPECT_TRUE(PointNear(after, {0.5, 2.0}));
}

TEST_F(CrossingGraph, LoopPointSideReadsOpenLoopsByTheirTangent) {
  LoopPtr open = Path({{0.0, 0.0}, {2.0, 0.0}}, false);
  EXPECT_EQ(LoopPointSide(open.get(), {1.0, -1.0}), kPointOutside);
  EXPECT_EQ(LoopPointSide(open.get(), {1.0, 1.0}), kPointInside);
  EXPECT_EQ(LoopPointSide(open.get(), {1.0, 0.0}), kPointOnBoundary);
  LoopPtr square = Square(0.0, 0.0, 2.0);
  EXPECT_EQ(LoopPointSide(square.get(), {1.0, 1.0}), kPointInside);
  EXPECT_EQ(LoopPointSide(square.get(), {3.0, 1.0}), kPointOutside);
}

TEST_F(CrossingGraph, FreeingOneLoopsVerticesLeavesNoPartnerDangling) {
  LoopPtr a = Square(0.0, 0.0, 2.0);
  LoopPtr b = Square(1.0, 1.0, 2.0);
  LoopsFindCrossings(a.get(), b.get(), 0, false);
  LoopClearCrossings(a.get());
  EXPECT_TRUE(a->crossings.empty());
  for (const CrossingVertex* vertex : b->crossings) EXPECT_EQ(vertex->partner, nullptr);
}

// A closed zig-zag of lines and arcs about the centre that crosses itself where its corners swing
// in and out.
LoopPtr RandomStar(std::mt19937& random, Point2D centre, int corners) {
  std::uniform_real_distribution<double> radius(1.0, 6.0);
  std::uniform_real_distribution<double> bulge(-0.3, 0.3);
  std::vector<Point2D> points;
  for (int i = 0; i < corners; ++i) {
    const double a = 2.0 * std::numbers::pi * 3.0 * i / corners;
    const double r = radius(random);
    points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  LoopPtr loop(LoopNew(nullptr));
  for (int i = 0; i < corners; ++i) {
    const Point2D p = points[static_cast<std::size_t>(i)];
    const Point2D q = points[static_cast<std::size_t>((i + 1) % corners)];
    CurvePtr curve = i % 3 == 0 ? CurveNewArcBulge(p, q, bulge(random)) : CurveNewLine(p, q);
    LoopAddCurve(loop.get(), std::move(curve), 1, kCornerNone, true);
  }
  return loop;
}

struct VertexRecord {
  std::int32_t edge_index;
  double t;
  std::int32_t flags;
  Point2D point;
  bool operator==(const VertexRecord&) const = default;
};

std::vector<VertexRecord> Records(const Loop* loop) {
  std::vector<VertexRecord> records;
  for (const CrossingVertex* vertex : loop->crossings) {
    std::int32_t index = 0;
    for (const Edge* edge : loop->edges) {
      if (edge == vertex->edge) break;
      ++index;
    }
    records.push_back({index, vertex->param.t, vertex->flags, vertex->point});
  }
  return records;
}

TEST_F(CrossingGraph, TheIndexedSearchFindsWhatTheFullWalkFinds) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    for (const bool self : {false, true}) {
      std::vector<std::vector<VertexRecord>> found;
      for (const EdgeSearch search : {EdgeSearch::kAllEdges, EdgeSearch::kIndexed}) {
        std::mt19937 random(seed);
        LoopPtr a = RandomStar(random, {0.0, 0.0}, 60);
        LoopPtr b = RandomStar(random, {2.0, 1.0}, 50);
        const int flags = seed % 2 == 0 ? kJunctionNext : 0;
        const int count = self ? LoopsFindCrossings(a.get(), a.get(), flags, false, search)
                               : LoopsFindCrossings(a.get(), b.get(), flags, false, search);
        EXPECT_GT(count, 0);
        found.push_back(Records(a.get()));
        if (!self) {
          const std::vector<VertexRecord> on_b = Records(b.get());
          found.back().insert(found.back().end(), on_b.begin(), on_b.end());
        }
      }
      EXPECT_EQ(found[0], found[1]);
    }
  }
}

// A pair named as meeting the next edge only at their joint is passed over, whatever it would make,
// by the walk of a few edges and by the tree alike; other pairs are solved as ever. A line and an
// arc from its end turning back across it make a crossing beyond their joint unless the line is
// named; naming the arc, which no edge follows on the open path, changes nothing.
TEST_F(CrossingGraph, PairsNamedAsMeetingOnlyAtTheirJointArePassedOver) {
  const auto found = [](const std::vector<int>& named, int straightLines) {
    List<Edge> edges;
    // Lines ahead of the two push the loop past the few edges walked pair by pair.
    Point2D at{-10.0 * straightLines, 0.0};
    for (int i = 0; i < straightLines; ++i, at.x += 10.0) {
      ListAppend(edges, EdgeNew(nullptr, CurveNewLine(at, {at.x + 10.0, 0.0}), 1));
    }
    Edge* line = EdgeNew(nullptr, CurveNewLine({0, 0}, {10, 0}), 1);
    Edge* arc = EdgeNew(nullptr, CurveNewArcBulge({10, 0}, {4, -1}, 2.0), 1);
    ListAppend(edges, line);
    ListAppend(edges, arc);
    OwnedLoops loops;
    ListAppend(loops, LoopNew(nullptr, std::move(edges)));
    JointOnlyEdges jointOnly;
    for (const int i : named) jointOnly.push_back(i == 0 ? line : arc);
    std::sort(jointOnly.begin(), jointOnly.end());
    LoopsFindAllCrossings(loops, true, false, nullptr, jointOnly);
    return Records(ListFirstData(loops));
  };
  for (const int straightLines : {0, 12}) {
    SCOPED_TRACE(straightLines);
    const std::vector<VertexRecord> plain = found({}, straightLines);
    ASSERT_EQ(plain.size(), 2u) << "the arc crosses the line";
    EXPECT_EQ(found({1}, straightLines), plain);
    EXPECT_TRUE(found({0}, straightLines).empty());
    EXPECT_TRUE(found({0, 1}, straightLines).empty());
  }
}

// The last edge of a closed loop of three, named, is passed over with the first. An arc closing a
// triangle back to its start crosses the first side and the second: naming the arc passes over
// its pair with the first side, naming the second side its pair with the arc, and naming the
// first side its pair with the second, which meet at their joint alone.
TEST_F(CrossingGraph, TheLastEdgeNamedOfAClosedLoopIsPassedOverWithTheFirst) {
  // The circle about (2, 4.75) through (0, 0), (4, 0), (7, 6) and (6, 8), run clockwise from
  // (6, 8) past (7, 6) and (4, 0) to (0, 0).
  const Point2D centre{2.0, 4.75};
  const double from = std::atan2(8.0 - centre.y, 6.0 - centre.x);
  const double to = std::atan2(0.0 - centre.y, 0.0 - centre.x);
  const double bulge = std::tan((to - from) / 4.0);
  const auto found = [&](const std::vector<int>& named) {
    List<Edge> edges;
    std::vector<Edge*> made = {EdgeNew(nullptr, CurveNewLine({0, 0}, {10, 0}), 1),
                               EdgeNew(nullptr, CurveNewLine({10, 0}, {6, 8}), 1),
                               EdgeNew(nullptr, CurveNewArcBulge({6, 8}, {0, 0}, bulge), 1)};
    for (Edge* edge : made) ListAppend(edges, edge);
    OwnedLoops loops;
    ListAppend(loops, LoopNew(nullptr, std::move(edges)));
    JointOnlyEdges jointOnly;
    for (const int i : named) jointOnly.push_back(made[static_cast<std::size_t>(i)]);
    std::sort(jointOnly.begin(), jointOnly.end());
    LoopsFindAllCrossings(loops, true, false, nullptr, jointOnly);
    return Records(ListFirstData(loops));
  };
  const std::vector<VertexRecord> plain = found({});
  ASSERT_EQ(plain.size(), 4u) << "the arc crosses both sides";
  const auto near = [&](double x) {
    std::vector<VertexRecord> kept;
    for (const VertexRecord& record : plain) {
      if (std::abs(record.point.x - x) < 1e-9) kept.push_back(record);
    }
    return kept;
  };
  EXPECT_EQ(near(4.0).size(), 2u);
  EXPECT_EQ(found({0}), plain);
  EXPECT_EQ(found({1}), near(4.0));
  EXPECT_EQ(found({2}), near(7.0));
  EXPECT_TRUE(found({1, 2}).empty());
}

// A few loops are paired off one by one, more through a tree of their boxes; both must try the
// same pairs in the same order with the same junction flags. Loops far from all the others,
// appended to the list, push it past the few without adding a pair.
TEST_F(CrossingGraph, AFewLoopsMeetInTheOrderATreeOfManyGives) {
  std::uniform_real_distribution<double> place(0.0, 14.0);
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    for (const bool self : {false, true}) {
      std::vector<std::vector<std::vector<VertexRecord>>> found;
      for (const int farAway : {0, 20}) {
        std::mt19937 random(seed);
        const int count = 2 + static_cast<int>(seed) * 7 % 15;
        OwnedLoops loops;
        for (int i = 0; i < count; ++i) {
          const Point2D centre{place(random), place(random)};
          ListAppend(loops, RandomStar(random, centre, 12).release());
        }
        for (int i = 0; i < farAway; ++i) {
          ListAppend(loops, Square(1000.0 + 10.0 * i, 1000.0, 1.0).release());
        }
        LoopsFindAllCrossings(loops, self, false);
        found.emplace_back();
        int index = 0;
        for (const Loop* loop : loops) {
          if (index++ < count) found.back().push_back(Records(loop));
        }
      }
      std::size_t vertices = 0;
      for (const std::vector<VertexRecord>& records : found[0]) vertices += records.size();
      EXPECT_GT(vertices, 0u);
      EXPECT_EQ(found[0], found[1]);
    }
  }
}

// Loops left out of the search are passed over by the tree of many loops without naming their
// pairs: where they lie across the others, the others must meet just as they do where the loops
// left out stand far from everything in the same places of the list, to the bit.
TEST_F(CrossingGraph, LoopsLeftOutMeetNothingWhereverTheyLie) {
  std::uniform_real_distribution<double> place(0.0, 14.0);
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    for (const bool self : {false, true}) {
      std::vector<std::vector<std::vector<VertexRecord>>> found;
      for (const bool across : {true, false}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> leave(0, 2);
        const int count = 20 + static_cast<int>(seed) * 5;
        OwnedLoops loops;
        std::vector<bool> takesPart;
        for (int i = 0; i < count; ++i) {
          const Point2D centre{place(random), place(random)};
          LoopPtr star = RandomStar(random, centre, 12);
          const bool left = leave(random) == 0;
          takesPart.push_back(!left);
          if (left && !across) star = Square(1000.0 + 10.0 * i, 1000.0, 1.0);
          ListAppend(loops, star.release());
        }
        if (across) {
          LoopsFindAllCrossings(loops, self, false, takesPart);
        } else {
          LoopsFindAllCrossings(loops, self, false);
        }
        found.emplace_back();
        std::size_t index = 0;
        for (const Loop* loop : loops) {
          if (takesPart[index++]) found.back().push_back(Records(loop));
        }
      }
      std::size_t vertices = 0;
      for (const std::vector<VertexRecord>& records : found[0]) vertices += records.size();
      EXPECT_GT(vertices, 0u);
      EXPECT_EQ(found[0], found[1]);
    }
  }
}

// A closed walk whose consecutive edges run straight on, fold back over each other, turn by a
// hair or by a random angle, some of them arcs: the joints where the quicker search may answer a
// pair without making records.
LoopPtr FoldingWalk(std::mt19937& random, int edges) {
  const std::array<double, 6> turns{0.0, std::numbers::pi, 1e-9, std::numbers::pi - 1e-9, 1e-4,
                                    0.5};
  std::uniform_int_distribution<std::size_t> pick(0, turns.size());
  std::uniform_real_distribution<double> length(0.2, 2.0);
  std::uniform_real_distribution<double> angle(-std::numbers::pi, std::numbers::pi);
  std::uniform_real_distribution<double> bulge(-0.4, 0.4);
  std::vector<Point2D> points{{0.0, 0.0}};
  double heading = 0.0;
  for (int i = 1; i < edges; ++i) {
    const std::size_t k = pick(random);
    heading += k < turns.size() ? turns[k] : angle(random);
    const Point2D last = points.back();
    const double step = length(random);
    points.push_back({last.x + step * std::cos(heading), last.y + step * std::sin(heading)});
  }
  LoopPtr loop(LoopNew(nullptr));
  for (int i = 0; i < edges; ++i) {
    const Point2D p = points[static_cast<std::size_t>(i)];
    const Point2D q = points[static_cast<std::size_t>((i + 1) % edges)];
    CurvePtr curve = i % 4 == 3 ? CurveNewArcBulge(p, q, bulge(random)) : CurveNewLine(p, q);
    LoopAddCurve(loop.get(), std::move(curve), 1, kCornerNone, true);
  }
  return loop;
}

TEST_F(CrossingGraph, JointsOfFoldingEdgesGiveTheFullWalksVertices) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<std::vector<VertexRecord>> found;
    std::vector<int> counts;
    for (const EdgeSearch search : {EdgeSearch::kAllEdges, EdgeSearch::kIndexed}) {
      std::mt19937 random(seed);
      LoopPtr loop = FoldingWalk(random, seed % 2 == 0 ? 7 : 120);
      counts.push_back(LoopsFindCrossings(loop.get(), loop.get(), 0, false, search));
      found.push_back(Records(loop.get()));
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(found[0], found[1]);
  }
}

// An open chain through the points, every `arcEvery`-th edge an arc of the bulge (0: none).
LoopPtr Chain(const std::vector<Point2D>& points, int arcEvery, double bulge) {
  LoopPtr loop(LoopNew(nullptr));
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const bool arc = arcEvery > 0 && static_cast<int>(i) % arcEvery == arcEvery - 1;
    CurvePtr curve = arc ? CurveNewArcBulge(points[i], points[i + 1], bulge)
                         : CurveNewLine(points[i], points[i + 1]);
    LoopAddCurve(loop.get(), std::move(curve), 1, kCornerNone, true);
  }
  return loop;
}

// Chains that mostly head one way, where the search may name an edge's pairs with its neighbours
// alone, and chains that turn back within a hair or a few tolerances of themselves, where it may
// not: both searches must find the same vertices.
TEST_F(CrossingGraph, ChainsHeadingOneWayGiveTheFullWalksVertices) {
  const double c0 = Tolerances().Coincidence();
  struct Case {
    const char* name;
    std::vector<Point2D> points;
    int arcEvery;
    double bulge;
  };
  std::vector<Case> cases;
  const auto arc = [](double from, double to, int n, double radius) {
    std::vector<Point2D> points;
    for (int i = 0; i <= n; ++i) {
      const double angle = from + (to - from) * i / n;
      points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
  };
  cases.push_back({"a third of a circle in lines", arc(-1.0, 1.0, 80, 5.0), 0, 0.0});
  cases.push_back({"a third of a circle with arcs", arc(-1.0, 1.0, 80, 5.0), 3, 0.01});
  cases.push_back({"a circle and a bit", arc(0.0, 7.0, 120, 5.0), 4, -0.02});
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-1e-9, 1e-9);
  std::vector<Point2D> straight;
  for (int i = 0; i <= 70; ++i) straight.push_back({0.1 * i, jitter(random)});
  cases.push_back({"a straight run turning by hairs", straight, 5, 1e-7});
  std::vector<Point2D> stairs;
  for (int i = 0; i <= 40; ++i) {
    stairs.push_back({0.5 * i, 0.5 * i});
    stairs.push_back({0.5 * i + 0.5, 0.5 * i});
  }
  cases.push_back({"stairs", stairs, 0, 0.0});
  // Back along the way it came, the edge after the turn apart from the one before it by the
  // given multiple of the coincidence tolerance.
  for (const double apart : {0.0, 0.5, 1.0, 2.0, 10.0}) {
    std::vector<Point2D> hairpin;
    for (int i = 0; i <= 20; ++i) hairpin.push_back({0.3 * i, 0.0});
    for (int i = 20; i >= 0; --i) hairpin.push_back({0.3 * i + 0.05, apart * c0});
    cases.push_back({"a hairpin", hairpin, 0, 0.0});
  }
  // A ledge: an edge turning back over the one two before it, apart from it by less than the
  // coincidence tolerance, so the two run along each other though their boxes do not touch.
  std::vector<Point2D> ledge;
  for (int i = 0; i <= 11; ++i) ledge.push_back({-10.0 + i, 0.0});
  for (const Point2D p : {Point2D{1.0, 0.5 * c0}, Point2D{0.5, 0.5 * c0}, Point2D{0.4, 5.0},
                          Point2D{0.3, 10.0}, Point2D{0.2, 15.0}}) {
    ledge.push_back(p);
  }
  cases.push_back({"a ledge", ledge, 0, 0.0});
  // A line and then a long arc hooking back across it: neighbours crossing beyond their joint.
  std::vector<Point2D> hook;
  for (int i = 0; i <= 8; ++i) hook.push_back({-11.0 + i, -2.0});
  hook.push_back({1.0, 0.0});
  for (int i = 2; i <= 12; ++i) hook.push_back({static_cast<double>(i), 0.0});
  cases.push_back({"a hook", hook, 10, 5.7});
  // Along the way, a step shorter than the tolerance and back over the edge before it, then up and
  // away: edges two and three apart come within the tolerance of each other.
  std::vector<Point2D> step;
  for (int i = 0; i <= 6; ++i) step.push_back({-5.0 + i, 0.0});
  for (const Point2D p : {Point2D{1.0, 0.5 * c0}, Point2D{0.3, 0.5 * c0}, Point2D{0.3, 5.0},
                          Point2D{0.2, 10.0}, Point2D{0.1, 15.0}, Point2D{0.0, 20.0}}) {
    step.push_back(p);
  }
  cases.push_back({"a step back", step, 0, 0.0});
  // Along the way, round a corner of two short edges and back across the edge before them: the
  // edge after the corner crosses the one three before it, away from the edges further back.
  // Heading each of the four ways, so that each side of the bound is the one that tells.
  std::vector<Point2D> turnBack;
  for (int i = 0; i <= 10; ++i) turnBack.push_back({-20.0 + 2.0 * i, 0.0});
  for (const Point2D p : {Point2D{0.0, 1.0}, Point2D{-1.0, 1.0}, Point2D{-1.0, -1.0},
                          Point2D{-1.0, -5.0}, Point2D{-1.0, -10.0}}) {
    turnBack.push_back(p);
  }
  for (int quarter = 0; quarter < 4; ++quarter) {
    cases.push_back({"a turn back across the edge three before", turnBack, 0, 0.0});
    for (Point2D& p : turnBack) p = {-p.y, p.x};
  }
  std::vector<Point2D> zigzag;
  for (int i = 0; i <= 60; ++i) zigzag.push_back({0.2 * i, i % 2 == 0 ? 0.0 : 0.3});
  cases.push_back({"a zigzag", zigzag, 0, 0.0});
  std::vector<Point2D> backAndForth;
  for (int i = 0; i <= 60; ++i) backAndForth.push_back({i % 2 == 0 ? 0.0 : 1.0, 1e-3 * i});
  cases.push_back({"back and forth", backAndForth, 0, 0.0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool closed : {false, true}) {
      std::vector<std::vector<VertexRecord>> found;
      std::vector<int> counts;
      for (const EdgeSearch search : {EdgeSearch::kAllEdges, EdgeSearch::kIndexed}) {
        LoopPtr loop = Chain(c.points, c.arcEvery, c.bulge);
        if (closed)
          LoopAddCurve(loop.get(), CurveNewLine(c.points.back(), c.points.front()), 1, kCornerNone,
                       true);
        counts.push_back(LoopsFindCrossings(loop.get(), loop.get(), 0, false, search));
        found.push_back(Records(loop.get()));
      }
      EXPECT_EQ(counts[0], counts[1]);
      EXPECT_EQ(found[0], found[1]);
    }
  }
}

// Two loops whose edges come near each other in a few places only, as the pieces of one offset do
// where one ends and the next begins: the search pairs off the few edges near the other loop
// without a tree, and must find what the full walk finds, vertices and order alike, whichever
// loop comes first and whatever junction joins them.
TEST_F(CrossingGraph, LoopsMeetingInAFewPlacesGiveTheFullWalksVertices) {
  const double c0 = Tolerances().Coincidence();
  const auto run = [](Point2D from, Point2D to, int n) {
    std::vector<Point2D> points;
    for (int i = 0; i <= n; ++i) {
      const double s = static_cast<double>(i) / n;
      points.push_back({from.x + s * (to.x - from.x), from.y + s * (to.y - from.y)});
    }
    return points;
  };
  const auto bow = [](double from, double to, int n, double radius) {
    std::vector<Point2D> points;
    for (int i = 0; i <= n; ++i) {
      const double angle = from + (to - from) * i / n;
      points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
  };
  struct Case {
    const char* name;
    std::vector<Point2D> a;
    std::vector<Point2D> b;
    int arcEvery;
  };
  const std::vector<Case> cases{
      {"one going on from the other's end", bow(0.0, 1.0, 80, 5.0), bow(1.0, 2.0, 70, 5.0), 0},
      {"arcs going on from the other's end", bow(0.0, 1.0, 80, 5.0), bow(1.0, 2.0, 70, 5.0), 3},
      {"crossing near their ends", run({0.0, 0.0}, {10.0, 0.0}, 90),
       run({9.5, -1.0}, {9.0, 9.0}, 60), 0},
      {"folding back across the end", bow(0.0, 1.5, 90, 5.0), bow(1.4, -0.2, 90, 4.9), 4},
      {"a short loop across the middle", run({0.0, 0.0}, {10.0, 0.0}, 100),
       run({5.0, -1.0}, {5.2, 1.0}, 3), 0},
      {"along each other for a stretch", run({0.0, 0.0}, {10.0, 0.0}, 100),
       run({9.0, 0.0}, {19.0, 0.0}, 100), 0},
      {"along each other the other way", run({0.0, 0.0}, {10.0, 0.0}, 100),
       run({11.0, 0.0}, {9.0, 0.0}, 20), 0},
      {"a hair apart at the ends", run({0.0, 0.0}, {10.0, 0.0}, 80),
       run({10.0, 0.5 * c0}, {10.0, 8.0}, 80), 0},
      {"apart by a little more than the tolerance", run({0.0, 0.0}, {10.0, 0.0}, 80),
       run({10.0, 2.0 * c0}, {0.0, 2.0 * c0}, 80), 0},
      {"crossing many times",
       run({0.0, 0.0}, {10.0, 0.0}, 80),
       {{0.0, 1.0}, {1.0, -1.0}, {2.0, 1.0}, {3.0, -1.0}, {4.0, 1.0}, {5.0, -1.0}, {6.0, 1.0}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int flags : {0, kJunctionNext, kJunctionWrap}) {
      for (const bool swapped : {false, true}) {
        std::vector<std::vector<VertexRecord>> found;
        std::vector<int> counts;
        for (const EdgeSearch search : {EdgeSearch::kAllEdges, EdgeSearch::kIndexed}) {
          LoopPtr a = Chain(c.a, c.arcEvery, 0.05);
          LoopPtr b = Chain(c.b, c.arcEvery, -0.05);
          Loop* first = swapped ? b.get() : a.get();
          Loop* second = swapped ? a.get() : b.get();
          counts.push_back(LoopsFindCrossings(first, second, flags, false, search));
          found.push_back(Records(first));
          const std::vector<VertexRecord> onSecond = Records(second);
          found.back().insert(found.back().end(), onSecond.begin(), onSecond.end());
        }
        EXPECT_EQ(counts[0], counts[1]);
        EXPECT_EQ(found[0], found[1]);
      }
    }
  }
}
// A polygon of `lines` lines round a circle of seven arcs, its corners on the circle. With many
// lines each lies within the coincidence tolerance of the circle all along, so the circle's samples
// all lie on the polygon and say nothing.
struct LinesAlongCircle {
  LoopPtr lines;
  LoopPtr arcs;
};
LinesAlongCircle LinesRoundArcs(int lines, double radius) {
  const auto at = [](double r, int i, int n) {
    const double angle = 2.0 * std::numbers::pi * i / n;
    return Point2D{r * std::cos(angle), r * std::sin(angle)};
  };
  LinesAlongCircle made{LoopPtr(LoopNew(nullptr)), LoopPtr(LoopNew(nullptr))};
  for (int i = 0; i < lines; ++i) {
    LoopAddCurve(made.lines.get(), CurveNewLine(at(radius, i, lines), at(radius, i + 1, lines)), 1,
                 kCornerNone, true);
  }
  constexpr int kArcs = 7;
  const double bulge = -std::tan(std::numbers::pi / (2.0 * kArcs));
  for (int i = 0; i < kArcs; ++i) {
    LoopAddCurve(made.arcs.get(),
                 CurveNewArcBulge(at(radius, -i, kArcs), at(radius, -i - 1, kArcs), bulge), 1,
                 kCornerNone, true);
  }
  return made;
}

// Classifying a loop's vertices at once reads each vertex's samples once for all the side searches;
// it must set every vertex's bits as classifying the vertices one by one does, to the bit. The
// cases: crossing stars (the searches mostly decide at once), the stars against a region, a
// square sharing a side with another, and lines round a circle within the tolerance, where no
// sample of the circle decides and every search walks the whole list.
TEST_F(CrossingGraph, ClassifyingALoopAtOnceSetsTheBitsClassifyingEachVertexSets) {
  struct Case {
    const char* name;
    std::function<std::pair<LoopPtr, LoopPtr>()> loops;
    bool againstRegion;
    double resolution;
    // The kinds the finder set cleared, so the searches have to find every side.
    bool plain;
    // Undecided vertices left on the first loop: at least one where the case is about them.
    bool undecided;
  };
  const auto stars = [](unsigned seed) {
    return [seed] {
      std::mt19937 random(seed);
      LoopPtr a = RandomStar(random, {0.0, 0.0}, 60);
      LoopPtr b = RandomStar(random, {2.0, 1.0}, 50);
      return std::pair{std::move(a), std::move(b)};
    };
  };
  const auto ring = [](bool arcsFirst) {
    return [arcsFirst] {
      LinesAlongCircle made = LinesRoundArcs(100, 1.0);
      return arcsFirst ? std::pair{std::move(made.arcs), std::move(made.lines)}
                       : std::pair{std::move(made.lines), std::move(made.arcs)};
    };
  };
  const std::vector<Case> cases = {
      {"stars 1", stars(1), false, 1e-5, false, false},
      {"stars 1 plain", stars(1), false, 1e-5, true, false},
      {"stars 2 plain", stars(2), false, 1e-5, true, false},
      {"stars 3 plain", stars(3), false, 1e-5, true, false},
      {"stars 1 against a region", stars(1), true, 1e-5, true, false},
      {"stars 4 against a region", stars(4), true, 1e-5, false, false},
      {"squares sharing a side",
       [] {
         return std::pair{Square(0, 0, 2), Square(2, 0.5, 1)};
       },
       false, 1e-5, false, false},
      // The other runs along the bottom side, then into the loop and out through its right side:
      // the samples along the shared stretch say nothing, and the searches from its ends must go
      // each its own way to the samples that do.
      {"a side run along, then crossed",
       [] {
         return std::pair{Path({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, true),
                          Path({{1, -1}, {1, 0}, {3, 0}, {3, 1}, {5, 1}, {5, -1}}, true)};
       },
       false, 1e-5, true, false},
      // The coarse tolerance lets a hundred lines lie along the circle, as many thousand do at the
      // program's.
      {"circle along lines", ring(true), false, 1e-3, false, true},
      {"lines along a circle", ring(false), false, 1e-3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TolerancesScope tolerances(c.resolution);
    std::vector<std::vector<VertexRecord>> classified;
    for (const bool atOnce : {false, true}) {
      auto [a, b] = c.loops();
      LoopsFindCrossings(a.get(), b.get(), 0, false);
      Tidy(a.get());
      Tidy(b.get());
      ASSERT_GT(a->crossings.count(), 1);
      if (c.plain) {
        for (CrossingVertex* vertex : a->crossings) vertex->flags = kCrossingPlain;
      }
      RegionPtr other;
      if (c.againstRegion) {
        LoopClearCrossings(b.get());
        other = RegionOf(std::move(b));
      }
      if (atOnce) {
        LoopClassifyCrossings(a.get(), other.get());
      } else {
        for (ListNode<CrossingVertex>* node = a->crossings.first(); node != nullptr;
             node = node->next) {
          CrossingClassify(node, other.get());
        }
      }
      classified.push_back(Records(a.get()));
      LoopClearCrossings(a.get());
    }
    EXPECT_EQ(classified[0], classified[1]);
    const bool anyUndecided =
        std::any_of(classified[1].begin(), classified[1].end(), [](const VertexRecord& v) {
          return (v.flags & (kCrossingBeforeInside | kCrossingBeforeOutside)) == 0;
        });
    if (c.undecided) {
      EXPECT_TRUE(anyUndecided);
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill::testing
