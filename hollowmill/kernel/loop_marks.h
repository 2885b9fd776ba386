#pragma once
// Flag marks on edges and loops, the searches for copies of an edge, and a cursor over every edge
// of a region. Every operation ignores a null record.

#include <cstdint>

#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// ---- Edge flags ----

// flags |= mask on every edge.
void EdgesOrFlags(const List<Edge>& edges, std::int32_t mask);
void LoopOrEdgeFlags(Loop* loop, std::int32_t mask);
void LoopsOrEdgeFlags(const List<Loop>& loops, std::int32_t mask);
void RegionOrEdgeFlags(Region* region, std::int32_t mask);
// The side bits of every edge set to side one (two); the other bits kept.
void EdgesSetSide1(const List<Edge>& edges);
void LoopSetEdgeSide1(Loop* loop);
void RegionSetEdgeSide1(Region* region);
void EdgesSetSide2(const List<Edge>& edges);
void LoopSetEdgeSide2(Loop* loop);
void RegionSetEdgeSide2(Region* region);
// flags = 0 on every edge.
void EdgesClearFlags(const List<Edge>& edges);
void LoopClearEdgeFlags(Loop* loop);
void RegionClearEdgeFlags(Region* region);

// ---- Loop flags ----

void LoopOrFlags(Loop* loop, std::int32_t mask);
void LoopsOrFlags(const List<Loop>& loops, std::int32_t mask);
void LoopClearFlags(Loop* loop);
void LoopsClearFlags(const List<Loop>& loops);

// ---- Provenance ----

// Forgets where the region, its loops and their edges were copied from.
void RegionClearSources(Region* region);
// The first edge of the loop copied from the edge: whose root is the edge, or the edge's root when
// it has one.
Edge* LoopFindEdgeCopy(const Edge* edge, const Loop* loop);
Edge* RegionFindEdgeCopy(const Edge* edge, const Region* region);
Edge* LoopsFindEdgeCopy(const Edge* edge, const List<Loop>& loops);
Edge* RegionsFindEdgeCopy(const Edge* edge, const List<Region>& regions);
// The first edge over the region's loops whose flags share a bit with the mask.
Edge* RegionFindFlaggedEdge(const Region* region, std::int32_t mask);

// ---- Region edge cursor ----

struct RegionEdgeCursor {
  ListNode<Loop>* loop = nullptr;
  ListNode<Edge>* edge = nullptr;
};

void RegionEdgeCursorReset(RegionEdgeCursor& cursor);
// The next edge of the region, loop after loop; null after the last one.
Edge* RegionEdgeCursorNext(const Region* region, RegionEdgeCursor& cursor);

}  // namespace marvane::hollowmill
