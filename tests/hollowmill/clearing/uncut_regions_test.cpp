// The parts of a pocket a tool cannot reach: square and rounded corners, a slot narrower than the
// tool, the area filters, the nearest ordering, the side-flagged offset and the clearing of the
// parts with a second tool.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "clearing_test_support.h"
#include "hollowmill/clearing/flagged_offset.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/clearing/uncut_regions.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/pocket_job_check.h"

namespace marvane::hollowmill {
namespace {

using testing::Circle;
using testing::LoopFromBulges;
using testing::LoopFromPoints;
using testing::Rectangle;
using testing::RegionOf;

PocketJobPtr Job(double radius) {
  PocketJobPtr job(PocketJobNew());
  PocketJobSetToolRadius(job.get(), radius);
  return job;
}

// A tool of radius 3 whose uncut parts are cleared by a second one of radius 0.5.
PocketJobPtr SecondToolJob() {
  PocketJobPtr job = Job(3.0);
  PocketJobSetClearUncut(job.get(), 1);
  PocketJobSetUncutOffset(job.get(), 0.5);
  PocketJobSetUncutStep(job.get(), 0.4);
  return job;
}

// A rectangle whose corners are rounded by quarter arcs of the radius, counter-clockwise.
Loop* RoundedRectangle(double w, double h, double r) {
  const double b = std::tan(std::numbers::pi / 8);
  return LoopFromBulges({{{r, 0}, 0},
                         {{w - r, 0}, b},
                         {{w, r}, 0},
                         {{w, h - r}, b},
                         {{w - r, h}, 0},
                         {{r, h}, b},
                         {{0, h - r}, 0},
                         {{0, r}, b}},
                        true);
}

struct CornerCase {
  double width;
  double radius;
};

void ExpectFourCornerPieces(const CornerCase& c) {
  OwnedRegions pocket;
  ListAppend(pocket, RegionOf({Rectangle(0, 0, c.width, 10)}));
  PocketJobPtr job = Job(c.radius);
  OwnedRegions uncut;
  ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), 1);
  ASSERT_EQ(uncut.count(), 4) << "width " << c.width << " radius " << c.radius;
  const double cornerArea = c.radius * c.radius * (1.0 - std::numbers::pi / 4);
  for (const Region* part : uncut) {
    EXPECT_NEAR(RegionArea(part), cornerArea, 1e-3);
    int side1 = 0;
    int side2 = 0;
    for (const Edge* edge : ListFirstData(part->loops)->edges) {
      side1 += (edge->flags & kEdgeSideMask) == kEdgeSide1;
      side2 += (edge->flags & kEdgeSideMask) == kEdgeSide2;
    }
    EXPECT_EQ(side1, 2);
    EXPECT_GE(side2, 1);
  }
}

TEST(UncutRegions, SquareCornersLeaveFourSmallCornerPieces) {
  for (const CornerCase c : {CornerCase{21, 1}, CornerCase{17.3, 2}, CornerCase{20, 3}}) {
    ExpectFourCornerPieces(c);
  }
}

// Sizes where the opening's boundary runs along the walls and leaves them tangentially so close
// to the true contact that the solver reports a crossing beside it.
TEST(UncutRegions, SquareCornersLeaveFourSmallCornerPiecesAtAnySize) {
  for (const CornerCase c :
       {CornerCase{20, 1}, CornerCase{20, 0.5}, CornerCase{20, 1.5}, CornerCase{20, 2},
        CornerCase{21, 0.5}, CornerCase{21, 1.5}, CornerCase{21, 2}, CornerCase{21, 3},
        CornerCase{17.3, 1}, CornerCase{17.3, 1.5}}) {
    ExpectFourCornerPieces(c);
  }
}

