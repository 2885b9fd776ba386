/*
 * Checks how edges and loops are cut at their highest and lowest places along an axis, how those
 * places are reported, and how lines are merged or loops parted by side marks. Axis 0 is x and
 * axis 1 is y. Splits and merges work on the loop in place, so the tests look at edge counts,
 * owners and running points afterwards. The return values need care: the collinear pass answers
 * true when nothing was left to merge, while the horizontal merge answers true when it did merge.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hollowmill/kernel/loop_measures.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::EdgesOf;
using testing::PointNear;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RegionOf;
using testing::RunningPoints;

class LoopSplitsTest : public testing::RunTimeTolerances {};

// The semicircle from (1, 0) over (0, 1) to (-1, 0), used along its curve or against it.
EdgePtr UpperHalfCircle(int direction) {
  return EdgePtr(EdgeNew(nullptr, CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0}), direction));
}

TEST_F(LoopSplitsTest, EdgesSplitAtTheirAxisExtremes) {
  EdgePtr line(EdgeNew(nullptr, CurveNewLine({0, 0}, {3, 4}), 1));
  List<Edge> none;
  // A line has its extremes at its ends, so there is nothing to cut: the answer is false and the
  // output list stays empty.
  EXPECT_FALSE(EdgeSplitAtExtremes(line.get(), 1, none));
  EXPECT_TRUE(none.empty());

  // The pieces have to come in running order for both directions. The arc then starts at x = 1 or
  // x = -1, which is why the expected start and end can be written with the direction itself.
  for (const int direction : {1, -1}) {
    EdgePtr arc = UpperHalfCircle(direction);
    OwnedEdges pieces;
    ASSERT_TRUE(EdgeSplitAtExtremes(arc.get(), 1, pieces)) << direction;
    ASSERT_EQ(pieces.count(), 2);
    Point2D start;
    Point2D middle;
    Point2D middle_again;
    Point2D end;
    EdgeStartPoint(pieces.first()->data, start);
    EdgeEndPoint(pieces.first()->data, middle);
    EdgeStartPoint(pieces.last()->data, middle_again);
    EdgeEndPoint(pieces.last()->data, end);
    EXPECT_TRUE(PointNear(middle, {0, 1}, 1e-9));
    EXPECT_TRUE(PointNear(middle_again, {0, 1}, 1e-9));
    EXPECT_TRUE(PointNear(start, {static_cast<double>(direction), 0}, 1e-9));
    EXPECT_TRUE(PointNear(end, {-static_cast<double>(direction), 0}, 1e-9));
    // Along x the half circle turns only at its ends.
    List<Edge> across;
    EXPECT_FALSE(EdgeSplitAtExtremes(arc.get(), 0, across));
  }
}

TEST_F(LoopSplitsTest, LoopSplitReplacesEdgesInPlace) {
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewLine({-1, 0}, {1, 0}), 1));
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcThreePoints({1, 0}, {0, 1}, {-1, 0}), 1));
  LoopPtr half(LoopNew(nullptr, std::move(edges)));
  // No edge carries the flag 4, so the masked call cuts nothing and the arc stays whole.
  LoopSplitAtExtremesMasked(half.get(), 1, 4);
  EXPECT_EQ(half->edges.count(), 2);
  LoopSplitAtExtremes(half.get(), 1);
  ASSERT_EQ(half->edges.count(), 3);
  // A piece that takes the place of an edge must belong to the loop as the old edge did.
  for (const Edge* edge : half->edges) EXPECT_EQ(edge->owner, half.get());
  // The running points are now (-1, 0), (1, 0), (0, 1) and (-1, 0), so the pieces stand where the
  // arc stood.
  const std::vector<Point2D> points = RunningPoints(*half);
  EXPECT_TRUE(PointNear(points[2], {0, 1}, 1e-9));
  EXPECT_TRUE(PointNear(points[3], {-1, 0}, 1e-9));

  // Lines have no interior extremes in any direction: turned there and back, the square stays.
  LoopPtr square = RectangleLoop(0, 0, 1, 1);
  LoopSplitAtExtremesTurned(square.get(), 0.3, 0);
  EXPECT_EQ(square->edges.count(), 4);
  EXPECT_TRUE(PointNear(RunningPoints(*square)[2], {1, 1}, 1e-9));
}

TEST_F(LoopSplitsTest, AxisExtremesAndTurns) {
  LoopPtr zigzag = PolygonLoop({{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, -1}}, false);
  double value = 0.0;
  // The corner heights are 0, 2, 1, 3 and -1. The sign argument chooses between the greatest, 3,
  // and the least, -1, which here is the loose end of the loop.
  ASSERT_TRUE(LoopAxisExtremeAll(zigzag.get(), 1, 1, value));
  EXPECT_DOUBLE_EQ(value, 3.0);
  ASSERT_TRUE(LoopAxisExtremeAll(zigzag.get(), 1, -1, value));
  EXPECT_DOUBLE_EQ(value, -1.0);
  std::vector<Edge*> e = EdgesOf(*zigzag);
  // With the mask 2 just the first edge counts, which rises from 0 to 2, so the maximum is 2
  // instead of 3.
  e[0]->flags = 2;
  ASSERT_TRUE(LoopAxisExtreme(zigzag.get(), 1, 1, 2, value));
  EXPECT_DOUBLE_EQ(value, 2.0);
  // If no edge matches the mask there is no extreme to report, and the answer is false.
  EXPECT_FALSE(LoopAxisExtreme(zigzag.get(), 1, 1, 64, value));

  Point2D lowest;
  Point2D highest;
  LoopAxisRange(zigzag.get(), 1, &lowest, &highest);
  EXPECT_TRUE(PointNear(lowest, {0, 0}));
  EXPECT_TRUE(PointNear(highest, {3, 3}));

  OwnedExtremumRecords turns;
  // The turns are at the inner corners with heights 2, 1 and 3; the two loose ends are not turns.
  // A record names the edge that arrives at its corner.
  EXPECT_EQ(LoopAxisTurns(zigzag.get(), 1, turns), 3);
  std::vector<ExtremumRecord*> t;
  for (ExtremumRecord* record : turns) t.push_back(record);
  EXPECT_EQ(t[0]->edge0, e[0]);
  EXPECT_EQ(t[0]->type, 1);
  EXPECT_EQ(t[1]->edge0, e[1]);
  EXPECT_EQ(t[1]->type, -1);
  EXPECT_EQ(t[2]->edge0, e[2]);
}

TEST_F(LoopSplitsTest, ExtremumRecordsOfAClosedLoop) {
  // A plateau on top, a valley at the bottom corner.
  LoopPtr loop = PolygonLoop({{0, 0}, {2, 2}, {3, 2}, {4, 2}, {6, 0}, {3, -3}});
  OwnedExtremumRecords records;
  const int n = LoopAxisExtremumRecords(loop.get(), 1, records);
  // The call changes the loop: the two level lines from (2, 2) to (4, 2) are merged into one, so
  // six edges become five.
  EXPECT_EQ(loop->edges.count(), 5);
  ASSERT_EQ(n, 2);
  std::vector<ExtremumRecord*> r;
  for (ExtremumRecord* record : records) r.push_back(record);
  // A range of 2 stands for a level stretch and 1 for a single corner. On the plateau both edge
  // fields name the one level edge.
  EXPECT_EQ(r[0]->range, 2);
  // The top has type -1 here and the bottom type 1, whereas LoopAxisTurns gave 1 for the tops of
  // the zigzag. The sign cannot be carried over from one call to the other.
  EXPECT_EQ(r[0]->type, -1);
  EXPECT_DOUBLE_EQ(r[0]->value, 2.0);
  EXPECT_EQ(r[0]->edge0, r[0]->edge1);
  EXPECT_EQ(r[1]->range, 1);
  EXPECT_EQ(r[1]->type, 1);
  EXPECT_DOUBLE_EQ(r[1]->value, -3.0);
  // After the merge, edge 4 is the one leaving the valley corner (3, -3) for (0, 0).
  EXPECT_EQ(LoopEdgeIndex(loop.get(), r[1]->edge0), 4);
  EXPECT_EQ(LoopEdgeAtIndex(loop.get(), 4), r[1]->edge0);
  EXPECT_EQ(LoopEdgeIndex(loop.get(), nullptr), -1);
  EXPECT_EQ(ListCountOfThird(0, 0, records), 2);

  std::FILE* text = std::tmpfile();
  ASSERT_NE(text, nullptr);
  ExtremumRecordPrint(r[0], text);
  ExtremumRecordPrint(nullptr, text);
  // A stream that was written must be repositioned before it is read.
  std::rewind(text);
  std::string printed;
  for (int c = std::fgetc(text); c != EOF; c = std::fgetc(text))
    printed.push_back(static_cast<char>(c));
  std::fclose(text);
  // Searching backwards from position 0 can match at the very beginning and nowhere else, so this
  // compares a prefix. What follows "edge0: " is left out of the comparison.
  EXPECT_EQ(
      printed.rfind("Extremum record data:\n\ntype: -1\nrange: 2\nvalue: 2.000000\nedge0: ", 0),
      0u);
  EXPECT_NE(printed.find(" t1: "), std::string::npos);
}

TEST_F(LoopSplitsTest, CollinearLinesMerge) {
  // A 2 by 2 square with an extra point in the middle of each side: eight lines that must become
  // four.
  RegionPtr region =
      RegionOf(PolygonLoop({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}));
  RegionMergeCollinearLines(region.get());
  Loop* loop = ListFirstData(region->loops);
  ASSERT_EQ(loop->edges.count(), 4);
  const std::vector<Point2D> points = RunningPoints(*loop);
  // The pass may leave the loop starting anywhere on the first side; the corners come in order.
  EXPECT_TRUE(PointNear(points[1], {2, 0}));
  EXPECT_TRUE(PointNear(points[2], {2, 2}));
  EXPECT_TRUE(PointNear(points[3], {0, 2}));
  EXPECT_NEAR(LoopArea(loop), 4.0, 1e-12);

  // Lines marked for different sides stay apart; the flags of merged lines are ANDed.
  LoopPtr marked = PolygonLoop({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
  std::vector<Edge*> e = EdgesOf(*marked);
  e[0]->flags = kEdgeSide1 | 8;
  e[1]->flags = kEdgeSide2;
  e[2]->flags = kEdgeSide2 | 8;
  EXPECT_FALSE(EdgesMergeCollinear(e[0], e[1]));
  EXPECT_TRUE(EdgesMergeCollinear(e[1], e[2]));
  // kEdgeSide2 & (kEdgeSide2 | 8) leaves kEdgeSide2, so a flag survives when both lines carry it.
  EXPECT_EQ(e[1]->flags, kEdgeSide2);
  Point2D end;
  // The first line is lengthened to cover both; e[1] now runs from (1, 0) to (3, 0).
  EdgeEndPoint(e[1], end);
  EXPECT_TRUE(PointNear(end, {3, 0}));
  EdgePtr bent(EdgeNew(nullptr, CurveNewLine({3, 0}, {4, 1}), 1));
  // The merge does not destroy the second line, so e[2] can still be used here. The other edge
  // turns off at 45 degrees and is refused.
  EXPECT_FALSE(EdgesMergeCollinear(e[2], bent.get()));
}

TEST_F(LoopSplitsTest, CollinearMergesCloseTheClosingJunctionOnlyInClosedLoops) {
  // A square starting in the middle of its bottom side: the last and first edges meet there.
  LoopPtr square = PolygonLoop({{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  // False means that this pass merged something, here the last edge with the first across the
  // closing junction, taking five edges to four. The next pass finds nothing more and answers
  // true.
  EXPECT_FALSE(LoopMergeCollinearPass(square.get()));
  EXPECT_EQ(square->edges.count(), 4);
  EXPECT_TRUE(LoopMergeCollinearPass(square.get()));
  // An open run along one line with a gap between its ends keeps both end edges.
  LoopPtr open = PolygonLoop({{0, 0}, {1, 0}, {1, 1}, {5, 1}, {5, 0}, {6, 0}}, false);
  EXPECT_TRUE(LoopMergeCollinearPass(open.get()));
  EXPECT_EQ(open->edges.count(), 5);
  Point2D start;
  LoopStartPoint(open.get(), start);
  EXPECT_TRUE(PointNear(start, {0, 0}));
}

TEST_F(LoopSplitsTest, HorizontalLinesMergeIntoOne) {
  LoopPtr loop = PolygonLoop({{0, 0}, {1, 0}, {3, 0}, {3, 1}, {2, 1}, {0, 1}}, false);
  std::vector<Edge*> e = EdgesOf(*loop);
  e[0]->flags = 4;
  e[1]->flags = 8;
  // Two lines at y = 0 and two at y = 1 become one each, which with the upright between them makes
  // three edges.
  EXPECT_TRUE(LoopMergeHorizontalLines(loop.get()));
  EXPECT_EQ(loop->edges.count(), 3);
  // The flags are ORed here, 4 | 8 = 12, unlike in EdgesMergeCollinear, where they are ANDed.
  EXPECT_EQ(LoopFirstEdge(loop.get())->flags, 12);
  EXPECT_FALSE(LoopMergeHorizontalLines(loop.get()));
}

TEST_F(LoopSplitsTest, SplitBySideMakesOneOpenLoopPerRun) {
  // The marks form the runs 1 1, 2 2 and 1. The last run has the same side as the first but is not
  // joined to it.
  const std::int32_t marks[] = {kEdgeSide1, kEdgeSide1, kEdgeSide2, kEdgeSide2, kEdgeSide1};
  LoopPtr marked = PolygonLoop({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}, false);
  std::size_t i = 0;
  for (Edge* edge : marked->edges) edge->flags = marks[i++];
  OwnedLoops parts = LoopSplitBySide(marked.get());
  ASSERT_EQ(parts.count(), 3);
  std::vector<std::int32_t> flags;
  std::vector<std::int32_t> sizes;
  for (const Loop* part : parts) {
    // A part takes the side mark of its run as its own flags, so the side can be read without
    // looking at the edges.
    flags.push_back(part->flags);
    sizes.push_back(part->edges.count());
    EXPECT_FALSE(part->closed);
  }
  EXPECT_EQ(flags, (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_EQ(sizes, (std::vector<std::int32_t>{2, 2, 1}));

  // Unmarked edges before the first marked one each begin a loop of their own.
  LoopPtr plain = PolygonLoop({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
  EdgesOf(*plain)[2]->flags = kEdgeSide2;
  OwnedLoops plain_parts = LoopSplitBySide(plain.get());
  // The two unmarked edges make two loops and the marked one a third; unmarked neighbours are not
  // gathered into a run.
  EXPECT_EQ(plain_parts.count(), 3);
}

}  // namespace
}  // namespace marvane::hollowmill
