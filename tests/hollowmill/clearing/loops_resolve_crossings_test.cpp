// Resolving the crossings among offset loops. A lone loop, which nothing can cross, is taken whole
// without the crossing search: that must give exactly the loops the full resolution gives. The
// areas handed on with the resolved loops must be the areas of those loops, and nesting with them
// must give the regions that nesting without them gives.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_transforms.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_pieces.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/random_outlines.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::Circle;
using testing::LoopFromBulges;
using testing::RandomOutline;

class LoopsResolveCrossingsTest : public testing::RunTimeTolerances {};

// Every part of an edge the resolution decides, compared exactly.
void ExpectSameEdge(const Edge& a, const Edge& b) {
  EXPECT_EQ(a.direction, b.direction);
  EXPECT_EQ(a.flags, b.flags);
  EXPECT_EQ(a.cornerKind, b.cornerKind);
  EXPECT_EQ(a.partner, nullptr);
  EXPECT_EQ(b.partner, nullptr);
  ASSERT_EQ(a.curve == nullptr, b.curve == nullptr);
  if (a.curve == nullptr) return;
  EXPECT_EQ(CurveKindOf(*a.curve), CurveKindOf(*b.curve));
  EXPECT_EQ(a.curve->start.t, b.curve->start.t);
  EXPECT_EQ(a.curve->end.t, b.curve->end.t);
  EXPECT_EQ(a.curve->box, b.curve->box);
  Point2D pa;
  Point2D pb;
  ASSERT_TRUE(EdgeStartPoint(&a, pa));
  ASSERT_TRUE(EdgeStartPoint(&b, pb));
  EXPECT_EQ(pa.x, pb.x);
  EXPECT_EQ(pa.y, pb.y);
  ASSERT_TRUE(EdgeEndPoint(&a, pa));
  ASSERT_TRUE(EdgeEndPoint(&b, pb));
  EXPECT_EQ(pa.x, pb.x);
  EXPECT_EQ(pa.y, pb.y);
}

void ExpectSameLoops(const List<Loop>& a, const List<Loop>& b) {
  ASSERT_EQ(a.count(), b.count());
  const ListNode<Loop>* other = b.first();
  for (const Loop* loop : a) {
    const Loop* twin = other->data;
    EXPECT_EQ(loop->closed, twin->closed);
    EXPECT_EQ(loop->box, twin->box);
    EXPECT_TRUE(twin->crossings.empty());
    ASSERT_EQ(loop->edges.count(), twin->edges.count());
    const ListNode<Edge>* edge = twin->edges.first();
    for (const Edge* e : loop->edges) {
      ExpectSameEdge(*e, *edge->data);
      EXPECT_EQ(edge->data->owner, twin);
      edge = edge->next;
    }
    other = other->next;
  }
}

void ExpectSameRegions(const List<Region>& a, const List<Region>& b) {
  ASSERT_EQ(a.count(), b.count());
  const ListNode<Region>* other = b.first();
  for (const Region* region : a) {
    ExpectSameLoops(region->loops, other->data->loops);
    other = other->next;
  }
}

// The areas handed on: each closed loop's own area exactly, or an infinity of its sign where the
// area is clear of the tolerance; not a number for an open one.
void ExpectAreasOf(const List<Loop>& loops, const std::vector<double>& areas) {
  ASSERT_EQ(areas.size(), static_cast<std::size_t>(loops.count()));
  std::size_t i = 0;
  for (const Loop* loop : loops) {
    const double area = LoopArea(loop);
    if (loop->closed && std::isinf(areas[i])) {
      EXPECT_GT(std::abs(area), Tolerances().Coincidence());
      EXPECT_EQ(std::signbit(areas[i]), std::signbit(area));
    } else if (loop->closed) {
      EXPECT_EQ(areas[i], area);
    } else {
      EXPECT_TRUE(std::isnan(areas[i]));
    }
    ++i;
  }
}

// Lone loops of every sort the resolution meets: closed both ways round, lines and arcs, open
// chains, a chain whose ends lie within the joining reach but not within the coincidence
// tolerance, and a loop of no area.
struct LoneShape {
  const char* name;
  Loop* (*make)(std::mt19937&);
};

