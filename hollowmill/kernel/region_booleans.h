#pragma once
// Union and difference of regions with exact lines and arcs. Every edge is cut where it meets the
// other region, each cut piece is judged by its middle point against the other region (inside,
// outside, or on its boundary running the same or the opposite way), and the wanted pieces are
// chained into regions again. No crossing graph is involved.
//
// The operands are never changed; results are appended to the caller's list. Where the operands'
// coordinates are too large to carry the coincidence tolerance, a boolean is judged at the
// tolerances their rounding allows, and put back after.

#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/region_edge_index.h"

namespace marvane::hollowmill {

// The cutting and judging find the edges that matter through the edge indexes (or, with
// EdgeSearch::kAllEdges, by walking every edge); both give the same regions in the same order.

// a united with b: one region when they overlap, both rebuilt when they do not.
void RegionUnion(const Region* a, const Region* b, List<Region>& out,
                 EdgeSearch search = EdgeSearch::kIndexed);
// a less b.
void RegionSubtract(const Region* a, const Region* b, List<Region>& out,
                    EdgeSearch search = EdgeSearch::kIndexed);

// Unites overlapping regions of the list until no two overlap; the regions are consumed and the
// list is left empty. Every region a union gives is kept.
void RegionsMerge(List<Region>& regions, List<Region>& out);
// The region less every region of the list in turn; both are left untouched.
void RegionSubtractList(const Region* region, const List<Region>& regions, List<Region>& out);
// The region less the union of the list; the list's regions are consumed (merged, then freed).
void RegionSubtractUnion(const Region* region, List<Region>& regions, List<Region>& out);
// The same for a region made of the loop alone; the loop is left alive and unowned as before.
void LoopSubtractUnion(Loop* loop, List<Region>& regions, List<Region>& out);

}  // namespace marvane::hollowmill
