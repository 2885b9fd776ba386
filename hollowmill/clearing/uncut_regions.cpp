#include "hollowmill/clearing/uncut_regions.h"

#include <cmath>
#include <limits>
#include <optional>

#include "hollowmill/clearing/flagged_offset.h"
#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loops_nearest_index.h"
#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// Frees and removes every region of the list whose signed area is at most the limit.
void DropRegionsUpTo(List<Region>& regions, double limit) {
  for (ListNode<Region>* node = regions.first(); node != nullptr;) {
    ListNode<Region>* next = node->next;
    if (RegionArea(node->data) <= limit) {
      RegionFree(node->data);
      regions.Erase(node);
    }
    node = next;
  }
}

// Side 1 for the edges that lie on the pocket's own boundary, side 2 for those along the area the
// tool reaches. Decided by where each edge's middle lies, so the marks do not depend on which
// edges the subtraction kept and which it built anew.
void MarkUncutSides(Region& part, const LoopsNearestIndex& pocket) {
  const double near = 10.0 * Tolerances().Coincidence();
  const auto within = [&](Point2D middle) {
    // The places about the middle mostly settle it without the nearest one being found.
    if (const std::optional<bool> known = pocket.NearestWithin(middle, true, near)) return *known;
    Point2D foot;
    return pocket.Nearest(middle, true, nullptr, &foot) != nullptr &&
           std::hypot(foot.x - middle.x, foot.y - middle.y) <= near;
  };
  for (Loop* loop : part.loops) {
    for (Edge* edge : loop->edges) {
      Point2D middle;
      const bool onWall = EdgeMidPoint(edge, middle) && within(middle);
      edge->flags = (edge->flags & ~kEdgeSideMask) | (onWall ? kEdgeSide1 : kEdgeSide2);
    }
  }
}

Point2D OuterBoxCentre(const Region* region) {
  const Loop* outer = ListFirstData(region->loops);
  return outer != nullptr ? BoxCentre(outer->box) : Point2D{};
}

}  // namespace

bool LoopOpening(Loop& loop, double radius, List<Loop>& out) {
  OwnedLoops shrunk;
  bool ok = LoopOffset(loop, -radius, nullptr, shrunk);
  for (ListNode<Loop>* node = shrunk.first(); ok && node != nullptr; node = node->next) {
    ok = LoopOffset(*node->data, radius, nullptr, out);
  }
  return ok;
}

namespace {

bool GrowBack(List<Region>& shrunk, double radius, List<Region>& grown) {
  bool ok = true;
  for (ListNode<Region>* node = shrunk.first(); ok && node != nullptr; node = node->next) {
    const std::int32_t before = grown.count();
    ok = RegionOffset(*node->data, radius, nullptr, grown);
    // A region grown outwards cannot vanish: where its offset gave nothing, it lost its loops
    // without saying so, and everything the tool reaches from there would pass for uncut.
    if (ok && radius > 0.0 && grown.count() == before) ok = false;
  }
  return ok;
}

}  // namespace

bool RegionOpeningOfShrunk(List<Region>& shrunk, double radius, List<Region>& out) {
  OwnedRegions grown;
  if (!GrowBack(shrunk, radius, grown)) return false;
  RegionsMerge(grown, out);
  return true;
}

bool RegionOpening(Region& region, double radius, List<Region>& out) {
  OwnedRegions shrunk;
  OwnedRegions grown;
  const bool ok = RegionOffset(region, -radius, nullptr, shrunk) && GrowBack(shrunk, radius, grown);
  shrunk.FreeAll();
  if (!ok) return false;
  RegionsMerge(grown, out);
  return true;
}

namespace {

// RegionUncutParts, from the region shrunk by the radius when that is given.
bool UncutParts(Region& region, double radius, List<Region>* shrunk, List<Region>& out) {
  OwnedRegions opening;
  if (!(shrunk != nullptr ? RegionOpeningOfShrunk(*shrunk, radius, opening)
                          : RegionOpening(region, radius, opening))) {
    return false;
  }
  for (Region* part : opening) RegionSetEdgeSide2(part);
  RegionSetEdgeSide1(&region);
  const std::int32_t before = out.count();
  RegionSubtractList(&region, opening, out);
  opening.FreeAll();
  ListNode<Region>* node = out.first();
  for (std::int32_t i = 0; i < before && node != nullptr; ++i) node = node->next;
  if (node != nullptr) {
    const LoopsNearestIndex walls(region.loops);
    for (; node != nullptr; node = node->next) MarkUncutSides(*node->data, walls);
  }
  DropRegionsUpTo(out, std::abs(radius) * Tolerances().Coincidence());
  return true;
}

}  // namespace

