#include "hollowmill/clearing/clamp_zones.h"

#include <cmath>

#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/region_booleans.h"

namespace marvane::hollowmill {

namespace {

// The clamp outlines chained into regions and grown by the radius, merged into regions that do
// not overlap, each edge marked side 1. False when a copy or an offset fails.
bool BuildZones(const List<Curve>& clamps, double radius, double gap, List<Region>& zones) {
  List<Curve> copies;
  if (!CurvesCopyAll(clamps, copies)) return false;
  List<Region> outlines;
  const bool chained = CurvesToRegions(copies, nullptr, gap, outlines);
  ListFreeWith(std::move(copies), CurveFree);
  bool ok = chained;
  List<Region> grown;
  for (Region* outline : outlines) {
    if (ok && !RegionOffset(*outline, std::abs(radius), nullptr, grown)) ok = false;
  }
  ListFreeWith(std::move(outlines), RegionFree);
  for (Region* zone : grown) RegionOrEdgeFlags(zone, kEdgeSide1);
  // Merged once here, the zones serve every region they are taken from.
  RegionsMerge(grown, zones);
  ListFreeWith(std::move(grown), RegionFree);
  return ok;
}

}  // namespace

const List<Curve>& CurveListPrepare(const List<Curve>& curves) {
  return curves;
}

bool RegionsSubtractClamps(List<Region>& regions, const List<Curve>& clamps, double radius,
                           double gap, List<Region>& out) {
  if (clamps.empty()) {
    ListSplice(out, regions);
    return true;
  }
  List<Region> zones;
  if (!BuildZones(clamps, radius, gap, zones)) {
    ListFreeWith(std::move(zones), RegionFree);
    return false;
  }
  for (Region* region : regions) RegionSubtractList(region, zones, out);
  ListFreeWith(std::move(zones), RegionFree);
  return true;
}

bool LoopsSubtractClamps(List<Loop>& loops, const List<Curve>& clamps, double radius, double gap,
                         List<Loop>& out) {
  if (clamps.empty()) {
    ListSplice(out, loops);
    return true;
  }
  List<Region> zones;
  if (!BuildZones(clamps, radius, gap, zones)) {
    ListFreeWith(std::move(zones), RegionFree);
    ListFreeWith(std::move(loops), LoopFree);
    return false;
  }
  for (Loop* loop : loops) {
    Region* own = RegionFromLoop(loop);
    if (own == nullptr) continue;
    List<Region> pieces;
    RegionSubtractList(own, zones, pieces);
    ListClear(own->loops);
    RegionFreeShallow(own);
    for (Region* piece : pieces) {
      Loop* outer = ListFirstData(piece->loops);
      if (outer == nullptr) continue;
      ListPopFront(piece->loops);
      outer->owner = nullptr;
      if (ListAppend(out, outer) == nullptr) LoopFree(outer);
    }
    // The islands of the pieces have no place among plain loops.
    ListFreeWith(std::move(pieces), RegionFree);
  }
  ListFreeWith(std::move(zones), RegionFree);
  ListFreeWith(std::move(loops), LoopFree);
  return true;
}

}  // namespace marvane::hollowmill
