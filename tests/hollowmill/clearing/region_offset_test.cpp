#include "hollowmill/clearing/region_offset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "hollowmill/clearing/clamp_zones.h"
#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/offset_keeps_area.h"
#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::Circle;
using testing::LoopFromPoints;
using testing::Rectangle;
using testing::RegionOf;

class RegionOffsetTest : public testing::RunTimeTolerances {
 protected:
  // The outline of a rectangle as loose lines.
  static void AddRectangleCurves(List<Curve>& list, double x, double y, double w, double h) {
    const Point2D p[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (int i = 0; i < 4; ++i) ListAppend(list, CurveNewLine(p[i], p[(i + 1) % 4]).release());
  }

  std::vector<int> LoopCounts() const {
    std::vector<int> counts;
    for (const Region* region : out) counts.push_back(region->loops.count());
    return counts;
  }

  double TotalArea() const { return RegionsArea(out); }

  OwnedRegions out;
  OwnedCurves curves;
  OwnedCurves clamps;
};

TEST_F(RegionOffsetTest, IslandsGrowWhileTheOuterLoopShrinks) {
  struct Case {
    const char* name;
    std::vector<Point2D> islands;  // centres of islands of radius 2
    double distance;
    std::vector<int> loopCounts;
    double area;
  };
  const Case cases[] = {
      {"apart", {{10, 10}, {30, 10}}, -1.0, {3}, 38.0 * 18.0 - 2.0 * std::numbers::pi * 9.0},
      {"grown offsets overlap into one hole", {{15, 10}, {20, 10}}, -1.0, {2}, -1.0},
      {"an island reaching the outer loop opens it", {{10, 4}}, -1.5, {1}, -1.0},
      {"outer loop gone, islands or not", {{10, 10}}, -11.0, {}, 0.0},
  };
  for (const Case& c : cases) {
    std::vector<Loop*> loops{Rectangle(0, 0, 40, 20)};
    for (const Point2D& centre : c.islands) loops.push_back(Circle(centre, 2.0, true));
    RegionPtr region(RegionOf(loops));
    ASSERT_TRUE(RegionOffset(*region, c.distance, nullptr, out)) << c.name;
    EXPECT_EQ(LoopCounts(), c.loopCounts) << c.name;
    if (c.area >= 0.0) {
      EXPECT_NEAR(TotalArea(), c.area, 1e-6) << c.name;
    }
    for (const Region* result : out) {
      EXPECT_EQ(LoopOrientation(ListFirstData(result->loops)), kLoopCounterClockwise) << c.name;
      for (ListNode<Loop>* island = result->loops.first()->next; island != nullptr;
           island = island->next) {
        EXPECT_EQ(LoopOrientation(island->data), kLoopClockwise) << c.name;
      }
    }
    out.FreeAll();
  }
}

// Tool centres in a round pocket drawn as four arcs a little flatter than quarter circles: four
// arcs of a bulge of 0.4 cut back at the blunt corners where they meet, as a shrink leaves them
// (a pocket of radius 2 and a tool of 0.04, and the same scaled from inches). Grown back by the
// tool radius at the window's tolerances, each corner turns by an arc from which the arcs beside it
// leave at a tangent; the search for crossings must see there the joints of the loop, not
// crossings that cut it where it merely turns. Grown outward, a convex loop gains its length times
// the distance and a circle of the distance.
TEST_F(RegionOffsetTest, FlatArcsCutBackAtBluntCornersGrowBackWhole) {
  struct Arc {
    double from;
    double to;
    Point2D start;
    Point2D end;
  };
  struct Case {
    const char* name;
    double distance;
    std::vector<Arc> arcs;
  };
  const Case cases[] = {
      {"radius 2, tool 0.04",
       0.02,
       {{1.7415586704042858e-4,
         0.9998258441329656,
         {170.83420768581465, -106.90904934244929},
         {168.85371407977843, -104.92855573641306}},
        {1.7415586702424361e-4,
         0.99982584413296072,
         {168.8546893994766, -104.92855573641306},
         {166.87419579344038, -106.90904934244929}},
        {1.7415586703933397e-4,
         0.99982584413296594,
         {166.87419579344038, -106.90807402275109},
         {168.8546893994766, -108.88856762878733}},
        {1.7415586703426218e-4,
         0.99982584413296571,
         {168.85371407977843, -108.88856762878733},
         {170.83420768581465, -106.90807402275109}}}},
      {"scaled from inches, tool 6.096",
       3.048,
       {{1.0987971821476172e-3,
         0.99890120281784478,
         {4336.6496303854583, -2715.5517860990467},
         {4288.822404825537, -2667.7245605391245}},
        {1.0987971821465226e-3,
         0.99890120281785222,
         {4288.9710435475408, -2667.7245605391245},
         {4241.1438179876186, -2715.5517860990467}},
        {1.0987971821480049e-3,
         0.99890120281785266,
         {4241.1438179876186, -2715.4031473770428},
         {4288.9710435475408, -2763.2303729369651}},
        {1.0987971821416465e-3,
         0.99890120281784567,
         {4288.822404825537, -2763.2303729369651},
         {4336.6496303854583, -2715.4031473770428}}}},
  };
  const TolerancesScope window(1e-5);
  for (const Case& c : cases) {
    List<Edge> edges;
    for (const Arc& arc : c.arcs) {
      CurvePtr curve = CurveNewArcBulge(arc.start, arc.end, 0.4);
      const CurveParam from{arc.from, 0};
      const CurveParam to{arc.to, 0};
      ASSERT_TRUE(CurveSetRange(*curve, &from, &to)) << c.name;
      ListAppend(edges, EdgeNew(nullptr, std::move(curve), 1));
    }
    RegionPtr region(RegionOf({LoopNew(nullptr, std::move(edges))}));
    const Loop* loop = ListFirstData(region->loops);
    const double grown = RegionArea(region.get()) +
                         LoopLength(loop, nullptr, nullptr) * c.distance +
                         std::numbers::pi * c.distance * c.distance;
    ASSERT_TRUE(RegionOffset(*region, c.distance, nullptr, out)) << c.name;
    EXPECT_EQ(LoopCounts(), std::vector<int>{1}) << c.name;
    EXPECT_NEAR(TotalArea(), grown, 1e-6 * grown) << c.name;
    out.FreeAll();
  }
}

// The areas an offset answers for its regions are RegionArea's to the bit, so a caller may take
// them in place of measuring the regions again.
TEST_F(RegionOffsetTest, AnsweredAreasAreTheRegionsOwnToTheBit) {
  struct Case {
    const char* name;
    std::vector<Loop*> loops;
    double distance;
    // How many of the regions made must come with an area.
    int measured;
  };
  std::vector<Case> cases;
  const auto islands = [] {
    return std::vector<Loop*>{Rectangle(0, 0, 100, 60), Circle({25, 30}, 8, true),
                              Circle({50, 30}, 8, true), Circle({75, 30}, 8, true)};
  };
  cases.push_back({"islands, shrunk", islands(), -3.0, 1});
  cases.push_back({"islands, shrunk apart into eight regions", islands(), -12.0, 8});
  cases.push_back({"islands, grown", islands(), 2.5, 1});
  // A lone loop of many edges that nothing crosses is known by the sign of its area only.
  cases.push_back({"arc star, shrunk", {testing::ArcStar(400)}, -3.0, 0});
  cases.push_back({"arc star, grown", {testing::ArcStar(400)}, 1.5, 0});
  cases.push_back({"circle, grown", {Circle({5, 5}, 4)}, 1.0, 1});
  cases.push_back(
      {"thin waist, shrunk into two",
       {LoopFromPoints({{0, 0}, {20, 0}, {20, 8}, {11, 8}, {11, 1.5}, {9, 1.5}, {9, 8}, {0, 8}},
                       true)},
       -1.0,
       2});
  for (Case& c : cases) {
    RegionPtr region(RegionOf(c.loops));
    std::vector<double> areas;
    ASSERT_TRUE(RegionOffset(*region, c.distance, nullptr, out, areas)) << c.name;
    ASSERT_EQ(areas.size(), static_cast<std::size_t>(out.count())) << c.name;
    int measured = 0;
    std::size_t i = 0;
    for (const Region* made : out) {
      const double area = areas[i++];
      if (std::isnan(area)) continue;
      ++measured;
      EXPECT_TRUE(SameBits(area, RegionArea(made)))
          << c.name << ": " << area << " vs " << RegionArea(made);
    }
    EXPECT_EQ(measured, c.measured) << c.name;
    out.FreeAll();
  }
}

TEST_F(RegionOffsetTest, OuterOnlyOffsetLeavesTheIslandsAsTheyWere) {
  RegionPtr region(RegionOf({Rectangle(0, 0, 40, 20), Circle({20, 10}, 2.0, true)}));
  ASSERT_TRUE(RegionOffsetOuter(*region, -1.0, nullptr, out));
  ASSERT_EQ(LoopCounts(), std::vector<int>{2});
  EXPECT_NEAR(TotalArea(), 38.0 * 18.0 - std::numbers::pi * 4.0, 1e-6);
}

TEST_F(RegionOffsetTest, AssemblyDropsUnboundedHolesAndEmptyRegions) {
  List<Loop> loops;
  // A clockwise loop with nothing round it takes what lies inside it along.
  ListAppend(loops, Circle({100, 0}, 5, true));
  ListAppend(loops, Circle({100, 0}, 2));
  // A region and its island.
  ListAppend(loops, Rectangle(0, 0, 10, 10));
  ListAppend(loops, Circle({5, 5}, 1, true));
  // A region inside that island is a region of its own.
  ListAppend(loops, Circle({5, 5}, 0.5));
  RegionsAssemble(loops, out);
  std::vector<int> counts = LoopCounts();
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<int>{1, 2}));
  EXPECT_NEAR(TotalArea(), 100.0 - std::numbers::pi + std::numbers::pi * 0.25, 1e-6);
  EXPECT_TRUE(loops.empty());
}