Loop* OpenChain(std::mt19937& random, double endGap) {
  std::uniform_real_distribution<double> bulge(-0.4, 0.4);
  const int corners = 3 + static_cast<int>(random() % 8);
  std::vector<testing::BulgeVertex> vertices;
  for (int i = 0; i < corners; ++i) {
    const double angle = 1.9 * std::numbers::pi * i / (corners - 1);
    vertices.push_back({{30.0 * std::cos(angle), 30.0 * std::sin(angle)}, bulge(random)});
  }
  if (endGap >= 0.0) vertices.push_back({{30.0, endGap}, 0.0});
  return LoopFromBulges(vertices, false);
}

// A star of many edges, lines and shallow arcs by turns, either way round: long enough for its
// area to be bounded before it is measured.
Loop* LongStar(std::mt19937& random, bool clockwise) {
  std::uniform_real_distribution<double> bulge(-0.3, 0.3);
  const int points = 2 * (40 + static_cast<int>(random() % 60));
  std::vector<testing::BulgeVertex> vertices;
  for (int i = 0; i < points; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / points;
    const double radius = i % 2 == 0 ? 40.0 : 25.0;
    vertices.push_back(
        {{radius * std::cos(angle), radius * std::sin(angle)}, i % 3 == 0 ? bulge(random) : 0.0});
  }
  Loop* loop = LoopFromBulges(vertices, true);
  if (clockwise) LoopReverse(loop);
  return loop;
}

const LoneShape kLoneShapes[] = {
    {"long star", [](std::mt19937& r) { return LongStar(r, false); }},
    {"long clockwise star", [](std::mt19937& r) { return LongStar(r, true); }},
    {"polygon",
     [](std::mt19937& r) { return RandomOutline(r, 3 + static_cast<int>(r() % 10), false); }},
    {"bulges",
     [](std::mt19937& r) { return RandomOutline(r, 2 + static_cast<int>(r() % 10), true); }},
    {"clockwise",
     [](std::mt19937& r) {
       Loop* loop = RandomOutline(r, 3 + static_cast<int>(r() % 10), true);
       LoopReverse(loop);
       return loop;
     }},
    {"circle",
     [](std::mt19937& r) {
       return Circle({static_cast<double>(r() % 50), 3.0}, 7.5);
     }},
    {"open chain", [](std::mt19937& r) { return OpenChain(r, -1.0); }},
    {"ends within reach",
     [](std::mt19937& r) { return OpenChain(r, 20.0 * Tolerances().Coincidence()); }},
    {"no area",
     [](std::mt19937&) {
       return LoopFromBulges({{{0, 0}, 0.0}, {{10, 0}, 0.0}, {{20, 0}, 0.0}}, true);
     }},
};

TEST_F(LoopsResolveCrossingsTest, LoneLoopTakenWholeGivesTheLoopsOfTheFullResolution) {
  for (const LoneShape& shape : kLoneShapes) {
    for (const bool spent : {false, true}) {
      SCOPED_TRACE(std::string(shape.name) + (spent ? ", spent" : ", kept"));
      for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 one(seed);
        std::mt19937 two(seed);
        OwnedLoops whole;
        OwnedLoops cut;
        ListAppend(whole, shape.make(one));
        ListAppend(cut, shape.make(two));
        ListFirstData(whole)->edgesSpent = spent;
        ListFirstData(cut)->edgesSpent = spent;
        OwnedLoops fromWhole;
        OwnedLoops fromCut;
        std::vector<double> wholeAreas;
        std::vector<double> cutAreas;
        // The loop's records stay in the lists, to be compared: the search is what is skipped.
        EXPECT_TRUE(LoopsResolveCrossings(whole, fromWhole, &wholeAreas, true, false));
        EXPECT_TRUE(LoopsResolveCrossings(cut, fromCut, &cutAreas, false));
        ExpectSameLoops(fromCut, fromWhole);
        ExpectAreasOf(fromWhole, wholeAreas);
        ExpectAreasOf(fromCut, cutAreas);
        // What is left of the input is alike too: all of it unless its edges were spent.
        ExpectSameLoops(cut, whole);
      }
    }
  }
}