// A long plate milled with a fine tool, at the window's tolerances: each corner part's stretches of
// wall are a ten-thousandth or less of their walls but far longer than the coincidence tolerance,
// and the four parts must come back. The parts are far smaller than the area balance's allowance
// along the long walls, so nothing else would tell of their loss.
TEST(UncutRegions, ALongPlateKeepsTheCornersOfAFineTool) {
  struct Case {
    double length;
    double radius;
  };
  for (const Case c : {Case{600, 0.05}, Case{1000, 0.1}, Case{2000, 0.02}}) {
    SCOPED_TRACE(::testing::Message() << "length " << c.length << " radius " << c.radius);
    TolerancesScope scope(1e-5);
    OwnedRegions pocket;
    ListAppend(pocket, RegionOf({Rectangle(0, 0, c.length, 10)}));
    PocketJobPtr job = Job(c.radius);
    OwnedRegions uncut;
    ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), 1);
    ASSERT_EQ(uncut.count(), 4);
    const double cornerArea = c.radius * c.radius * (1.0 - std::numbers::pi / 4);
    for (const Region* part : uncut) EXPECT_NEAR(RegionArea(part), cornerArea, 1e-3 * cornerArea);
  }
}

// An 80 x 50 plate with a round island in its middle, near the origin and 1e5 away, at both
// tolerance sets: the tool of 3 leaves the four corners. Far out the kernel's own coincidence
// tolerance is finer than the coordinates carry; the parts must still be worked out, at most a
// band of the hair the tangential walls can call for short of the exact corners.
TEST(UncutRegions, APlateWithAnIslandFarFromTheOriginKeepsItsCorners) {
  const double r = 3.0;
  const double corners = 4.0 * r * r * (1.0 - std::numbers::pi / 4);
  for (const double resolution : {0.0, 1e-5}) {
    for (const double at : {0.0, 1e5}) {
      SCOPED_TRACE(::testing::Message() << "resolution " << resolution << " at " << at);
      std::optional<TolerancesScope> scope;
      if (resolution > 0.0) scope.emplace(resolution);
      OwnedRegions pocket;
      ListAppend(pocket,
                 RegionOf({Rectangle(at - 40, at - 25, 80, 50), Circle({at, at}, 8, true)}));
      PocketJobPtr job = Job(r);
      OwnedRegions uncut;
      ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), 1);
      ASSERT_EQ(uncut.count(), 4);
      EXPECT_NEAR(RegionsArea(uncut), corners, 2e-4);
    }
  }
}

// A square whose floor has a corner point a hair before where the opening's corner arc leaves
// the floor at a tangent, and another farther on, as a drawing of short lines has them. The
// floor's piece between the point and the touch runs within the on-boundary band of the arc, and
// the arc ends beside it: taken for a shared stretch, or left undecided, it would lose the corner
// part whole. The part is far smaller than the area balance's allowance along the long boundaries,
// so nothing told of the loss: all four corners must come back, at both tolerance sets.
TEST(UncutRegions, AWallPointJustBeforeTheOpeningLeavesTheWallKeepsTheCorner) {
  const double r = 0.72;
  const double cornerArea = r * r * (1.0 - std::numbers::pi / 4);
  for (const double resolution : {0.0, 1e-5}) {
    for (const double hair : {0.001, 0.0014, 0.002}) {
      SCOPED_TRACE(::testing::Message() << "resolution " << resolution << " hair " << hair);
      std::optional<TolerancesScope> scope;
      if (resolution > 0.0) scope.emplace(resolution);
      OwnedRegions pocket;
      ListAppend(pocket, RegionOf({LoopFromPoints(
                             {{0, 0}, {r - hair, 0}, {5, 0}, {40, 0}, {40, 40}, {0, 40}}, true)}));
      PocketJobPtr job = Job(r);
      OwnedRegions uncut;
      ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), 1);
      ASSERT_EQ(uncut.count(), 4);
      for (const Region* part : uncut) EXPECT_NEAR(RegionArea(part), cornerArea, 1e-4);
    }
  }
}