TEST_F(RegionOffsetTest, OpenResultsBecomeRegionsOnlyWhenAsked) {
  for (const bool closedOnly : {true, false}) {
    List<Loop> loops;
    LoopPtr line(LoopFromPoints({{0, 0}, {10, 0}}, false));
    ASSERT_TRUE(LoopOffset(*line, 1.0, nullptr, loops));
    ASSERT_EQ(loops.count(), 1);
    OwnedLoops dropped;
    ASSERT_TRUE(OffsetLoopsToRegions(loops, closedOnly, out, &dropped));
    EXPECT_TRUE(loops.empty());
    EXPECT_EQ(out.count(), closedOnly ? 0 : 1);
    // Dropped loops are handed over for the caller to judge.
    EXPECT_EQ(dropped.count(), closedOnly ? 1 : 0);
    out.FreeAll();
  }
}

// An open stretch left over from a plate's offset by -2, and whether it counts as a lost part of
// the offset.
struct LeftOverStretch {
  const char* name;
  std::vector<Point2D> points;
  bool outerOnly;
  bool lost;
};

void ExpectStretchesJudged(const Region& plate, const std::vector<LeftOverStretch>& stretches) {
  for (const LeftOverStretch& s : stretches) {
    LoopPtr open(LoopFromPoints(s.points, false));
    EXPECT_EQ(OffsetStretchLost(plate, -2.0, nullptr, *open, s.outerOnly), s.lost) << s.name;
  }
}

