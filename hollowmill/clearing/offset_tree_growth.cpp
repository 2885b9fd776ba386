// Growth of the offset tree, the split at the start point and the whole build.

#include <algorithm>
#include <utility>
#include <vector>

#include "hollowmill/clearing/corner_residue.h"
#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/run_cancel.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {
namespace {

// A region still to be shrunk, and the node its next loops go to.
struct GrowthItem {
  RegionPtr region;
  OffsetTreeNode* node = nullptr;
};

// Counts the loops a growth adds, so a step that is fine for its pocket cannot run away.
struct LoopBudget {
  int left = kOffsetTreeMaxLoops;
  bool Take() { return --left >= 0; }
};

// The islands of a level that left no area: one island closes the node's run of loops; several
// become nodes of their own, without parent or outer neighbour.
bool AddIslandsOfLastLevel(const Region& region, OffsetTreeNode& node, LoopBudget& budget) {
  const int islands = region.loops.count() - 1;
  for (ListNode<Loop>* island = ListSecond(region.loops); island != nullptr;
       island = island->next) {
    if (!budget.Take()) return false;
    Loop* copy = LoopCopy(island->data);
    if (copy == nullptr) return false;
    if (islands == 1) {
      if (!OffsetTreeNodeAppendLoop(node, copy)) {
        LoopFree(copy);
        return false;
      }
      continue;
    }
    OffsetTreeNode* child = OffsetTreeNodeAddChild(node, copy);
    if (child == nullptr) {
      LoopFree(copy);
      return false;
    }
    child->parent = nullptr;
    copy->source = nullptr;
  }
  return true;
}

// Edges this share of the reach long or shorter, on average round a loop's box, make offsets
// that may lose every piece.
constexpr double kShortEdgesShareOfReach = 0.05;

// Whether the middle of the region's outer box lies inside it farther than `reach` from each of
// its loops. An inward offset by no more than the reach leaves something of such a region. Only
// outer loops of many edges far shorter than the reach, round their box, are looked at: their
// offsets are the ones that break down so, and the leaves of ordinary pockets cost nothing.
bool MiddleBeyondReach(const Region& region, double reach) {
  const Loop* outer = ListFirstData(region.loops);
  if (outer == nullptr) return false;
  const Box2D box = outer->box;
  const double width = box.xmax - box.xmin;
  const double height = box.ymax - box.ymin;
  if (std::min(width, height) <= 2.0 * reach) return false;
  if (2.0 * (width + height) > kShortEdgesShareOfReach * reach * outer->edges.count()) {
    return false;
  }
  const Point2D middle = BoxCentre(box);
  if (RegionClassifyPoint(&region, middle) != kPointInside) return false;
  for (const Loop* loop : region.loops) {
    if (!(LoopDistanceToPoint(loop, middle) > reach)) return false;
  }
  return true;
}

// One level of the growth: shrinks the item's region by the step and files the results. New
// items to grow are pushed on the stack. False when the growth must fail.
bool GrowLevel(GrowthItem& item, double step, double toolRadius, std::int32_t cornerFlags,
               std::vector<GrowthItem>& stack, LoopBudget& budget) {
  Region& region = *item.region;
  OffsetTreeNode& node = *item.node;
  OwnedRegions results;
  const auto shrink = [&](double distance) {
    if (!RegionOffsetOuter(region, -distance, nullptr, results)) return false;
    for (ListNode<Region>* r = results.first(); r != nullptr;) {
      ListNode<Region>* next = r->next;
      Loop* outer = ListFirstData(r->data->loops);
      if (outer == nullptr || !LoopUpdateClosed(outer)) {
        RegionFree(r->data);
        results.Erase(r);
      }
      r = next;
    }
    return true;
  };
  if (!shrink(step)) return false;
  // With a step over the radius, a region the step leaves nothing of may still hold points farther
  // than the radius from its loop: the loop a radius in reaches them, and whatever lies inside
  // that loop lies within the step less the radius of it.
  const bool middle = results.empty() && step > toolRadius;
  if (middle && !shrink(toolRadius)) return false;
  // An offset that left nothing where the tool running the region's loop cannot reach the middle
  // broke down, as offsets of loops of many tiny arcs can. Shorter distances, down to half of
  // it, are tried for a loop nearer the middle; where none gives one, the run ends here.
  const double shrunkBy = middle ? toolRadius : step;
  if (results.empty() &&
      MiddleBeyondReach(region, toolRadius + 10.0 * Tolerances().Coincidence())) {
    for (double shorter = 0.9 * shrunkBy; results.empty() && shorter > 0.5 * shrunkBy;
         shorter *= 0.9) {
      if (!shrink(shorter)) {
        results.FreeAll();
        break;
      }
    }
  }
  bool residue = false;
  bool retried = false;
  if (cornerFlags != 0 && !middle) {
    for (Region* result : results) {
      if (LoopHasResidueCorner(*ListFirstData(result->loops), step, toolRadius)) {
        residue = true;
        break;
      }
    }
  }
  if (results.count() == 1 && residue) {
    Loop* outer = ListFirstData(results.first()->data->loops);
    if (!LoopMarkResidueCorners(*outer, ListFirstData(region.loops), step, toolRadius)) {
      results.FreeAll();
      // Residue corners come only with a step over the radius, and the retry's distances are all
      // below the step, whose offset left this region: a retry that leaves nothing broke down,
      // and ending the run here would leave the middle uncut.
      if (!RegionOffsetInwardRetry(region, step, toolRadius, results)) return false;
      retried = true;
    }
  }
  if (results.empty()) return AddIslandsOfLastLevel(region, node, budget);

  // Only a level shrunk by more than the tool radius can leave part of its band out of reach, and
  // then whatever the corner settings: loops round those parts reach it. With the corner settings
  // a level of several results has its residue nodes already.
  OwnedLoops unreached;
  const bool reachLeft = step > toolRadius + Tolerances().Coincidence() && !middle && !retried &&
                         (results.count() == 1 || cornerFlags == 0) &&
                         OffsetTreeReachResidue(region, results, toolRadius, unreached);
  if (results.count() == 1 && !reachLeft) {
    if (cornerFlags != 0) {
      OffsetTreeAddIslandResidue(region, results, toolRadius, cornerFlags, node);
    }
    Region* result = results.first()->data;
    ListClear(results);
    RegionPtr next(result);
    Loop* copy = budget.Take() ? LoopCopy(ListFirstData(result->loops)) : nullptr;
    if (copy == nullptr) return false;
    if (!OffsetTreeNodeAppendLoop(node, copy)) {
      LoopFree(copy);
      return false;
    }
    stack.push_back({std::move(next), &node});
    return true;
  }

  // The parts out of reach come first among the children, the level's results after them grow on.
  if (cornerFlags != 0 && results.count() == 1) {
    OffsetTreeAddIslandResidue(region, results, toolRadius, cornerFlags, node);
  } else if (cornerFlags != 0) {
    OffsetTreeAddResidue(region, results, toolRadius, cornerFlags, node);
  }
  OffsetTreeAddResidueLoops(unreached, node);
  bool ok = true;
  while (!results.empty()) {
    RegionPtr result(results.first()->data);
    results.Erase(results.first());
    Loop* copy = ok && budget.Take() ? LoopCopy(ListFirstData(result->loops)) : nullptr;
    OffsetTreeNode* child = copy != nullptr ? OffsetTreeNodeAddChild(node, copy) : nullptr;
    if (child == nullptr) {
      LoopFree(copy);
      ok = false;
      continue;
    }
    stack.push_back({std::move(result), child});
  }
  return ok;
}

}  // namespace

