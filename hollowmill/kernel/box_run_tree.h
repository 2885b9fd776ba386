#pragma once
// A tree over a sequence of boxes that halves runs of consecutive boxes. Edges of a loop, and
// loops cut from one outline, come in an order where neighbours lie next to each other, so halving
// runs keeps the boxes tight without any sorting; searches then visit only the runs whose boxes
// come near the query instead of every box.

#include <algorithm>
#include <utility>
#include <vector>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/curve_line_reach.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

class BoxRunTree {
 public:
  struct Node {
    Box2D box;
    int first = 0;  // the boxes [first, last) under the node
    int last = 0;
    int left = -1;  // children; -1 for a leaf
    int right = -1;
  };

  // Runs of at most this many boxes are leaves: a tree of so few boxes is a single leaf, which
  // its searches walk in sequence order.
  static constexpr int kLeafBoxes = 8;

  BoxRunTree() = default;
  explicit BoxRunTree(std::vector<Box2D> boxes);

  // The indices, ascending, of the boxes that come within the margin of the box. Inline: most
  // boxes asked about come nowhere near the whole tree, which is answered here without a walk.
  void Overlapping(const Box2D& box, double margin, std::vector<int>& out) const {
    out.clear();
    if (root_ < 0 || !BoxesOverlapWithin(node(root_).box, box, margin)) return;
    Walk(box, margin, out);
  }
  // Hands visit(i) the indices Overlapping gives, in its order; false as soon as visit answers
  // false, for a caller that wants only the first box that passes some test of its own.
  template <typename Visit>
  bool VisitOverlapping(const Box2D& box, double margin, Visit visit) const;
  // Every pair (i, j), i <= j, of the tree's own boxes that come within the margin of each other,
  // ordered by i and then j: what asking Overlapping for every box i in turn and keeping the
  // answers from i on would give, found in one walk over the leaves. A cancelled run (RunCancel)
  // stops the walk between two leaves, with the pairs found so far.
  void OverlappingPairs(double margin, std::vector<std::pair<int, int>>& out) const;
  // Every pair (i, j) of a box i of this tree and a box j of the other that come within the
  // margin of each other, ordered by i and then j: what asking the other's Overlapping for every
  // box i in turn gives, found leaf by leaf of this tree in sequence order.
  void OverlappingPairsWith(const BoxRunTree& other, double margin,
                            std::vector<std::pair<int, int>>& out) const;

  // Visits the boxes nearest to the point first: a run is passed over when beyond(its box's
  // squared distance) says so, asked again when its turn comes, and of a visited leaf every box is
  // handed to visit(i) in sequence order. False as soon as visit answers false.
  template <typename Beyond, typename Visit>
  bool VisitNearestFirst(Point2D point, Beyond beyond, Visit visit) const;
  // Hands visit(i), in sequence order, every box not clear of the line through q along the unit
  // direction (cos, sin) by more than the margin (BoxClearOfLine); a run whose box is clear of it
  // holds only boxes clear of it and is passed over. False as soon as visit answers false.
  template <typename Visit>
  bool VisitNearLine(Point2D q, double cos, double sin, double margin, Visit visit) const;

  int size() const { return static_cast<int>(boxes_.size()); }
  // The number of nodes a tree of so many boxes (one at least) has.
  static int NodeCount(int boxes);
  const Box2D& box(int i) const { return boxes_[static_cast<std::size_t>(i)]; }
  const Node& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }
  // -1 for an empty tree.
  int root() const { return root_; }

 protected:
  // OverlappingPairs keeping the pair (i, i) only where keepSelf(i), asked for every i in turn,
  // says so.
  template <typename KeepSelf>
  void Pairs(double margin, KeepSelf keepSelf, std::vector<std::pair<int, int>>& out) const;

 private:
  // Overlapping's walk down from the root.
  void Walk(const Box2D& box, double margin, std::vector<int>& out) const;

  std::vector<Box2D> boxes_;
  std::vector<Node> nodes_;
  int root_ = -1;
};

