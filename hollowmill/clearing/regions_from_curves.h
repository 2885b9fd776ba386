#pragma once
// The regions a pocket machines, built from loose boundary curves: the curves chained into
// oriented, nested regions, with the clamp zones taken away. The caller's curves are left as they
// are; the work is done on copies.

#include <cstdint>
#include <optional>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Results of building regions from curves.
inline constexpr int kCurvesAllUsed = 1;
inline constexpr int kCurvesLeftOver = 2;
inline constexpr int kCurvesCopyFailed = 0;
inline constexpr int kCurvesNoRegion = -1;

// Which side mark the edges of the built regions get.
enum class EdgeMark { kNone = 0, kSide1 = 1, kSide2 = 2 };

// Chains copies of the curves at the tolerance, marks the edges, subtracts zones of clampDistance
// round the clamp curves and appends the regions to `out`. 1 when every curve went into a loop, 2
// when some were left over, 0 when a copy or a clamp zone could not be made, -1 when no region
// formed.
int RegionsFromCurves(const List<Curve>& curves, const List<Curve>& clamps, double clampDistance,
                      double tolerance, List<Region>& out);
int RegionsFromCurvesKind1(const List<Curve>& curves, const List<Curve>& clamps,
                           double clampDistance, double tolerance, List<Region>& out);
int RegionsFromCurvesKind2(const List<Curve>& curves, const List<Curve>& clamps,
                           double clampDistance, double tolerance, List<Region>& out);
int RegionsFromCurvesMarked(const List<Curve>& curves, const List<Curve>& clamps,
                            double clampDistance, double tolerance, EdgeMark mark,
                            List<Region>& out);

// An outline the curves leave open by a gap: chained at the tolerance, a chain that does not
// close although its ends lie within a hundredth of its length of each other, farther apart than
// the tolerance. Drawn so, a wall is lost to the chaining and what it bounds would be cut as if it
// were not there. The middle of the first such gap; nothing when there is none (strays whose ends
// lie far apart, such as a construction line, are not outlines).
std::optional<Point2D> CurvesOpenOutlineGap(const List<Curve>& curves, double tolerance);

// Regions from boundary curves and island curves chained together, the island stretches moved by
// the distance (joined back by half circles when capMode is set, else lines) and the clamp zones
// taken away. Codes as RegionsFromCurves.
int RegionsFromCurvesIslands(const List<Curve>& boundary, const List<Curve>& islands,
                             double distance, bool capMode, const List<Curve>& clamps,
                             double clampDistance, double tolerance, List<Region>& out);

// Chains copies of the curves into loops. With `regions`: the loops nested into regions with the
// clamp zones taken away. With `contours`: every loop started at its end nearer the point, with the
// clamp zones taken away. The code of the contour step when it is 0 or less, else that of the
// region step (1 without one).
int ContoursFromCurves(const List<Curve>& curves, const List<Curve>& clamps, double clampDistance,
                       const Point2D* point, double tolerance, List<Region>* regions,
                       List<Loop>* contours);

// The clamp subtraction for regions and for loops, as result codes (1, or 0 when a zone failed).
int ClampAvoidRegions(List<Region>& regions, const List<Curve>& clamps, double clampDistance,
                      double tolerance, List<Region>& out);
int ClampAvoidLoops(List<Loop>& loops, const List<Curve>& clamps, double clampDistance,
                    double tolerance, List<Loop>& out);

// Copies of the curves, or false (nothing left allocated) when one cannot be made.
bool CurvesCopyAll(const List<Curve>& curves, OwnedCurves& copies);

}  // namespace marvane::hollowmill
