#pragma once
// Corner residue of the spiral clearing: when the step is larger than the tool radius, successive
// inward offsets leave material in convex corners and beside islands. A level either marks its
// corners for a short excursion towards the corner of the level before, or is recomputed with a
// smaller distance; what stays uncovered becomes extra child loops and open island pieces. Whatever
// the corner settings, a level whose step leaves part of the tool's reach unreached gets child
// loops round those parts.

#include <cstdint>

#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Whether any junction of the loop (the last edge's end with the first edge's start included)
// turns left, or back, sharply enough that step / (1 + cos(half the turn)) exceeds the radius.
bool LoopHasResidueCorner(const Loop& loop, double step, double toolRadius);

// Marks every residue junction of the loop: the edge before it gets corner kind 4 and, as corner
// point, the place on the previous loop's inward offset by the tool radius that the excursion
// reaches. Without a previous loop the loop's outer neighbour (source) is taken. False at the first
// junction that cannot be handled (corners marked before it stay marked).
bool LoopMarkResidueCorners(Loop& loop, const Loop* previous, double step, double toolRadius);

// The region's outer loop offset inwards by the tool radius, then by 0.9^k of it while that leaves
// no region, giving up once the distance would be at most half the radius. The regions are
// appended to `out`; false when none was made.
bool RegionOffsetInwardRetry(Region& region, double step, double toolRadius, List<Region>& out);

// The level's area that neither the results (grown by the tool radius) nor the next levels reach
// becomes new child nodes of the node; then the uncovered pieces of the level's islands go to the
// node's residue pieces.
void OffsetTreeAddResidue(Region& region, const List<Region>& results, double toolRadius,
                          std::int32_t cornerFlags, OffsetTreeNode& node);
// Only the island pieces, for a level that left one result.
void OffsetTreeAddIslandResidue(Region& region, const List<Region>& results, double toolRadius,
                                std::int32_t cornerFlags, OffsetTreeNode& node);

// A level whose step is over the tool radius: copies of the outer loops of the parts of the
// level's region, shrunk by the tool radius, that neither the results grown by it nor the
// excursions into their marked corners reach, appended to `out`. Where the level's loop
// runs into a corner or a narrow part sharper or thinner than the step allows, the band between
// it and the results holds points farther than the tool radius from both; a loop round each such
// part reaches every point of it, as none lies farther than the step less the radius from its
// rim (no farther than the radius while the step is at most the diameter). Parts thinner than a few
// coincidence tolerances are left out. True when any was found.
bool OffsetTreeReachResidue(Region& region, const List<Region>& results, double toolRadius,
                            List<Loop>& out);
// Each loop (taken from the list) becomes a child node of the node.
void OffsetTreeAddResidueLoops(List<Loop>& loops, OffsetTreeNode& node);

// (1 + sin(half the smallest corner angle of the loops)) x distance.
double ResidueStepBound(const List<Loop>& loops, double distance);

// Cuts one residue piece: lift, rapid move to the nearest point of the node's loops (or, when that
// is farther than the link distance, to the point beside the piece's start, away from its island),
// entry, feed link to the piece and a copy of the piece as contour. A nearest point that lies
// behind the piece's start (the feed would cut through the island) gives way to a point beside the
// start, halfway to it. On an empty path the tool plunges at the approach point. 1, or 0 when the
// copy cannot be made.
// With an area, the feed onto the piece is also kept inside it: the point beside the start comes
// nearer until it is.
int PathAddResiduePiece(const List<Loop>& nodeLoops, const Loop& piece, double linkDistance,
                        ToolPath& path, const Region* area = nullptr);

}  // namespace marvane::hollowmill
