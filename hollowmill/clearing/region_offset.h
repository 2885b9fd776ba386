#pragma once
// Offsets of whole regions: every loop offset by its own distance, the places where the offsets of
// different loops cross resolved, and the surviving loops nested into regions again. A negative
// distance shrinks a region (its outer loop runs counter-clockwise) and grows its islands.

#include <vector>

#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Appends the regions of the offset to `out`. Each loop is offset by the OffsetSpec distance for
// that loop (the distance itself unless an entry is keyed by the loop). A region whose loops all
// vanish adds nothing. False when memory runs out, or when a loop's offset broke down (stretches of
// it could not be closed into loops and were dropped, by the loop's offset or by the resolution
// of the crossings between loops): what was made is still appended, but it lacks part of the
// offset, so it must not be taken for the whole.
bool RegionOffset(Region& region, double distance, const OffsetSpec* spec, List<Region>& out);
// The same, answering in `areas` the signed area of each region appended, in their order, as
// RegionArea gives it while nothing has changed them: the areas the nesting measured, each
// region's loops' summed in its loop order. Not a number for a region whose area went unmeasured.
bool RegionOffset(Region& region, double distance, const OffsetSpec* spec, List<Region>& out,
                  std::vector<double>& areas);
// Only the outer loop is offset; copies of the islands take part unchanged.
bool RegionOffsetOuter(Region& region, double distance, const OffsetSpec* spec, List<Region>& out);
// Every region of the list; false as soon as one fails.
bool RegionsOffset(const List<Region>& regions, double distance, const OffsetSpec* spec,
                   List<Region>& out);
// LoopOffset of every loop into `out`; false as soon as one fails.
bool LoopsOffset(const List<Loop>& loops, double distance, const OffsetSpec* spec, List<Loop>& out);

// Resolves the crossings among the loops, frees the input loops (the list ends empty) and nests
// what is left into regions. With closedOnly open loops are dropped (handed to `dropped` when
// given); otherwise each becomes a region of its own. `takeOver` is handed to the resolution.
// `regionAreas`, when given, receives the signed area of each region appended, as RegionsAssemble
// answers it (not a number for an open loop's region).
bool OffsetLoopsToRegions(List<Loop>& loops, bool closedOnly, List<Region>& out,
                          List<Loop>* dropped = nullptr, bool takeOver = true,
                          std::vector<double>* regionAreas = nullptr);

// Whether an open loop left over from a closed region's offset is a stretch of that offset lost
// to the crossing resolution: longer than the cleaning gap, and starting at the distance from the
// loops the offset moved (only the first with `outerOnly`), from one of them and nearer none.
// Remnants nearer a loop than the distance are no part of the offset, nor, with `outerOnly`, are
// remnants running all the way along an island the offset kept (within three times the larger
// tolerance, at every edge's ends and middle).
bool OffsetStretchLost(const Region& region, double distance, const OffsetSpec* spec,
                       const Loop& open, bool outerOnly);

// Cuts the loops where they cross one another and appends the loops that remain: the stretches on
// the material side of every other loop, joined up again. The input loops keep their edges unless
// marked `edgesSpent`. With `areas`, the signed area of each appended loop is appended there in
// turn (not a number for an open one). A single loop without crossing vertices cannot be cut, so
// its one stretch is taken without the crossing search unless `wholeLoopShortcut` is off; that
// lone loop needs its area only against the tolerance, so where a bound shows it clear of that
// its area is handed on as an infinity of its sign. With the shortcut and `takeOver`, where
// nothing crosses any loop and every stretch kept is the whole of a loop marked `edgesSpent` that
// would be moved over as it stands into a loop that closes at once, those loops' own records are
// taken out of `loops` and handed on as those loops.
bool LoopsResolveCrossings(List<Loop>& loops, List<Loop>& out, std::vector<double>* areas = nullptr,
                           bool wholeLoopShortcut = true, bool takeOver = true);

// The crossing rule of that resolution: the stretch of one loop from vertex a to vertex b lies on
// the material side of every other loop (entered inside, left inside, or the ends of stretches
// shared running opposite ways).
bool ResolveKeepsStretch(const CrossingVertex* a, const CrossingVertex* b);
// Marks the loop's start and end with vertices for the resolution, so the stretches from the start
// and to the end are collected like the others; a vertex already at either place stands for it.
void LoopAddEndVertices(Loop& loop);

// Nests the closed loops into regions, innermost first, and takes them out of the list: a
// clockwise loop that no counter-clockwise loop encloses is freed with everything inside it, and
// a region whose signed area is within the coincidence tolerance is freed. What is left in the
// list is the caller's. `areas`, when given, holds the signed area of each loop in list order (not
// a number where it is not known; for a lone loop, an infinity of its sign where only that is
// known). False, with no region made, where a clockwise loop without a boundary round it reaches
// into one: the loops still cross.
bool RegionsAssemble(List<Loop>& loops, List<Region>& out,
                     const std::vector<double>* areas = nullptr,
                     std::vector<double>* regionAreas = nullptr);

}  // namespace marvane::hollowmill
