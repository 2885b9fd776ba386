// Starts of the loops of every node near one another, and the order of the children.

#include <cmath>
#include <optional>
#include <vector>

#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// The tolerance keeps neighbours lying exactly a step apart, give or take rounding, on the near
// side of the comparison.
double Reach(double step) {
  return step + Tolerances().Coincidence();
}

Point2D StartOf(const Loop* loop) {
  Point2D point;
  LoopStartPoint(loop, point);
  return point;
}

// The loops from `first` on, the node's children and its residue pieces go to a new only child
// with the link point. Null when memory runs out (nothing moved then).
OffsetTreeNode* SplitOff(OffsetTreeNode& node, ListNode<Loop>* first, Point2D linkPoint) {
  // The allocation and the append, the two steps that can fail, come before any loop or residue
  // piece changes hands. On failure only the children need splicing back.
  OffsetTreeNode* child = OffsetTreeNodeNew();
  if (child == nullptr) return nullptr;
  // Emptying the node's list first is what makes the new node its only child after the append.
  ListSplice(child->children, node.children);
  if (ListAppend(node.children, child) == nullptr) {
    ListSplice(node.children, child->children);
    delete child;
    return nullptr;
  }
  // Islands of a last level hang in the list with a null parent. The test leaves them that way and
  // re-parents only true children.
  for (OffsetTreeNode* grandchild : child->children) {
    if (grandchild->parent == &node) grandchild->parent = child;
  }
  // A null `first` means the node keeps all its loops and only its children and residue pieces
  // move down.
  if (first != nullptr)
    ListMoveRange(node.loops, first, static_cast<ListNode<Loop>*>(nullptr), child->loops);
  for (Loop* loop : child->loops) loop->owner = child;
  ListSplice(child->residuePieces, node.residuePieces);
  for (Loop* piece : child->residuePieces) piece->owner = child;
  child->parent = &node;
  OffsetTreeNodeSetLink(*child, linkPoint);
  return child;
}

// Samples each edge at 1/2, then thirds, quarters and so on up to tenths of its range; the loop
// starts at the first sample within a step of its outer neighbour.
void StartNearOuterNeighbour(Loop* loop, double step) {
  // Without an outer neighbour there is nothing to measure against, so the loop keeps the start it
  // has.
  const Loop* outer = loop->source;
  if (outer == nullptr) return;
  const double resolution = Tolerances().Resolution();
  for (int n = 2; n <= 10; ++n) {
    // The edge loop sits inside the loop over n, so each edge is tried at a coarse division before
    // any is tried at a finer one.
    for (Edge* edge : loop->edges) {
      const CurveParam from = EdgeStartParam(edge);
      const CurveParam to = EdgeEndParam(edge);
      for (int k = 1; k < n; ++k) {
        // With a range of 0 to 2 and n = 4 this gives 0.5, 1.0 and 1.5; 1.0 was already tried at n
        // = 2. An edge gets at most 1 + 2 + ... + 9 = 45 samples.
        const double t = from.t + (to.t - from.t) * k / n;
        // On an edge of tiny range a sample can fall on the end parameter, and such samples are
        // passed over.
        if (std::fabs(to.t - t) <= resolution) continue;
        LoopPosition position;
        EdgePositionFromValue(edge, t, position);
        Point2D sample;
        Point2D near;
        if (!EdgePointAt(edge, position.param, sample) ||
            !LoopNearestPoint(outer, sample, true, nullptr, &near) ||
            PointDistance(sample, near) > Reach(step)) {
          continue;
        }
        LoopSetStartAt(loop, &position);
        return;
      }
    }
  }
}

}  // namespace

// Tries three choices in turn: a smooth place within a step of the preferred point, the middle of
// a side edge, then sampling against the outer neighbour. The point counts only when `prefer` is
// set. The start is read back from the loop, so callers get the one it really has.
Point2D LoopChooseStart(Loop* loop, const Point2D* point, bool prefer, double step) {
  if (prefer && point != nullptr) {
    LoopPosition position;
    Point2D near;
    if (LoopNearestPointFlagged(loop, *point, kEdgeSide2, true, &position, &near) &&
        LoopPositionIsSmooth(position) && PointDistance(near, *point) <= step) {
      LoopSetStartAt(loop, &position);
      return StartOf(loop);
    }
  }
  Edge* chosen = LoopSideEdgeNear(loop, prefer ? point : nullptr, true);
  if (chosen != nullptr) {
    LoopSetStartMid(loop, chosen, nullptr);
  } else {
    StartNearOuterNeighbour(loop, step);
  }
  return StartOf(loop);
}

