// A pocket less its opening (the pocket shrunk by a tool radius and grown back) is where the
// difference leaves most edges uncut: the opening runs along the pocket's own arcs from end to
// end. Worked out through the edge index, which leaves them uncut, it must come out to the last
// bit as the walk over every edge, which cuts them all, makes it; so must the difference of a wall
// and the same wall with one arc bent, where the bent arc is no twin.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <variant>

#include "clearing_test_support.h"
#include "hollowmill/clearing/uncut_regions.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"
#include "random_outlines.h"

namespace marvane::hollowmill {
namespace {

// Every edge's ends, window and range, bit for bit.
void ExpectSameBits(const OwnedRegions& x, const OwnedRegions& y) {
  ASSERT_EQ(x.count(), y.count());
  for (const ListNode<Region>*a = x.first(), *b = y.first(); a != nullptr;
       a = a->next, b = b->next) {
    ASSERT_EQ(a->data->loops.count(), b->data->loops.count());
    for (const ListNode<Loop>*p = a->data->loops.first(), *q = b->data->loops.first(); p != nullptr;
         p = p->next, q = q->next) {
      ASSERT_EQ(p->data->edges.count(), q->data->edges.count());
      for (const ListNode<Edge>*e = p->data->edges.first(), *f = q->data->edges.first();
           e != nullptr; e = e->next, f = f->next) {
        const Curve& c = *e->data->curve;
        const Curve& d = *f->data->curve;
        ASSERT_EQ(c.geometry.index(), d.geometry.index());
        if (const auto* arc = std::get_if<BulgeArc>(&c.geometry)) {
          const auto& other = std::get<BulgeArc>(d.geometry);
          EXPECT_TRUE(WindowsSameBits(*arc, other));
        } else if (const auto* line = std::get_if<LineSegment>(&c.geometry)) {
          const auto& other = std::get<LineSegment>(d.geometry);
          EXPECT_TRUE(SameBits(line->start.x, other.start.x) &&
                      SameBits(line->start.y, other.start.y) &&
                      SameBits(line->end.x, other.end.x) && SameBits(line->end.y, other.end.y));
        }
        EXPECT_TRUE(SameBits(c.start.t, d.start.t) && SameBits(c.end.t, d.end.t));
        EXPECT_EQ(e->data->direction, f->data->direction);
      }
    }
  }
}

void ExpectIndexedAsWalked(Region& pocket, double radius) {
  OwnedRegions opening;
  ASSERT_TRUE(RegionOpening(pocket, radius, opening));
  for (const Region* part : opening) {
    OwnedRegions indexed;
    OwnedRegions walked;
    RegionSubtract(&pocket, part, indexed, EdgeSearch::kIndexed);
    RegionSubtract(&pocket, part, walked, EdgeSearch::kAllEdges);
    ExpectSameBits(indexed, walked);
  }
}

TEST(UncutTwins, ThePocketLessItsOpeningComesOutAsTheFullWalkMakesIt) {
  TolerancesScope restore;
  SetResolution(1e-5);
  for (const testing::OutlineShape& shape : testing::SearchOutlines(false)) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      for (const double radius : {0.4, 1.5}) {
        SCOPED_TRACE(::testing::Message()
                     << shape.name << " seed " << seed << " radius " << radius);
        std::mt19937 random(seed);
        RegionPtr pocket(testing::RegionOf({shape.make(random)}));
        ExpectIndexedAsWalked(*pocket, radius);
      }
    }
  }
}

TEST(UncutTwins, TheStarWithIslandsComesOutAsTheFullWalkMakesIt) {
  // The many tangent arcs of the star, with round islands the opening grows back around.
  TolerancesScope restore;
  SetResolution(1e-5);
  for (const int arcs : {300, 1000}) {
    for (const double radius : {1.0, 3.0}) {
      SCOPED_TRACE(::testing::Message() << arcs << " arcs, radius " << radius);
      RegionPtr pocket(testing::RegionOf({testing::ArcStar(arcs), testing::Circle({0, 0}, 8, true),
                                          testing::Circle({17, 17}, 6, true)}));
      ExpectIndexedAsWalked(*pocket, radius);
    }
  }
}

// Arcs through n + 1 points of the ellipse round the centre with half axes a and b, from angle
// `from` to angle `to` (clockwise when to < from), each leaving along the previous one's end
// tangent: neighbours meet tangentially on circles of their own, as walls fitted by arcs do.
void AppendEllipseArcs(List<Edge>& edges, Point2D centre, double a, double b, double from,
                       double to, int n) {
  const auto at = [&](double angle) {
    return Point2D{centre.x + a * std::cos(angle), centre.y + b * std::sin(angle)};
  };
  const double sense = to > from ? 1.0 : -1.0;
  Point2D tangent{-sense * a * std::sin(from), sense * b * std::cos(from)};
  for (int i = 0; i < n; ++i) {
    CurvePtr arc = CurveNewArcStartTangent(at(from + (to - from) * i / n), tangent,
                                           at(from + (to - from) * (i + 1) / n));
    CurveEndTangent(*arc, tangent);
    ListAppend(edges, EdgeNew(nullptr, std::move(arc), 1));
  }
}