// Several loops as the offsets of a region leave them: outlines shifted so that some cross and
// some lie apart, islands among them clockwise, now and then a lone one.
void AddRandomLoops(std::mt19937& random, List<Loop>& loops) {
  std::uniform_real_distribution<double> shift(-45.0, 45.0);
  const int count = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < count; ++i) {
    Loop* loop = RandomOutline(random, 3 + static_cast<int>(random() % 9), random() % 2 == 0);
    const double dx = i == 0 ? 0.0 : shift(random);
    const double dy = i == 0 ? 0.0 : shift(random);
    for (Edge* edge : loop->edges) CurveTranslate(*edge->curve, {dx, dy});
    LoopUpdateBox(loop);
    if (i > 0 && random() % 2 == 0) LoopReverse(loop);
    ListAppend(loops, loop);
  }
}

// Nesting of the resolved loops as it runs without any areas handed on.
void ResolveThenNest(List<Loop>& loops, bool closedOnly, List<Region>& out) {
  OwnedLoops taken(std::move(loops));
  for (Loop* loop : taken) loop->edgesSpent = true;
  OwnedLoops resolved;
  LoopsResolveCrossings(taken, resolved, nullptr, false);
  taken.FreeAll();
  for (ListNode<Loop>* node = resolved.first(); node != nullptr;) {
    ListNode<Loop>* next = node->next;
    if (!node->data->closed) {
      Loop* open = node->data;
      resolved.Erase(node);
      Region* own = closedOnly ? nullptr : RegionFromLoop(open);
      if (own != nullptr) {
        ListAppend(out, own);
      } else {
        LoopFree(open);
      }
    }
    node = next;
  }
  RegionsAssemble(resolved, out);
}

TEST_F(LoopsResolveCrossingsTest, RegionsFromHandedOnAreasMatchRegionsFromMeasuredOnes) {
  int crossed = 0;
  int lone = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 one(seed);
    std::mt19937 two(seed);
    List<Loop> fast;
    List<Loop> plain;
    AddRandomLoops(one, fast);
    AddRandomLoops(two, plain);
    lone += fast.count() == 1 ? 1 : 0;
    crossed += fast.count() > 1 ? 1 : 0;
    const bool closedOnly = seed % 3 != 0;
    OwnedRegions fromFast;
    OwnedRegions fromPlain;
    EXPECT_TRUE(OffsetLoopsToRegions(fast, closedOnly, fromFast));
    ResolveThenNest(plain, closedOnly, fromPlain);
    EXPECT_TRUE(fast.empty());
    ExpectSameRegions(fromPlain, fromFast);
  }
  EXPECT_GT(lone, 5);
  EXPECT_GT(crossed, 30);
}

// The resolution with every loop cut at vertices put at its start and its end, crossed or not, as
// it ran before loops that nothing crosses were taken whole: the reference those must match.
void ResolveThroughEndVertices(List<Loop>& loops, List<Loop>& out, std::vector<double>& areas) {
  LoopsFindAllCrossings(loops, false, false);
  for (Loop* loop : loops) {
    while (!LoopDedupCrossings(loop)) {
    }
    while (!LoopCancelCrossingPairs(loop)) {
    }
    LoopClassifyCrossings(loop, nullptr);
  }
  for (Loop* loop : loops) LoopAddEndVertices(*loop);
  for (Loop* loop : loops) LoopPurgeCrossings(loop, true);
  List<Piece> pieces;
  for (Loop* loop : loops) LoopCollectPieces(loop, ResolveKeepsStretch, pieces);
  PiecesDropInsideHoles(pieces, loops);
  PiecesJoinIntoLoops(pieces, out, &areas);
  for (Loop* loop : loops) LoopClearCrossings(loop);
}

// An outline of the given size round the point, running either way.
Loop* PlacedOutline(std::mt19937& random, Point2D at, double scale, bool clockwise) {
  Loop* loop = RandomOutline(random, 3 + static_cast<int>(random() % 7), random() % 2 == 0);
  for (Edge* edge : loop->edges) {
    CurveScale(*edge->curve, {0.0, 0.0}, scale);
    CurveTranslate(*edge->curve, at);
  }
  LoopUpdateBox(loop);
  if (clockwise) LoopReverse(loop);
  return loop;
}

