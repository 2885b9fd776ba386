#include "hollowmill/clearing/uncut_regions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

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

// Grows each shrunk region back by the radius into `grown`; `area` receives the signed area of
// what was grown, as RegionsArea gives it, where the offset measured it and a single region came
// of it (not a number otherwise).
bool GrowBack(List<Region>& shrunk, double radius, List<Region>& grown, double& area) {
  bool ok = true;
  std::vector<double> areas;
  area = std::nan("");
  for (ListNode<Region>* node = shrunk.first(); ok && node != nullptr; node = node->next) {
    const std::int32_t before = grown.count();
    ok = RegionOffset(*node->data, radius, nullptr, grown, areas);
    // A region grown outwards cannot vanish: where its offset gave nothing, it lost its loops
    // without saying so, and everything the tool reaches from there would pass for uncut.
    if (ok && radius > 0.0 && grown.count() == before) ok = false;
    if (before == 0 && grown.count() == 1 && areas.size() == 1) area = areas.front();
  }
  if (grown.count() != 1) area = std::nan("");
  return ok;
}

// The region shrunk by the radius (or `shrunk`, when given) grown back by `grow`, overlapping
// regions united. `area` receives the opening's signed area where the offsets measured it, as
// RegionsArea gives it, and not a number otherwise.
bool OpeningGrownBy(Region& region, double radius, double grow, List<Region>* shrunk,
                    List<Region>& out, double& area) {
  OwnedRegions own;
  OwnedRegions grown;
  const bool ok = (shrunk != nullptr || RegionOffset(region, -radius, nullptr, own)) &&
                  GrowBack(shrunk != nullptr ? *shrunk : own, grow, grown, area);
  own.FreeAll();
  if (!ok) return false;
  RegionsMerge(grown, out);
  return true;
}

}  // namespace

bool RegionOpeningOfShrunk(List<Region>& shrunk, double radius, List<Region>& out) {
  OwnedRegions grown;
  double area = 0.0;
  if (!GrowBack(shrunk, radius, grown, area)) return false;
  RegionsMerge(grown, out);
  return true;
}

bool RegionOpening(Region& region, double radius, List<Region>& out) {
  double area = 0.0;
  return RegionOpeningMeasured(region, radius, out, area);
}

bool RegionOpeningMeasured(Region& region, double radius, List<Region>& out, double& area) {
  return OpeningGrownBy(region, radius, radius, nullptr, out, area);
}

namespace {

double OpeningArea(const List<Region>& opening, double known) {
  return std::isnan(known) ? RegionsArea(opening) : known;
}

}  // namespace

