// Seeded property checks of the region booleans on random polygons and arc outlines: the areas
// add up, moving or turning both operands moves or turns the result, and the indexed search gives
// exactly what the plain walk over every edge gives.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/region_booleans.h"
#include "kernel_test_support.h"
#include "region_test_support.h"

namespace marvane::hollowmill::testing {
namespace {

class RegionBooleanProperties : public RunTimeTolerances {};

// Chaining closes the gaps between cut pieces (up to ten resolutions) by moving curve ends, so
// areas agree to a little less than that over the outline.
constexpr double kAreaTolerance = 1e-4;

struct Placement {
  Point2D shift;
  double angle = 0.0;
  Point2D Apply(Point2D p) const {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {c * p.x - s * p.y + shift.x, s * p.x + c * p.y + shift.y};
  }
};

// A star-shaped outline about the centre: corners at random radii, joined by lines or by arcs
// that bulge a little, optionally with a round island.
RegionPtr RandomRegion(std::mt19937& random, Point2D centre, bool arcs, bool island,
                       const Placement& placement) {
  std::uniform_real_distribution<double> radius(2.0, 4.0);
  std::uniform_real_distribution<double> bulge(-0.2, 0.2);
  std::uniform_int_distribution<int> corners(5, 12);
  const int n = corners(random);
  std::vector<Point2D> points;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * (i + 0.3) / n;
    const double r = radius(random);
    points.push_back(placement.Apply({centre.x + r * std::cos(a), centre.y + r * std::sin(a)}));
  }
  OwnedCurves curves;
  for (int i = 0; i < n; ++i) {
    const Point2D p = points[static_cast<std::size_t>(i)];
    const Point2D q = points[static_cast<std::size_t>((i + 1) % n)];
    const double b = bulge(random);
    CurvePtr curve = arcs && i % 2 == 0 ? CurveNewArcBulge(p, q, b) : CurveNewLine(p, q);
    ListAppend(curves, curve.release());
  }
  if (island) {
    ListAppend(curves, CurveNewCircle(placement.Apply(centre), 0.8).release());
  }
  OwnedRegions regions;
  CurvesToRegions(curves, nullptr, 1e-4, regions);
  RegionPtr region(ListFirstData(regions));
  ListPopFront(regions);
  return region;
}

struct Pair {
  RegionPtr a;
  RegionPtr b;
};

Pair RandomPair(unsigned seed, const Placement& placement) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> offset(-3.0, 3.0);
  const bool arcs = seed % 2 == 0;
  Pair pair;
  pair.a = RandomRegion(random, {0.0, 0.0}, arcs, seed % 3 == 0, placement);
  pair.b = RandomRegion(random, {offset(random), offset(random)}, !arcs, seed % 5 == 0, placement);
  return pair;
}

TEST_F(RegionBooleanProperties, TheUnionIsTheFirstPlusWhatTheSecondAdds) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    const Pair pair = RandomPair(seed, {});
    ASSERT_TRUE(pair.a && pair.b);
    OwnedRegions united;
    RegionUnion(pair.a.get(), pair.b.get(), united);
    OwnedRegions added;
    RegionSubtract(pair.b.get(), pair.a.get(), added);
    OwnedRegions left;
    RegionSubtract(pair.a.get(), pair.b.get(), left);
    const double area_a = RegionArea(pair.a.get());
    const double area_b = RegionArea(pair.b.get());
    EXPECT_NEAR(RegionsArea(united), area_a + RegionsArea(added), kAreaTolerance);
    EXPECT_NEAR(RegionsArea(united), area_b + RegionsArea(left), kAreaTolerance);
    EXPECT_LE(RegionsArea(united), area_a + area_b + kAreaTolerance);
    EXPECT_GE(RegionsArea(united), std::max(area_a, area_b) - kAreaTolerance);
  }
}

TEST_F(RegionBooleanProperties, MovingAndTurningBothOperandsKeepsTheResults) {
  const Placement placements[] = {
      {{100.0, -40.0}, 0.0},
      {{0.0, 0.0}, 0.7},
      {{-12.5, 3.25}, 2.0},
  };
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    const Pair here = RandomPair(seed, {});
    OwnedRegions united;
    RegionUnion(here.a.get(), here.b.get(), united);
    OwnedRegions difference;
    RegionSubtract(here.a.get(), here.b.get(), difference);
    for (const Placement& placement : placements) {
      const Pair there = RandomPair(seed, placement);
      OwnedRegions moved_union;
      RegionUnion(there.a.get(), there.b.get(), moved_union);
      OwnedRegions moved_difference;
      RegionSubtract(there.a.get(), there.b.get(), moved_difference);
      EXPECT_EQ(moved_union.count(), united.count());
      EXPECT_NEAR(RegionsArea(moved_union), RegionsArea(united), kAreaTolerance);
      EXPECT_EQ(moved_difference.count(), difference.count());
      EXPECT_NEAR(RegionsArea(moved_difference), RegionsArea(difference), kAreaTolerance);
    }
  }
}