// An outer outline with islands inside it, some apart from everything, some crossing one another
// or the outer, and now and then a loop outside it all or inside an island.
void AddIslandLoops(std::mt19937& random, List<Loop>& loops) {
  std::uniform_real_distribution<double> place(-60.0, 60.0);
  std::uniform_real_distribution<double> size(0.05, 0.4);
  ListAppend(loops, PlacedOutline(random, {0.0, 0.0}, 2.5, false));
  const int islands = 1 + static_cast<int>(random() % 6);
  for (int i = 0; i < islands; ++i) {
    const Point2D at{place(random), place(random)};
    const double scale = size(random);
    ListAppend(loops, PlacedOutline(random, at, scale, true));
    if (random() % 4 == 0) ListAppend(loops, PlacedOutline(random, at, 0.3 * scale, false));
  }
  if (random() % 3 == 0) ListAppend(loops, PlacedOutline(random, {200.0, 0.0}, 1.0, false));
}

// Loops that nothing crosses are taken whole, straight from their ends; among crossed ones, inside
// holes or not, that gives the loops, the order and the areas of cutting every loop at its ends.
TEST_F(LoopsResolveCrossingsTest, LoopsNothingCrossesGoAsIfCutAtTheirEnds) {
  int apart = 0;
  int crossed = 0;
  for (std::uint32_t seed = 1; seed <= 80; ++seed) {
    SCOPED_TRACE(seed);
    const auto make = [seed](List<Loop>& list) {
      std::mt19937 random(seed);
      if (seed % 4 != 0) {
        AddIslandLoops(random, list);
      } else {
        AddRandomLoops(random, list);
      }
    };
    OwnedLoops loops;
    OwnedLoops reference;
    OwnedLoops counted;
    make(loops);
    make(reference);
    make(counted);
    // A loop the search leaves without vertices is one that is taken whole.
    LoopsFindAllCrossings(counted, false, false);
    for (Loop* loop : counted) (loop->crossings.empty() ? apart : crossed) += 1;
    for (Loop* loop : counted) LoopClearCrossings(loop);
    for (Loop* loop : loops) loop->edgesSpent = seed % 2 == 0;
    for (Loop* loop : reference) loop->edgesSpent = seed % 2 == 0;
    OwnedLoops got;
    OwnedLoops want;
    std::vector<double> gotAreas;
    std::vector<double> wantAreas;
    EXPECT_TRUE(LoopsResolveCrossings(loops, got, &gotAreas, false));
    ResolveThroughEndVertices(reference, want, wantAreas);
    ExpectSameLoops(want, got);
    ASSERT_EQ(gotAreas.size(), wantAreas.size());
    for (std::size_t i = 0; i < gotAreas.size(); ++i) {
      EXPECT_TRUE(gotAreas[i] == wantAreas[i] ||
                  (std::isnan(gotAreas[i]) && std::isnan(wantAreas[i])));
    }
    ExpectSameLoops(reference, loops);
  }
  EXPECT_GT(apart, 100);
  EXPECT_GT(crossed, 50);
}

