#include "hollowmill/kernel/region_points_classification.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

RayCountsByHeight::RayCountsByHeight(std::span<const Point2D> points)
    : points_(points),
      counts_(points.size(), 0),
      counted_(points.size(), 0),
      tolerance_(Tolerances().Coincidence()),
      leftmost_(std::numeric_limits<double>::infinity()) {
  byHeight_.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (std::isnan(points[i].x) || std::isnan(points[i].y)) continue;
    byHeight_.push_back(i);
    counted_[i] = 1;
    leftmost_ = std::min(leftmost_, points[i].x - tolerance_);
  }
  std::stable_sort(byHeight_.begin(), byHeight_.end(),
                   [&](std::size_t a, std::size_t b) { return points[a].y < points[b].y; });
  heights_.reserve(byHeight_.size());
  for (const std::size_t i : byHeight_) heights_.push_back(points[i].y);
}

void RayCountsByHeight::AddLevel(const Curve& curve, double low, double high) {
  const Box2D& box = curve.box;
  auto k = static_cast<std::size_t>(std::lower_bound(heights_.begin(), heights_.end(), low) -
                                    heights_.begin());
  for (; k < heights_.size() && !(heights_[k] > high); ++k) {
    const std::size_t i = byHeight_[k];
    if (counts_[i] < 0 || points_[i].x - tolerance_ > box.xmax) continue;
    const int n = CurveRayCrossings(curve, points_[i], true);
    counts_[i] = n < 0 ? n : counts_[i] + n;
  }
}

std::vector<int> RegionClassifyPoints(const Region* region, std::span<const Point2D> points) {
  std::vector<int> answers(points.size(), kPointOutside);
  if (region == nullptr) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      answers[i] = RegionClassifyPoint(region, points[i]);
    }
    return answers;
  }
  RayCountsByHeight counts(points);
  for (const Loop* loop : region->loops) {
    for (const Edge* edge : loop->edges) {
      if (edge->curve != nullptr) counts.Add(*edge->curve);
    }
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int n = counts.Count(i);
    if (!counts.Counted(i) || (n < 0 && n != kRayOnCurve)) {
      answers[i] = RegionClassifyPoint(region, points[i]);
    } else if (n == kRayOnCurve) {
      answers[i] = kPointOnBoundary;
    } else {
      answers[i] = n % 2 != 0 ? kPointInside : kPointOutside;
    }
  }
  return answers;
}

}  // namespace marvane::hollowmill
