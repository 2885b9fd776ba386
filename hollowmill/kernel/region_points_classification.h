#pragma once
// Ray counts and classifications of many points in one walk over the edges. The points are kept
// by height, so each curve is read only for the points level with its box, as the walk of one
// point passes over the others; each point's +x ray count comes out as that walk gives it, curve
// by curve in the walk's order, stopping at its first negative count. Laying out the order costs
// a sort of the points, far less than a walk, or an index of the edges, for each.

#include <cstddef>
#include <span>
#include <vector>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

class RayCountsByHeight {
 public:
  // The points must outlive the counts.
  explicit RayCountsByHeight(std::span<const Point2D> points);
  // The curve's +x ray crossings added to the count of every point whose walk reads it (the box
  // test of LoopRayCrossings: no farther above or below the curve's box than the tolerance, nor
  // beyond its right side by more), unless that count already stopped at a negative one. Inline:
  // most curves of a walk are passed over here.
  void Add(const Curve& curve) {
    const Box2D& box = curve.box;
    if (heights_.empty() || leftmost_ > box.xmax) return;
    const double low = box.ymin - tolerance_;
    const double high = box.ymax + tolerance_;
    if (heights_.back() < low || heights_.front() > high) return;
    AddLevel(curve, low, high);
  }
  // False for a point with a coordinate that is not a number, which has no place in the order and
  // is left to a walk of its own.
  bool Counted(std::size_t i) const { return counted_[i] != 0; }
  // The count of the curves added so far, as LoopRayCrossings(.., point, true) sums them.
  int Count(std::size_t i) const { return counts_[i]; }

 private:
  void AddLevel(const Curve& curve, double low, double high);

  std::span<const Point2D> points_;
  std::vector<std::size_t> byHeight_;
  std::vector<double> heights_;
  std::vector<int> counts_;
  std::vector<char> counted_;
  double tolerance_;
  // Least x less the tolerance over the counted points: a curve whose box ends left of it is read
  // for none.
  double leftmost_;
};

// The answer of RegionClassifyPoint(region, point) for each point, in their order; a ray that
// cannot decide leaves its point to RegionClassifyPoint itself.
std::vector<int> RegionClassifyPoints(const Region* region, std::span<const Point2D> points);

}  // namespace marvane::hollowmill