// Loops of their own that nothing crosses, handed on as their own records, against the same loops
// joined into new records: the loops in order, their records and areas, and the records left in
// the list (the plain way leaves each loop it joins there without edges). Outer outlines with
// small islands well inside, some of which cross, among the island sets above and the lone shapes.
TEST_F(LoopsResolveCrossingsTest, LoopsTakenOverMatchTheLoopsJoinedIntoNewRecords) {
  int takenOver = 0;
  const auto compare = [&](const auto& make) {
    OwnedLoops quick;
    OwnedLoops plain;
    make(quick);
    make(plain);
    for (OwnedLoops* list : {&quick, &plain}) {
      int i = 0;
      for (Loop* loop : *list) {
        loop->edgesSpent = true;
        // Some marked as joined already: the mark goes on with a loop moved over whole.
        if (i++ % 2 == 0) loop->flags |= kLoopGapsJoined;
      }
    }
    OwnedLoops fromQuick;
    OwnedLoops fromPlain;
    std::vector<double> quickAreas;
    std::vector<double> plainAreas;
    EXPECT_TRUE(LoopsResolveCrossings(quick, fromQuick, &quickAreas, true, true));
    EXPECT_TRUE(LoopsResolveCrossings(plain, fromPlain, &plainAreas, true, false));
    ExpectSameLoops(fromPlain, fromQuick);
    ASSERT_EQ(fromPlain.count(), fromQuick.count());
    for (ListNode<Loop>*p = fromPlain.first(), *q = fromQuick.first(); p != nullptr;
         p = p->next, q = q->next) {
      EXPECT_EQ(p->data->flags, q->data->flags);
      EXPECT_EQ(q->data->source, nullptr);
      EXPECT_EQ(q->data->owner, p->data->owner);
      EXPECT_FALSE(q->data->edgesSpent);
    }
    ASSERT_EQ(plainAreas.size(), quickAreas.size());
    for (std::size_t i = 0; i < plainAreas.size(); ++i) {
      EXPECT_TRUE(plainAreas[i] == quickAreas[i] ||
                  (std::isnan(plainAreas[i]) && std::isnan(quickAreas[i])));
    }
    // A loop the joining took every edge of is one the quick way takes over, unless it too joined.
    const auto keepWithEdges = [](OwnedLoops& list, OwnedLoops& kept) {
      int emptied = 0;
      while (!list.empty()) {
        LoopPtr loop(ListFirstData(list));
        ListPopFront(list);
        if (loop->edges.empty()) {
          ++emptied;
        } else if (ListAppend(kept, loop.get()) != nullptr) {
          loop.release();
        }
      }
      return emptied;
    };
    OwnedLoops leftWithEdges;
    OwnedLoops quickWithEdges;
    takenOver += keepWithEdges(plain, leftWithEdges) - keepWithEdges(quick, quickWithEdges);
    ExpectSameLoops(leftWithEdges, quickWithEdges);
  };
  for (std::uint32_t seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE(seed);
    compare([seed](List<Loop>& list) {
      std::mt19937 random(seed);
      if (seed % 3 == 0) {
        AddIslandLoops(random, list);
        return;
      }
      ListAppend(list, PlacedOutline(random, {0.0, 0.0}, 2.5, false));
      std::uniform_real_distribution<double> place(-25.0, 25.0);
      const int islands = static_cast<int>(random() % 5);
      for (int i = 0; i < islands; ++i) {
        ListAppend(list, PlacedOutline(random, {place(random), place(random)}, 0.15, true));
      }
    });
  }
  for (const LoneShape& shape : kLoneShapes) {
    SCOPED_TRACE(shape.name);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      compare([&](List<Loop>& list) {
        std::mt19937 random(seed);
        ListAppend(list, shape.make(random));
      });
    }
  }
  // An edge of no range between two sides cannot be moved over as it stands: the edges before it
  // are left as the joining leaves them, and the joining makes the loop.
  const int before = takenOver;
  compare([](List<Loop>& list) {
    Loop* loop =
        LoopFromBulges({{{0, 0}, 0.0}, {{4, 0}, 0.0}, {{10, 0}, 0.0}, {{10, 6}, 0.0}}, true);
    Edge* stub = EdgeNew(nullptr, CurveNewLine({9, 0}, {10, 0}), 1);
    CurveSetRangeT(*stub->curve, 1.0, 1.0);
    LoopInsertEdge(loop, ListSecond(loop->edges), stub, false);
    ListAppend(list, loop);
  });
  EXPECT_EQ(takenOver, before);
  // The loops must be taken over often for the comparison to say anything.
  EXPECT_GT(takenOver, 200);
}