// Each convex corner of interior angle a leaves r^2 (cot(a / 2) - (pi - a) / 2) uncut, when its
// sides are long enough; corners bent inwards (an L's inner corner, an island's corners) leave
// nothing.
double CornerArea(double r, double angle) {
  return r * r * (1.0 / std::tan(angle / 2) - (std::numbers::pi - angle) / 2);
}

struct ShapeCase {
  const char* name;
  std::vector<std::vector<Point2D>> loops;  // outer counter-clockwise, islands clockwise
  double radius;
  int count;
  double area;
};

TEST(UncutRegions, CornersOfShapesAgainstTheirClosedForm) {
  const double pi = std::numbers::pi;
  const double h = 10 * std::sqrt(3.0);
  const ShapeCase cases[] = {
      {"triangle", {{{0, 0}, {20, 0}, {10, h}}}, 1.0, 3, 3 * CornerArea(1.0, pi / 3)},
      {"L shape",
       {{{0, 0}, {20, 0}, {20, 8}, {8, 8}, {8, 20}, {0, 20}}},
       1.5,
       5,
       5 * CornerArea(1.5, pi / 2)},
      {"rectangle with an island",
       {{{0, 0}, {30, 0}, {30, 20}, {0, 20}}, {{10, 5}, {10, 15}, {20, 15}, {20, 5}}},
       1.0,
       4,
       4 * CornerArea(1.0, pi / 2)},
      // The peak of the roof is bent by 0.3 rad; the eaves by half that each way.
      {"roof",
       {{{0, 0}, {20, 0}, {20, 10}, {10, 10 + 10 * std::tan(0.15)}, {0, 10}}},
       1.0,
       5,
       2 * CornerArea(1.0, pi / 2) + CornerArea(1.0, pi - 0.3) +
           2 * CornerArea(1.0, pi / 2 + 0.15)},
  };
  for (const ShapeCase& c : cases) {
    std::vector<Loop*> loops;
    for (const auto& points : c.loops) loops.push_back(LoopFromPoints(points, true));
    OwnedRegions pocket;
    ListAppend(pocket, RegionOf(loops));
    PocketJobPtr job = Job(c.radius);
    OwnedRegions uncut;
    ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), 1) << c.name;
    EXPECT_EQ(uncut.count(), c.count) << c.name;
    double area = 0.0;
    for (const Region* part : uncut) {
      area += RegionArea(part);
      bool wall = false;
      bool reached = false;
      for (const Edge* edge : ListFirstData(part->loops)->edges) {
        wall = wall || (edge->flags & kEdgeSideMask) == kEdgeSide1;
        reached = reached || (edge->flags & kEdgeSideMask) == kEdgeSide2;
      }
      EXPECT_TRUE(wall && reached) << c.name;
    }
    EXPECT_NEAR(area, c.area, 1e-4) << c.name;
  }
}

// The opening's area, where the offsets measured it, is what RegionsArea gives the opening to the
// bit, so the balance of the uncut parts reads the same whichever it takes.
TEST(UncutRegions, OpeningAreaMeasuredWhileMakingItIsItsOwnToTheBit) {
  struct Case {
    const char* name;
    Region* region;
    double radius;
    bool measured;
  };
  const Case cases[] = {
      {"rectangle with islands", testing::RectangleWithIslands(), 3.0, true},
      {"rectangle with islands, a tool between them", testing::RectangleWithIslands(), 7.0, true},
      {"arc star with an island",
       RegionOf({testing::ArcStar(300), testing::Circle({0, 0}, 8, true)}), 3.0, true},
      // Nothing crosses the shrunk star: a lone loop of many edges, known by its sign only.
      {"arc star alone", RegionOf({testing::ArcStar(300)}), 3.0, false},
      // Shrunk into two, grown back into two overlapping regions that are united.
      {"thin waist",
       RegionOf({LoopFromPoints(
           {{0, 0}, {20, 0}, {20, 8}, {11, 8}, {11, 1.5}, {9, 1.5}, {9, 8}, {0, 8}}, true)}),
       1.0, false},
  };
  for (const Case& c : cases) {
    RegionPtr region(c.region);
    OwnedRegions opening;
    double area = 0.0;
    ASSERT_TRUE(RegionOpeningMeasured(*region, c.radius, opening, area)) << c.name;
    EXPECT_EQ(!std::isnan(area), c.measured) << c.name;
    if (!std::isnan(area)) {
      EXPECT_TRUE(SameBits(area, RegionsArea(opening)))
          << c.name << ": " << area << " vs " << RegionsArea(opening);
    }
  }
}

