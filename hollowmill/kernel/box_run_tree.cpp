#include "hollowmill/kernel/box_run_tree.h"

#include <algorithm>
#include <utility>

namespace marvane::hollowmill {

namespace {

constexpr int kLeafBoxes = 8;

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
  nodes_.reserve(2 * boxes_.size() / kLeafBoxes + 2);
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
    made.box = boxes_[static_cast<std::size_t>(first)];
    for (int i = first + 1; i < last; ++i) BoxAddBox(made.box, boxes_[static_cast<std::size_t>(i)]);
    return index;
  }
  // Children first, so a node's box is the union of just two boxes.
  const int middle = first + (last - first) / 2;
  const int left = Build(first, middle);
  const int right = Build(middle, last);
  Node& parent = nodes_[static_cast<std::size_t>(index)];
  parent.left = left;
  parent.right = right;
  parent.box = BoxUnion(nodes_[static_cast<std::size_t>(left)].box,
                        nodes_[static_cast<std::size_t>(right)].box);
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
    if (!BoxesOverlapWithin(node.box, box, margin)) continue;
    if (node.left >= 0) {
      stack[top++] = node.right;
      stack[top++] = node.left;
      continue;
    }
    for (int i = node.first; i < node.last; ++i) {
      if (BoxesOverlapWithin(boxes_[static_cast<std::size_t>(i)], box, margin)) out.push_back(i);
    }
  }
}

EdgeBoxTree::EdgeBoxTree(const Loop& loop) : EdgeBoxTree(EdgesWithCurves(loop)) {}

// The base is built first, from the edges before they move into the member.
EdgeBoxTree::EdgeBoxTree(std::vector<Edge*> edges)
    : BoxRunTree(CurveBoxes(edges)), edges_(std::move(edges)) {}

}  // namespace marvane::hollowmill
