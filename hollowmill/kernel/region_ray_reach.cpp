#include "hollowmill/kernel/region_ray_reach.h"

#include <optional>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/curve_line_reach.h"

namespace marvane::hollowmill {

void RegionRayReach::Make() const {
  made_ = true;
  if (region_ == nullptr) return;
  std::size_t count = 0;
  for (const Loop* loop : region_->loops) count += static_cast<std::size_t>(loop->edges.count());
  std::vector<Box2D> boxes;
  boxes.reserve(count);
  curves_.reserve(count);
  always_.reserve(count);
  for (const Loop* loop : region_->loops) {
    for (const Edge* edge : loop->edges) {
      if (edge->curve == nullptr) continue;
      const Curve& curve = *edge->curve;
      const std::optional<double> beyond = CurveReachBeyondBox(curve, resolution_);
      const double grow = beyond.value_or(0.0);
      const Box2D& box = curve.box;
      curves_.push_back(&curve);
      always_.push_back(beyond.has_value() ? 0 : 1);
      anyAlways_ = anyAlways_ || !beyond.has_value();
      boxes.push_back({box.xmin - grow, box.ymin - grow, box.xmax + grow, box.ymax + grow});
    }
  }
  tree_ = BoxRunTree(std::move(boxes));
}

int RegionRayReach::Crossings(Point2D point, double cos, double sin, double margin) const {
  if (!made_) Make();
  // A tree node's box holds its curves' boxes, so a node clear of the line holds only curves clear
  // of it.
  int total = 0;
  if (anyAlways_) {
    for (int i = 0; i < tree_.size(); ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (always_[at] == 0 && BoxClearOfLine(tree_.box(i), point, cos, sin, margin)) continue;
      const int n = CurveRayCrossingsDir(*curves_[at], point, true, cos, sin);
      if (n < 0) return n;
      total += n;
    }
    return total;
  }
  int stopped = 0;
  tree_.VisitNearLine(point, cos, sin, margin, [&](int i) {
    const int n =
        CurveRayCrossingsDir(*curves_[static_cast<std::size_t>(i)], point, true, cos, sin);
    if (n < 0) {
      stopped = n;
      return false;
    }
    total += n;
    return true;
  });
  return stopped < 0 ? stopped : total;
}

}  // namespace marvane::hollowmill