TEST(UncutRegions, SliversNoLargerThanRadiusTimesToleranceVanish) {
  // At the pocket dialog's tolerances (coincidence 1e-4) a roof whose peak is bent by 0.1 rad
  // leaves about 4.2e-5 there, below 1 x 1e-4; bent by 0.3 rad it leaves about 1.1e-3. The
  // minimum area is 0, so only the sliver rule can drop it.
  const TolerancesScope dialogTolerances(1e-5);
  struct Case {
    double bend;
    int count;
  };
  for (const Case c : {Case{0.1, 4}, Case{0.3, 5}}) {
    OwnedRegions pocket;
    ListAppend(
        pocket,
        RegionOf({LoopFromPoints(
            {{0, 0}, {20, 0}, {20, 10}, {10, 10 + 10 * std::tan(c.bend / 2)}, {0, 10}}, true)}));
    PocketJobPtr job = Job(1.0);
    PocketJobSetMinUncutArea(job.get(), 0.0);
    OwnedRegions uncut;
    ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), 1);
    EXPECT_EQ(uncut.count(), c.count) << c.bend;
    for (const Region* part : uncut) EXPECT_GT(RegionArea(part), 1e-4) << c.bend;
  }
}

TEST(UncutRegions, SecondToolKeepsOffTheWallsAndReachesPastTheCornerArcs) {
  // Tool radius 3 leaves each corner of the 20 x 10 pocket uncut up to an arc of radius 3. The
  // second tool (radius 0.5) is held 0.5 off the walls and runs 0.5 out over the reached area,
  // that is up to the arc of radius 2.5 about the first tool's corner position.
  OwnedRegions pocket;
  ListAppend(pocket, RegionOf({Rectangle(0, 0, 20, 10)}));
  PocketJobPtr job = SecondToolJob();
  OwnedRegions uncut;
  ToolPath path;
  ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, &path), 1);
  std::vector<Point2D> points;
  for (const PathMove* move : path.moves) {
    if (move->kind != MoveKind::kContour) continue;
    for (Edge* edge : std::get<LoopPtr>(move->data)->edges) {
      Point2D p;
      if (EdgeStartPoint(edge, p)) points.push_back(p);
      if (EdgeMidPoint(edge, p)) points.push_back(p);
    }
  }
  ASSERT_FALSE(points.empty());
  for (const Point2D& p : points) {
    EXPECT_GE(p.x, 0.5 - 1e-6);
    EXPECT_LE(p.x, 19.5 + 1e-6);
    EXPECT_GE(p.y, 0.5 - 1e-6);
    EXPECT_LE(p.y, 9.5 + 1e-6);
  }
  const Point2D centres[] = {{3, 3}, {17, 3}, {17, 7}, {3, 7}};
  const Point2D corners[] = {{0.5, 0.5}, {19.5, 0.5}, {19.5, 9.5}, {0.5, 9.5}};
  for (int i = 0; i < 4; ++i) {
    bool atCorner = false;
    bool onArc = false;
    for (const Point2D& p : points) {
      atCorner = atCorner || std::hypot(p.x - corners[i].x, p.y - corners[i].y) < 1e-3;
      const double fromCentre = std::hypot(p.x - centres[i].x, p.y - centres[i].y);
      const bool towardsCorner = (p.x - centres[i].x) * (corners[i].x - centres[i].x) > 0 &&
                                 (p.y - centres[i].y) * (corners[i].y - centres[i].y) > 0;
      onArc = onArc || (towardsCorner && std::abs(fromCentre - 2.5) < 1e-6);
    }
    EXPECT_TRUE(atCorner) << "corner " << i;
    EXPECT_TRUE(onArc) << "corner " << i;
  }
}