// Lines through the points in turn.
void AppendLines(List<Edge>& edges, const std::vector<Point2D>& points) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    ListAppend(edges, EdgeNew(nullptr, CurveNewLine(points[i], points[i + 1]), 1));
  }
}

Point2D OnEllipse(Point2D centre, double a, double b, double angle) {
  return {centre.x + a * std::cos(angle), centre.y + b * std::sin(angle)};
}

// A wall of tangent arcs round the centre with a slot of straight walls out of its top: the
// slot's walls leave the wall at angles pi/2 - mouth (right) and pi/2 + mouth (left), and its
// end, `depth` above the wall, is `end` wide.
Loop* SlottedWall(Point2D centre, double a, double b, double mouth, double depth, double end) {
  constexpr double kPi = std::numbers::pi;
  List<Edge> edges;
  AppendEllipseArcs(edges, centre, a, b, kPi / 2 + mouth, 2.5 * kPi - mouth, 11);
  const Point2D right = OnEllipse(centre, a, b, kPi / 2 - mouth);
  const Point2D left = OnEllipse(centre, a, b, kPi / 2 + mouth);
  const double x = (right.x + left.x) / 2.0;
  const double top = std::max(right.y, left.y) + depth;
  AppendLines(edges, {right, {x + end / 2, top}, {x - end / 2, top}, left});
  return LoopNew(nullptr, std::move(edges));
}

// A closed ring of tangent arcs, clockwise for an island; the last arc closes it with a slight
// corner.
Loop* ArcRing(Point2D centre, double a, double b, int arcs, bool clockwise, double start = 0.1) {
  List<Edge> edges;
  const double turn = (clockwise ? -2.0 : 2.0) * std::numbers::pi;
  AppendEllipseArcs(edges, centre, a, b, start, start + turn, arcs);
  return LoopNew(nullptr, std::move(edges));
}

struct TwinShape {
  const char* name;
  std::vector<Loop*> (*loops)();
  double radius;
};

// Pockets where the opening runs along some arcs from end to end and leaves others, or parts of
// them, uncut: a slot mouth whose corners the tool turns round while the slot's straight walls
// lie beside the twins' ends, islands the grown tool cannot pass between or beside the wall, a
// slot narrower than the tool over part of its length, and a small pocket of short arcs.
const TwinShape kTwinShapes[] = {
    {"narrow slot",
     [] {
       return std::vector<Loop*>{SlottedWall({0, 0}, 20, 14, 0.03, 8, 1)};
     },
     1.5},
    {"tapered slot",
     [] {
       return std::vector<Loop*>{SlottedWall({0, 0}, 20, 14, 0.12, 12, 0.4)};
     },
     1.5},
    {"slot off the middle",
     [] {
       return std::vector<Loop*>{SlottedWall({3.1, -1.7}, 17, 23, 0.07, 6, 2.2)};
     },
     1.2},
    {"island near the wall",
     [] {
       return std::vector<Loop*>{ArcRing({0, 0}, 20, 17, 13, false),
                                 ArcRing({12.3, 3.1}, 4, 3.5, 10, true),
                                 ArcRing({-6, -5}, 3, 3.3, 7, true, 0.3)};
     },
     1.5},
    {"islands the tool cannot pass between",
     [] {
       return std::vector<Loop*>{ArcRing({0, 0}, 25, 21, 15, false),
                                 ArcRing({-5, 1}, 4, 4.4, 9, true),
                                 ArcRing({4.1, 1.7}, 4.2, 3.9, 8, true, 0.25),
                                 ArcRing({0.2, 10.4}, 3, 3.2, 6, true, 0.4)};
     },
     1.2},
    {"slot with an island at its mouth",
     [] {
       return std::vector<Loop*>{SlottedWall({0, 0}, 20, 14, 0.05, 8, 1.6),
                                 ArcRing({0.7, 8.9}, 2.5, 2.2, 8, true, 0.2)};
     },
     1.5},
    {"many short arcs",
     [] {
       return std::vector<Loop*>{SlottedWall({0, 0}, 0.9, 0.7, 0.04, 0.3, 0.05)};
     },
     0.08},
};

