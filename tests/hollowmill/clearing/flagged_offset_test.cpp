// The offset in which each edge's side mark says which way it moves: the connectors between two
// moved runs (a line where a tangent ray meets the other run, else a tangent arc), the joining of
// runs into closed loops, and whole regions against areas worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "clearing_test_support.h"
#include "hollowmill/clearing/flagged_offset.h"
#include "hollowmill/kernel/loop_measures.h"

namespace marvane::hollowmill {
namespace {

using testing::LoopFromPoints;
using testing::RegionOf;

// A closed polygon whose edges carry the given side marks, edge i leaving point i.
Loop* MarkedPolygon(const std::vector<Point2D>& points, const std::vector<std::int32_t>& sides) {
  Loop* loop = LoopFromPoints(points, true);
  std::size_t i = 0;
  for (Edge* edge : loop->edges) edge->flags = sides[i++];
  return loop;
}

Box2D OuterBox(const Region* region) {
  Loop* outer = ListFirstData(region->loops);
  LoopUpdateBox(outer);
  return outer->box;
}

struct JoinCase {
  const char* name;
  std::vector<Point2D> second;  // an open polyline
  std::int32_t secondSide;
  bool joined;
  int edges;  // of the first run afterwards
  Point2D end;
  double length;
};

// The first run is always the line (0, 0) -> (10, 0) heading +x.
const JoinCase kJoinCases[] = {
    {"ends meet", {{10, 0}, {10, 5}}, 2, true, 2, {10, 5}, 15},
    // Cast back from (8, 2) along -y: meets the first run at (8, 0), which is cut there.
    {"inward run, ray meets", {{8, 2}, {8, 6}}, 1, true, 3, {8, 6}, 8 + 2 + 4},
    // Cast back from (12, 2) misses; the arc about (10, 2) arrives heading +y.
    {"inward run, ray misses", {{12, 2}, {12, 6}}, 1, true, 3, {12, 6}, 10 + std::numbers::pi + 4},
    // Cast on from (10, 0) along +x: meets the second run at (12, 0), which then starts there.
    {"outward run, ray meets", {{12, -3}, {12, 3}}, 2, true, 3, {12, 3}, 10 + 2 + 3},
    // Cast on misses; the arc leaves (10, 0) heading +x and reaches (12, 2).
    {"outward run, ray misses", {{12, 2}, {12, 6}}, 2, true, 3, {12, 6}, 10 + std::numbers::pi + 4},
    // The second run starts straight behind the end: no arc leaves along +x to reach it.
    {"no connector", {{5, 0}, {5, -4}}, 2, false, 1, {10, 0}, 10},
};

TEST(OffsetRunsJoinEnds, MergingBridgesByRayOrArc) {
  for (const JoinCase& c : kJoinCases) {
    LoopPtr first(LoopFromPoints({{0, 0}, {10, 0}}, false));
    LoopPtr second(LoopFromPoints(c.second, false));
    second->flags = c.secondSide;
    // Merging decides by the second run's own mark; the rule argument says the opposite.
    const std::int32_t misleadingRule = c.secondSide == 1 ? 0 : 1;
    EXPECT_EQ(OffsetRunsJoinEnds(first.get(), second.get(), true, misleadingRule), c.joined)
        << c.name;
    EXPECT_EQ(first->edges.count(), c.edges) << c.name;
    Point2D start;
    Point2D end;
    ASSERT_TRUE(LoopStartPoint(first.get(), start));
    ASSERT_TRUE(LoopEndPoint(first.get(), end));
    EXPECT_NEAR(start.x, 0, 1e-9) << c.name;
    EXPECT_NEAR(end.x, c.end.x, 1e-7) << c.name;
    EXPECT_NEAR(end.y, c.end.y, 1e-7) << c.name;
    EXPECT_NEAR(LoopLength(first.get(), nullptr, nullptr), c.length, 1e-6) << c.name;
    // A merge works on a copy: the run handed in is left whole.
    EXPECT_EQ(second->edges.count(), static_cast<int>(c.second.size()) - 1) << c.name;
    Point2D secondStart;
    ASSERT_TRUE(LoopStartPoint(second.get(), secondStart));
    EXPECT_NEAR(secondStart.y, c.second.front().y, 1e-12) << c.name;
  }
}

TEST(OffsetRunsJoinEnds, WithoutMergeTheRuleDecidesAndTheSecondIsCutInPlace) {
  LoopPtr first(LoopFromPoints({{0, 0}, {10, 0}}, false));
  LoopPtr second(LoopFromPoints({{12, -3}, {12, 3}}, false));
  second->flags = 1;  // ignored without merge: the rule (clear) casts on from the first's end
  ASSERT_TRUE(OffsetRunsJoinEnds(first.get(), second.get(), false, 0));
  EXPECT_EQ(first->edges.count(), 2);
  EXPECT_NEAR(LoopLength(first.get(), nullptr, nullptr), 12, 1e-9);
  Point2D start;
  ASSERT_TRUE(LoopStartPoint(second.get(), start));
  EXPECT_NEAR(start.x, 12, 1e-9);
  EXPECT_NEAR(start.y, 0, 1e-7);
  EXPECT_NEAR(LoopLength(second.get(), nullptr, nullptr), 3, 1e-7);
}

TEST(OffsetRunsJoinIntoLoops, RunsAreClosedOntoTheFirst) {
  // Three sides of a square as runs in order, the last one ending where the first begins.
  OwnedLoops pieces;
  const std::vector<std::vector<Point2D>> runs = {
      {{0, 0}, {4, 0}}, {{4, 0}, {4, 4}, {0, 4}}, {{0, 4}, {0, 0}}};
  for (const auto& run : runs) {
    Loop* piece = LoopFromPoints(run, false);
    piece->flags = 1;
    ListAppend(pieces, piece);
  }
  OwnedLoops out;
  ASSERT_TRUE(OffsetRunsJoinIntoLoops(pieces, out));
  ASSERT_EQ(out.count(), 1);
  const Loop* loop = ListFirstData(out);
  EXPECT_TRUE(loop->closed);
  EXPECT_EQ(loop->flags & kEdgeSideMask, 0);
  EXPECT_NEAR(LoopArea(loop), 16, 1e-9);
  EXPECT_EQ(pieces.count(), 3);
  EXPECT_EQ(ListFirstData(pieces)->edges.count(), 1);
}

TEST(OffsetRunsJoinIntoLoops, RunThatCannotBeJoinedBeginsALoopOfItsOwn) {
  // The second run starts straight behind the first one's end, so no connector reaches it. The
  // closing bridges the second loop's end to the first loop's start but leaves them two loops,
  // both open, which the region assembly then drops.
  OwnedLoops pieces;
  for (const std::vector<Point2D>& run :
       {std::vector<Point2D>{{0, 0}, {10, 0}}, std::vector<Point2D>{{5, 0}, {5, -4}}}) {
    Loop* piece = LoopFromPoints(run, false);
    piece->flags = 2;
    ListAppend(pieces, piece);
  }
  OwnedLoops out;
  ASSERT_TRUE(OffsetRunsJoinIntoLoops(pieces, out));
  ASSERT_EQ(out.count(), 2);
  for (const Loop* loop : out) {
    EXPECT_FALSE(loop->closed);
    EXPECT_EQ(loop->flags & kEdgeSideMask, 0);
  }
  EXPECT_EQ(ListFirstData(out)->edges.count(), 1);
  Point2D end;
  ASSERT_TRUE(LoopEndPoint(ListLastData(out), end));
  EXPECT_NEAR(end.x, 0, 1e-9);
  EXPECT_NEAR(end.y, 0, 1e-9);
}

TEST(OffsetRunsJoinIntoLoops, EmptyListAddsNothing) {
  List<Loop> pieces;
  List<Loop> out;
  EXPECT_TRUE(OffsetRunsJoinIntoLoops(pieces, out));
  EXPECT_TRUE(out.empty());
}

struct RegionCase {
  const char* name;
  std::vector<Point2D> points;
  std::vector<std::int32_t> sides;
  double area;
  Box2D box;  // of the single region's outer loop
};

// Each by 1. The L shape: the wall of its inner corner moves in and the side along the cleared
// area out, so the wall's end point keeps a disc of radius 1 clear (the arc round the corner).
const RegionCase kRegionCases[] = {
    {"all inwards", {{0, 0}, {10, 0}, {10, 6}, {0, 6}}, {1, 1, 1, 1}, 8 * 4, {1, 1, 9, 5}},
    // Loop starting at the top left corner: runs 1 | 2 | 1 1, the last closed onto the first.
    {"two inward runs about an outward one",
     {{0, 6}, {0, 0}, {10, 0}, {10, 6}},
     {1, 2, 1, 1},
     8 * 6,
     {1, -1, 9, 5}},
    {"outward side between inward ones",
     {{0, 0}, {10, 0}, {10, 6}, {0, 6}},
     {1, 2, 1, 1},
     10 * 4,
     {1, 1, 11, 5}},
    // The unmarked right side stays where it is; a half circle of radius 2 about (10, 3) bridges
    // the two inward runs round it.
    {"unmarked side dropped",
     {{0, 0}, {10, 0}, {10, 6}, {0, 6}},
     {1, 0, 1, 1},
     9 * 4 + 2 * std::numbers::pi,
     {1, 1, 12, 5}},
    {"inner corner",
     {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},
     {1, 1, 1, 2, 1, 1},
     39.5 - (std::numbers::pi - 0.5 * (std::numbers::pi / 2 - 1)),
     {1, 1, 9, 9}},
};

TEST(RegionOffsetFlagged, RegionsAgainstHandWorkedShapes) {
  for (const RegionCase& c : kRegionCases) {
    RegionPtr region(RegionOf({MarkedPolygon(c.points, c.sides)}));
    OwnedRegions out;
    ASSERT_TRUE(RegionOffsetFlagged(*region, 1.0, out)) << c.name;
    ASSERT_EQ(out.count(), 1) << c.name;
    const Region* result = ListFirstData(out);
    EXPECT_EQ(result->source, region.get()) << c.name;
    EXPECT_NEAR(RegionArea(result), c.area, 1e-6) << c.name;
    const Box2D box = OuterBox(result);
    EXPECT_NEAR(box.xmin, c.box.xmin, 1e-6) << c.name;
    EXPECT_NEAR(box.ymin, c.box.ymin, 1e-6) << c.name;
    EXPECT_NEAR(box.xmax, c.box.xmax, 1e-6) << c.name;
    EXPECT_NEAR(box.ymax, c.box.ymax, 1e-6) << c.name;
  }
}

TEST(RegionOffsetFlagged, InwardOffsetThatSplitsKeepsEveryPart) {
  // Two 10 x 10 squares joined by a neck 1 wide: moved in by 1 the neck closes and two squares of
  // 8 x 8 are left, each with a sliver of the neck's mouth between the arcs about its two corners;
  // neither square may be cut away by joining it onto the other.
  const double sliver = 0.5 - (std::sqrt(3.0) / 8 + std::numbers::pi / 12);  // half a mouth
  RegionPtr region(RegionOf({MarkedPolygon({{0, 0},
                                            {10, 0},
                                            {10, 4.5},
                                            {14, 4.5},
                                            {14, 0},
                                            {24, 0},
                                            {24, 10},
                                            {14, 10},
                                            {14, 5.5},
                                            {10, 5.5},
                                            {10, 10},
                                            {0, 10}},
                                           std::vector<std::int32_t>(12, 1))}));
  OwnedRegions out;
  ASSERT_TRUE(RegionOffsetFlagged(*region, 1.0, out));
  EXPECT_EQ(out.count(), 2);
  EXPECT_NEAR(RegionsArea(out), 2 * (64 + 2 * sliver), 1e-6);
  for (const Region* part : out) EXPECT_NEAR(RegionArea(part), 64 + 2 * sliver, 1e-6);
}

TEST(LoopOffsetFlagged, NewLoopsNameTheSourceAndCarryTheFlags) {
  LoopPtr loop(MarkedPolygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, {1, 2, 1, 1}));
  loop->flags = 0x10;
  OwnedLoops out;
  ASSERT_TRUE(LoopOffsetFlagged(*loop, 0.5, out));
  ASSERT_GE(out.count(), 1);
  for (const Loop* result : out) {
    EXPECT_EQ(result->source, loop.get());
    EXPECT_NE(result->flags & 0x10, 0);
  }
  out.FreeAll();

  LoopPtr unmarked(MarkedPolygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, {0, 0, 0, 0}));
  ASSERT_TRUE(LoopOffsetFlagged(*unmarked, 0.5, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace marvane::hollowmill
