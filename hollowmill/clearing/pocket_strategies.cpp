#include "hollowmill/clearing/pocket_strategies.h"

#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/run_cancel.h"

namespace marvane::hollowmill {
namespace {

// A cancelled run hands back none of what it made.
int Cancelled(ToolPath& path) {
  while (MoveNode* node = path.moves.first()) {
    PathMoveFree(node->data);
    path.moves.Erase(node);
  }
  return kClearingCancelled;
}

}  // namespace

// A refused loop and those after it stay in the chains, which free them as they go.
int PathAddPassChains(PassChains chains, ToolPath& path) {
  if (!chains) return -4;
  int result = 0;
  for (ListNode<Loop>* node = chains->first(); node != nullptr; node = node->next) {
    result = PathAddLoop(node->data, nullptr, nullptr, path);
    if (result <= 0) break;
    node->data = nullptr;  // the path holds it now
  }
  return result;
}

int PocketParallel(List<Region>* regions, PocketJob& job, ToolPath& path,
                   const PocketRegionStep& step) {
  if (regions == nullptr || regions->empty() || !step) return -5;
  if (job.hasStart && regions->count() > 1) {
    for (ListNode<Region>* node = regions->first(); node != nullptr; node = node->next) {
      if (RegionClassifyPoint(node->data, job.startPoint) != 0) continue;
      if (node != regions->first()) {
        regions->Unlink(node);
        regions->Link(nullptr, node);
      }
      break;
    }
  }
  ListNode<Region>* node = regions->first();
  if (RunCancelRequested()) return Cancelled(path);
  int result = step(*node->data, job, path);
  if (result <= 0) return RunCancelRequested() ? Cancelled(path) : result;
  const std::uint8_t hadStart = job.hasStart;
  job.hasStart = 0;
  for (node = node->next; node != nullptr; node = node->next) {
    if (RunCancelRequested()) return Cancelled(path);
    result = step(*node->data, job, path);
    if (result <= 0) return RunCancelRequested() ? Cancelled(path) : result;
  }
  job.hasStart = hadStart;
  return PathFinish(&path);
}

int PocketZigZagRegion(Region& region, const PocketJob& job, ToolPath& path) {
  const Point2D* start = job.hasStart ? &job.startPoint : nullptr;
  return PathAddPassChains(ZigZagPasses(region, job.step, job.toolRadius, job.angle, start), path);
}

int PocketOneWayRegion(Region& region, const PocketJob& job, ToolPath& path) {
  const Point2D* start = job.hasStart ? &job.startPoint : nullptr;
  return PathAddPassChains(OneWayPasses(region, job.step, job.angle, start), path);
}

int PocketZigZag(List<Region>* regions, PocketJob& job, ToolPath& path) {
  return PocketParallel(regions, job, path, PocketZigZagRegion);
}

int PocketOneWay(List<Region>* regions, PocketJob& job, ToolPath& path) {
  return PocketParallel(regions, job, path, PocketOneWayRegion);
}

int PocketSpiral(List<Region>* regions, PocketJob& job, ToolPath& path) {
  if (regions == nullptr || regions->empty()) return -5;
  bool hasStart = job.hasStart != 0;
  bool out = job.out != 0;
  // A region that cannot be cleared fails the job even when later ones clear: its pocket would
  // otherwise be left uncut under a result that says it was done.
  int result = 1;
  for (Region* region : *regions) {
    if (RunCancelRequested()) return Cancelled(path);
    if (hasStart) {
      const int side = RegionClassifyPoint(region, job.startPoint);
      if (side != 0 && side != 2) {
        hasStart = false;
        out = true;
      }
    }
    const Point2D* start = job.hasStart ? &job.startPoint : nullptr;
    OffsetTreePtr tree(
        OffsetTreeBuild(*region, job.step, job.toolRadius, start, out, job.cornerFlags));
    if (!tree) {
      if (RunCancelRequested()) return Cancelled(path);
      // A refused step, a pocket too fine to grow or an offset that came apart: nothing of this
      // region can be cut.
      result = 0;
      continue;
    }
    // A growth cancelled in its last level ends as if that level left nothing.
    if (RunCancelRequested()) return Cancelled(path);
    if (tree->startLoop == nullptr && (out || hasStart)) {
      tree->startLoop = ListLastData(OffsetTreeDeepestFirst(tree.get())->loops);
    }
    OffsetTreeClearLoopFlags(tree.get(), 0);
    Point2D first;
    bool haveFirst = false;
    if (hasStart) {
      first = job.startPoint;
      haveFirst = true;
    } else if (tree->startLoop != nullptr) {
      OffsetTreeNode* holder = LoopTreeNode(tree->startLoop);
      const Loop* loop = holder == tree.get() ? tree->startLoop
                                              : ListLastData(OffsetTreeDeepestFirst(holder)->loops);
      haveFirst = loop != nullptr && LoopStartPoint(loop, first);
    } else {
      haveFirst = LoopStartPoint(ListFirstData(tree->loops), first);
    }
    if (haveFirst) {
      Point2D here;
      if (!hasStart && PathLastPoint(&path, here)) {
        PathAddRetract(path, &here);
        PathAddRapidLink(path, &here, &first);
      }
      PathAddPlunge(path, &first);
    }
    const int emitted = OffsetTreeEmitForJob(*tree, job, path);
    if (result > 0) result = emitted;
  }
  if (result > 0) PathFinish(&path);
  job.hasStart = hasStart ? 1 : 0;
  job.out = out ? 1 : 0;
  return result;
}

}  // namespace marvane::hollowmill
