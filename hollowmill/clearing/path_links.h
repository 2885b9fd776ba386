#pragma once
// How the spiral's tool gets from where it stands to the start of the next loop, and how it cuts a
// loop whose corners leave material behind.

#include <optional>
#include <vector>

#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

// Side codes of a link's re-entry point beside the target.
inline constexpr int kLinkSideLeft = 0;
inline constexpr int kLinkSideRight = 1;

// Appends the link to the target. Without a last point the path starts with a plunge there. A
// direct link lifts, moves rapidly and enters at the target (nothing when the tool already stands
// there). Otherwise a target within distance + coincidence tolerance, or one without a tangent,
// is reached by a feed link; a farther one by a lift, a rapid move to the point `distance` beside
// the target (right of the tangent for side 1, left for side 0), an entry there and a feed link.
void PathLinkTo(Point2D target, const Point2D* tangent, double distance, int side, bool direct,
                ToolPath& path);

// Whether the straight move from a to b stays in the area (its boundary counts as in), tried at a
// few points along it. Without an area every move counts as in.
bool PathSegmentInside(const Region* area, Point2D a, Point2D b);
// The same through a classifier of the area, for moves within its strip.
bool PathSegmentInside(const RegionStripClassifier& area, Point2D a, Point2D b);

// The sides of points against one region (RegionClassifyPoint), each kept by the point's exact
// coordinates: the lead-in and the lead-out of a contour are chosen alike and try the same points,
// and a point asked again is answered without reading the region's edges. The classifier of a
// strip is made only when a point is not known. The region and the tolerances must not change
// while the sides are kept.
class RegionPointSides {
 public:
  explicit RegionPointSides(const Region* region)
      : region_(region), reach_(region, Tolerances().Resolution()) {}
  const Region* region() const { return region_; }
  // The side of a point lying between heights low and high.
  int Classify(Point2D point, double low, double high);

 private:
  struct Known {
    Point2D point;
    int side;
  };
  const Region* region_;
  std::vector<Known> known_;
  // One reach serves every strip: the region stays as it is.
  RegionRayReach reach_;
  std::optional<RegionStripClassifier> strip_;
  double low_ = 0.0;
  double high_ = 0.0;
};
// PathSegmentInside for a move lying between heights low and high.
bool PathSegmentInside(RegionPointSides& area, double low, double high, Point2D a, Point2D b);

// PathLinkTo with the re-entry point `beside` away from the target instead of `distance`.
void PathLinkToBeside(Point2D target, const Point2D* tangent, double distance, double beside,
                      int side, ToolPath& path);

// Adds a copy of the loop as contours. When the step exceeds the link distance by more than the
// coincidence tolerance and the loop has an outer neighbour, the copy is cut after each edge whose
// end is a residue corner (corner kind 4): that piece ends with a line out to the corner point,
// and a feed link brings the tool back to the corner before the next piece. 1, or 0 when the
// copy cannot be made.
int PathAddContourWithExcursions(ToolPath& path, bool atFront, double step, double linkDistance,
                                 const Loop& loop);

}  // namespace marvane::hollowmill