// An open loop left over from the offset of a 20 x 20 plate with a hole, moved in by 2: a stretch
// the crossing resolution lost when it is longer than the cleaning gap and starts 2 from the
// walls; a remnant nearer a wall, or one within the gap, is no part of the offset. Islands count
// only where the offset moved them.
TEST_F(RegionOffsetTest, OpenLoopsLeftOverAreLostStretchesOnlyAtTheDistance) {
  RegionPtr plate(RegionOf({Rectangle(0, 0, 20, 20), Circle({14, 14}, 2, true)}));
  const double gap = OffsetCleaningGap();
  ExpectStretchesJudged(*plate,
                        {
                            {"along the moved-in wall", {{2, 4}, {2, 9}}, false, true},
                            {"starting nearer the wall", {{1, 4}, {2, 9}}, false, false},
                            {"within the gap", {{2, 4}, {2, 4 + 0.5 * gap}}, false, false},
                            {"starting 1 from the hole", {{14, 11}, {14, 8}}, false, false},
                            {"starting 2 from the hole", {{14, 10}, {14, 7}}, false, true},
                            {"1 from the hole, which stays", {{14, 11}, {14, 8}}, true, false},
                        });
}

// A closed loop of two points without bulges is a line drawn there and back: it encloses nothing
// and is left over rather than nested as an island, whose offsets would all break down.
TEST_F(RegionOffsetTest, RegionsFromCurvesLeaveOverLoopsThatEncloseNothing) {
  OwnedCurves input;
  AddRectangleCurves(input, 0, 0, 40, 40);
  ListAppend(input, CurveNewLine({10, 10}, {20, 12}).release());
  ListAppend(input, CurveNewLine({20, 12}, {10, 10}).release());
  const List<Curve> clamps;
  ASSERT_EQ(RegionsFromCurves(input, clamps, 0.0, 1e-4, out), kCurvesLeftOver);
  ASSERT_EQ(out.count(), 1);
  EXPECT_EQ(ListFirstData(out)->loops.count(), 1);
  OwnedRegions shrunk;
  EXPECT_TRUE(RegionOffset(*ListFirstData(out), -3.0, nullptr, shrunk));
  EXPECT_EQ(shrunk.count(), 1);
}

