/*
 * Sets and clears flag marks on edges and loops, finds edges by what they were copied from, and
 * steps through a region's edges one call at a time. Marking the edges of a loop or region goes
 * through two small walkers that take the change as a callable and skip a null loop or region. The
 * copy searches compare rootEdge pointers by address, and the searches over several loops or
 * regions answer the first match in list order.
 */
#include "hollowmill/kernel/loop_marks.h"

namespace marvane::hollowmill {

namespace {

// fn is taken by value and copied again for each loop of a region, so a callable has to pass
// results out through a reference or pointer; what it keeps in its own members is lost.
template <typename Fn>
void ForEdgesOfLoop(Loop* loop, Fn fn) {
  if (loop == nullptr) return;
  for (Edge* edge : loop->edges) fn(*edge);
}

template <typename Fn>
void ForEdgesOfRegion(Region* region, Fn fn) {
  if (region == nullptr) return;
  for (Loop* loop : region->loops) ForEdgesOfLoop(loop, fn);
}

void SetSide(Edge& edge, std::int32_t side) {
  // The old side is cleared first, as OR alone could leave both sides marked.
  edge.flags = (edge.flags & ~kEdgeSideMask) | side;
}

}  // namespace

void EdgesOrFlags(const List<Edge>& edges, std::int32_t mask) {
  for (Edge* edge : edges) edge->flags |= mask;
}

void LoopOrEdgeFlags(Loop* loop, std::int32_t mask) {
  ForEdgesOfLoop(loop, [mask](Edge& edge) { edge.flags |= mask; });
}

void LoopsOrEdgeFlags(const List<Loop>& loops, std::int32_t mask) {
  for (Loop* loop : loops) LoopOrEdgeFlags(loop, mask);
}

void RegionOrEdgeFlags(Region* region, std::int32_t mask) {
  ForEdgesOfRegion(region, [mask](Edge& edge) { edge.flags |= mask; });
}

void EdgesSetSide1(const List<Edge>& edges) {
  for (Edge* edge : edges) SetSide(*edge, kEdgeSide1);
}

void LoopSetEdgeSide1(Loop* loop) {
  ForEdgesOfLoop(loop, [](Edge& edge) { SetSide(edge, kEdgeSide1); });
}

void RegionSetEdgeSide1(Region* region) {
  ForEdgesOfRegion(region, [](Edge& edge) { SetSide(edge, kEdgeSide1); });
}

void EdgesSetSide2(const List<Edge>& edges) {
  for (Edge* edge : edges) SetSide(*edge, kEdgeSide2);
}

void LoopSetEdgeSide2(Loop* loop) {
  ForEdgesOfLoop(loop, [](Edge& edge) { SetSide(edge, kEdgeSide2); });
}

void RegionSetEdgeSide2(Region* region) {
  ForEdgesOfRegion(region, [](Edge& edge) { SetSide(edge, kEdgeSide2); });
}

void EdgesClearFlags(const List<Edge>& edges) {
  // The whole word goes, side bits included.
  for (Edge* edge : edges) edge->flags = 0;
}

void LoopClearEdgeFlags(Loop* loop) {
  ForEdgesOfLoop(loop, [](Edge& edge) { edge.flags = 0; });
}

void RegionClearEdgeFlags(Region* region) {
  ForEdgesOfRegion(region, [](Edge& edge) { edge.flags = 0; });
}

void LoopOrFlags(Loop* loop, std::int32_t mask) {
  if (loop != nullptr) loop->flags |= mask;
}

void LoopsOrFlags(const List<Loop>& loops, std::int32_t mask) {
  for (Loop* loop : loops) LoopOrFlags(loop, mask);
}

void LoopClearFlags(Loop* loop) {
  // This drops kLoopAreaNoted too, so LoopAreaCarried measures the area again afterwards.
  if (loop != nullptr) loop->flags = 0;
}

void LoopsClearFlags(const List<Loop>& loops) {
  for (Loop* loop : loops) LoopClearFlags(loop);
}

void RegionClearSources(Region* region) {
  if (region == nullptr) return;
  region->source = nullptr;
  for (Loop* loop : region->loops) loop->source = nullptr;
  // With the roots gone, LoopFindEdgeCopy finds no match among these edges.
  ForEdgesOfRegion(region, [](Edge& edge) { edge.rootEdge = nullptr; });
}

Edge* LoopFindEdgeCopy(const Edge* edge, const Loop* loop) {
  if (edge == nullptr || loop == nullptr) return nullptr;
  for (Edge* candidate : loop->edges) {
    if (candidate->rootEdge == edge) return candidate;
    // Two copies of one edge are matched through the root they share. Without the null test, two
    // edges that have no root would match each other. The earlier edge in the list wins, whichever
    // of the two tests it passes.
    if (edge->rootEdge != nullptr && candidate->rootEdge == edge->rootEdge) return candidate;
  }
  return nullptr;
}

Edge* LoopsFindEdgeCopy(const Edge* edge, const List<Loop>& loops) {
  for (const Loop* loop : loops) {
    if (Edge* found = LoopFindEdgeCopy(edge, loop)) return found;
  }
  return nullptr;
}

Edge* RegionFindEdgeCopy(const Edge* edge, const Region* region) {
  return region != nullptr ? LoopsFindEdgeCopy(edge, region->loops) : nullptr;
}

Edge* RegionsFindEdgeCopy(const Edge* edge, const List<Region>& regions) {
  for (const Region* region : regions) {
    if (Edge* found = RegionFindEdgeCopy(edge, region)) return found;
  }
  return nullptr;
}

Edge* RegionFindFlaggedEdge(const Region* region, std::int32_t mask) {
  if (region == nullptr) return nullptr;
  for (const Loop* loop : region->loops) {
    if (Edge* found = LoopFindFlaggedEdge(loop, mask)) return found;
  }
  return nullptr;
}

void RegionEdgeCursorReset(RegionEdgeCursor& cursor) {
  cursor = {};
}

Edge* RegionEdgeCursorNext(const Region* region, RegionEdgeCursor& cursor) {
  if (region == nullptr) return nullptr;
  // A null loop means the walk has not begun. The region's list is read only here; later calls
  // follow the nodes held in the cursor. Reset it before walking another region, and do not erase
  // the nodes it stands on between calls.
  if (cursor.loop == nullptr) {
    cursor.loop = region->loops.first();
    if (cursor.loop == nullptr) return nullptr;
    cursor.edge = cursor.loop->data->edges.first();
  } else if (cursor.edge != nullptr) {
    cursor.edge = cursor.edge->next;
  }
  // Past the end of a loop: on to the first edge of the next loop that has one. After the last
  // loop the cursor stays on it, so further calls keep answering null.
  while (cursor.edge == nullptr) {
    // Loops without edges are passed over: loops of 2, 0 and 1 edges give three edges and then
    // null.
    if (cursor.loop->next == nullptr) return nullptr;
    cursor.loop = cursor.loop->next;
    cursor.edge = cursor.loop->data->edges.first();
  }
  return cursor.edge->data;
}

}  // namespace marvane::hollowmill
