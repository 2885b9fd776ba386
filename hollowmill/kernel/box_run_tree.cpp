#include "hollowmill/kernel/box_run_tree.h"

#include <algorithm>
#include <utility>

namespace marvane::hollowmill {

namespace {

constexpr int kPairedOneByOne = 16;

// The box grown to take in the other: BoxAddBox, inline here since a build makes it for every box.
inline void Grow(Box2D& box, const Box2D& other) {
  box.xmin = std::min(box.xmin, other.xmin);
  box.ymin = std::min(box.ymin, other.ymin);
  box.xmax = std::max(box.xmax, other.xmax);
  box.ymax = std::max(box.ymax, other.ymax);
}

// The boxes come within the margin of each other: the same test as BoxesOverlapWithin, inline here
// since the searches make it for every box they pass.
inline bool Near(const Box2D& a, const Box2D& b, double m) {
  return !(b.xmin - m > a.xmax || a.xmin - m > b.xmax || b.ymin - m > a.ymax ||
           a.ymin - m > b.ymax);
}

std::vector<Edge*> EdgesWithCurves(const Loop& loop) {
  std::vector<Edge*> edges;
  edges.reserve(static_cast<std::size_t>(loop.edges.count()));
  for (Edge* edge : loop.edges) {
    if (edge->curve != nullptr) edges.push_back(edge);
  }
  return edges;
}

std::vector<Box2D> CurveBoxes(const std::vector<Edge*>& edges) {
  std::vector<Box2D> boxes;
  boxes.reserve(edges.size());
  for (const Edge* edge : edges) boxes.push_back(edge->curve->box);
  return boxes;
}

}  // namespace

BoxRunTree::BoxRunTree(std::vector<Box2D> boxes) : boxes_(std::move(boxes)) {
  if (boxes_.empty()) return;
  // A split run leaves at least half the leaf size on each side, so there are at most two leaves
  // for every leaf's worth of boxes and never more nodes than half the boxes (and the root).
  nodes_.reserve(boxes_.size() / 2 + 2);
  root_ = Build(0, static_cast<int>(boxes_.size()));
}

int BoxRunTree::Build(int first, int last) {
  Node node;
  node.first = first;
  node.last = last;
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(node);
  Node& made = nodes_[static_cast<std::size_t>(index)];
  if (last - first <= kLeafBoxes) {
    // Grown in a local, which the compiler may keep in registers.
    Box2D box = boxes_[static_cast<std::size_t>(first)];
    for (int i = first + 1; i < last; ++i) Grow(box, boxes_[static_cast<std::size_t>(i)]);
    made.box = box;
    return index;
  }
  // Children first, so a node's box is the union of just two boxes.
  const int middle = first + (last - first) / 2;
  const int left = Build(first, middle);
  const int right = Build(middle, last);
  Node& parent = nodes_[static_cast<std::size_t>(index)];
  parent.left = left;
  parent.right = right;
  parent.box = nodes_[static_cast<std::size_t>(left)].box;
  Grow(parent.box, nodes_[static_cast<std::size_t>(right)].box);
  return index;
}

void BoxRunTree::Overlapping(const Box2D& box, double margin, std::vector<int>& out) const {
  out.clear();
  if (root_ < 0) return;
  // Children go on the stack right first, so leaves come off it in sequence order. The depth is
  // the logarithm of the count, far below the stack's size.
  int stack[64];
  int top = 0;
  stack[top++] = root_;
  while (top > 0) {
    const Node& node = nodes_[static_cast<std::size_t>(stack[--top])];
    if (!Near(node.box, box, margin)) continue;
    if (node.left >= 0) {
      stack[top++] = node.right;
      stack[top++] = node.left;
      continue;
    }
    for (int i = node.first; i < node.last; ++i) {
      if (Near(boxes_[static_cast<std::size_t>(i)], box, margin)) out.push_back(i);
    }
  }
}

void BoxRunTree::OverlappingPairs(double margin, std::vector<std::pair<int, int>>& out) const {
  out.clear();
  if (root_ < 0) return;
  const auto near = [&](int i, int j) { return Near(box(i), box(j), margin); };
  // A few boxes are quicker to pair off one by one, already in order.
  if (size() <= kPairedOneByOne) {
    for (int i = 0; i < size(); ++i) {
      for (int j = i; j < size(); ++j) {
        if (near(i, j)) out.emplace_back(i, j);
      }
    }
    return;
  }
  // Leaf by leaf in sequence order (the nodes are stored parent first, left before right, so their
  // leaves already come in that order): the leaves from this one on that come near it, found in
  // sequence order, give each box of the leaf its partners j >= i already sorted, so the pairs come
  // out ordered with no sorting.
  // Mostly each box with itself and its next neighbour.
  out.reserve(2 * boxes_.size());
  std::vector<int> nearLeaves;
  for (const Node& leaf : nodes_) {
    if (leaf.left >= 0) continue;
    nearLeaves.clear();
    int stack[64];
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
      const int index = stack[--top];
      const Node& n = nodes_[static_cast<std::size_t>(index)];
      if (n.last <= leaf.first || !Near(n.box, leaf.box, margin)) continue;
      if (n.left < 0) {
        nearLeaves.push_back(index);
        continue;
      }
      stack[top++] = n.right;
      stack[top++] = n.left;
    }
    for (int i = leaf.first; i < leaf.last; ++i) {
      const Box2D& own = box(i);
      for (const int index : nearLeaves) {
        const Node& other = nodes_[static_cast<std::size_t>(index)];
        // The leaf's own box holds the box; another leaf is tried only when its box comes near.
        if (&other != &leaf && !Near(other.box, own, margin)) continue;
        for (int j = std::max(i, other.first); j < other.last; ++j) {
          if (Near(own, box(j), margin)) out.emplace_back(i, j);
        }
      }
    }
  }
}

EdgeBoxTree::EdgeBoxTree(const Loop& loop) : EdgeBoxTree(EdgesWithCurves(loop)) {}

// The base is built first, from the edges before they move into the member.
EdgeBoxTree::EdgeBoxTree(std::vector<Edge*> edges)
    : BoxRunTree(CurveBoxes(edges)), edges_(std::move(edges)) {}

EdgeBoxTree::EdgeBoxTree(std::vector<Edge*> edges, std::vector<Box2D> boxes)
    : BoxRunTree(std::move(boxes)), edges_(std::move(edges)) {}

EdgeBoxTree EdgeBoxTree::Reversed() const {
  // Turning a loop round changes neither which edges have curves nor the curves' boxes.
  std::vector<Box2D> boxes;
  boxes.reserve(static_cast<std::size_t>(size()));
  for (int i = size() - 1; i >= 0; --i) boxes.push_back(box(i));
  return EdgeBoxTree(std::vector<Edge*>(edges_.rbegin(), edges_.rend()), std::move(boxes));
}

}  // namespace marvane::hollowmill