// A ring pocket: the outer wall a circle of radius 50 drawn as 1440 lines, an island of seven arcs
// round the same centre of radius 20. With the tool's centre kept 3 from both, a further 12 closes
// the ring exactly: the wall moved in touches the island grown out at every corner, within the
// tolerance, and the offset is nothing, a whole answer, as it is a hair to either side.
TEST_F(RegionOffsetTest, ARingClosingExactlyOntoItsIslandLeavesNothingWhole) {
  const double outer = 50.0;
  const int sides = 1440;
  for (int i = 0; i < sides; ++i) {
    const double a0 = -2.0 * std::numbers::pi * i / sides;
    const double a1 = -2.0 * std::numbers::pi * (i + 1) / sides;
    ListAppend(curves, CurveNewLine({outer * std::cos(a0), outer * std::sin(a0)},
                                    {outer * std::cos(a1), outer * std::sin(a1)})
                           .release());
  }
  for (int i = 0; i < 7; ++i) {
    const double a0 = 2.0 * std::numbers::pi * i / 7;
    const double a1 = 2.0 * std::numbers::pi * (i + 1) / 7;
    ListAppend(curves, CurveNewArcCentreEnds({0, 0}, {20 * std::cos(a0), 20 * std::sin(a0)},
                                             {20 * std::cos(a1), 20 * std::sin(a1)}, 1)
                           .release());
  }
  ASSERT_EQ(RegionsFromCurves(curves, clamps, 1.5, 1e-4, out), kCurvesAllUsed);
  ASSERT_EQ(out.count(), 1);
  for (Region* region : out) RegionSetEdgeSide1(region);
  OwnedRegions centres;
  ASSERT_TRUE(RegionOffset(*ListFirstData(out), -3.0, nullptr, centres));
  ASSERT_EQ(centres.count(), 1);
  for (const double distance : {-9.0, -12.0, -15.0}) {
    SCOPED_TRACE(::testing::Message() << "distance " << distance);
    OwnedRegions moved;
    EXPECT_TRUE(RegionOffset(*ListFirstData(centres), distance, nullptr, moved));
    EXPECT_EQ(moved.count(), distance > -12.0 ? 1 : 0);
  }
}

