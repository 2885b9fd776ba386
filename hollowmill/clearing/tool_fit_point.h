#pragma once
// Where a tool fits into a region too small for its tool-centre region: shrunk by the tool radius,
// a pocket barely wider than the tool leaves an area below the tolerance, which the offsets drop as
// nothing. The tool still goes down at a point as far from every wall as its radius, and clears a
// disc of its radius there; a machinist expects that plunge rather than an uncut pocket.

#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct ToolFit {
  Point2D point;
  // How much farther than the radius the point lies from the nearest wall or island.
  double spare = 0.0;
};

// A point of the region farther than the radius (by more than the coincidence tolerance) from
// every wall and island. False when none was found: the region shrunk by ever nearer shares of the
// radius leaves no area before the middle of what it leaves lies that far off.
bool RegionToolFitPoint(Region& region, double radius, ToolFit& fit);

// A region standing for the tool centre at the fit: a circle of `ToolFitRadius` round its point,
// which grown by the radius is the disc the tool clears. Its radius is the fit's spare, but at
// least ten coincidence tolerances: where the fit is tighter, that disc reaches past the walls by
// less than that. Null when memory runs out.
Region* ToolFitRegion(const ToolFit& fit);
double ToolFitRadius(const ToolFit& fit);

}  // namespace marvane::hollowmill
