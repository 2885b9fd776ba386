#include "hollowmill/clearing/regions_from_curves.h"

#include <cmath>

#include "hollowmill/clearing/clamp_zones.h"
#include "hollowmill/clearing/marked_edge_offset.h"
#include "hollowmill/clearing/regions_settle_overlaps.h"
#include "hollowmill/clearing/tagged_regions.h"
#include "hollowmill/kernel/curve_lists.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_nesting.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Whether a closed loop encloses an area wider than the coincidence tolerance; one that does not
// (a line drawn there and back, as a closed polyline of two points is) is no wall, and nested as an
// island it would only break every offset of its region. The width is the area over half the box's
// perimeter, so the test holds at every scale: a circle of radius 0.005 is an island in a drawing
// in metres, however small its area in square units.
bool EnclosesArea(const Loop* loop) {
  const double tol = Tolerances().Coincidence();
  const double halfPerimeter =
      (loop->box.xmax - loop->box.xmin) + (loop->box.ymax - loop->box.ymin);
  const double bound = tol * halfPerimeter;
  return LoopAreaShownBeyond(loop, bound) || std::abs(LoopArea(loop)) > bound;
}

// Chains the copies into closed loops that enclose an area and tells whether any curve was left
// out of them. The `repeats`, when there are any, are chained only with what the copies leave
// over, and are given back to the copies.
bool ChainCopies(List<Curve>& copies, List<Curve>& repeats, double tolerance, List<Loop>& loops,
                 bool& leftOver) {
  const bool repeated = !repeats.empty();
  const bool chained = CurvesToLoops(nullptr, copies, nullptr, true, tolerance, loops);
  // Back with the copies, which own them.
  ListSplice(copies, repeats);
  if (!chained) return false;
  if (repeated && !CurvesToLoops(nullptr, copies, nullptr, true, tolerance, loops)) return false;
  leftOver = !copies.empty();
  for (ListNode<Loop>* node = loops.first(); node != nullptr;) {
    ListNode<Loop>* next = node->next;
    if (!node->data->closed || !EnclosesArea(node->data)) {
      leftOver = true;
      LoopFree(node->data);
      loops.Erase(node);
    }
    node = next;
  }
  return true;
}