bool OffsetTreeGrow(const Region& region, double step, double toolRadius, std::int32_t cornerFlags,
                    OffsetTreeNode& node) {
  LoopBudget budget;
  std::vector<GrowthItem> stack;
  stack.push_back({RegionPtr(RegionCopy(&region)), &node});
  if (stack.back().region == nullptr) return false;
  while (!stack.empty()) {
    if (RunCancelRequested()) return false;
    GrowthItem item = std::move(stack.back());
    stack.pop_back();
    if (!GrowLevel(item, step, toolRadius, cornerFlags, stack, budget)) return false;
  }
  return true;
}

namespace {

// The deepest node whose first loop does not leave the point outside, children tried in order;
// null when the root already leaves it outside.
OffsetTreeNode* NodeHoldingPoint(OffsetTreeNode& tree, Point2D point) {
  auto classify = [&](const OffsetTreeNode& node) {
    return node.loops.empty() ? kPointInside : LoopClassifyPoint(ListFirstData(node.loops), point);
  };
  const int root = classify(tree);
  if (root == kPointOutside) return nullptr;
  OffsetTreeNode* node = &tree;
  if (root == kPointOnBoundary) return node;
  for (;;) {
    OffsetTreeNode* inside = nullptr;
    for (OffsetTreeNode* child : node->children) {
      const int side = classify(*child);
      if (side == kPointOnBoundary) return child;
      if (side != kPointOutside) {
        inside = child;
        break;
      }
    }
    if (inside == nullptr) return node;
    node = inside;
  }
}

// The first loop of the node that leaves the point outside, or that the point lies on (unless the
// point is also within a step of the loop after it and the loop has loops on both sides).
ListNode<Loop>* SplitLoop(const OffsetTreeNode& node, Point2D point, double step) {
  const double reach = step + Tolerances().Coincidence();
  for (ListNode<Loop>* at = node.loops.first(); at != nullptr; at = at->next) {
    const int side = LoopClassifyPoint(at->data, point);
    if (side == kPointOutside) return at;
    if (side != kPointOnBoundary) continue;
    const bool between = at->prev != nullptr && at->next != nullptr;
    if (between) {
      const double d = LoopDistanceToPoint(at->next->data, point);
      if (d >= 0.0 && d <= reach) continue;
    }
    return at;
  }
  return nullptr;
}

}  // namespace