TEST(UncutRegions, ClearingNothingIsMinusTwo) {
  PocketJobPtr job = Job(1.0);
  PocketJobSetUncutOffset(job.get(), 0.5);
  PocketJobSetUncutStep(job.get(), 0.4);
  List<Region> none;
  ToolPath path;
  EXPECT_EQ(UncutRegionsClear(none, *job, path), -2);
}

TEST(UncutRegions, CornersRoundedByTheRadiusLeaveNothing) {
  OwnedRegions pocket;
  ListAppend(pocket, RegionOf({RoundedRectangle(20, 10, 1.5)}));
  PocketJobPtr job = Job(1.0);
  OwnedRegions uncut;
  ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), 1);
  EXPECT_EQ(uncut.count(), 0);
}

// Four arcs of a little less than a quarter turn each, meeting in four blunt corners, as another
// program writes a circle. Grown back by the radius, the tool-centre region turns round each corner
// by a short arc that the arcs beside it leave at a tangent; at the window's tolerances too, those
// are its joints and not crossings that would cut it away. The tool reaches all but slivers at the
// corners, so the parts are those slivers: the whole pocket never passes for uncut, nor is the job
// refused. Near the origin and far from it, scaled from inches.
TEST(UncutRegions, BluntCornersOfArcsLeaveSliversOrFail) {
  struct Case {
    double scale;
    Point2D centre;
    double resolution;
    int code;
  };
  const Case cases[] = {{1.0, {168.854, -106.909}, 0.0, 1},
                        {1.0, {168.854, -106.909}, 1e-5, 1},
                        {25.4, {4288.897, -2715.477}, 1e-5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scale << " " << c.resolution);
    std::optional<TolerancesScope> scope;
    if (c.resolution > 0.0) scope.emplace(c.resolution);
    const double r = 2.0 * c.scale;
    OwnedRegions pocket;
    ListAppend(pocket, RegionOf({LoopFromBulges({{c.centre + Point2D{r, 0}, 0.4},
                                                 {c.centre + Point2D{0, r}, 0.4},
                                                 {c.centre + Point2D{-r, 0}, 0.4},
                                                 {c.centre + Point2D{0, -r}, 0.4}},
                                                true)}));
    const double radius = 0.06 * c.scale;
    PocketJobPtr job = Job(radius);
    OwnedRegions uncut;
    ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), c.code);
    EXPECT_LT(RegionsArea(uncut), 1e-4 * radius * radius);
  }
}

// A 60 x 40 plate whose top is an arc of radius 150,000 (bulge 1e-4): the opening's top runs along
// it closer than the kernel's tolerances tell the two apart, and leaves it at a tangent at both top
// corners. Each corner leaves about 1.93 uncut for a tool of radius 3. The parts either add up to
// what the tool leaves, or the computation says it failed; they are never short.
TEST(UncutRegions, CornersBesideAnArcOfHugeRadiusAreAllReportedOrTheComputationFails) {
  const double radius = 3.0;
  for (const double resolution : {0.0, 1e-5}) {
    SCOPED_TRACE(resolution);
    std::optional<TolerancesScope> scope;
    if (resolution > 0.0) scope.emplace(resolution);
    OwnedRegions pocket;
    ListAppend(pocket, RegionOf({LoopFromBulges(
                           {{{0, 0}, 0}, {{60, 0}, 0}, {{60, 40}, 1e-4}, {{0, 40}, 0}}, true)}));
    const std::vector<Box2D> corners = {
        {0, 0, 4, 4}, {56, 0, 60, 4}, {56, 36, 60, 40.01}, {0, 36, 4, 40.01}};
    const double unreached = testing::UnreachedArea(*ListFirstData(pocket), radius, corners, 0.02);
    EXPECT_NEAR(unreached, 4 * CornerArea(radius, std::numbers::pi / 2), 0.1);
    PocketJobPtr job = Job(radius);
    OwnedRegions uncut;
    const int code = UncutRegionsCompute(&pocket, *job, &uncut, nullptr);
    if (code == 0) continue;
    ASSERT_EQ(code, 1);
    EXPECT_EQ(uncut.count(), 4);
    EXPECT_NEAR(RegionsArea(uncut), unreached, 0.1);
  }
}

