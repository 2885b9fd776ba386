#include "hollowmill/clearing/clamp_zones.h"

#include <cmath>
#include <utility>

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
  OwnedCurves copies;
  if (!CurvesCopyAll(clamps, copies)) return false;
  OwnedRegions outlines;
  const bool chained = CurvesToRegions(copies, nullptr, gap, outlines);
  copies.FreeAll();
  bool ok = chained;
  OwnedRegions grown;
  for (Region* outline : outlines) {
    if (ok && !RegionOffset(*outline, std::abs(radius), nullptr, grown)) ok = false;
  }
  outlines.FreeAll();
  for (Region* zone : grown) RegionOrEdgeFlags(zone, kEdgeSide1);
  // Merged once here, the zones serve every region they are taken from.
  RegionsMerge(grown, zones);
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
  OwnedRegions zones;
  if (!BuildZones(clamps, radius, gap, zones)) return false;
  for (Region* region : regions) RegionSubtractList(region, zones, out);
  return true;
}

bool LoopsSubtractClamps(List<Loop>& loops, const List<Curve>& clamps, double radius, double gap,
                         List<Loop>& out) {
  if (clamps.empty()) {
    ListSplice(out, loops);
    return true;
  }
  // Taken over: whatever path this leaves by, the given loops are freed.
  OwnedLoops taken(std::move(loops));
  OwnedRegions zones;
  if (!BuildZones(clamps, radius, gap, zones)) return false;
  for (Loop* loop : taken) {
    Region* own = RegionFromLoop(loop);
    if (own == nullptr) continue;
    OwnedRegions pieces;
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
    // The islands of the pieces go with them: they have no place among plain loops.
  }
  return true;
}

}  // namespace marvane::hollowmill
