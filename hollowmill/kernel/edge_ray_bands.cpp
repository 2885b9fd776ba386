#include "hollowmill/kernel/edge_ray_bands.h"

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
EdgeRayBands::EdgeRayBands(const std::vector<Edge*>& edges) {
  if (edges.empty()) return;
  empty_ = false;
  bool allFinite = true;
  bounds_ = edges.front()->curve->box;
  // The heights of the edges' boxes together: the bands are made as many as keeps each edge in
  // about two of them, so that a count reads about four edges where the edges lie one above another
  // (the sides of a cell monotone in y) and never more than every edge.
  double heights = 0.0;
  for (const Edge* edge : edges) {
    const Box2D& box = edge->curve->box;
    allFinite = allFinite && BoxIsFinite(box);
    BoxAddBox(bounds_, box);
    heights += box.ymax - box.ymin;
  }
  if (!allFinite) return;
  usable_ = true;
  const auto count = static_cast<double>(edges.size());
  const double height = BoxHeight(bounds_);
  const double rows =
      heights > 0.0 ? std::clamp(std::floor(count * height / heights), 1.0, count) : 1.0;
  rows_ = static_cast<std::int64_t>(rows);
  rowHeight_ = std::max(height / rows, 1e-300);
  // Wider than any coincidence tolerance the counts will run with.
  margin_ = 4.0 * Tolerances().Coincidence();
  // The bands in one block: counted first, then filled in edge order.
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  spans.reserve(edges.size());
  starts_.assign(static_cast<std::size_t>(rows_) + 1, 0);
  for (const Edge* edge : edges) {
    const Box2D& box = edge->curve->box;
    spans.emplace_back(Row(box.ymin - margin_), Row(box.ymax + margin_));
    for (std::int64_t r = spans.back().first; r <= spans.back().second; ++r) {
      ++starts_[static_cast<std::size_t>(r) + 1];
    }
  }
  for (std::size_t r = 1; r < starts_.size(); ++r) starts_[r] += starts_[r - 1];
  curves_.resize(static_cast<std::size_t>(starts_.back()));
  std::vector<std::int32_t> filled(starts_.begin(), starts_.end() - 1);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    for (std::int64_t r = spans[i].first; r <= spans[i].second; ++r) {
      curves_[static_cast<std::size_t>(filled[static_cast<std::size_t>(r)]++)] =
          edges[i]->curve.get();
    }
  }
}

std::int64_t EdgeRayBands::Row(double y) const {
  // The band floor((y - ymin) / height) kept within the bands; y is finite.
  const double q = (y - bounds_.ymin) / rowHeight_;
  if (!(q > 0.0)) return 0;
  if (q >= static_cast<double>(rows_ - 1)) return rows_ - 1;
  return static_cast<std::int64_t>(q);
}

std::optional<int> EdgeRayBands::Crossings(Point2D point) const {
  if (empty_) return 0;
  if (!usable_) return std::nullopt;
  const double c0 = Tolerances().Coincidence();
  // A band holds what reaches its rows widened by the margin; with a looser tolerance, only a
  // full walk is sure.
  if (c0 > margin_ || !std::isfinite(point.y)) return std::nullopt;
  if (point.y < bounds_.ymin - c0 || point.y > bounds_.ymax + c0) return 0;
  const auto row = static_cast<std::size_t>(Row(point.y));
  int total = 0;
  for (std::int32_t i = starts_[row]; i < starts_[row + 1]; ++i) {
    const int n = CurveRayCrossings(*curves_[static_cast<std::size_t>(i)], point, true);
    if (n < 0) return n;
    total += n;
  }
  return total;
}

}  // namespace marvane::hollowmill
