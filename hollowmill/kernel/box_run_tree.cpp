#include "hollowmill/kernel/box_run_tree.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "hollowmill/kernel/run_cancel.h"

namespace marvane::hollowmill {

namespace {

constexpr int kPairedOneByOne = 16;

// The box grown to take in the other: BoxAddBox, inline here since a build makes it for every box.
// The other box's bound comes first, so the compiler keeps the grown box in registers and takes
// the other's bounds straight from memory; the bounds are the same values either way (only the
// sign of a zero bound met twice may differ, which no test of the box can tell).
inline void Grow(Box2D& box, const Box2D& other) {
  box.xmin = std::min(other.xmin, box.xmin);
  box.ymin = std::min(other.ymin, box.ymin);
  box.xmax = std::max(other.xmax, box.xmax);
  box.ymax = std::max(other.ymax, box.ymax);
}

// The boxes come within the margin of each other: the same test as BoxesOverlapWithin, inline here
// since the searches make it for every box they pass.
inline bool Near(const Box2D& a, const Box2D& b, double m) {
  return !(b.xmin - m > a.xmax || a.xmin - m > b.xmax || b.ymin - m > a.ymax ||
           a.ymin - m > b.ymax);
}

// Sized first and written in place: a loop of tens of thousands of edges pays no capacity test per
// box.
std::vector<Box2D> CurveBoxes(const std::vector<Edge*>& edges) {
  std::vector<Box2D> boxes(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) boxes[i] = edges[i]->curve->box;
  return boxes;
}

}  // namespace

BoxRunTree::BoxRunTree(std::vector<Box2D> boxes) : boxes_(std::move(boxes)) {
  if (boxes_.empty()) return;
  nodes_.resize(static_cast<std::size_t>(NodeCount(size())));
  // Nodes are made parent first, left before right, from a stack of runs still to make (the right
  // half under the left), so a parent's left child is the node after it and its right child is
  // named when that run comes off the stack. The stack holds a run a level at most, and the depth
  // is the logarithm of the count.
  struct Run {
    int first;
    int last;
    int parent;  // the node this run is the right half of; -1 for a left half and the root
  };
  Run pending[64];
  int top = 0;
  pending[top++] = {0, size(), -1};
  Node* const nodes = nodes_.data();
  for (int index = 0; top > 0; ++index) {
    const Run run = pending[--top];
    Node& node = nodes[index];
    node.first = run.first;
    node.last = run.last;
    if (run.parent >= 0) nodes[run.parent].right = index;
    if (run.last - run.first <= kLeafBoxes) {
      // Grown in a local, which the compiler may keep in registers.
      Box2D box = boxes_[static_cast<std::size_t>(run.first)];
      for (int i = run.first + 1; i < run.last; ++i) Grow(box, boxes_[static_cast<std::size_t>(i)]);
      node.box = box;
      continue;
    }
    node.left = index + 1;
    const int middle = run.first + (run.last - run.first) / 2;
    pending[top++] = {middle, run.last, index};
    pending[top++] = {run.first, middle, -1};
  }
  // Children come after their parent, so going backwards every parent finds its children's boxes
  // made: a parent's box is the union of just those two.
  for (std::size_t index = nodes_.size(); index-- > 0;) {
    Node& node = nodes[index];
    if (node.left < 0) continue;
    Box2D box = nodes[node.left].box;
    Grow(box, nodes[node.right].box);
    node.box = box;
  }
  root_ = 0;
}

int BoxRunTree::NodeCount(int boxes) {
  // Halving runs whose lengths differ by at most one gives runs whose lengths differ by at most
  // one, so every level has runs of just two lengths, short and short + 1: the nodes are counted
  // level by level.
  int shortLength = boxes;
  int shortRuns = 1;
  int longRuns = 0;
  int count = 0;
  while (shortRuns + longRuns > 0) {
    count += shortRuns + longRuns;
    const int half = shortLength / 2;
    int nextShort = 0;
    int nextLong = 0;
    for (const auto& [length, runs] :
         {std::pair{shortLength, shortRuns}, std::pair{shortLength + 1, longRuns}}) {
      if (length <= kLeafBoxes) continue;
      (length / 2 == half ? nextShort : nextLong) += runs;
      (length - length / 2 == half ? nextShort : nextLong) += runs;
    }
    shortLength = half;
    shortRuns = nextShort;
    longRuns = nextLong;
  }
  return count;
}

void BoxRunTree::Walk(const Box2D& box, double margin, std::vector<int>& out) const {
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
  const auto everyBox = [](int) { return true; };
  Pairs(margin, everyBox, out);
}

template <typename KeepSelf>
void BoxRunTree::Pairs(double margin, KeepSelf keepSelf,
                       std::vector<std::pair<int, int>>& out) const {
  out.clear();
  if (root_ < 0) return;
  const int n = size();
  const auto near = [&](int i, int j) { return Near(box(i), box(j), margin); };
  // A few boxes are quicker to pair off one by one, already in order.
  if (n <= kPairedOneByOne) {
    for (int i = 0; i < n; ++i) {
      for (int j = keepSelf(i) ? i : i + 1; j < n; ++j) {
        if (near(i, j)) out.emplace_back(i, j);
      }
    }
    return;
  }
  // The leaves are visited in sequence order by a walk down the tree, left before right, which
  // keeps on a stack the right halves it has still to visit, the nearest on top. Those halves hold
  // all the later leaves, so the ones near a leaf are found in them from the top of the stack
  // down, in sequence order.
  // The pairs are written into room made beforehand, a leaf at a time, whether kept or not, so
  // that keeping one is a sum rather than a branch; the room left over is cut off at the end.
  out.resize(3 * boxes_.size());
  std::size_t written = 0;
  std::vector<int> later;  // the later leaves near this one, in sequence order
  int halves[64];
  int depth = 0;
  int index = root_;
  while (true) {
    while (nodes_[static_cast<std::size_t>(index)].left >= 0) {
      const Node& node = nodes_[static_cast<std::size_t>(index)];
      halves[depth++] = node.right;
      index = node.left;
    }
    const Node& leaf = nodes_[static_cast<std::size_t>(index)];
    later.clear();
    std::size_t partners = 2 + static_cast<std::size_t>(leaf.last - leaf.first);
    for (int k = depth - 1; k >= 0; --k) {
      int pending[64];
      int top = 0;
      pending[top++] = halves[k];
      while (top > 0) {
        const int at = pending[--top];
        const Node& node = nodes_[static_cast<std::size_t>(at)];
        if (!Near(node.box, leaf.box, margin)) continue;
        if (node.left < 0) {
          later.push_back(at);
          partners += static_cast<std::size_t>(node.last - node.first);
          continue;
        }
        pending[top++] = node.right;
        pending[top++] = node.left;
      }
    }
    const std::size_t most = partners * static_cast<std::size_t>(leaf.last - leaf.first);
    if (out.size() < written + most) out.resize(std::max(2 * out.size(), written + most));
    std::pair<int, int>* const pairs = out.data();
    // Each box with itself, with the next box (along a chain mostly the only other one near it),
    // with the rest of its own leaf, and with the later leaves near it: its partners j come in
    // order with no sorting.
    for (int i = leaf.first; i < leaf.last; ++i) {
      const Box2D& own = box(i);
      if (keepSelf(i)) {
        pairs[written] = {i, i};
        written += !(own.xmin - margin > own.xmax || own.ymin - margin > own.ymax);
      }
      if (i + 1 < n) {
        pairs[written] = {i, i + 1};
        written += near(i, i + 1);
      }
      for (int j = i + 2; j < leaf.last; ++j) {
        pairs[written] = {i, j};
        written += near(i, j);
      }
      for (const int at : later) {
        const Node& other = nodes_[static_cast<std::size_t>(at)];
        if (!Near(own, other.box, margin)) continue;
        for (int j = std::max(i + 2, other.first); j < other.last; ++j) {
          pairs[written] = {i, j};
          written += near(i, j);
        }
      }
    }
    // Tens of thousands of boxes all near one another take a second to pair off.
    if (depth == 0 || RunCancelRequested()) break;
    index = halves[--depth];
  }
  out.resize(written);
}

void BoxRunTree::OverlappingPairsWith(const BoxRunTree& other, double margin,
                                      std::vector<std::pair<int, int>>& out) const {
  out.clear();
  if (root_ < 0 || other.root_ < 0) return;
  // This tree's leaves are visited in sequence order, and for each the other's leaves near it are
  // found by a walk down the other tree in sequence order too: each box's partners then come in
  // order, and the pairs need no sorting. A run of this tree whose box lies apart from the whole
  // other tree holds no box near any of it and is passed over; so is a run of the other tree whose
  // box lies apart from the leaf's, or from a box of the leaf.
  const Box2D& whole = other.node(other.root_).box;
  std::vector<int> partners;  // the other's leaves near this leaf, in sequence order
  int stack[64];
  int top = 0;
  stack[top++] = root_;
  while (top > 0) {
    const Node& at = node(stack[--top]);
    if (!Near(at.box, whole, margin)) continue;
    if (at.left >= 0) {
      stack[top++] = at.right;
      stack[top++] = at.left;
      continue;
    }
    partners.clear();
    int pending[64];
    int waiting = 0;
    pending[waiting++] = other.root_;
    while (waiting > 0) {
      const int index = pending[--waiting];
      const Node& b = other.node(index);
      if (!Near(at.box, b.box, margin)) continue;
      if (b.left >= 0) {
        pending[waiting++] = b.right;
        pending[waiting++] = b.left;
        continue;
      }
      partners.push_back(index);
    }
    for (int i = at.first; i < at.last; ++i) {
      const Box2D& own = box(i);
      for (const int index : partners) {
        const Node& b = other.node(index);
        if (!Near(own, b.box, margin)) continue;
        for (int j = b.first; j < b.last; ++j) {
          if (Near(own, other.box(j), margin)) out.emplace_back(i, j);
        }
      }
    }
  }
}

EdgeBoxTree::EdgeBoxTree(const Loop& loop) : EdgeBoxTree(Gather(loop)) {}

// The base is built first, from the edges before they move into the member.
EdgeBoxTree::EdgeBoxTree(std::vector<Edge*> edges)
    : BoxRunTree(CurveBoxes(edges)), edges_(std::move(edges)) {}

EdgeBoxTree::EdgeBoxTree(Gathered gathered)
    : BoxRunTree(std::move(gathered.boxes)), edges_(std::move(gathered.edges)) {}

EdgeBoxTree::EdgeBoxTree(std::vector<Edge*> edges, std::vector<Box2D> boxes)
    : BoxRunTree(std::move(boxes)), edges_(std::move(edges)) {}

EdgeBoxTree::Gathered EdgeBoxTree::Gather(const Loop& loop) {
  // The edges and their boxes in one walk of the loop.
  Gathered gathered;
  gathered.edges.reserve(static_cast<std::size_t>(loop.edges.count()));
  gathered.boxes.reserve(static_cast<std::size_t>(loop.edges.count()));
  for (Edge* edge : loop.edges) {
    if (edge->curve == nullptr) continue;
    gathered.edges.push_back(edge);
    gathered.boxes.push_back(edge->curve->box);
  }
  return gathered;
}

void EdgeBoxTree::CrossingPairs(double margin, std::vector<std::pair<int, int>>& out) const {
  // Read from the edge when its box is paired with itself, so a tree never used for this search
  // spends nothing on it.
  const auto crossesItself = [this](int i) {
    return std::holds_alternative<PolyCurve>(edge(i)->curve->geometry);
  };
  Pairs(margin, crossesItself, out);
}

EdgeBoxTree EdgeBoxTree::Reversed() const {
  // Turning a loop round changes neither which edges have curves nor the curves' boxes.
  const auto n = static_cast<std::size_t>(size());
  std::vector<Box2D> boxes(n);
  for (std::size_t i = 0; i < n; ++i) boxes[i] = box(static_cast<int>(n - 1 - i));
  return EdgeBoxTree(std::vector<Edge*>(edges_.rbegin(), edges_.rend()), std::move(boxes));
}

}  // namespace marvane::hollowmill
