// Open loops joined end to end, and nearest-start ordering.

#include "hollowmill/kernel/loop_end_joining.h"

#include <gtest/gtest.h>

#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "kernel_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

class LoopEndJoining : public RunTimeTolerances {};

Loop* Segment(Point2D a, Point2D b) {
  Loop* loop = LoopNew(nullptr);
  LoopAddCurve(loop, CurveNewLine(a, b), 1, kCornerNone, true);
  return loop;
}

std::vector<Point2D> StartPoints(const Loop* loop) {
  std::vector<Point2D> points;
  for (const Edge* edge : loop->edges) {
    Point2D p;
    EdgeStartPoint(edge, p);
    points.push_back(p);
  }
  return points;
}

TEST_F(LoopEndJoining, SegmentsInAnyDirectionJoinIntoOneChain) {
  OwnedLoops input;
  ListAppend(input, Segment({1.0, 0.0}, {2.0, 0.0}));
  ListAppend(input, Segment({1.0, 0.0}, {0.0, 0.0}));  // before the group, reversed
  ListAppend(input, Segment({3.0, 0.0}, {2.0, 0.0}));  // after the group, reversed
  ListAppend(input, Segment({3.0, 0.0}, {4.0, 0.0}));  // after the group as it runs
  OwnedLoops out;
  LoopsJoinEndToEnd(input, out);
  EXPECT_TRUE(input.empty());
  ASSERT_EQ(out.count(), 1);
  const std::vector<Point2D> starts = StartPoints(ListFirstData(out));
  ASSERT_EQ(starts.size(), 4u);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    EXPECT_TRUE(PointNear(starts[i], {static_cast<double>(i), 0.0}));
  }
}

TEST_F(LoopEndJoining, GroupsAreNotMergedWithEachOther) {
  // The middle segment arrives last: it extends the first group, which then ends where the second
  // group starts, but groups never join.
  OwnedLoops input;
  ListAppend(input, Segment({0.0, 0.0}, {1.0, 0.0}));
  ListAppend(input, Segment({2.0, 0.0}, {3.0, 0.0}));
  ListAppend(input, Segment({1.0, 0.0}, {2.0, 0.0}));
  OwnedLoops out;
  LoopsJoinEndToEnd(input, out);
  ASSERT_EQ(out.count(), 2);
  EXPECT_EQ(ListFirstData(out)->edges.count(), 2);
  EXPECT_EQ(ListLastData(out)->edges.count(), 1);
}

TEST_F(LoopEndJoining, NearestStartOrderingNeverReverses) {
  OwnedLoops loops;
  ListAppend(loops, Segment({5.0, 0.0}, {6.0, 0.0}));
  ListAppend(loops, Segment({0.0, 0.0}, {1.0, 0.0}));
  ListAppend(loops, Segment({1.5, 0.0}, {2.0, 0.0}));
  ListAppend(loops, Segment({2.0, 0.0}, {3.0, 0.0}));
  const Point2D from{-1.0, 0.0};
  LoopsOrderNearest(loops, &from);
  std::vector<double> starts;
  for (const Loop* loop : loops) starts.push_back(StartPoints(loop).front().x);
  EXPECT_EQ(starts, (std::vector<double>{0.0, 1.5, 2.0, 5.0}));

  // Without a point the first stays first.
  LoopsOrderNearest(loops, nullptr);
  EXPECT_EQ(StartPoints(ListFirstData(loops)).front().x, 0.0);
}

}  // namespace
}  // namespace marvane::hollowmill::testing
