#include "hollowmill/clearing/regions_from_curves.h"

#include "hollowmill/clearing/clamp_zones.h"
#include "hollowmill/clearing/marked_edge_offset.h"
#include "hollowmill/clearing/tagged_regions.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_nesting.h"
#include "hollowmill/kernel/loop_ops.h"

namespace marvane::hollowmill {

namespace {

// Chains the copies into closed loops and tells whether any curve was left out of them.
bool ChainCopies(List<Curve>& copies, double tolerance, List<Loop>& loops, bool& leftOver) {
  if (!CurvesToLoops(nullptr, copies, nullptr, true, tolerance, loops)) return false;
  leftOver = !copies.empty();
  for (ListNode<Loop>* node = loops.first(); node != nullptr;) {
    ListNode<Loop>* next = node->next;
    if (!node->data->closed) {
      leftOver = true;
      LoopFree(node->data);
      loops.Erase(node);
    }
    node = next;
  }
  return true;
}

void MarkEdges(List<Region>& regions, EdgeMark mark) {
  for (Region* region : regions) {
    if (mark == EdgeMark::kSide1) RegionSetEdgeSide1(region);
    if (mark == EdgeMark::kSide2) RegionSetEdgeSide2(region);
  }
}

int Combined(int clampCode, bool leftOver) {
  if (clampCode <= 0) return clampCode;
  return leftOver ? kCurvesLeftOver : kCurvesAllUsed;
}

}  // namespace

bool CurvesCopyAll(const List<Curve>& curves, List<Curve>& copies) {
  for (const Curve* curve : curves) {
    CurvePtr copy = CurveCopy(*curve);
    if (copy == nullptr || ListAppend(copies, copy.get()) == nullptr) {
      ListFreeWith(std::move(copies), CurveFree);
      return false;
    }
    copy.release();
  }
  return true;
}

int ClampAvoidRegions(List<Region>& regions, const List<Curve>& clamps, double clampDistance,
                      double tolerance, List<Region>& out) {
  return RegionsSubtractClamps(regions, clamps, clampDistance, tolerance, out) ? 1 : 0;
}

int ClampAvoidLoops(List<Loop>& loops, const List<Curve>& clamps, double clampDistance,
                    double tolerance, List<Loop>& out) {
  return LoopsSubtractClamps(loops, clamps, clampDistance, tolerance, out) ? 1 : 0;
}

int RegionsFromCurvesMarked(const List<Curve>& curves, const List<Curve>& clamps,
                            double clampDistance, double tolerance, EdgeMark mark,
                            List<Region>& out) {
  const List<Curve>& prepared = CurveListPrepare(clamps);
  List<Curve> copies;
  if (!CurvesCopyAll(curves, copies)) return kCurvesCopyFailed;
  List<Loop> loops;
  bool leftOver = false;
  if (!ChainCopies(copies, tolerance, loops, leftOver)) {
    ListFreeWith(std::move(copies), CurveFree);
    ListFreeWith(std::move(loops), LoopFree);
    return kCurvesCopyFailed;
  }
  ListFreeWith(std::move(copies), CurveFree);
  for (Loop* loop : loops) LoopOrient(loop, true);
  List<Region> regions;
  LoopsNest(loops, regions);
  if (!loops.empty()) leftOver = true;
  ListFreeWith(std::move(loops), LoopFree);
  if (regions.empty()) return kCurvesNoRegion;
  MarkEdges(regions, mark);
  const int clampCode = ClampAvoidRegions(regions, prepared, clampDistance, tolerance, out);
  ListFreeWith(std::move(regions), RegionFree);
  return Combined(clampCode, leftOver);
}

int RegionsFromCurves(const List<Curve>& curves, const List<Curve>& clamps, double clampDistance,
                      double tolerance, List<Region>& out) {
  return RegionsFromCurvesMarked(curves, clamps, clampDistance, tolerance, EdgeMark::kNone, out);
}

int RegionsFromCurvesKind1(const List<Curve>& curves, const List<Curve>& clamps,
                           double clampDistance, double tolerance, List<Region>& out) {
  return RegionsFromCurvesMarked(curves, clamps, clampDistance, tolerance, EdgeMark::kSide1, out);
}

int RegionsFromCurvesKind2(const List<Curve>& curves, const List<Curve>& clamps,
                           double clampDistance, double tolerance, List<Region>& out) {
  return RegionsFromCurvesMarked(curves, clamps, clampDistance, tolerance, EdgeMark::kSide2, out);
}

int RegionsFromCurvesIslands(const List<Curve>& boundary, const List<Curve>& islands,
                             double distance, bool capMode, const List<Curve>& clamps,
                             double clampDistance, double tolerance, List<Region>& out) {
  const List<Curve>& prepared = CurveListPrepare(clamps);
  List<Curve> copiesA;
  List<Curve> copiesB;
  if (!CurvesCopyAll(boundary, copiesA)) return kCurvesCopyFailed;
  if (!CurvesCopyAll(islands, copiesB)) {
    ListFreeWith(std::move(copiesA), CurveFree);
    return kCurvesCopyFailed;
  }
  List<Region> regions;
  const bool built =
      RegionsFromTaggedCurves(copiesA, kEdgeSide1, copiesB, kEdgeSide2, tolerance, regions);
  const bool leftOver = !copiesA.empty() || !copiesB.empty();
  ListFreeWith(std::move(copiesA), CurveFree);
  ListFreeWith(std::move(copiesB), CurveFree);
  if (!built || regions.empty()) {
    ListFreeWith(std::move(regions), RegionFree);
    return built ? kCurvesNoRegion : kCurvesCopyFailed;
  }
  List<Region> moved;
  bool ok = true;
  for (const Region* region : regions) {
    ok = ok && RegionOffsetMarkedEdges(*region, distance, capMode, moved);
  }
  ListFreeWith(std::move(regions), RegionFree);
  if (!ok) {
    ListFreeWith(std::move(moved), RegionFree);
    return kCurvesCopyFailed;
  }
  const int clampCode = ClampAvoidRegions(moved, prepared, clampDistance, tolerance, out);
  ListFreeWith(std::move(moved), RegionFree);
  return Combined(clampCode, leftOver);
}

int ContoursFromCurves(const List<Curve>& curves, const List<Curve>& clamps, double clampDistance,
                       const Point2D* point, double tolerance, List<Region>* regions,
                       List<Loop>* contours) {
  List<Curve> copies;
  if (!CurvesCopyAll(curves, copies)) return kCurvesCopyFailed;
  List<Loop> loops;
  const bool chained = CurvesToLoops(nullptr, copies, nullptr, true, tolerance, loops);
  const bool leftOver = !copies.empty();
  ListFreeWith(std::move(copies), CurveFree);
  if (!chained || loops.empty()) {
    ListFreeWith(std::move(loops), LoopFree);
    return chained ? kCurvesNoRegion : kCurvesCopyFailed;
  }
  int regionCode = kCurvesAllUsed;
  if (regions != nullptr) {
    List<Loop> copiesForRegions;
    for (Loop* loop : loops) {
      Loop* copy = LoopCopy(loop);
      if (copy != nullptr) ListAppend(copiesForRegions, copy);
    }
    List<Region> nested;
    LoopsNest(copiesForRegions, nested);
    ListFreeWith(std::move(copiesForRegions), LoopFree);
    regionCode =
        Combined(ClampAvoidRegions(nested, clamps, clampDistance, tolerance, *regions), leftOver);
    ListFreeWith(std::move(nested), RegionFree);
  }
  int contourCode = kCurvesAllUsed;
  if (contours != nullptr) {
    for (Loop* loop : loops) LoopStartNearestEnd(loop, point);
    contourCode = ClampAvoidLoops(loops, clamps, clampDistance, tolerance, *contours);
  }
  ListFreeWith(std::move(loops), LoopFree);
  return contourCode <= 0 ? contourCode : regionCode;
}

}  // namespace marvane::hollowmill
