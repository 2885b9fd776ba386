// Emission of the offset tree into a tool path.

#include <optional>
#include <utility>
#include <vector>

#include "hollowmill/clearing/corner_residue.h"
#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/clearing/path_links.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

bool Emitted(const Loop* loop) {
  return (loop->flags & kTreeLoopEmitted) != 0;
}

// Links to the loop's start: a feed link when it is near and the straight move stays in the
// area; otherwise a re-entry beside the start, as far as the step when the area allows it and
// nearer (down to the start itself) where the area is narrow.
void LinkToLoop(const Region* area, Point2D start, Point2D tangent, int side, double step,
                ToolPath& path) {
  Point2D last;
  if (!PathLastPoint(&path, last)) {
    PathAddPlunge(path, &start);
    return;
  }
  const std::optional<Point2D> unit = VectorNormalize(tangent);
  const double d = PointDistance(last, start);
  if (d <= step + Tolerances().Coincidence() || !unit) {
    if (PathSegmentInside(area, last, start)) {
      PathLinkTo(start, &tangent, step, side, false, path);
    } else {
      PathLinkTo(start, nullptr, step, side, true, path);
    }
    return;
  }
  const Point2D across = side == kLinkSideRight ? VectorPerpRight(*unit) : -VectorPerpRight(*unit);
  double beside = step;
  while (beside > Tolerances().Coincidence() &&
         !PathSegmentInside(area, start + beside * across, start)) {
    beside *= 0.5;
  }
  if (beside <= Tolerances().Coincidence()) {
    PathLinkTo(start, nullptr, step, side, true, path);
    return;
  }
  PathLinkToBeside(start, &tangent, step, beside, side, path);
}

// Links to the loop's start, cuts it and marks it emitted.
int CutLoop(const Region* area, Loop* loop, int side, double step, double linkDistance,
            ToolPath& path) {
  Point2D start;
  Point2D tangent;
  if (!LoopStartPointTangent(loop, start, tangent)) return 0;
  LinkToLoop(area, start, tangent, side, step, path);
  const int result = PathAddContourWithExcursions(path, false, step, linkDistance, *loop);
  loop->flags |= kTreeLoopEmitted;
  return result;
}

// From the start loop out to the root, each loop reversed.
int EmitOutwardChain(OffsetTreeNode& tree, double step, double linkDistance, ToolPath& path) {
  const Region* area = tree.area.get();
  Loop* from = tree.startLoop;
  for (OffsetTreeNode* node = LoopTreeNode(from); node != nullptr; node = node->parent) {
    ListNode<Loop>* at = from != nullptr ? ListFind(node->loops, from) : node->loops.last();
    if (at == nullptr) at = node->loops.last();
    for (; at != nullptr; at = at->prev) {
      LoopReverse(at->data);
      const int result = CutLoop(area, at->data, kLinkSideRight, step, linkDistance, path);
      if (result <= 0) return result;
    }
    from = nullptr;
  }
  return 1;
}

// Enters the node and cuts its loops up to the first one already cut.
int EnterNode(const Region* area, OffsetTreeNode& node, double step, double linkDistance,
              ToolPath& path) {
  const Loop* first = ListFirstData(node.loops);
  // Without a worked-out link point the first loop's own link finds the way in.
  if (node.parent != nullptr && node.linkKnown && first != nullptr && !Emitted(first)) {
    PathLinkTo(node.linkPoint, nullptr, step, kLinkSideLeft, true, path);
  }
  for (Loop* loop : node.loops) {
    if (Emitted(loop)) break;
    const int result = CutLoop(area, loop, kLinkSideLeft, step, linkDistance, path);
    if (result <= 0) return result;
  }
  return 1;
}

// The child (of those left) whose link point lies nearest the tool; the first of equals.
std::size_t NearestChild(const std::vector<OffsetTreeNode*>& children, const ToolPath& path) {
  Point2D last;
  if (!PathLastPoint(&path, last)) return 0;
  std::size_t best = 0;
  for (std::size_t i = 1; i < children.size(); ++i) {
    if (PointDistance(children[i]->linkPoint, last) <
        PointDistance(children[best]->linkPoint, last)) {
      best = i;
    }
  }
  return best;
}

// The residue pieces of a node, nearest first.
int EmitResiduePieces(const Region* area, const OffsetTreeNode& node, double linkDistance,
                      ToolPath& path) {
  std::vector<const Loop*> pieces;
  for (const Loop* piece : node.residuePieces) pieces.push_back(piece);
  while (!pieces.empty()) {
    Point2D last;
    const bool hasLast = PathLastPoint(&path, last);
    std::size_t best = 0;
    double bestDistance = 0.0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      Point2D start;
      if (!hasLast || !LoopStartPoint(pieces[i], start)) break;
      const double d = PointDistance(start, last);
      if (i == 0 || d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    const int result = PathAddResiduePiece(node.loops, *pieces[best], linkDistance, path, area);
    if (result <= 0) return result;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return 1;
}

}  // namespace

int OffsetTreeEmitNode(OffsetTreeNode& top, double step, double linkDistance, ToolPath& path) {
  const OffsetTreeNode* root = &top;
  while (root->parent != nullptr) root = root->parent;
  const Region* area = root->area.get();
  // Each frame holds the children still to walk; a node with residue pieces walks its children
  // nearest first and then cuts the pieces, any other node walks them in order.
  struct Frame {
    OffsetTreeNode* node;
    std::vector<OffsetTreeNode*> pending;
  };
  std::vector<Frame> stack;
  auto enter = [&](OffsetTreeNode& node) {
    const int result = EnterNode(area, node, step, linkDistance, path);
    if (result > 0) {
      Frame frame{&node, {}};
      for (OffsetTreeNode* child : node.children) frame.pending.push_back(child);
      stack.push_back(std::move(frame));
    }
    return result;
  };
  int result = enter(top);
  while (result > 0 && !stack.empty()) {
    Frame& frame = stack.back();
    const bool residue = !frame.node->residuePieces.empty();
    if (!frame.pending.empty()) {
      const std::size_t pick = residue ? NearestChild(frame.pending, path) : 0;
      OffsetTreeNode* child = frame.pending[pick];
      frame.pending.erase(frame.pending.begin() + static_cast<std::ptrdiff_t>(pick));
      result = enter(*child);
      continue;
    }
    if (residue) result = EmitResiduePieces(area, *frame.node, linkDistance, path);
    stack.pop_back();
  }
  return result;
}

int OffsetTreeEmit(OffsetTreeNode& tree, double step, double linkDistance, ToolPath& path) {
  if (tree.startLoop != nullptr) {
    const int result = EmitOutwardChain(tree, step, linkDistance, path);
    if (result <= 0) return result;
  }
  return OffsetTreeEmitNode(tree, step, linkDistance, path);
}

int OffsetTreeEmitForJob(OffsetTreeNode& tree, const PocketJob& job, ToolPath& path) {
  return OffsetTreeEmit(tree, job.step, PocketJobLinkDistance(job), path);
}

}  // namespace marvane::hollowmill
