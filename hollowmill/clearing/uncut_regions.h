#pragma once
// The parts of a pocket that a tool of a given radius cannot reach: sharp inside corners and slots
// narrower than the tool. Each is a boundary region less its opening (the region shrunk by the
// radius and grown back). Edges from the pocket wall carry side 1, those along the reached area
// side 2. The same step can clear these parts with a second, smaller tool.

#include <span>

#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// The uncut parts of every region for the job's tool radius, appended to `out` (computed and freed
// again when out is null). Parts whose signed area is at most the job's minimum uncut area are
// dropped when that minimum is not within the coincidence tolerance of 0. With a path and the
// clear-uncut flag the parts are then cleared into the path. -5 without regions (out untouched), 0
// when a region's parts could not be computed (parts found so far stay in out), else 1 or the
// clearing's result.
int UncutRegionsCompute(const List<Region>* regions, const PocketJob& job, List<Region>* out,
                        ToolPath* path);
// The same where the shrinking of some regions by the tool radius is already at hand: shrunk[i],
// when given, holds what RegionOffset(region i, -tool radius) gives the region as it now stands.
// Those regions are grown back in place of shrinking the region again; the growing changes them
// only as a second growing would repeat alike.
int UncutRegionsComputeShrunk(const List<Region>* regions, const PocketJob& job, List<Region>* out,
                              ToolPath* path, std::span<List<Region>* const> shrunk);
// Appends the uncut parts of the region; parts of area at most |radius| x tolerance vanish. The
// region's edges are marked side 1. False when the opening fails, or when the parts cannot be made
// to add up to what the opening leaves of the region (none of this region's parts are kept then).
bool RegionUncutParts(Region& region, double radius, List<Region>& out);
// Appends the regions of the opening, overlapping ones united.
bool RegionOpening(Region& region, double radius, List<Region>& out);
// The same, answering in `area` the opening's signed area where the offsets measured it while
// making it (RegionsArea of what was appended, to the bit, while nothing changes it), and not a
// number where they did not, or where more than one region was grown.
bool RegionOpeningMeasured(Region& region, double radius, List<Region>& out, double& area);
// The regions of the opening from the region shrunk by the radius: the shrunk regions grown back,
// overlapping ones united.
bool RegionOpeningOfShrunk(List<Region>& shrunk, double radius, List<Region>& out);

// Appends the loops of the loop's opening.
bool LoopOpening(Loop& loop, double radius, List<Loop>& out);
// Clears the uncut regions with the job's uncut offset and step, nearest region after nearest.
// -2 when nothing was cleared, else the last clearing's result; a result <= 0 stops at once.
int UncutRegionsClear(List<Region>& uncut, const PocketJob& job, ToolPath& path);
// Reorders the list: first the region whose outer box centre lies leftmost, then each time the one
// whose centre lies nearest the last taken (the first met wins ties).
void RegionsOrderNearest(List<Region>& regions);
// The spiral clearing of one region with the uncut offset as tool radius and the uncut step.
int RegionClearByOffsetTree(const Region& region, const PocketJob& job, ToolPath& path);

}  // namespace marvane::hollowmill