// Works from the innermost loop outwards, each loop's start becoming the target for the next one
// out, and then links the first loop to its source. Where two neighbours cannot start within reach
// of each other, the inner part becomes a child node.
void OffsetTreeNodeAlignStarts(OffsetTreeNode& node, double step, const Point2D* point,
                               bool prefer) {
  ListNode<Loop>* innerNode = node.loops.last();
  // The flag on the innermost loop marks a node already aligned, so a second call changes nothing.
  if (innerNode == nullptr || (innerNode->data->flags & kTreeLoopJoined) != 0) return;
  Point2D current = LoopChooseStart(innerNode->data, point, prefer, step);
  innerNode->data->flags |= kTreeLoopJoined;
  // After a split `outerNode` is the last loop left in the node, so the walk goes on from it. A
  // further split moves the earlier child down too, giving a nested chain.
  for (ListNode<Loop>* outerNode = innerNode->prev; outerNode != nullptr;
       innerNode = outerNode, outerNode = outerNode->prev) {
    Loop* outer = outerNode->data;
    Loop* inner = innerNode->data;
    outer->flags |= kTreeLoopJoined;
    Point2D near;
    LoopSetStartNear(outer, current, true, &near);
    if (PointDistance(near, current) > Reach(step)) {
      // `current` is still the inner loop's start here, so the child has a usable link even if no
      // closer pair of points is found below.
      OffsetTreeNode* child = SplitOff(node, innerNode, current);
      LoopPosition onInner;
      LoopPosition onOuter;
      Point2D a;
      Point2D b;
      if (!LoopFindPointNear(inner, outer, step, true, &a, &b, &onInner, &onOuter)) return;
      LoopSetStartAt(inner, &onInner);
      LoopSetStartAt(outer, &onOuter);
      // The child is entered from the pair's point on the outer loop, where the outer loop ends.
      if (child != nullptr) OffsetTreeNodeSetLink(*child, b);
      near = b;
    }
    current = StartOf(outer);
  }
  Loop* first = ListFirstData(node.loops);
  const Loop* g = first->source;
  if (g == nullptr) return;
  Point2D link;
  if (!LoopNearestPoint(g, current, false, nullptr, &link)) return;
  // This link stands unless the search below finds a pair of points within a step, whose point on
  // `g` then replaces it.
  OffsetTreeNodeSetLink(node, link);
  if (PointDistance(link, current) <= Reach(step)) return;
  // The loops further in were aligned to this start, which may move below, so they are split off
  // with `current` as their link. A node holding just this loop has nothing to split off.
  if (node.loops.count() > 1 || !node.children.empty() || !node.residuePieces.empty()) {
    SplitOff(node, node.loops.first()->next, current);
  }
  LoopPosition onFirst;
  LoopPosition onG;
  Point2D a;
  Point2D b;
  if (!LoopFindPointNear(first, g, step, true, &a, &b, &onFirst, &onG)) return;
  LoopSetStartAt(first, &onFirst);
  // G belongs to the parent, whose loops were aligned already; the node is entered at b.
  OffsetTreeNodeSetLink(node, b);
}

namespace {

double LinkDistance(const OffsetTreeNode* a, const OffsetTreeNode* b) {
  return PointDistance(a->linkPoint, b->linkPoint);
}

// Orders the children once they and the node's loops are aligned.
void OrderChildren(OffsetTreeNode& node, double step) {
  // The link point serves as anchor only for a node without loops.
  Point2D anchor = node.linkPoint;
  if (const Loop* last = ListLastData(node.loops)) anchor = StartOf(last);
  ListSort(node.children, [&](const OffsetTreeNode* current, const OffsetTreeNode* next) {
    return !(PointDistance(next->linkPoint, anchor) < PointDistance(current->linkPoint, anchor));
  });
  // Copied before the call below, because a split there can move these children into a new node.
  // Passing it as the preferred point draws the innermost loop's start towards the first child.
  const Point2D firstLink = node.children.first()->data->linkPoint;
  OffsetTreeNodeAlignStarts(node, step, &firstLink, true);
  // Counted after the aligning, since a split leaves the node with a single child.
  if (node.children.count() > 1) {
    // The remaining children are ordered from the deepest last node under the first child, rather
    // than from the first child's own link.
    const OffsetTreeNode* reference = OffsetTreeDeepestLast(node.children.first()->data);
    ListOrderNearest(node.children, node.children.first()->next, LinkDistance, reference);
  }
}

}  // namespace

bool OffsetTreeAlignNodes(OffsetTreeNode& tree, double step, const Point2D* point, bool prefer) {
  // Children are aligned before their parent; each frame walks its children in order.
  struct Frame {
    OffsetTreeNode* node;
    std::optional<Point2D> point;
    bool prefer;
    ListNode<OffsetTreeNode>* next;
    bool previousHadChildren;
    bool started;
  };
  const std::optional<Point2D> given =
      point != nullptr ? std::optional<Point2D>(*point) : std::nullopt;
  std::vector<Frame> stack{{&tree, given, prefer, tree.children.first(), false, false}};
  // Taken before the walk, because splits can give a childless tree children; the result tells of
  // the tree as it came in.
  const bool treeHadChildren = !tree.children.empty();
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.node->children.empty()) {
      OffsetTreeNodeAlignStarts(*frame.node, step, frame.point ? &*frame.point : nullptr,
                                frame.prefer);
      stack.pop_back();
      continue;
    }
    if (frame.next != nullptr) {
      OffsetTreeNode* child = frame.next->data;
      // The first child inherits the preference; a later one prefers the point only if the sibling
      // before it had children. With `prefer` set and siblings A (a leaf), B (with children) and
      // C, they get true, false and true.
      const bool childPrefer = frame.started ? frame.previousHadChildren : frame.prefer;
      // Recorded before the child is aligned, as a split could turn a leaf into a node with
      // children.
      frame.previousHadChildren = !child->children.empty();
      frame.started = true;
      // Must advance before the push: growing the vector can move the frames and leave `frame`
      // dangling.
      frame.next = frame.next->next;
      const Frame childFrame{child, frame.point, childPrefer, child->children.first(),
                             false, false};
      stack.push_back(childFrame);
      continue;
    }
    OrderChildren(*frame.node, step);
    stack.pop_back();
  }
  return treeHadChildren;
}

}  // namespace marvane::hollowmill