// A ring pocket whose wall came in as 3,600 short lines round an island of seven arcs, as the
// clearing's ladder moves the wall alone: where the wall closes onto the island each line lies
// within the tolerance of the island all its length, and stretches of the wall run along the
// island with nothing between them. The offset is nothing, a whole answer, as it is a hair
// beyond; a hair short it is the thin ring left, of its area.
TEST_F(RegionOffsetTest, AWallClosingOntoAKeptIslandAlongItsWholeLengthLeavesNothingWhole) {
  const int sides = 3600;
  std::vector<Point2D> wall;
  for (int i = 0; i < sides; ++i) {
    const double a = 2.0 * std::numbers::pi * i / sides;
    wall.push_back({50.0 * std::cos(a), 50.0 * std::sin(a)});
  }
  std::vector<testing::BulgeVertex> island;
  const double bulge = -std::tan(std::numbers::pi / 14.0);
  for (int i = 0; i < 7; ++i) {
    const double a = -2.0 * std::numbers::pi * i / 7;
    island.push_back({{20.0 * std::cos(a), 20.0 * std::sin(a)}, bulge});
  }
  RegionPtr ring(RegionOf({LoopFromPoints(wall, true), testing::LoopFromBulges(island, true)}));
  struct Case {
    double distance;
    int regions;
  };
  for (const Case c : {Case{-29.99, 1}, Case{-30.0, 0}, Case{-30.01, 0}}) {
    SCOPED_TRACE(::testing::Message() << "distance " << c.distance);
    OwnedRegions moved;
    EXPECT_TRUE(RegionOffsetOuter(*ring, c.distance, nullptr, moved));
    ASSERT_EQ(moved.count(), c.regions);
    if (c.regions == 1) {
      // The ring between radii 20.01 and 20, less the lines' sagitta.
      EXPECT_NEAR(RegionArea(ListFirstData(moved)), 1.2549, 1e-3);
    }
  }
}

// A stretch the outer-only offset leaves over is no loss where it runs along an island the offset
// kept, all the way within the tolerance: here the island's bottom lies on the wall moved in, and
// a stretch along it starts at the distance from the wall. A stretch that only starts on the island
// and runs on along the moved wall is lost all the same.
TEST_F(RegionOffsetTest, StretchesAlongAKeptIslandAreNoLoss) {
  RegionPtr plate(RegionOf({Rectangle(0, 0, 20, 20), Circle({10, 4}, 2, true)}));
  std::vector<Point2D> alongIsland;
  for (int degree = 270; degree <= 290; ++degree) {
    const double a = degree * std::numbers::pi / 180.0;
    alongIsland.push_back({10.0 + 2.0 * std::cos(a), 4.0 + 2.0 * std::sin(a)});
  }
  ExpectStretchesJudged(*plate,
                        {
                            {"along the island, which stays", alongIsland, true, false},
                            {"along the island, which moves", alongIsland, false, false},
                            {"from the island on along the wall", {{10, 2}, {16, 2}}, true, true},
                            {"along the wall, the island kept", {{12, 2}, {17, 2}}, true, true},
                        });
}

// A plate drawn in metres, 1 x 0.6, with one loop inside. A loop is an island when it is wider
// than the coincidence tolerance, however small its area in square units: a hole of 5 mm is
// 0.005 across and covers only 8e-5. A sliver thinner than the tolerance encloses nothing.
TEST_F(RegionOffsetTest, RegionsFromCurvesKeepIslandsWiderThanTheToleranceAtEveryScale) {
  struct Case {
    const char* name;
    std::vector<Point2D> corners;  // none: a circle of radius 0.005 at (0.5, 0.3)
    int code;
    int loops;
  };
  const Case cases[] = {
      {"a circle of radius 0.005", {}, kCurvesAllUsed, 2},
      {"a square of side 0.008",
       {{0.2, 0.2}, {0.208, 0.2}, {0.208, 0.208}, {0.2, 0.208}},
       kCurvesAllUsed,
       2},
      {"a sliver 2e-5 high", {{0.1, 0.1}, {0.5, 0.1}, {0.3, 0.10002}}, kCurvesLeftOver, 1},
  };
  for (const Case& c : cases) {
    OwnedCurves input;
    AddRectangleCurves(input, 0, 0, 1, 0.6);
    if (c.corners.empty()) ListAppend(input, CurveNewCircle({0.5, 0.3}, 0.005).release());
    for (std::size_t i = 0; i < c.corners.size(); ++i) {
      const Point2D to = c.corners[(i + 1) % c.corners.size()];
      ListAppend(input, CurveNewLine(c.corners[i], to).release());
    }
    ASSERT_EQ(RegionsFromCurves(input, clamps, 0.0, 1e-5, out), c.code) << c.name;
    ASSERT_EQ(out.count(), 1) << c.name;
    EXPECT_EQ(ListFirstData(out)->loops.count(), c.loops) << c.name;
    // A tool of radius 0.003 keeps its centre 0.003 from the island.
    OwnedRegions shrunk;
    EXPECT_TRUE(RegionOffset(*ListFirstData(out), -0.003, nullptr, shrunk)) << c.name;
    ASSERT_EQ(shrunk.count(), 1) << c.name;
    EXPECT_EQ(ListFirstData(shrunk)->loops.count(), c.loops) << c.name;
    out.FreeAll();
  }
}