// A lone closed loop needs no nesting order: it is a region when it runs counter-clockwise round
// more than the coincidence tolerance of area, and is freed otherwise; an open one stays put.
TEST_F(LoopsResolveCrossingsTest, LoneLoopAssemblyKeepsOnlyCounterClockwiseArea) {
  struct Case {
    const char* name;
    Loop* (*make)();
    bool region;
    bool left;
  };
  const Case cases[] = {
      {"counter-clockwise",
       [] {
         return Circle({0, 0}, 5);
       },
       true, false},
      {"clockwise",
       [] {
         return Circle({0, 0}, 5, true);
       },
       false, false},
      {"within the tolerance",
       [] {
         const double side = 0.5 * std::sqrt(Tolerances().Coincidence());
         return testing::Rectangle(0, 0, side, side);
       },
       false, false},
      {"open",
       [] {
         return LoopFromBulges({{{0, 0}, 0.0}, {{10, 0}, 0.5}}, false);
       },
       false, true},
  };
  enum class Known { kNothing, kArea, kSign };
  for (const Case& c : cases) {
    for (const Known known : {Known::kNothing, Known::kArea, Known::kSign}) {
      SCOPED_TRACE(std::string(c.name) + ", known " + std::to_string(static_cast<int>(known)));
      OwnedLoops loops;
      Loop* loop = c.make();
      ListAppend(loops, loop);
      // A sign alone is handed on only for an area clear of the tolerance.
      const double area = LoopArea(loop);
      const double sign = std::abs(area) > Tolerances().Coincidence()
                              ? std::copysign(std::numeric_limits<double>::infinity(), area)
                              : area;
      const std::vector<double> areas = {known == Known::kArea   ? area
                                         : known == Known::kSign ? sign
                                                                 : std::nan("")};
      OwnedRegions out;
      RegionsAssemble(loops, out, &areas);
      EXPECT_EQ(out.count(), c.region ? 1 : 0);
      EXPECT_EQ(loops.count(), c.left ? 1 : 0);
      if (c.region) {
        ASSERT_EQ(ListFirstData(out)->loops.count(), 1);
        EXPECT_EQ(ListFirstData(ListFirstData(out)->loops), loop);
      }
    }
  }
}

// The wall of a round pocket moved in (radius 37) and a hole grown round a centre on the pocket's
// axis or at 45 degrees (radius 11), the hole reaching `over` past the wall. The loops start where
// their half circles join, so on the axis the hole's end and the wall's start lie where the two
// come closest. Crossing farther than the tolerance, the hole is cut into the wall: one loop, the
// wall notched round the hole. Touching within the tolerance, or apart, both loops stay whole: the
// end of one meeting the start of the next is no joint of pieces of one chain.
TEST_F(LoopsResolveCrossingsTest, AHoleCrossingOrTouchingTheWallIsCutInOrKept) {
  struct Case {
    double resolution;
    double over;
    bool cross;
  };
  const Case cases[] = {{1e-5, 1e-2, true},   {1e-5, 1e-3, true},   {1e-5, 3e-4, true},
                        {1e-5, 5e-5, false},  {1e-5, 1e-5, false},  {1e-5, 1e-7, false},
                        {1e-5, -1e-5, false}, {1e-5, -1e-3, false}, {1e-12, 1e-3, true},
                        {1e-12, 1e-7, true},  {1e-12, -1e-7, false}};
  const double wall = 37.0;
  const double hole = 11.0;
  for (const Case& c : cases) {
    for (const double degrees : {0.0, 45.0}) {
      SCOPED_TRACE(::testing::Message() << "resolution " << c.resolution << ", over " << c.over
                                        << ", at " << degrees << " degrees");
      TolerancesScope scope;
      SetResolution(c.resolution);
      const double d = wall - hole + c.over;
      const double a = degrees * std::numbers::pi / 180.0;
      OwnedLoops loops;
      ListAppend(loops, Circle({0, 0}, wall));
      ListAppend(loops, Circle({d * std::cos(a), d * std::sin(a)}, hole, true));
      OwnedLoops got;
      std::vector<double> areas;
      ASSERT_TRUE(LoopsResolveCrossings(loops, got, &areas, false));
      const double pi = std::numbers::pi;
      if (!c.cross) {
        ASSERT_EQ(got.count(), 2);
        EXPECT_NEAR(LoopArea(ListFirstData(got)), pi * wall * wall, 1e-9);
        EXPECT_NEAR(LoopArea(ListLastData(got)), -pi * hole * hole, 1e-9);
        continue;
      }
      // The disc less the part of the hole inside it.
      const double lens =
          wall * wall * std::acos((d * d + wall * wall - hole * hole) / (2 * d * wall)) +
          hole * hole * std::acos((d * d + hole * hole - wall * wall) / (2 * d * hole)) -
          0.5 * std::sqrt((-d + wall + hole) * (d + wall - hole) * (d - wall + hole) *
                          (d + wall + hole));
      ASSERT_EQ(got.count(), 1);
      EXPECT_NEAR(LoopArea(ListFirstData(got)), pi * wall * wall - lens, 1e-6);
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