// A wall of half-disc hollows between points on a circle: the tool touches the wall only at
// those points, so every hollow stays uncut, a region of its own.
TEST(UncutRegions, EveryHollowOfAScallopedWallIsAPartOfItsOwn) {
  TolerancesScope scope(1e-5);
  const int hollows = 100;
  std::vector<testing::BulgeVertex> wall;
  for (int i = 0; i < hollows; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / hollows;
    wall.push_back({{std::cos(angle), std::sin(angle)}, 1.0});
  }
  RegionPtr region(RegionOf({LoopFromBulges(wall, true)}));
  OwnedRegions parts;
  ASSERT_TRUE(RegionUncutParts(*region, 0.3, parts));
  EXPECT_EQ(parts.count(), hollows);
  const double hollowRadius = std::sin(std::numbers::pi / hollows);
  const double halfDisc = 0.5 * std::numbers::pi * hollowRadius * hollowRadius;
  for (const Region* part : parts) {
    EXPECT_LE(RegionArea(part), halfDisc);
    EXPECT_GE(RegionArea(part), 0.7 * halfDisc);
  }
  parts.FreeAll();
}

TEST(UncutRegions, SlotNarrowerThanTheToolIsUncutWhole) {
  OwnedRegions pocket;
  ListAppend(pocket, RegionOf({Rectangle(0, 0, 20, 1.5)}));
  PocketJobPtr job = Job(1.0);
  OwnedRegions uncut;
  ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), 1);
  ASSERT_EQ(uncut.count(), 1);
  EXPECT_NEAR(RegionArea(ListFirstData(uncut)), 30.0, 1e-6);
}

TEST(UncutRegions, MinimumAreaFilterByItsSign) {
  struct Case {
    double minimum;
    int expected;
  };
  for (const Case c : {Case{0.5, 0}, Case{0.1, 4}, Case{-1.0, 4}, Case{0.0, 4}}) {
    OwnedRegions pocket;
    ListAppend(pocket, RegionOf({Rectangle(0, 0, 21, 10)}));
    PocketJobPtr job = Job(1.0);
    PocketJobSetMinUncutArea(job.get(), c.minimum);
    OwnedRegions uncut;
    ASSERT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, nullptr), 1);
    EXPECT_EQ(uncut.count(), c.expected) << c.minimum;
  }
}

TEST(UncutRegions, NoRegionsLeaveTheOutListAlone) {
  PocketJobPtr job = Job(1.0);
  OwnedRegions uncut;
  ListAppend(uncut, RegionOf({Rectangle(0, 0, 1, 1)}));
  List<Region> none;
  EXPECT_EQ(UncutRegionsCompute(&none, *job, &uncut, nullptr), -5);
  EXPECT_EQ(UncutRegionsCompute(nullptr, *job, &uncut, nullptr), -5);
  EXPECT_EQ(uncut.count(), 1);
}

TEST(UncutRegions, WithoutOutListTheyAreComputedAndFreed) {
  OwnedRegions pocket;
  ListAppend(pocket, RegionOf({Rectangle(0, 0, 20, 10)}));
  PocketJobPtr job = Job(1.0);
  EXPECT_EQ(UncutRegionsCompute(&pocket, *job, nullptr, nullptr), 1);
}

