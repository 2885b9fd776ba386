#include "hollowmill/clearing/tool_fit_point.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/figure_regions.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// Halvings of the share of the radius still missing before giving up: past this the shrunk
// region is within a millionth of the radius of vanishing.
constexpr int kShareHalvings = 20;
// A circle within a few coincidence tolerances of its centre is taken for a point by the nearest
// point searches and the offsets.
constexpr double kFitRadiusCoincidences = 10.0;

// The distance from the point to the nearest loop of the region; negative when the point does
// not lie inside it.
double ClearanceAt(const Region& region, Point2D point) {
  if (RegionClassifyPoint(&region, point) != kPointInside) return -1.0;
  double nearest = std::numeric_limits<double>::infinity();
  for (const Loop* loop : region.loops) {
    const double d = LoopDistanceToPoint(loop, point);
    if (d < 0.0) return -1.0;
    nearest = std::min(nearest, d);
  }
  return nearest;
}

}  // namespace

double ToolFitRadius(const ToolFit& fit) {
  return std::max(fit.spare, kFitRadiusCoincidences * Tolerances().Coincidence());
}

bool RegionToolFitPoint(Region& region, double radius, ToolFit& fit) {
  // A tool exactly as wide as the pocket fits nowhere: it would graze every wall it stands between.
  const double need = radius + Tolerances().Coincidence();
  double best = -1.0;
  Point2D bestPoint;
  // The middle of what a deeper shrink leaves lies nearer the point farthest from the walls; the
  // first shrink to leave nothing ends the search.
  double missing = 0.5 * radius;
  for (int k = 0; k < kShareHalvings && best < need; ++k, missing *= 0.5) {
    OwnedRegions shrunk;
    if (!RegionOffset(region, -(radius - missing), nullptr, shrunk) || shrunk.empty()) break;
    for (const Region* part : shrunk) {
      Loop* outer = ListFirstData(part->loops);
      if (outer == nullptr) continue;
      LoopUpdateBox(outer);
      const Point2D middle = BoxCentre(outer->box);
      const double clearance = ClearanceAt(region, middle);
      if (clearance > best) {
        best = clearance;
        bestPoint = middle;
      }
    }
  }
  if (best < need) return false;
  fit.point = bestPoint;
  fit.spare = std::max(0.0, best - radius);
  return true;
}

Region* ToolFitRegion(const ToolFit& fit) {
  // Made from its loop as it stands: chained and nested as a figure, a circle this small would
  // fall below the area tolerance.
  Loop* loop = CircleLoop(fit.point, ToolFitRadius(fit));
  if (loop == nullptr) return nullptr;
  Region* region = RegionFromLoop(loop);
  if (region == nullptr) LoopFree(loop);
  return region;
}

}  // namespace marvane::hollowmill
