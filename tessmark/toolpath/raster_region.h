#pragma once
// Where a raster fill may cut when the offset chains overlap. Offsetting an outline inwards and
// its islands outwards by the tool radius makes an island that lies nearer the wall (or another
// island) than the tool's width cross the offset outline. Counting crossings odd and even along a
// scan line would then take the overlap for material to cut, and the cut would enter the wall or
// the island. Instead each chain gets a role from how the chains lie inside one another as drawn
// (an outline adds to the cut region, an island inside it takes away, an outline inside an island
// adds again), and a point is cut when the roles of the offset chains around it add up to at least
// one. Where no offset chains overlap this is the odd and even rule.
//
// Links along the boundary must not cross another chain either: CrossedElements marks the offset
// elements that meet an element of another chain, and a walk over one of them is lifted instead.

#include <vector>

#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/raster_scan.h"

namespace marvane::tessmark {

// The role of each chain of `drawn` (chain_of[i] is the chain number of element i, numbers 1 to
// chains): +1 when it lies inside an even number of the other chains, -1 when inside an odd
// number. Element 0 of the result is unused. A chain's place is judged at the middles of its
// elements by majority, so an island that touches the wall along one side is still an island.
std::vector<int> ChainRoles(const ChainArray& drawn, const std::vector<int>& chain_of, int chains);

// The crossings of one scan line (in order along it) where the line enters or leaves the region
// whose chains add up to at least one. Empty when the line's crossings do not pair up.
std::vector<ScanHit> RegionEdges(const std::vector<ScanHit>& hits, const std::vector<int>& roles);

// For each element of `chains` (index 0 unused): whether it meets, crosses or touches an element
// of another chain.
std::vector<bool> CrossedElements(const ChainArray& chains, const std::vector<int>& chain_of);

}  // namespace marvane::tessmark
