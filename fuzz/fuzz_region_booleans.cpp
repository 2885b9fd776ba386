// Feeds arbitrary outlines to the chaining and the region booleans, as a boundary file can hold
// them: lines and arcs on a coarse grid, so that ends, crossings and shared stretches coincide
// often. Whatever the curves, chaining, union, difference and merging must not crash or hang,
// every region they give must be made of closed loops owned by it, and the operands must come
// back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"

namespace {

using namespace marvane::hollowmill;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Five bytes a curve: kind, two end points on a grid of quarter units, and for arcs a bulge.
void ReadCurves(const std::uint8_t* data, std::size_t size, List<Curve>& first,
                List<Curve>& second) {
  constexpr std::size_t kRecord = 6;
  constexpr std::size_t kMaxCurves = 24;
  for (std::size_t i = 0; i + kRecord <= size && i / kRecord < kMaxCurves; i += kRecord) {
    const std::uint8_t* r = data + i;
    const auto coordinate = [](std::uint8_t byte) { return (static_cast<int>(byte) % 33) * 0.25; };
    const Point2D a{coordinate(r[1]), coordinate(r[2])};
    const Point2D b{coordinate(r[3]), coordinate(r[4])};
    CurvePtr curve;
    switch (r[0] % 4) {
      case 0:
      case 1:
        curve = CurveNewLine(a, b);
        break;
      case 2:
        curve = CurveNewArcBulge(a, b, (static_cast<int>(r[5]) - 128) / 100.0);
        break;
      default:
        curve = CurveNewCircle(a, 0.25 + (r[5] % 16) * 0.25);
        break;
    }
    if (curve) ListAppend((r[0] & 0x80) != 0 ? second : first, curve.release());
  }
}

void CheckRegions(const List<Region>& regions) {
  for (const Region* region : regions) {
    for (const Loop* loop : region->loops) {
      Require(loop->owner.region() == region);
      Require(loop->closed);
      for (const Edge* edge : loop->edges) Require(edge->owner == loop);
    }
  }
}

double Area(const List<Region>& regions) {
  double total = 0.0;
  for (const Region* region : regions) total += RegionArea(region);
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetResolution(1e-5);
  OwnedCurves first;
  OwnedCurves second;
  ReadCurves(data, size, first, second);
  OwnedRegions a;
  OwnedRegions b;
  CurvesToRegions(first, nullptr, 1e-4, a);
  CurvesToRegions(second, nullptr, 1e-4, b);
  Require(first.empty() && second.empty());
  CheckRegions(a);
  CheckRegions(b);
  const double area_a = Area(a);
  const double area_b = Area(b);
  if (!a.empty() && !b.empty()) {
    OwnedRegions united;
    RegionUnion(ListFirstData(a), ListFirstData(b), united);
    CheckRegions(united);
    OwnedRegions difference;
    RegionSubtract(ListFirstData(a), ListFirstData(b), difference);
    CheckRegions(difference);
  }
  Require(Area(a) == area_a && Area(b) == area_b);
  OwnedRegions merged;
  ListSplice(a, b);
  RegionsMerge(a, merged);
  Require(a.empty());
  CheckRegions(merged);
  return 0;
}
