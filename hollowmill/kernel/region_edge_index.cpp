// Box and ray indexes over a region's edges.

#include "hollowmill/kernel/region_edge_index.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
RegionEdgeIndex::RegionEdgeIndex(const Region* region) : region_(region) {
  if (region != nullptr) {
    for (const Loop* loop : region->loops) {
      for (Edge* edge : loop->edges) {
        if (edge->curve) edges_.push_back(edge);
      }
    }
  }
  Build();
}

RegionEdgeIndex::RegionEdgeIndex(const Loop* loop) {
  if (loop != nullptr) {
    for (Edge* edge : loop->edges) {
      if (edge->curve) edges_.push_back(edge);
    }
  }
  Build();
}

void RegionEdgeIndex::Build() {
  empty_ = edges_.empty();
  for (const Edge* edge : edges_) allFinite_ = allFinite_ && BoxIsFinite(edge->curve->box);
  bands_ = EdgeRayBands(edges_);
}

const BoxRunTree& RegionEdgeIndex::Tree() const {
  // Made at the first search, since some users only count rays.
  if (!treeMade_) {
    treeMade_ = true;
    std::vector<Box2D> boxes;
    boxes.reserve(edges_.size());
    for (const Edge* edge : edges_) boxes.push_back(edge->curve->box);
    tree_ = BoxRunTree(std::move(boxes));
  }
  return tree_;
}

void RegionEdgeIndex::EdgesNearBox(const Box2D& box, double margin, std::vector<Edge*>& out) const {
  EdgesNearBoxFrom(box, margin, 0, out);
}

void RegionEdgeIndex::EdgesNearBoxFrom(const Box2D& box, double margin, std::int32_t from,
                                       std::vector<Edge*>& out) const {
  out.clear();
  if (empty_) return;
  if (!allFinite_ || !BoxIsFinite(box)) {
    // No tree can be searched for such boxes; the walk over every edge decides as a full walk
    // would.
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < edges_.size(); ++i) {
      if (BoxesOverlapWithin(box, edges_[i]->curve->box, margin)) out.push_back(edges_[i]);
    }
    return;
  }
  // The tree's test is the same as BoxesOverlapWithin, and it gives the edges in region order.
  Tree().Overlapping(box, margin, found_);
  for (const int i : found_) {
    if (i >= from) out.push_back(edges_[static_cast<std::size_t>(i)]);
  }
}

namespace {

// The lists of the pairs (i, j), each i's partners j in order, the pairs ordered by `first`.
template <typename First, typename Second>
void ListsOf(const std::vector<std::pair<int, int>>& pairs, std::size_t count,
             const std::vector<Edge*>& partners, First first, Second second,
             RegionEdgeIndex::NearLists& lists) {
  lists.starts.assign(count + 1, 0);
  for (const auto& pair : pairs) ++lists.starts[static_cast<std::size_t>(first(pair)) + 1];
  for (std::size_t i = 1; i <= count; ++i) lists.starts[i] += lists.starts[i - 1];
  lists.near.resize(pairs.size());
  lists.numbers.resize(pairs.size());
  std::vector<std::int32_t> at(lists.starts.begin(), lists.starts.end() - 1);
  // The pairs come ordered by i and then j, so each j's partners i go in in order too.
  for (const auto& pair : pairs) {
    const auto k = static_cast<std::size_t>(at[static_cast<std::size_t>(first(pair))]++);
    lists.near[k] = partners[static_cast<std::size_t>(second(pair))];
    lists.numbers[k] = second(pair);
  }
}

}  // namespace

bool RegionEdgeIndex::NearEachOther(const RegionEdgeIndex& other, double margin, NearLists& mine,
                                    NearLists& theirs) const {
  if (!allFinite_ || !other.allFinite_) return false;
  std::vector<std::pair<int, int>> pairs;
  if (!empty_ && !other.empty_) Tree().OverlappingPairsWith(other.Tree(), margin, pairs);
  ListsOf(
      pairs, edges_.size(), other.edges_, [](const auto& p) { return p.first; },
      [](const auto& p) { return p.second; }, mine);
  ListsOf(
      pairs, other.edges_.size(), edges_, [](const auto& p) { return p.second; },
      [](const auto& p) { return p.first; }, theirs);
  return true;
}

int RegionEdgeIndex::RayCrossings(Point2D point) const {
  if (region_ == nullptr) return 0;
  if (const std::optional<int> n = bands_.Crossings(point)) return *n;
  return RegionRayCrossings(region_, point, true);
}

int RegionEdgeIndex::ClassifyPoint(Point2D point) const {
  const int n = RayCrossings(point);
  if (n == -1) return kPointOnBoundary;
  if (n < 0) return RegionClassifyPoint(region_, point);
  return n % 2 != 0 ? kPointInside : kPointOutside;
}

}  // namespace marvane::hollowmill