// Chained afresh from new copies where some curves repeat others or lines overlap, once a
// chaining left curves over: met beside the curve it repeats, a chain is as likely to run back
// along the repeat as on along the wall, and to close round no area. The repeats are chained only
// with what the others leave over, so a wall drawn twice makes two loops, of which the second goes
// before the nesting, and the side two outlines share still closes both. A side drawn as two
// overlapping pieces, or a circle drawn as overlapping arcs, has an end in the middle of the other
// piece, where no chain can go on, so such pieces are first made one line or arc. Without repeats
// or overlaps the loops stay as they are. False when a copy could not be made.
bool RechainRepeatsLast(const List<Curve>& curves, double tolerance, List<Loop>& loops,
                        bool& leftOver) {
  OwnedCurves copies;
  if (!CurvesCopyAll(curves, copies)) return false;
  CurvesExplode(copies);
  List<Curve> repeats;
  CurvesMoveRepeats(copies, tolerance, repeats);
  const bool mergedLines = CurvesMergeOverlappingLines(copies, tolerance);
  const bool merged = CurvesMergeOverlappingArcs(copies, tolerance) || mergedLines;
  if (repeats.empty() && !merged) return true;
  OwnedLoops again;
  bool over = false;
  if (!ChainCopies(copies, repeats, tolerance, again, over)) return false;
  ListFreeWith(std::move(loops), LoopFree);
  ListSplice(loops, again);
  leftOver = over;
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

bool CurvesCopyAll(const List<Curve>& curves, OwnedCurves& copies) {
  for (const Curve* curve : curves) {
    CurvePtr copy = CurveCopy(*curve);
    if (copy == nullptr || ListAppend(copies, copy.get()) == nullptr) {
      copies.FreeAll();
      return false;
    }
    copy.release();
  }
  return true;
}

std::optional<Point2D> CurvesOpenOutlineGap(const List<Curve>& curves, double tolerance) {
  // An outline's ends this share of its length apart or nearer count as a gap in it.
  constexpr double kGapShareOfOutline = 0.01;
  OwnedCurves copies;
  if (!CurvesCopyAll(curves, copies)) return std::nullopt;
  OwnedLoops loops;
  CurvesToLoops(nullptr, copies, nullptr, false, tolerance, loops);
  for (const Loop* loop : loops) {
    Point2D start;
    Point2D end;
    if (loop->closed || !LoopStartPoint(loop, start) || !LoopEndPoint(loop, end)) continue;
    const double gap = PointDistance(start, end);
    if (gap > tolerance && gap <= kGapShareOfOutline * LoopLength(loop, nullptr, nullptr)) {
      return 0.5 * (start + end);
    }
  }
  return std::nullopt;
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
  OwnedCurves copies;
  if (!CurvesCopyAll(curves, copies)) return kCurvesCopyFailed;
  OwnedLoops loops;
  bool leftOver = false;
  List<Curve> none;
  if (!ChainCopies(copies, none, tolerance, loops, leftOver)) return kCurvesCopyFailed;
  copies.FreeAll();
  if (leftOver && !RechainRepeatsLast(curves, tolerance, loops, leftOver)) {
    return kCurvesCopyFailed;
  }
  LoopsDropRepeats(loops);
  OwnedRegions regions;
  LoopsOrientAndNest(loops, regions);
  if (!loops.empty()) leftOver = true;
  loops.FreeAll();
  RegionsSettleOverlaps(regions);
  if (regions.empty()) return kCurvesNoRegion;
  MarkEdges(regions, mark);
  const int clampCode = ClampAvoidRegions(regions, prepared, clampDistance, tolerance, out);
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
  OwnedCurves copiesA;
  OwnedCurves copiesB;
  if (!CurvesCopyAll(boundary, copiesA)) return kCurvesCopyFailed;
  if (!CurvesCopyAll(islands, copiesB)) return kCurvesCopyFailed;
  OwnedRegions regions;
  const bool built =
      RegionsFromTaggedCurves(copiesA, kEdgeSide1, copiesB, kEdgeSide2, tolerance, regions);
  const bool leftOver = !copiesA.empty() || !copiesB.empty();
  copiesA.FreeAll();
  copiesB.FreeAll();
  if (!built || regions.empty()) return built ? kCurvesNoRegion : kCurvesCopyFailed;
  OwnedRegions moved;
  bool ok = true;
  for (const Region* region : regions) {
    ok = ok && RegionOffsetMarkedEdges(*region, distance, capMode, moved);
  }
  regions.FreeAll();
  if (!ok) return kCurvesCopyFailed;
  const int clampCode = ClampAvoidRegions(moved, prepared, clampDistance, tolerance, out);
  return Combined(clampCode, leftOver);
}

int ContoursFromCurves(const List<Curve>& curves, const List<Curve>& clamps, double clampDistance,
                       const Point2D* point, double tolerance, List<Region>* regions,
                       List<Loop>* contours) {
  OwnedCurves copies;
  if (!CurvesCopyAll(curves, copies)) return kCurvesCopyFailed;
  OwnedLoops loops;
  const bool chained = CurvesToLoops(nullptr, copies, nullptr, true, tolerance, loops);
  const bool leftOver = !copies.empty();
  copies.FreeAll();
  if (!chained || loops.empty()) return chained ? kCurvesNoRegion : kCurvesCopyFailed;
  int regionCode = kCurvesAllUsed;
  if (regions != nullptr) {
    OwnedLoops copiesForRegions;
    for (Loop* loop : loops) {
      LoopPtr copy(LoopCopy(loop));
      if (copy != nullptr && ListAppend(copiesForRegions, copy.get()) != nullptr) copy.release();
    }
    OwnedRegions nested;
    LoopsNest(copiesForRegions, nested);
    copiesForRegions.FreeAll();
    regionCode =
        Combined(ClampAvoidRegions(nested, clamps, clampDistance, tolerance, *regions), leftOver);
  }
  int contourCode = kCurvesAllUsed;
  if (contours != nullptr) {
    for (Loop* loop : loops) LoopStartNearestEnd(loop, point);
    contourCode = ClampAvoidLoops(loops, clamps, clampDistance, tolerance, *contours);
  }
  return contourCode <= 0 ? contourCode : regionCode;
}

}  // namespace marvane::hollowmill