namespace {

double RegionsLength(const List<Region>& regions) {
  double length = 0.0;
  for (const Region* region : regions) {
    for (const Loop* loop : region->loops) length += LoopLength(loop, nullptr, nullptr);
  }
  return length;
}

// The region less the opening, appended to out with their sides marked; answers the parts' area
// and leaves each part's own in `areas`, in the order of the parts.
double SubtractOpening(Region& region, List<Region>& opening, List<Region>& out,
                       std::vector<double>& areas) {
  for (Region* part : opening) RegionSetEdgeSide2(part);
  RegionSetEdgeSide1(&region);
  const std::int32_t before = out.count();
  RegionSubtractList(&region, opening, out);
  double area = 0.0;
  areas.clear();
  ListNode<Region>* node = ListNodeAt(out, before);
  if (node == nullptr) return area;
  const LoopsNearestIndex walls(region.loops);
  for (; node != nullptr; node = node->next) {
    MarkUncutSides(*node->data, walls);
    areas.push_back(RegionArea(node->data));
    area += areas.back();
  }
  return area;
}

// Frees and removes the parts appended after `before` whose area, given in their order, is at
// most the limit.
void DropPartsUpTo(List<Region>& out, std::int32_t before, const std::vector<double>& areas,
                   double limit) {
  std::size_t index = 0;
  for (ListNode<Region>* node = ListNodeAt(out, before); node != nullptr && index < areas.size();
       ++index) {
    ListNode<Region>* next = node->next;
    if (areas[index] <= limit) {
      RegionFree(node->data);
      out.Erase(node);
    }
    node = next;
  }
}

// The length and count of the parts' edges along the area the tool reaches, of the parts
// appended after `before`.
struct ReachedEdges {
  double length = 0.0;
  int count = 0;
};

ReachedEdges ReachedEdgesAfter(List<Region>& out, std::int32_t before) {
  ReachedEdges reached;
  for (ListNode<Region>* node = ListNodeAt(out, before); node != nullptr; node = node->next) {
    for (Loop* loop : node->data->loops) {
      for (Edge* edge : loop->edges) {
        if ((edge->flags & kEdgeSideMask) != kEdgeSide2) continue;
        reached.length += EdgeLength(edge, nullptr, nullptr);
        ++reached.count;
      }
    }
  }
  return reached;
}

// RegionUncutParts, from the region shrunk by the radius when that is given.
//
// The parts must make up what the opening leaves of the region. Where the opening's boundary runs
// along a wall closer than the kernel tells apart from it, and leaves it at a tangent, the
// subtraction may see neither a shared stretch nor a crossing there and drop a part whole. The
// areas show it: the region less the opening less the parts is then more than the coincidence
// tolerance along both boundaries explains. The subtraction is then made again with the opening
// grown by a hair well beyond that tolerance, so that it stands clear of the walls and leaves them
// at an angle; the parts lose a band of that hair along the reached area, and slivers no wider
// than it, which the balance allows for. Where no hair balances, the parts are not known and the
// computation fails rather than pass part of the pocket off as reached. A loss within what the
// tolerance explains is made again the same way, and the hair's parts are kept where they balance
// closer. A thousandth of the radius squared is what the widest hair can settle, so smaller losses
// are left as they are.
bool UncutParts(Region& region, double radius, List<Region>* shrunk, List<Region>& out) {
  const double r = std::abs(radius);
  OwnedRegions opening;
  double knownArea = 0.0;
  if (!OpeningGrownBy(region, radius, radius, shrunk, opening, knownArea)) return false;
  const double coincidence = Tolerances().Coincidence();
  const double regionArea = RegionArea(&region);
  const double openingArea = OpeningArea(opening, knownArea);
  const double widest = 1e-3 * r;
  const std::int32_t before = out.count();
  std::vector<double> partAreas;
  const double lost = regionArea - openingArea - SubtractOpening(region, opening, out, partAreas);
  if (lost > widest * r) {
    // Measured only where the balance is in doubt: the lengths cost as much as the areas.
    double boundaries = RegionsLength(opening);
    for (const Loop* loop : region.loops) boundaries += LoopLength(loop, nullptr, nullptr);
    const double noise = 16.0 * coincidence * boundaries;
    // The opening touching a wall of many hollows at their rims drops whole hollows, and the
    // tolerance along so long a wall explains the loss.
    const bool mustSettle = lost > noise + widest * r;
    ListFreeFrom(out, before, RegionFree);
    const double least = std::max(20.0 * coincidence, std::min(std::sqrt(coincidence * r), widest));
    bool settled = false;
    for (const double hair : {least, std::max(least, widest)}) {
      OwnedRegions wider;
      double widerArea = 0.0;
      if (!OpeningGrownBy(region, radius, radius + hair, shrunk, wider, widerArea)) return false;
      const double area = SubtractOpening(region, wider, out, partAreas);
      wider.FreeAll();
      const ReachedEdges reached = ReachedEdgesAfter(out, before);
      const double band = hair * reached.length;
      // Where the band thins out against the walls it differs from hair x length.
      const double ends = 4.0 * hair * std::sqrt(2.0 * r * hair) * (reached.count + 1);
      const double unbalanced = std::abs(regionArea - openingArea - area - band);
      settled = unbalanced <= noise + ends + hair * r && (mustSettle || unbalanced < lost);
      if (settled) break;
      ListFreeFrom(out, before, RegionFree);
    }
    if (!settled && mustSettle) return false;
    if (!settled) SubtractOpening(region, opening, out, partAreas);
  }
  opening.FreeAll();
  DropPartsUpTo(out, before, partAreas, r * coincidence);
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