// The tree of a loop's edges that have a curve, read as they are now; the loop must not change
// while the tree is used.
class EdgeBoxTree : public BoxRunTree {
 public:
  // The tree of no edges.
  EdgeBoxTree() = default;
  explicit EdgeBoxTree(const Loop& loop);
  // The tree of these edges in this order, as a loop holding just them would give; every edge must
  // have a curve.
  explicit EdgeBoxTree(std::vector<Edge*> edges);
  Edge* edge(int i) const { return edges_[static_cast<std::size_t>(i)]; }
  // The pairs a search for crossings among the loop's own edges tries: OverlappingPairs without
  // an edge paired with itself, but for an edge whose curve is a polycurve, the one kind of curve
  // that can cross itself.
  void CrossingPairs(double margin, std::vector<std::pair<int, int>>& out) const;
  // The tree the loop would give once its edges were turned round (LoopReverse): the same edges
  // and boxes in the other order, built without walking the loop again.
  EdgeBoxTree Reversed() const;

 private:
  struct Gathered {
    std::vector<Edge*> edges;
    std::vector<Box2D> boxes;
  };
  static Gathered Gather(const Loop& loop);
  explicit EdgeBoxTree(Gathered gathered);
  EdgeBoxTree(std::vector<Edge*> edges, std::vector<Box2D> boxes);
  std::vector<Edge*> edges_;
};

// The squared distance from the point to the box; 0 inside it. Inline: nearest searches call it
// for every box they pass.
inline double BoxDistanceSquared(const Box2D& box, Point2D point) {
  const double dx = std::max({box.xmin - point.x, 0.0, point.x - box.xmax});
  const double dy = std::max({box.ymin - point.y, 0.0, point.y - box.ymax});
  return dx * dx + dy * dy;
}

template <typename Beyond, typename Visit>
bool BoxRunTree::VisitNearestFirst(Point2D point, Beyond beyond, Visit visit) const {
  if (root_ < 0) return true;
  struct Pending {
    int node;
    double squared;
  };
  // The depth is the logarithm of the count, far below the stack's size.
  Pending stack[64];
  int top = 0;
  stack[top++] = {root_, BoxDistanceSquared(node(root_).box, point)};
  while (top > 0) {
    const Pending pending = stack[--top];
    if (beyond(pending.squared)) continue;
    // Down the nearer child at once, the farther one left on the stack for later: the order in
    // which the stack would have given them.
    int index = pending.node;
    for (;;) {
      const Node& at = node(index);
      if (at.left < 0) {
        for (int i = at.first; i < at.last; ++i) {
          if (!visit(i)) return false;
        }
        break;
      }
      const double left = BoxDistanceSquared(node(at.left).box, point);
      const double right = BoxDistanceSquared(node(at.right).box, point);
      const bool leftFirst = left <= right;
      stack[top++] = leftFirst ? Pending{at.right, right} : Pending{at.left, left};
      if (beyond(leftFirst ? left : right)) break;
      index = leftFirst ? at.left : at.right;
    }
  }
  return true;
}

template <typename Visit>
bool BoxRunTree::VisitOverlapping(const Box2D& box, double margin, Visit visit) const {
  if (root_ < 0 || !BoxesOverlapWithin(node(root_).box, box, margin)) return true;
  // Walk's order: children go on the stack right first, so leaves come off it in sequence order.
  int stack[64];
  int top = 0;
  stack[top++] = root_;
  while (top > 0) {
    const Node& at = node(stack[--top]);
    if (!BoxesOverlapWithin(at.box, box, margin)) continue;
    if (at.left >= 0) {
      stack[top++] = at.right;
      stack[top++] = at.left;
      continue;
    }
    for (int i = at.first; i < at.last; ++i) {
      if (BoxesOverlapWithin(this->box(i), box, margin) && !visit(i)) return false;
    }
  }
  return true;
}

template <typename Visit>
bool BoxRunTree::VisitNearLine(Point2D q, double cos, double sin, double margin,
                               Visit visit) const {
  if (root_ < 0) return true;
  const auto clear = [&](const Box2D& box) { return BoxClearOfLine(box, q, cos, sin, margin); };
  // Children go on the stack right first, so the boxes come in sequence order.
  int stack[64];
  int top = 0;
  stack[top++] = root_;
  while (top > 0) {
    const Node& at = node(stack[--top]);
    if (clear(at.box)) continue;
    if (at.left >= 0) {
      stack[top++] = at.right;
      stack[top++] = at.left;
      continue;
    }
    for (int i = at.first; i < at.last; ++i) {
      if (!clear(box(i)) && !visit(i)) return false;
    }
  }
  return true;
}

}  // namespace marvane::hollowmill
