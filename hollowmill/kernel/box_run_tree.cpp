#include "hollowmill/kernel/box_run_tree.h"

#include <algorithm>
#include <utility>

namespace marvane::hollowmill {

namespace {

constexpr int kLeafBoxes = 8;
constexpr int kPairedOneByOne = 16;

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

void BoxRunTree::OverlappingPairs(double margin, std::vector<std::pair<int, int>>& out) const {
  out.clear();
  if (root_ < 0) return;
  const auto near = [&](int i, int j) { return BoxesOverlapWithin(box(i), box(j), margin); };
  // A few boxes are quicker to pair off one by one, already in order.
  if (size() <= kPairedOneByOne) {
    for (int i = 0; i < size(); ++i) {
      for (int j = i; j < size(); ++j) {
        if (near(i, j)) out.emplace_back(i, j);
      }
    }
    return;
  }
  // Node pairs (p, q) with p = q, or with every box under p before every box under q, so each box
  // pair is met once and already in (i <= j) order within it.
  std::vector<std::pair<int, int>> found;
  std::vector<std::pair<int, int>> stack{{root_, root_}};
  while (!stack.empty()) {
    const auto [p, q] = stack.back();
    stack.pop_back();
    const Node& a = node(p);
    const Node& b = node(q);
    if (!BoxesOverlapWithin(a.box, b.box, margin)) continue;
    const bool aLeaf = a.left < 0;
    const bool bLeaf = b.left < 0;
    if (p == q) {
      if (aLeaf) {
        for (int i = a.first; i < a.last; ++i) {
          for (int j = i; j < a.last; ++j) {
            if (near(i, j)) found.emplace_back(i, j);
          }
        }
      } else {
        stack.emplace_back(a.left, a.left);
        stack.emplace_back(a.left, a.right);
        stack.emplace_back(a.right, a.right);
      }
      continue;
    }
    if (aLeaf && bLeaf) {
      for (int i = a.first; i < a.last; ++i) {
        for (int j = b.first; j < b.last; ++j) {
          if (near(i, j)) found.emplace_back(i, j);
        }
      }
    } else if (bLeaf || (!aLeaf && a.last - a.first >= b.last - b.first)) {
      stack.emplace_back(a.left, q);
      stack.emplace_back(a.right, q);
    } else {
      stack.emplace_back(p, b.left);
      stack.emplace_back(p, b.right);
    }
  }
  // Bucketed by i, each bucket (a handful of neighbours) sorted by j.
  std::vector<int> begin(boxes_.size() + 1, 0);
  for (const auto& pair : found) ++begin[static_cast<std::size_t>(pair.first) + 1];
  for (std::size_t i = 1; i < begin.size(); ++i) begin[i] += begin[i - 1];
  out.resize(found.size());
  std::vector<int> fill(begin.begin(), begin.end() - 1);
  for (const auto& pair : found) {
    out[static_cast<std::size_t>(fill[static_cast<std::size_t>(pair.first)]++)] = pair;
  }
  for (std::size_t i = 0; i + 1 < begin.size(); ++i) {
    std::sort(out.begin() + begin[i], out.begin() + begin[i + 1]);
  }
}

EdgeBoxTree::EdgeBoxTree(const Loop& loop) : EdgeBoxTree(EdgesWithCurves(loop)) {}

// The base is built first, from the edges before they move into the member.
EdgeBoxTree::EdgeBoxTree(std::vector<Edge*> edges)
    : BoxRunTree(CurveBoxes(edges)), edges_(std::move(edges)) {}

}  // namespace marvane::hollowmill