bool RegionUncutParts(Region& region, double radius, List<Region>& out) {
  return UncutParts(region, radius, nullptr, out);
}

int UncutRegionsCompute(const List<Region>* regions, const PocketJob& job, List<Region>* out,
                        ToolPath* path) {
  return UncutRegionsComputeShrunk(regions, job, out, path, {});
}

int UncutRegionsComputeShrunk(const List<Region>* regions, const PocketJob& job, List<Region>* out,
                              ToolPath* path, std::span<List<Region>* const> shrunk) {
  if (regions == nullptr || regions->empty()) return -5;
  OwnedRegions own;
  List<Region>& work = out != nullptr ? *out : own;
  int result = 1;
  std::size_t index = 0;
  for (Region* region : *regions) {
    List<Region>* given = index < shrunk.size() ? shrunk[index] : nullptr;
    ++index;
    if (!UncutParts(*region, job.toolRadius, given, work)) {
      result = 0;
      break;
    }
  }
  if (result > 0 && std::abs(job.minUncutArea) > Tolerances().Coincidence()) {
    DropRegionsUpTo(work, job.minUncutArea);
  }
  if (result > 0 && path != nullptr && job.clearUncut) {
    result = UncutRegionsClear(work, job, *path);
  }
  return result;
}

void RegionsOrderNearest(List<Region>& regions) {
  List<Region> rest(std::move(regions));
  Point2D last;
  bool first = true;
  while (!rest.empty()) {
    ListNode<Region>* best = nullptr;
    double bestValue = std::numeric_limits<double>::infinity();
    for (ListNode<Region>* node = rest.first(); node != nullptr; node = node->next) {
      const Point2D c = OuterBoxCentre(node->data);
      const double value = first ? c.x : std::hypot(c.x - last.x, c.y - last.y);
      if (best == nullptr || value < bestValue) {
        best = node;
        bestValue = value;
      }
    }
    last = OuterBoxCentre(best->data);
    first = false;
    rest.Unlink(best);
    regions.Link(regions.last(), best);
  }
}

int RegionClearByOffsetTree(const Region& region, const PocketJob& job, ToolPath& path) {
  OffsetTreePtr tree(
      OffsetTreeBuild(region, job.uncutStep, job.uncutOffset, nullptr, false, job.cornerFlags));
  if (!tree) return 0;
  OffsetTreeClearLoopFlags(tree.get(), 0);
  const double link =
      (job.cornerFlags & kCornerLinkByRadius) != 0 ? job.uncutOffset : job.uncutStep;
  return OffsetTreeEmit(*tree, job.uncutStep, link, path);
}

int UncutRegionsClear(List<Region>& uncut, const PocketJob& job, ToolPath& path) {
  RegionsOrderNearest(uncut);
  OwnedRegions moved;
  bool ok = true;
  for (ListNode<Region>* node = uncut.first(); ok && node != nullptr; node = node->next) {
    ok = RegionOffsetFlagged(*node->data, job.uncutOffset, moved);
  }
  int result = ok ? -2 : 0;
  for (ListNode<Region>* node = moved.first(); ok && node != nullptr; node = node->next) {
    const Region* own = node->data;
    const Loop* outer = ListFirstData(own->loops);
    // The neighbours' uncut parts are cut away from copies, so that the union may consume them
    // while the caller keeps its list.
    OwnedRegions others;
    for (const Region* other : moved) {
      if (other->source == own->source || other->source == nullptr) continue;
      const Loop* otherOuter = ListFirstData(other->source->loops);
      if (outer == nullptr || otherOuter == nullptr || !BoxesOverlap(outer->box, otherOuter->box)) {
        continue;
      }
      bool seen = false;
      for (const Region* held : others) seen = seen || held->source == other->source;
      if (seen) continue;
      RegionPtr copy(RegionCopy(other->source));
      if (copy == nullptr || ListAppend(others, copy.get()) == nullptr) {
        ok = false;
      } else {
        copy.release();
      }
    }
    OwnedRegions pieces;
    if (ok) RegionSubtractUnion(own, others, pieces);
    others.FreeAll();
    if (ok) {
      result = 0;
      for (const Region* piece : pieces) result = RegionClearByOffsetTree(*piece, job, path);
    }
    if (!ok || result <= 0) break;
  }
  const bool stopped = !ok || (result <= 0 && !moved.empty());
  moved.FreeAll();
  if (!ok) return 0;
  if (stopped) return result;
  PathFinish(&path);
  return result;
}

}  // namespace marvane::hollowmill