TEST_F(RegionOffsetTest, RegionsFromCurvesTellsWhetherEveryCurveWasUsed) {
  struct Case {
    const char* name;
    bool square;
    bool stray;
    int code;
    int regions;
  };
  const Case cases[] = {
      {"a closed outline", true, false, kCurvesAllUsed, 1},
      {"and a stray line", true, true, kCurvesLeftOver, 1},
      {"only a stray line", false, true, kCurvesNoRegion, 0},
  };
  for (const Case& c : cases) {
    OwnedCurves input;
    if (c.square) AddRectangleCurves(input, 0, 0, 10, 10);
    if (c.stray) ListAppend(input, CurveNewLine({20, 0}, {30, 5}).release());
    const int before = input.count();
    EXPECT_EQ(RegionsFromCurves(input, clamps, 1.0, 0.01, out), c.code) << c.name;
    EXPECT_EQ(out.count(), c.regions) << c.name;
    EXPECT_EQ(input.count(), before) << c.name << ": the caller's curves are left alone";
    out.FreeAll();
  }
}

// An outline the curves leave open by a gap wider than the tolerance but within a hundredth of its
// length is told, at the middle of the gap; strays that close nothing are not outlines, however
// near their ends come to a closed outline's.
TEST_F(RegionOffsetTest, AnOutlineLeftOpenByAGapIsToldWhere) {
  struct Case {
    const char* name;
    std::vector<Point2D> path;  // lines corner to corner, not closed back
    std::optional<Point2D> gap;
  };
  const std::vector<Case> cases = {
      {"a square open by 0.05", {{0.05, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{0.025, 0}}},
      {"a square open by 0.3", {{0.3, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{0.15, 0}}},
      {"a square open by 0.5", {{0.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, std::nullopt},
      {"closed within the tolerance",
       {{0.005, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       std::nullopt},
      {"a stray line", {{20, 0}, {30, 5}}, std::nullopt},
      {"a stray U", {{20, 0}, {30, 0}, {30, 5}, {20, 5}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedCurves input;
    AddRectangleCurves(input, -50, -50, 100, 100);
    for (std::size_t i = 0; i + 1 < c.path.size(); ++i) {
      ListAppend(input, CurveNewLine(c.path[i], c.path[i + 1]).release());
    }
    const std::optional<Point2D> gap = CurvesOpenOutlineGap(input, 0.01);
    ASSERT_EQ(gap.has_value(), c.gap.has_value());
    if (gap) {
      EXPECT_TRUE(testing::PointNear(*gap, *c.gap, 1e-12)) << gap->x << ", " << gap->y;
    }
  }
}

TEST_F(RegionOffsetTest, ClampZonesAreTakenFromEveryRegionTheyReach) {
  struct Case {
    const char* name;
    Point2D clampCorner;
    double lostPerRegion;
  };
  // Two 10 x 10 pockets side by side with a gap of 2 and a 4 x 2 clamp across the gap: grown by
  // 1, its zone reaches 2 into each pocket over a height of 4, less two rounded corners.
  const Case cases[] = {
      {"across both pockets", {9, 4}, 8.0 - 2.0 * (1.0 - std::numbers::pi / 4.0)},
      {"wholly outside", {40, 40}, 0.0},
  };
  for (const Case& c : cases) {
    OwnedCurves input;
    AddRectangleCurves(input, 0, 0, 10, 10);
    AddRectangleCurves(input, 12, 0, 10, 10);
    OwnedCurves clampCurves;
    AddRectangleCurves(clampCurves, c.clampCorner.x, c.clampCorner.y, 4, 2);
    EXPECT_EQ(RegionsFromCurves(input, clampCurves, 1.0, 0.01, out), kCurvesAllUsed) << c.name;
    ASSERT_EQ(out.count(), 2) << c.name;
    for (const Region* region : out) {
      EXPECT_NEAR(RegionArea(region), 100.0 - c.lostPerRegion, 1e-3) << c.name;
    }
    out.FreeAll();
  }
}

TEST_F(RegionOffsetTest, WithoutClampsTheRegionsPassThrough) {
  List<Region> regions;
  Region* region = RegionOf({Rectangle(0, 0, 5, 5)});
  ListAppend(regions, region);
  ASSERT_TRUE(RegionsSubtractClamps(regions, clamps, 1.0, 0.01, out));
  EXPECT_TRUE(regions.empty());
  ASSERT_EQ(out.count(), 1);
  EXPECT_EQ(ListFirstData(out), region);
}

class OffsetKeepsAreaTest : public testing::RunTimeTolerances {};

// Each region with what its true offset keeps: the bound says "keeps" only where some is kept, and
// says it wherever the kept part is more than the band the bound allows for.
TEST_F(OffsetKeepsAreaTest, KeepsAreaOnlyWhereTheOffsetKeepsSome) {
  struct Case {
    const char* name;
    std::function<Region*()> region;
    double shrink;
    bool islandsGrow;
    bool keeps;
  };
  const Case cases[] = {
      {"circle of 2.5 by 1.5",
       [] {
         return RegionOf({Circle({40, -7}, 2.5)});
       },
       1.5, true, true},
      {"circle of 2.5 by its radius",
       [] {
         return RegionOf({Circle({0, 0}, 2.5)});
       },
       2.5, true, false},
      {"circle of 2.5 by more",
       [] {
         return RegionOf({Circle({0, 0}, 2.5)});
       },
       4.0, true, false},
      {"square of 10 by 2", [] { return RegionOf({Rectangle(0, 0, 10, 10)}); }, 2.0, true, true},
      {"square of 10 by 5", [] { return RegionOf({Rectangle(0, 0, 10, 10)}); }, 5.0, true, false},
      {"slot of 10 by 1 by 0.6", [] { return RegionOf({Rectangle(-5, 3, 10, 1)}); }, 0.6, true,
       false},
      {"square round a grown island by 2",
       [] {
         return RegionOf({Rectangle(0, 0, 10, 10), Circle({5, 5}, 1, true)});
       },
       2.0, true, true},
      {"square round a grown island by 3",
       [] {
         return RegionOf({Rectangle(0, 0, 10, 10), Circle({5, 5}, 1, true)});
       },
       3.0, true, false},
      {"square round a kept island by 3",
       [] {
         return RegionOf({Rectangle(0, 0, 10, 10), Circle({5, 5}, 1, true)});
       },
       3.0, false, true},
  };
  for (const Case& c : cases) {
    RegionPtr region(c.region());
    EXPECT_EQ(RegionOffsetKeepsArea(*region, c.shrink, c.islandsGrow), c.keeps) << c.name;
    if (!c.keeps) continue;
    OwnedRegions out;
    ASSERT_TRUE(c.islandsGrow ? RegionOffset(*region, -c.shrink, nullptr, out)
                              : RegionOffsetOuter(*region, -c.shrink, nullptr, out))
        << c.name;
    EXPECT_GT(RegionsArea(out), 0.0) << c.name;
  }
}

}  // namespace
}  // namespace marvane::hollowmill