TEST(UncutTwins, PocketsWhereTwinsAreCutOrLeftComeOutAsTheFullWalkMakesThem) {
  TolerancesScope restore;
  SetResolution(1e-5);
  for (const TwinShape& shape : kTwinShapes) {
    SCOPED_TRACE(shape.name);
    RegionPtr pocket(testing::RegionOf(shape.loops()));
    ExpectIndexedAsWalked(*pocket, shape.radius);
  }
}

// The wall of the pairs below: thirteen tangent arcs round an ellipse.
Loop* PairWall() {
  return ArcRing({0, 0}, 20, 17, 13, false);
}

// The wall with arc 2 bent by the given change of its bulge.
Loop* PairWallBent(double change) {
  Loop* loop = PairWall();
  int i = 0;
  for (Edge* edge : loop->edges) {
    if (i++ != 2) continue;
    const auto& arc = std::get<BulgeArc>(edge->curve->geometry);
    edge->curve = CurveNewArcBulge(arc.start, arc.end, arc.bulge + change);
  }
  LoopUpdateBox(loop);
  return loop;
}

// A ring round the wall whose hole runs along the wall's own arcs the other way.
Loop* PairWallTurned() {
  Loop* loop = PairWall();
  LoopReverse(loop);
  return loop;
}

// The disc of radius 10 round the origin in two halves that part at (0, 10) and (0, -10): each
// overlaps both halves of testing::Circle, which part at (10, 0) and (-10, 0), on their very
// circle, and shares no end with them.
Loop* DiscTurned() {
  return testing::LoopFromBulges({{{0, -10}, 1.0}, {{0, 10}, 1.0}}, true);
}

// The right half of that disc, closed by its diameter.
Loop* RightHalfDisc() {
  return testing::LoopFromBulges({{{0, -10}, 1.0}, {{0, 10}, 0.0}}, true);
}

struct TwinPair {
  const char* name;
  std::vector<Loop*> (*first)();
  std::vector<Loop*> (*second)();
  // The regions the difference keeps.
  int kept;
};

// A wall and the same wall with one arc bent between its ends: by a hair, so that the two arcs lie
// on circles a ten-millionth apart and the difference keeps the sliver between them, or by much;
// a disc and the same disc or its right half, whose arcs overlap the disc's halves without
// sharing an end; and the wall and a ring whose hole is the wall run the other way, where every
// arc has a twin whose edge runs against it and the difference keeps the whole wall.
const TwinPair kTwinPairs[] = {
    {"arc bent by a hair", [] { return std::vector<Loop*>{PairWall()}; },
     [] { return std::vector<Loop*>{PairWallBent(-2e-7)}; }, 1},
    {"arc bent inwards", [] { return std::vector<Loop*>{PairWall()}; },
     [] { return std::vector<Loop*>{PairWallBent(-0.1)}; }, 1},
    {"the same disc parted elsewhere",
     [] {
       return std::vector<Loop*>{testing::Circle({0, 0}, 10)};
     },
     [] { return std::vector<Loop*>{DiscTurned()}; }, 0},
    {"half of the same disc",
     [] {
       return std::vector<Loop*>{testing::Circle({0, 0}, 10)};
     },
     [] { return std::vector<Loop*>{RightHalfDisc()}; }, 1},
    {"ring round the wall", [] { return std::vector<Loop*>{PairWall()}; },
     [] {
       return std::vector<Loop*>{ArcRing({0, 0}, 26, 23, 17, false), PairWallTurned()};
     },
     1},
};

TEST(UncutTwins, DifferencesAndUnionsOfRegionsSharingArcsComeOutAsTheFullWalkMakesThem) {
  TolerancesScope restore;
  SetResolution(1e-5);
  for (const TwinPair& pair : kTwinPairs) {
    SCOPED_TRACE(pair.name);
    RegionPtr first(testing::RegionOf(pair.first()));
    RegionPtr second(testing::RegionOf(pair.second()));
    OwnedRegions indexed;
    OwnedRegions walked;
    RegionSubtract(first.get(), second.get(), indexed, EdgeSearch::kIndexed);
    RegionSubtract(first.get(), second.get(), walked, EdgeSearch::kAllEdges);
    ExpectSameBits(indexed, walked);
    EXPECT_EQ(walked.count(), pair.kept);
    // A union cuts every edge, twin or not, and keeps the pieces the two share.
    OwnedRegions unitedIndexed;
    OwnedRegions unitedWalked;
    RegionUnion(first.get(), second.get(), unitedIndexed, EdgeSearch::kIndexed);
    RegionUnion(first.get(), second.get(), unitedWalked, EdgeSearch::kAllEdges);
    ExpectSameBits(unitedIndexed, unitedWalked);
  }
}

}  // namespace
}  // namespace marvane::hollowmill