TEST(UncutRegions, PartsGrownBackFromTheShrunkRegionsAreThoseOfTheRegions) {
  // The star of arcs with round islands, a rectangle with a slot and a rounded rectangle, each
  // shrunk by the radius beforehand (as the tool centres are): the uncut parts grown back from
  // those are, in every coordinate, curve range and side mark, the parts the regions alone give,
  // and again when asked a second time.
  TolerancesScope restore;
  SetResolution(1e-5);
  const auto pockets = [] {
    OwnedRegions regions;
    ListAppend(regions, RegionOf({testing::ArcStar(400), testing::Circle({0, 0}, 8, true),
                                  testing::Circle({17, 17}, 6, true)}));
    ListAppend(regions, RegionOf({LoopFromPoints({{100, 0},
                                                  {140, 0},
                                                  {140, 30},
                                                  {121, 30},
                                                  {121, 10},
                                                  {119.5, 10},
                                                  {119.5, 30},
                                                  {100, 30}},
                                                 true)}));
    ListAppend(regions, RegionOf({RoundedRectangle(30, 20, 2)}));
    return regions;
  };
  const double radius = 3.0;
  PocketJobPtr job = Job(radius);
  OwnedRegions alone = pockets();
  OwnedRegions expected;
  ASSERT_EQ(UncutRegionsCompute(&alone, *job, &expected, nullptr), 1);
  ASSERT_GT(expected.count(), 4);
  OwnedRegions regions = pockets();
  std::vector<OwnedRegions> shrunk(static_cast<std::size_t>(regions.count()));
  std::vector<List<Region>*> given;
  std::size_t i = 0;
  for (Region* region : regions) {
    ASSERT_TRUE(RegionOffset(*region, -radius, nullptr, shrunk[i]));
    given.push_back(i == 1 ? nullptr : &shrunk[i]);
    ++i;
  }
  for (int pass = 0; pass < 2; ++pass) {
    OwnedRegions uncut;
    ASSERT_EQ(UncutRegionsComputeShrunk(&regions, *job, &uncut, nullptr, given), 1);
    ASSERT_EQ(uncut.count(), expected.count());
    for (ListNode<Region>*a = uncut.first(), *b = expected.first(); a != nullptr;
         a = a->next, b = b->next) {
      ASSERT_EQ(a->data->loops.count(), b->data->loops.count());
      for (ListNode<Loop>*x = a->data->loops.first(), *y = b->data->loops.first(); x != nullptr;
           x = x->next, y = y->next) {
        ASSERT_EQ(x->data->edges.count(), y->data->edges.count());
        for (ListNode<Edge>*e = x->data->edges.first(), *f = y->data->edges.first(); e != nullptr;
             e = e->next, f = f->next) {
          Point2D p;
          Point2D q;
          ASSERT_TRUE(EdgeStartPoint(e->data, p) && EdgeStartPoint(f->data, q));
          EXPECT_EQ(p, q) << "pass " << pass;
          EXPECT_EQ(e->data->curve->start.t, f->data->curve->start.t);
          EXPECT_EQ(e->data->curve->end.t, f->data->curve->end.t);
          EXPECT_EQ(e->data->direction, f->data->direction);
          EXPECT_EQ(e->data->flags & kEdgeSideMask, f->data->flags & kEdgeSideMask);
        }
      }
    }
  }
}

TEST(RegionOpening, PartsGrownBackIntoEachOtherAreUnited) {
  // Two 10 x 10 squares joined by a neck 1.8 wide, opened by 1: the neck closes when shrunk, and
  // each square grows back 0.56 into it. A neck 0.5 long is crossed from both sides and the two
  // parts overlap; one 4 long keeps them apart.
  struct Case {
    double neck;
    int regions;
  };
  for (const Case c : {Case{0.5, 1}, Case{4.0, 2}}) {
    const double x = 10 + c.neck;
    RegionPtr region(RegionOf({LoopFromPoints({{0, 0},
                                               {10, 0},
                                               {10, 4.1},
                                               {x, 4.1},
                                               {x, 0},
                                               {x + 10, 0},
                                               {x + 10, 10},
                                               {x, 10},
                                               {x, 5.9},
                                               {10, 5.9},
                                               {10, 10},
                                               {0, 10}},
                                              true)}));
    OwnedRegions opening;
    ASSERT_TRUE(RegionOpening(*region, 1.0, opening)) << c.neck;
    EXPECT_EQ(opening.count(), c.regions) << c.neck;
  }
}

