#include "hollowmill/kernel/edge_intersection.h"

#include <gtest/gtest.h>

#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::EdgesOf;
using testing::PointNear;
using testing::RectangleLoop;
using testing::RectangleLoopCw;
using testing::RegionOf;

class EdgeIntersectionTest : public testing::RunTimeTolerances {};

struct Hits {
  List<EdgeIntersection> list;
  ~Hits() { ListFreeWith(std::move(list), EdgeIntersectionFree); }
  std::vector<const EdgeIntersection*> all() const {
    std::vector<const EdgeIntersection*> v;
    for (const EdgeIntersection* hit : list) v.push_back(hit);
    return v;
  }
};

TEST_F(EdgeIntersectionTest, CurveAcrossALoopMeetsEachSideOnce) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  CurvePtr line = CurveNewLine({-1, 1}, {5, 1});
  Hits hits;
  EXPECT_EQ(CurveIntersectLoop(*line, loop.get(), false, false, false, hits.list), 2);
  const auto h = hits.all();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0]->first, nullptr);
  EXPECT_EQ(h[0]->second, e[1]);
  EXPECT_TRUE(PointNear(h[0]->intersection.point, {4, 1}, 1e-12));
  EXPECT_EQ(h[1]->second, e[3]);
}

TEST_F(EdgeIntersectionTest, ACornerCountsOnceOnTheEdgeThatStartsThere) {
  // Through the corner (4, 2): the end of the right side is left out, the start of the top kept.
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  CurvePtr diagonal = CurveNewLine({2, 0}, {6, 4});
  Hits hits;
  EXPECT_EQ(CurveIntersectLoop(*diagonal, loop.get(), true, false, false, hits.list), 1);
  ASSERT_EQ(hits.all().size(), 1u);
  EXPECT_EQ(hits.all()[0]->second, e[2]);
  // Reversed edges keep their own running start: the same corner on a clockwise loop.
  LoopPtr cw = RectangleLoopCw(0, 0, 4, 2);
  Hits again;
  EXPECT_EQ(CurveIntersectLoop(*diagonal, cw.get(), true, false, false, again.list), 1);
}

TEST_F(EdgeIntersectionTest, TheCurveStartIsNoHitUnlessAsked) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  CurvePtr from_side = CurveNewLine({0, 1}, {5, 1});
  Hits ahead;
  EXPECT_EQ(CurveIntersectLoop(*from_side, loop.get(), false, false, false, ahead.list), 1);
  Hits with_start;
  EXPECT_EQ(CurveIntersectLoop(*from_side, loop.get(), false, true, false, with_start.list), 2);
}

TEST_F(EdgeIntersectionTest, TangentsOnlyWhenAllAreWanted) {
  LoopPtr circle = CircleLoop({0, 0}, 1);
  CurvePtr tangent = CurveNewLine({-2, 1}, {2, 1});
  Hits crossings;
  EXPECT_EQ(CurveIntersectLoop(*tangent, circle.get(), false, false, true, crossings.list), 0);
  Hits all;
  EXPECT_EQ(CurveIntersectLoop(*tangent, circle.get(), true, false, true, all.list), 1);
}

TEST_F(EdgeIntersectionTest, OverlapsGiveTheEdgeEndsOnTheCurve) {
  LoopPtr loop = RectangleLoop(0, 0, 4, 2);
  std::vector<Edge*> e = EdgesOf(*loop);
  CurvePtr along = CurveNewLine({-1, 0}, {9, 0});
  Hits hits;
  EXPECT_EQ(CurveIntersectEdge(*along, e[0], false, false, true, hits.list), 2);
  const auto h = hits.all();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0]->intersection.multiplicity, -2);
  EXPECT_TRUE(PointNear(h[0]->intersection.point, {0, 0}));
  EXPECT_DOUBLE_EQ(h[0]->intersection.first.t, 0.1);
  EXPECT_DOUBLE_EQ(h[1]->intersection.second.t, 1.0);
}

TEST_F(EdgeIntersectionTest, RegionsAndSwaps) {
  RegionPtr plate = RegionOf(RectangleLoop(0, 0, 10, 6), {RectangleLoopCw(4, 2, 6, 4).release()});
  CurvePtr line = CurveNewLine({-1, 3}, {11, 3});
  Hits hits;
  EXPECT_EQ(CurveIntersectRegion(*line, plate.get(), false, false, hits.list), 4);
  EdgeIntersection* first = hits.list.first()->data;
  Edge* edge = first->second;
  const CurveParam on_curve = first->intersection.first;
  const CurveParam on_edge = first->intersection.second;
  EdgeIntersectionSwap(*first);
  EXPECT_EQ(first->first, edge);
  EXPECT_EQ(first->second, nullptr);
  EXPECT_EQ(first->intersection.first, on_edge);
  EXPECT_EQ(first->intersection.second, on_curve);
  EdgeIntersectionFree(nullptr);
}

}  // namespace
}  // namespace marvane::hollowmill
