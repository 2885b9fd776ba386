#pragma once
// Helpers for the spiral clearing tests: running a tree the way the pocket strategy does, and
// reading the path back.

#include <vector>

#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill::testing {

// Builds, sets the start loop for the outward run when asked, clears the flags and emits.
inline int RunSpiral(const Region& region, double step, double radius, const Point2D* start,
                     bool out, std::int32_t cornerFlags, double linkDistance, ToolPath& path) {
  OffsetTreePtr tree(OffsetTreeBuild(region, step, radius, start, out, cornerFlags));
  if (tree == nullptr) return -1;
  if (tree->startLoop == nullptr && (out || start != nullptr)) {
    tree->startLoop = ListLastData(OffsetTreeDeepestFirst(tree.get())->loops);
  }
  OffsetTreeClearLoopFlags(tree.get(), 0);
  return OffsetTreeEmit(*tree, step, linkDistance, path);
}

inline std::vector<const Loop*> Contours(const ToolPath& path) {
  std::vector<const Loop*> loops;
  for (const PathMove* move : path.moves) {
    if (move->kind == MoveKind::kContour) loops.push_back(std::get<LoopPtr>(move->data).get());
  }
  return loops;
}

// Indices of consecutive moves whose end and start (both known) do not meet.
inline std::vector<int> BrokenJoins(const ToolPath& path) {
  std::vector<int> broken;
  int index = 0;
  const PathMove* previous = nullptr;
  for (const PathMove* move : path.moves) {
    Point2D end;
    Point2D start;
    if (previous != nullptr && MoveLastPoint(*previous, end) && MoveFirstPoint(*move, start) &&
        PointDistance(end, start) > 1e-7) {
      broken.push_back(index);
    }
    previous = move;
    ++index;
  }
  return broken;
}

}  // namespace marvane::hollowmill::testing