TEST(LoopOpening, SquareLosesItsCornersAndAThinStripVanishes) {
  struct Case {
    double width;
    int loops;
    double area;
  };
  const double square = 100 - 4 * (1 - std::numbers::pi / 4);
  for (const Case c : {Case{10, 1, square}, Case{1.5, 0, 0}}) {
    LoopPtr loop(Rectangle(0, 0, c.width, 10));
    OwnedLoops opening;
    ASSERT_TRUE(LoopOpening(*loop, 1.0, opening)) << c.width;
    EXPECT_EQ(opening.count(), c.loops) << c.width;
    double area = 0;
    for (const Loop* l : opening) area += LoopArea(l);
    EXPECT_NEAR(area, c.area, 1e-6) << c.width;
  }
}

TEST(RegionsOrderNearest, LeftmostFirstThenNearest) {
  OwnedRegions regions;
  for (const Point2D c : {Point2D{5, 0}, Point2D{0, 0}, Point2D{1, 10}, Point2D{2, 0}}) {
    ListAppend(regions, RegionOf({Rectangle(c.x - 0.25, c.y - 0.25, 0.5, 0.5)}));
  }
  RegionsOrderNearest(regions);
  const Point2D expected[] = {{0, 0}, {2, 0}, {5, 0}, {1, 10}};
  int i = 0;
  for (const Region* region : regions) {
    const Box2D box = ListFirstData(region->loops)->box;
    EXPECT_NEAR(0.5 * (box.xmin + box.xmax), expected[i].x, 1e-9) << i;
    EXPECT_NEAR(0.5 * (box.ymin + box.ymax), expected[i].y, 1e-9) << i;
    ++i;
  }
}

TEST(RegionOffsetFlagged, SideMarksChooseTheDirection) {
  struct Case {
    int side;
    double expectedArea;  // of a 10 x 6 rectangle moved by 1
  };
  for (const Case c : {Case{1, 8 * 4}, Case{2, 12 * 8 - (4 - std::numbers::pi)}, Case{0, 0}}) {
    RegionPtr rectangle(RegionOf({Rectangle(0, 0, 10, 6)}));
    if (c.side == 1) RegionSetEdgeSide1(rectangle.get());
    if (c.side == 2) RegionSetEdgeSide2(rectangle.get());
    OwnedRegions out;
    ASSERT_TRUE(RegionOffsetFlagged(*rectangle, 1.0, out));
    if (c.side == 0) {
      EXPECT_EQ(out.count(), 0);
    } else {
      ASSERT_EQ(out.count(), 1) << c.side;
      EXPECT_NEAR(RegionArea(ListFirstData(out)), c.expectedArea, 1e-3) << c.side;
      EXPECT_EQ(ListFirstData(out)->source, rectangle.get());
    }
  }
}

TEST(UncutRegions, ClearingWithASecondToolCutsTheCorners) {
  OwnedRegions pocket;
  ListAppend(pocket, RegionOf({Rectangle(0, 0, 20, 10)}));
  PocketJobPtr job = SecondToolJob();
  OwnedRegions uncut;
  ToolPath path;
  EXPECT_EQ(UncutRegionsCompute(&pocket, *job, &uncut, &path), 1);
  EXPECT_EQ(uncut.count(), 4);
  EXPECT_GT(PathMoveCount(&path), 4);
}

}  // namespace
}  // namespace marvane::hollowmill
