#pragma once
// Helpers of the region tests: figures as owned regions, lists that free their regions, and the
// areas and orientations the tests compare.

#include <initializer_list>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/figure_regions.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill::testing {

// A list of regions that frees them when it goes.
struct OwnedRegions {
  List<Region> list;
  OwnedRegions() = default;
  OwnedRegions(const OwnedRegions&) = delete;
  OwnedRegions& operator=(const OwnedRegions&) = delete;
  ~OwnedRegions() { ListFreeWith(std::move(list), RegionFree); }

  std::int32_t count() const { return list.count(); }
  const Region* at(std::int32_t i) const { return ListData(ListNodeAt(list, i)); }
  void Add(Region* region) { ListAppend(list, region); }
  double Area() const { return RegionsArea(list); }
};

// A list of loops that frees them when it goes.
struct OwnedLoops {
  List<Loop> list;
  OwnedLoops() = default;
  OwnedLoops(const OwnedLoops&) = delete;
  OwnedLoops& operator=(const OwnedLoops&) = delete;
  ~OwnedLoops() { ListFreeWith(std::move(list), LoopFree); }
};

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