void OffsetTreeSplitAtPoint(OffsetTreeNode& tree, Point2D point, double step) {
  OffsetTreeNode* node = NodeHoldingPoint(tree, point);
  if (node == nullptr) return;
  if (ListNode<Loop>* split = SplitLoop(*node, point, step)) {
    OffsetTreeNode* inner = OffsetTreeNodeNew();
    if (inner != nullptr) {
      ListMoveRange(node->loops, split, static_cast<ListNode<Loop>*>(nullptr), inner->loops);
      for (Loop* loop : inner->loops) loop->owner = inner;
      ListSplice(inner->children, node->children);
      for (OffsetTreeNode* child : inner->children) {
        if (child->parent == node) child->parent = inner;
      }
      inner->parent = node;
      if (ListAppend(node->children, inner) == nullptr) {
        // Put everything back rather than lose it.
        ListSplice(node->loops, inner->loops);
        for (Loop* loop : node->loops) loop->owner = node;
        ListSplice(node->children, inner->children);
        for (OffsetTreeNode* child : node->children) {
          if (child->parent == inner) child->parent = node;
        }
        delete inner;
      }
    }
  }
  tree.startLoop = ListLastData(node->loops);
}

OffsetTreeNode* OffsetTreeBuild(const Region& region, double step, double toolRadius,
                                const Point2D* start, bool out, std::int32_t cornerFlags) {
  if (PocketCheckStep(step, toolRadius) != PocketStepCheck::kUsable) return nullptr;
  const Loop* outer = ListFirstData(region.loops);
  if (outer == nullptr) return nullptr;
  // The run of loops down the middle of the region alone needs half the box's narrow side over
  // the step; a pocket that would need more than the bound is refused before any work is done.
  const double narrow =
      std::min(outer->box.xmax - outer->box.xmin, outer->box.ymax - outer->box.ymin);
  if (0.5 * narrow / step > kOffsetTreeMaxLoops) return nullptr;
  OffsetTreePtr tree(OffsetTreeNodeNew());
  if (tree == nullptr) return nullptr;
  Loop* copy = LoopCopy(outer);
  if (copy == nullptr || !OffsetTreeNodeAppendLoop(*tree, copy)) {
    LoopFree(copy);
    return nullptr;
  }
  if (!OffsetTreeGrow(region, step, toolRadius, cornerFlags, *tree)) return nullptr;
  tree->area.reset(RegionCopy(&region));
  if (tree->area == nullptr) return nullptr;
  if (start != nullptr) OffsetTreeSplitAtPoint(*tree, *start, step);
  OffsetTreeClearLoopFlags(tree.get(), 0);
  OffsetTreeLinkStarts(*tree, step, start, out);
  return tree.release();
}

}  // namespace marvane::hollowmill
