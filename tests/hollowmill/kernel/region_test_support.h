#pragma once
// Helpers of the region tests: figures as owned regions, the region at an index, and the areas and
// orientations the tests compare.

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/figure_regions.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill::testing {

// The region at the index; null past the end.
inline const Region* At(const List<Region>& regions, std::int32_t i) {
  return ListData(ListNodeAt(regions, i));
}

// A loop of lines through the points, closed back to the first when asked.
inline LoopPtr Path(std::initializer_list<Point2D> points, bool close) {
  const std::vector<Point2D> p(points);
  LoopPtr loop(LoopNew(nullptr));
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    LoopAddCurve(loop.get(), CurveNewLine(p[i], p[i + 1]), 1, kCornerNone, true);
  }
  if (close) LoopAddCurve(loop.get(), CurveNewLine(p.back(), p.front()), 1, kCornerNone, true);
  return loop;
}

// The region inside an outline through n corners round the origin at random radii from 20 to 40,
// side i made by side(i, from, to), with a round island; the corners go to `corners` in order.
// Null when the curves bound no region.
template <typename Side>
RegionPtr RandomOutlineRegion(std::mt19937& random, int n, Side side, Point2D islandCentre,
                              double islandRadius, std::vector<Point2D>& corners) {
  std::uniform_real_distribution<double> radius(20.0, 40.0);
  corners.clear();
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    const double r = radius(random);
    corners.push_back({r * std::cos(a), r * std::sin(a)});
  }
  OwnedCurves curves;
  for (int i = 0; i < n; ++i) {
    const Point2D p = corners[static_cast<std::size_t>(i)];
    const Point2D q = corners[static_cast<std::size_t>((i + 1) % n)];
    ListAppend(curves, side(i, p, q).release());
  }
  ListAppend(curves, CurveNewCircle(islandCentre, islandRadius).release());
  OwnedRegions regions;
  CurvesToRegions(curves, nullptr, 1e-4, regions);
  RegionPtr region(ListFirstData(regions));
  ListPopFront(regions);
  return region;
}

inline RegionPtr Polygon(std::initializer_list<Point2D> points) {
  const std::vector<Point2D> corners(points);
  return RegionPtr(PolygonRegion(corners));
}

inline RegionPtr Rectangle(double x0, double y0, double x1, double y1) {
  return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

inline std::int32_t EdgeCount(const Region* region) {
  std::int32_t count = 0;
  for (const Loop* loop : region->loops) count += loop->edges.count();
  return count;
}

inline std::int32_t EdgeCount(const Loop* loop) {
  return loop->edges.count();
}

}  // namespace marvane::hollowmill::testing
