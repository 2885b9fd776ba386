// Box and ray indexes over a region's edges.

#include "hollowmill/kernel/region_edge_index.h"

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

bool Finite(const Box2D& box) {
  return std::isfinite(box.xmin) && std::isfinite(box.xmax) && std::isfinite(box.ymin) &&
         std::isfinite(box.ymax);
}

}  // namespace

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
  std::vector<Box2D> boxes;
  boxes.reserve(edges_.size());
  for (const Edge* edge : edges_) {
    const Box2D& box = edge->curve->box;
    allFinite_ = allFinite_ && Finite(box);
    if (empty_) {
      bounds_ = box;
      empty_ = false;
    } else {
      BoxAddBox(bounds_, box);
    }
    boxes.push_back(box);
  }
  // The tree's boxes must order; without finite bounds every search reads every edge.
  if (allFinite_) tree_ = BoxRunTree(std::move(boxes));
  const auto count = static_cast<std::int64_t>(edges_.size());
  const auto side = static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(count))));
  if (!empty_ && allFinite_) {
    rows_ = std::max<std::int64_t>(1, side);
    cell_h_ = std::max(BoxHeight(bounds_) / static_cast<double>(rows_), 1e-300);
  }
  bands_.assign(static_cast<std::size_t>(rows_), {});
  // Wider than any coincidence tolerance the ray counts will run with.
  band_margin_ = 4.0 * Tolerances().Coincidence();
  if (!allFinite_) return;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(edges_.size()); ++i) {
    const Box2D& box = edges_[static_cast<std::size_t>(i)]->curve->box;
    const std::int64_t b0 = Row(box.ymin - band_margin_);
    const std::int64_t b1 = Row(box.ymax + band_margin_);
    for (std::int64_t r = b0; r <= b1; ++r) bands_[static_cast<std::size_t>(r)].push_back(i);
  }
}

std::int64_t RegionEdgeIndex::Row(double y) const {
  const double r = std::floor((y - bounds_.ymin) / cell_h_);
  return static_cast<std::int64_t>(std::clamp(r, 0.0, static_cast<double>(rows_ - 1)));
}

void RegionEdgeIndex::EdgesNearBox(const Box2D& box, double margin, std::vector<Edge*>& out) const {
  EdgesNearBoxFrom(box, margin, 0, out);
}

void RegionEdgeIndex::EdgesNearBoxFrom(const Box2D& box, double margin, std::int32_t from,
                                       std::vector<Edge*>& out) const {
  out.clear();
  if (empty_) return;
  if (!allFinite_ || !Finite(box)) {
    // No tree can be searched for such boxes; the walk over every edge decides as a full walk
    // would.
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < edges_.size(); ++i) {
      if (BoxesOverlapWithin(box, edges_[i]->curve->box, margin)) out.push_back(edges_[i]);
    }
    return;
  }
  // The tree's test is the same as BoxesOverlapWithin, and it gives the edges in region order.
  tree_.Overlapping(box, margin, found_);
  for (const int i : found_) {
    if (i >= from) out.push_back(edges_[static_cast<std::size_t>(i)]);
  }
}

int RegionEdgeIndex::RayCrossings(Point2D point) const {
  const double c0 = Tolerances().Coincidence();
  // A band list holds what reaches its rows widened by the margin; beyond it, or with a looser
  // tolerance than the index was made for, only a full walk is sure.
  if (region_ == nullptr) return 0;
  if (c0 > band_margin_ || !std::isfinite(point.y) || !allFinite_) {
    return RegionRayCrossings(region_, point, true);
  }
  if (empty_ || point.y < bounds_.ymin - c0 || point.y > bounds_.ymax + c0) return 0;
  int total = 0;
  for (const std::int32_t i : bands_[static_cast<std::size_t>(Row(point.y))]) {
    const int n = CurveRayCrossings(*edges_[static_cast<std::size_t>(i)]->curve, point, true);
    if (n < 0) return n;
    total += n;
  }
  return total;
}

int RegionEdgeIndex::ClassifyPoint(Point2D point) const {
  const int n = RayCrossings(point);
  if (n == -1) return kPointOnBoundary;
  if (n < 0) return RegionClassifyPoint(region_, point);
  return n % 2 != 0 ? kPointInside : kPointOutside;
}

}  // namespace marvane::hollowmill
