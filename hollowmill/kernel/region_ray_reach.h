#pragma once
// The ray counts of a region in any direction, reading only the curves near the ray's line: every
// curve of the region, in region order, in a tree of its box grown to hold every point a count
// along a ray looks at. The tree is made at the first count, so the classifiers of many strips of
// one region can share one. The region and the resolution must not change while it is used.

#include <cstdint>
#include <vector>

#include "hollowmill/kernel/box_run_tree.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

class RegionRayReach {
 public:
  // For the region under the resolution the counts will run with.
  RegionRayReach(const Region* region, double resolution)
      : region_(region), resolution_(resolution) {}

  const Region* region() const { return region_; }
  double resolution() const { return resolution_; }

  // RegionRayCrossingsDir(region, point, cos, sin, true), passing over the curves whose grown boxes
  // lie farther than the margin from the ray's line (twice the coincidence tolerance the counts
  // run with reaches every curve they could meet).
  int Crossings(Point2D point, double cos, double sin, double margin) const;

 private:
  void Make() const;

  const Region* region_;
  double resolution_;
  // `always_` marks the curves without a grown box, which are always read.
  mutable std::vector<const Curve*> curves_;
  mutable std::vector<std::uint8_t> always_;
  mutable BoxRunTree tree_;
  mutable bool made_ = false;
  mutable bool anyAlways_ = false;
};

}  // namespace marvane::hollowmill
