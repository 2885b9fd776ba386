// Boundaries whose loops cross or repeat one another, chained into regions as the pocket window
// chains them, measured by the regions' count, loops and area, then machined whole.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "tests/hollowmill/clearing/pocket_job_check.h"

namespace marvane::hollowmill {
namespace {

using testing::Curves;

struct Frame {
  double x0, y0, x1, y1;
};

Curves Lines(const std::vector<Frame>& rectangles) {
  Curves curves;
  for (const Frame& r : rectangles) {
    const Point2D c[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    for (int i = 0; i < 4; ++i) curves.push_back(CurveNewLine(c[i], c[(i + 1) % 4]));
  }
  return curves;
}

struct Case {
  const char* name;
  std::vector<Frame> loops;  // after the 100 x 100 wall
  int regions;
  int loops_kept;
  double area;
};

// The wall is 0..100 both ways; islands crossing it or one another are taken away whole, loops
// drawn twice count once, and loops that only touch stay as nested.
const Case kCases[] = {
    {"island touching the wall at a corner", {{0, 40, 20, 60}}, 1, 2, 9600},
    {"island crossing the wall", {{-10, 40, 20, 60}}, 1, 1, 9600},
    {"island crossing the wall, mostly inside", {{-10, 40, 60, 60}}, 1, 1, 8800},
    {"islands overlapping", {{20, 20, 55, 50}, {45, 30, 80, 60}}, 1, 2, 8100},
    {"islands overlapping, a side of one ending on the other",
     {{30, 15, 55, 35}, {45, 25, 70, 45}},
     1,
     2,
     9100},
    {"two bars crossing", {{20, 45, 80, 55}, {45, 20, 55, 80}}, 1, 2, 8900},
    {"three islands overlapping in a row",
     {{10, 40, 40, 60}, {30, 45, 60, 55}, {50, 40, 80, 60}},
     1,
     2,
     8700},
    {"islands touching along a side", {{20, 20, 50, 50}, {50, 20, 80, 50}}, 1, 3, 8200},
    {"island drawn twice", {{40, 40, 60, 60}, {40, 40, 60, 60}}, 1, 2, 9600},
    {"wall drawn twice", {{0, 0, 100, 100}}, 1, 1, 10000},
    {"boss inside a hole", {{20, 20, 80, 80}, {35, 35, 65, 65}}, 2, 3, 7300},
};

// The regions chained from the curves (no clamps), counted with their loops and measured.
void ExpectRegionsOf(const Curves& curves, int count, int loops_kept, double area) {
  List<Curve> list;
  for (const CurvePtr& curve : curves) ListAppend(list, curve.get());
  const List<Curve> clamps;
  OwnedRegions regions;
  EXPECT_EQ(RegionsFromCurves(list, clamps, 1.5, 1e-4, regions), kCurvesAllUsed);
  double total = 0.0;
  int loops = 0;
  for (const Region* region : regions) {
    total += RegionArea(region);
    loops += region->loops.count();
  }
  EXPECT_EQ(regions.count(), count);
  EXPECT_EQ(loops, loops_kept);
  EXPECT_NEAR(total, area, 1e-6);
}

TEST(RegionsSettleOverlaps, RegionsFromCrossingAndRepeatedLoops) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Frame> all = {{0, 0, 100, 100}};
    all.insert(all.end(), c.loops.begin(), c.loops.end());
    const Curves curves = Lines(all);
    ExpectRegionsOf(curves, c.regions, c.loops_kept, c.area);
  }
}

// The wall of 100 x 60 with corners rounded to radius 8, as lines and quarter arcs, forwards or
// backwards.
Curves RoundedWall(bool backwards) {
  constexpr double kHalfPi = std::numbers::pi / 2;
  const int way = backwards ? -1 : 1;
  Curves curves;
  const auto line = [&](Point2D a, Point2D b) {
    curves.push_back(backwards ? CurveNewLine(b, a) : CurveNewLine(a, b));
  };
  const auto corner = [&](Point2D centre, double from) {
    curves.push_back(CurveNewArc(centre, 8, backwards ? from + kHalfPi : from, kHalfPi, way));
  };
  line({8, 0}, {92, 0});
  corner({92, 8}, -kHalfPi);
  line({100, 8}, {100, 52});
  corner({92, 52}, 0);
  line({92, 60}, {8, 60});
  corner({8, 52}, kHalfPi);
  line({0, 52}, {0, 8});
  corner({8, 8}, std::numbers::pi);
  return curves;
}

// A wall drawn twice keeps the islands inside it as islands: chained along its twin the wall
// closes no area, and nested inside its twin every island would be a pocket of its own.
TEST(RegionsSettleOverlaps, AWallDrawnTwiceKeepsItsIslands) {
  const double rounded = 6000 - (4 - std::numbers::pi) * 64 - std::numbers::pi * 100;
  const auto withCircle = [](Curves curves, Curves twin) {
    for (CurvePtr& curve : twin) curves.push_back(std::move(curve));
    curves.push_back(CurveNewCircle({50, 30}, 10));
    return curves;
  };
  Curves halves = Lines({{0, 0, 100, 100}});
  const Point2D corners[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (int i = 0; i < 4; ++i) {
    const Point2D a = corners[i];
    const Point2D b = corners[(i + 1) % 4];
    const Point2D middle = 0.5 * (a + b);
    halves.push_back(CurveNewLine(a, middle));
    halves.push_back(CurveNewLine(middle, b));
  }
  for (CurvePtr& curve : Lines({{40, 40, 60, 60}})) halves.push_back(std::move(curve));
  struct Case {
    const char* name;
    Curves curves;
    double area;
  };
  Case cases[] = {
      {"square wall drawn again in half lines", std::move(halves), 9600},
      {"rounded wall drawn twice", withCircle(RoundedWall(false), RoundedWall(false)), rounded},
      {"rounded wall drawn twice, the second time backwards",
       withCircle(RoundedWall(false), RoundedWall(true)), rounded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRegionsOf(c.curves, 1, 2, c.area);
  }
}

// The 100 x 100 wall with its bottom drawn as pieces that overlap, or again in part, closes round
// the islands inside: left open, the wall is no pocket and each island is cleared as one. Two
// islands touching along a side keep the bottoms that meet end to end apart.
TEST(RegionsSettleOverlaps, AWallSideDrawnInOverlappingPiecesClosesTheWall) {
  struct Piece {
    Point2D from, to;
  };
  struct Case {
    const char* name;
    std::vector<Piece> bottom;
    std::vector<Frame> islands;
    int loops_kept;
    double area;
  };
  const Case cases[] = {
      {"two overlapping pieces", {{{0, 0}, {60, 0}}, {{40, 0}, {100, 0}}}, {}, 1, 10000},
      {"two overlapping pieces round an island",
       {{{0, 0}, {60, 0}}, {{40, 0}, {100, 0}}},
       {{40, 40, 60, 60}},
       2,
       9600},
      {"two overlapping pieces, the second backwards, round an island",
       {{{0, 0}, {60, 0}}, {{100, 0}, {40, 0}}},
       {{40, 40, 60, 60}},
       2,
       9600},
      {"the bottom drawn again in part round an island",
       {{{0, 0}, {100, 0}}, {{20, 0}, {70, 0}}},
       {{40, 40, 60, 60}},
       2,
       9600},
      {"two overlapping pieces round islands touching along a side",
       {{{0, 0}, {60, 0}}, {{40, 0}, {100, 0}}},
       {{20, 20, 50, 50}, {50, 20, 80, 50}},
       3,
       8200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curves curves = Lines({{0, 0, 100, 100}});
    curves.erase(curves.begin());
    for (const Piece& p : c.bottom) curves.push_back(CurveNewLine(p.from, p.to));
    for (CurvePtr& curve : Lines(c.islands)) curves.push_back(std::move(curve));
    ExpectRegionsOf(curves, 1, c.loops_kept, c.area);
  }
}

// Machined with a tool of radius 6, by the spiral and zig-zag in turn: no centre comes nearer an
// island than the radius, and the floor is cut or reported uncut.
TEST(RegionsSettleOverlaps, CrossingAndRepeatedLoopsMachineSoundly) {
  const testing::Tool tool{6.0, 4.8};
  const testing::Settings settings[] = {{testing::Strategy::kSpiral, 0.0},
                                        {testing::Strategy::kZigZag, 0.3}};
  int row = 0;
  for (const Case& c : kCases) {
    // On the shared side of two touching islands a grid point of the measure lies on the rim of
    // both, which counts as floor there; the islands themselves are kept as drawn.
    if (std::string(c.name) == "islands touching along a side") continue;
    std::vector<Frame> all = {{0, 0, 100, 100}};
    all.insert(all.end(), c.loops.begin(), c.loops.end());
    testing::ExpectSoundJob(c.name, Lines(all), tool, true, true, settings[row++ % 2]);
  }
}

// A boundary's loops as drawn: a polygon of lines, or an arc closed by the chord between its ends.
struct Drawn {
  std::vector<Point2D> corners;
  Point2D centre{};
  double radius = 0.0;  // an arc from startAngle over sweep (radians) when above nought
  double startAngle = 0.0;
  double sweep = 0.0;
};

Drawn Polygon(std::vector<Point2D> corners) {
  return {std::move(corners)};
}

Drawn Bar(double x0, double y0, double x1, double y1) {
  return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

Drawn ArcAndChord(Point2D centre, double radius, double startAngle, double sweep) {
  return {{}, centre, radius, startAngle, sweep};
}

// The curves of the loops, each drawn the other way round when `reversed`.
Curves Draw(const std::vector<Drawn>& loops, bool reversed) {
  Curves curves;
  for (const Drawn& d : loops) {
    std::vector<CurvePtr> own;
    if (d.radius > 0.0) {
      own.push_back(CurveNewArc(d.centre, d.radius, d.startAngle, d.sweep, 1));
      const double end = d.startAngle + d.sweep;
      own.push_back(CurveNewLine(
          d.centre + d.radius * Point2D{std::cos(end), std::sin(end)},
          d.centre + d.radius * Point2D{std::cos(d.startAngle), std::sin(d.startAngle)}));
    } else {
      const std::size_t n = d.corners.size();
      for (std::size_t i = 0; i < n; ++i) {
        own.push_back(CurveNewLine(d.corners[i], d.corners[(i + 1) % n]));
      }
    }
    for (CurvePtr& curve : own) {
      if (reversed) CurveReverse(*curve);
      curves.push_back(std::move(curve));
    }
  }
  return curves;
}

// The area of the arc-and-chord loop of a circle of radius r cut off beyond a chord whose ends
// lie `angle` apart round the centre.
double Segment(double r, double angle) {
  return 0.5 * r * r * (angle - std::sin(angle));
}

struct Meeting {
  const char* name;
  std::vector<Drawn> loops;  // the first is the wall
  int regions;
  int loops_kept;
  double area;
};

// The regions chained from the loops, drawn each way round, counted and measured.
void ExpectRegions(const Meeting& c) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(std::string(c.name) + (reversed ? ", drawn reversed" : ""));
    const Curves curves = Draw(c.loops, reversed);
    ExpectRegionsOf(curves, c.regions, c.loops_kept, c.area);
  }
}

// Loops that cross where none of their corners or edge middles lies strictly either side of the
// other: taken away from the wall as crossing loops are. Loops that only touch, at a point, a
// tangent or along a stretch, stay as nested.
const Meeting kMeetings[] = {
    // Two thin bars cross near the end of each, clear of all their corners and middles.
    {"thin bars crossing inside the wall",
     {Bar(0, 0, 100, 100), Bar(10, 49, 90, 51), Bar(20, 30, 22, 90)},
     1,
     2,
     10000 - (160 + 120 - 4)},
    // A bar of 198 across a wall of 200: the wall keeps its two ends, 60 and 136.
    {"a bar across a thin wall", {Bar(0, 10, 100, 12), Bar(30, -48, 32, 51)}, 2, 2, 196},
    // A circle of radius 10 about (95, 20) closed by a chord of 30 degrees below it; the cap
    // beyond x = 100 spans 120 degrees and comes before the arc's middle.
    {"an arc island whose bulge alone crosses the wall",
     {Bar(0, 0, 100, 100),
      ArcAndChord({95, 20}, 10, -80 * std::numbers::pi / 180, 330 * std::numbers::pi / 180)},
     1,
     1,
     10000 - (std::numbers::pi * 100 - Segment(10, std::numbers::pi / 6)) +
         Segment(10, 2 * std::numbers::pi / 3)},
    // An L's inner corner at (50, 50); a bar 0.1 high from x = 5 to 60 climbs over it, 0.5 of it
    // beyond the wall.
    {"a bar crossing an L near its inner corner",
     {Polygon({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}),
      Polygon({{5, 50.95}, {60, 49.85}, {60, 49.95}, {5, 51.05}})},
     1,
     1,
     7500 - 5},
    {"a diamond island touching the wall at a corner",
     {Bar(0, 0, 100, 100), Polygon({{0, 50}, {10, 40}, {20, 50}, {10, 60}})},
     1,
     2,
     10000 - 200},
    {"a round island touching the wall",
     {Bar(0, 0, 100, 100), ArcAndChord({10, 50}, 10, 0.5, 2 * std::numbers::pi - 0.5)},
     1,
     2,
     10000 - (std::numbers::pi * 100 - Segment(10, 0.5))},
    {"islands touching at a corner",
     {Bar(0, 0, 100, 100), Bar(20, 20, 40, 40), Bar(40, 40, 60, 60)},
     1,
     3,
     10000 - 800},
    {"islands sharing part of a side",
     {Bar(0, 0, 100, 100), Bar(20, 20, 50, 50), Bar(50, 30, 80, 40)},
     1,
     3,
     10000 - 900 - 300},
};

TEST(RegionsSettleOverlaps, LoopsCrossingAwayFromCornersAndMiddles) {
  for (const Meeting& c : kMeetings) ExpectRegions(c);
}

// Loops whose start point lies on another loop: along a side they share or at a corner touching
// it. Where a loop lies is read beyond its start, so a pocket drawn inside an island's material is
// a region of its own and a pocket beside the wall is no island of it. Each loop's first corner is
// its start; drawn reversed, the chained loops start at other corners of the same shapes.
const Meeting kStartsOnAnother[] = {
    {"a pocket in an island, sharing part of its side from the start",
     {Bar(0, 0, 100, 100), Bar(20, 20, 80, 80), Bar(20, 30, 40, 50)},
     2,
     3,
     6400 + 400},
    {"a pocket in an island, touching its side at the start",
     {Bar(0, 0, 100, 100), Bar(20, 20, 80, 80), Polygon({{20, 50}, {30, 40}, {40, 50}, {30, 60}})},
     2,
     3,
     6400 + 200},
    {"a pocket in an island, starting at the corner it touches from inside",
     {Bar(0, 0, 100, 100), Bar(20, 20, 80, 80), Polygon({{80, 80}, {60, 70}, {70, 60}})},
     2,
     3,
     6400 + 150},
    // A half disc of radius 10 about (20, 40): its chord lies on the island's side.
    {"a half disc in an island, its chord on the island's side",
     {Bar(0, 0, 100, 100), Bar(20, 20, 80, 80),
      ArcAndChord({20, 40}, 10, -std::numbers::pi / 2, std::numbers::pi)},
     2,
     3,
     6400 + std::numbers::pi * 50},
    {"a pocket with a boss in an island, sharing part of its side",
     {Bar(0, 0, 100, 100), Bar(20, 20, 80, 80), Bar(20, 30, 60, 70), Bar(30, 40, 40, 50)},
     2,
     4,
     6400 + 1600 - 100},
    {"an island sharing part of the wall's side from the start",
     {Bar(0, 0, 100, 100), Polygon({{0, 20}, {60, 20}, {60, 80}, {0, 80}})},
     1,
     2,
     10000 - 3600},
    {"a pocket beside the wall, sharing part of its side from the start",
     {Bar(0, 0, 100, 100), Polygon({{0, 20}, {0, 80}, {-50, 80}, {-50, 20}})},
     2,
     2,
     10000 + 3000},
    {"a pocket beside the wall, touching it at the start",
     {Bar(0, 0, 100, 100), Polygon({{0, 50}, {-10, 60}, {-20, 50}, {-10, 40}})},
     2,
     2,
     10000 + 200},
};

TEST(RegionsSettleOverlaps, LoopsStartingOnAnotherNestByWhereTheyLie) {
  for (const Meeting& c : kStartsOnAnother) ExpectRegions(c);
}

}  // namespace
}  // namespace marvane::hollowmill