void ExpectSameRegions(const OwnedRegions& x, const OwnedRegions& y) {
  ASSERT_EQ(x.count(), y.count());
  for (std::int32_t i = 0; i < x.count(); ++i) {
    const Region* rx = At(x, i);
    const Region* ry = At(y, i);
    ASSERT_EQ(rx->loops.count(), ry->loops.count());
    ListNode<Loop>* lx = rx->loops.first();
    ListNode<Loop>* ly = ry->loops.first();
    for (; lx != nullptr; lx = lx->next, ly = ly->next) {
      ASSERT_EQ(lx->data->edges.count(), ly->data->edges.count());
      ListNode<Edge>* ex = lx->data->edges.first();
      ListNode<Edge>* ey = ly->data->edges.first();
      for (; ex != nullptr; ex = ex->next, ey = ey->next) {
        Point2D px;
        Point2D py;
        EdgeStartPoint(ex->data, px);
        EdgeStartPoint(ey->data, py);
        EXPECT_EQ(px, py);
        EXPECT_EQ(ex->data->direction, ey->data->direction);
      }
    }
  }
}

TEST_F(RegionBooleanProperties, TheIndexedSearchGivesWhatTheFullWalkGives) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    const Pair pair = RandomPair(seed, {});
    for (const bool unite : {true, false}) {
      OwnedRegions indexed;
      OwnedRegions plain;
      if (unite) {
        RegionUnion(pair.a.get(), pair.b.get(), indexed, EdgeSearch::kIndexed);
        RegionUnion(pair.a.get(), pair.b.get(), plain, EdgeSearch::kAllEdges);
      } else {
        RegionSubtract(pair.a.get(), pair.b.get(), indexed, EdgeSearch::kIndexed);
        RegionSubtract(pair.a.get(), pair.b.get(), plain, EdgeSearch::kAllEdges);
      }
      ExpectSameRegions(indexed, plain);
    }
  }
}

// A random outline, and a second that runs along a stretch of its boundary: over the same corners,
// its shared sides cut in two where the first's are whole (so pieces on the boundary meet pieces of
// other lengths), then back through a point inside.
Pair SharingPair(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> radius(2.0, 4.0);
  std::uniform_int_distribution<int> corners(6, 12);
  const int n = corners(random);
  std::vector<Point2D> points;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    const double r = radius(random);
    points.push_back({r * std::cos(a), r * std::sin(a)});
  }
  const auto regionOf = [](OwnedCurves& curves) {
    OwnedRegions regions;
    CurvesToRegions(curves, nullptr, 1e-4, regions);
    RegionPtr region(ListFirstData(regions));
    ListPopFront(regions);
    return region;
  };
  OwnedCurves outline;
  for (int i = 0; i < n; ++i) {
    ListAppend(outline, CurveNewLine(points[static_cast<std::size_t>(i)],
                                     points[static_cast<std::size_t>((i + 1) % n)])
                            .release());
  }
  OwnedCurves part;
  const int shared = n / 2;
  for (int i = 0; i < shared; ++i) {
    const Point2D p = points[static_cast<std::size_t>(i)];
    const Point2D q = points[static_cast<std::size_t>(i + 1)];
    const Point2D m = PointLerp(p, q, 0.3 + 0.05 * i);
    ListAppend(part, CurveNewLine(p, m).release());
    ListAppend(part, CurveNewLine(m, q).release());
  }
  const Point2D inner{0.2, -0.1};
  ListAppend(part, CurveNewLine(points[static_cast<std::size_t>(shared)], inner).release());
  ListAppend(part, CurveNewLine(inner, points[0]).release());
  Pair pair;
  pair.a = regionOf(outline);
  pair.b = regionOf(part);
  return pair;
}

TEST_F(RegionBooleanProperties, OnSharedBoundariesTheIndexedSearchGivesWhatTheFullWalkGives) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    const Pair pair = SharingPair(seed);
    ASSERT_TRUE(pair.a && pair.b);
    for (const bool unite : {true, false}) {
      for (const bool swap : {false, true}) {
        const Region* a = swap ? pair.b.get() : pair.a.get();
        const Region* b = swap ? pair.a.get() : pair.b.get();
        OwnedRegions indexed;
        OwnedRegions plain;
        if (unite) {
          RegionUnion(a, b, indexed, EdgeSearch::kIndexed);
          RegionUnion(a, b, plain, EdgeSearch::kAllEdges);
        } else {
          RegionSubtract(a, b, indexed, EdgeSearch::kIndexed);
          RegionSubtract(a, b, plain, EdgeSearch::kAllEdges);
        }
        ExpectSameRegions(indexed, plain);
      }
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill::testing
