#pragma once
// A loop: an ordered chain of edges, open or closed, with a box and the crossing vertices that the
// crossing graph pins on it. Every boundary, island, offset contour, clearing pass and cut piece is
// a loop.
//
// A loop owns its edges (with their curves) and its crossing vertices; it never owns its `owner`
// or its `source`. The box is grown as edges arrive and only LoopUpdateBox shrinks it, so it may
// be larger than the edges. `closed` is a stored flag that the operations recompute where they say
// so; the chaining sets it with a wider gap.

#include <cstdint>
#include <memory>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/crossing_vertex.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/kernel_list.h"

namespace marvane::hollowmill {

// Loop flag bits kept by the kernel; the clearing code owns the others and the kernel only carries
// them.
inline constexpr std::int32_t kLoopSide1 = 1;
inline constexpr std::int32_t kLoopSide2 = 2;
// The gaps between the edges were joined once already.
inline constexpr std::int32_t kLoopGapsJoined = 0x2000;

struct Loop {
  // The region holding the loop, or an offset-tree node; null for a free loop. Untyped because the
  // holder's kind is known only to the code that set it.
  void* owner = nullptr;
  // In running order; every edge names this loop as its owner.
  List<Edge> edges;
  // In loop order: by edge, and along one edge in its running direction.
  List<CrossingVertex> crossings;
  // The loop this one was first copied or offset from; null for a loop built from curves.
  Loop* source = nullptr;
  Box2D box;
  bool closed = false;
  std::int32_t flags = 0;
};

// A place on a loop: an edge and a parameter of its curve.
struct LoopPosition {
  Edge* edge = nullptr;
  CurveParam param;
};

// ---- Records ----

// A loop taking over the edges; null when memory runs out (the edges are left in the list then).
// With edges, the box encloses them, every edge's owner is the loop and `closed` says whether the
// last edge ends where the first starts.
Loop* LoopNew(void* owner, List<Edge>&& edges);
Loop* LoopNew(void* owner = nullptr);
// Frees the edges, the crossing vertices and the record. Null is ignored.
void LoopFree(Loop* loop);
// Frees the crossing vertices and the record; the edges stay alive and still name the loop as
// their owner. Null is ignored.
void LoopFreeShallow(Loop* loop);
// A free copy of the edges from `from` (the first when null) to `to` (the last when null) in list
// order, without wrapping; flags kept, sourced at the source's source (or the source); crossings
// are not copied. A from-edge that is not in the loop gives an empty copy. Null when any copy
// fails.
Loop* LoopCopy(const Loop* loop, const Edge* from = nullptr, const Edge* to = nullptr);

struct LoopRelease {
  void operator()(Loop* loop) const { LoopFree(loop); }
};
using LoopPtr = std::unique_ptr<Loop, LoopRelease>;

// ---- Ends ----

Edge* LoopFirstEdge(const Loop* loop);
Edge* LoopLastEdge(const Loop* loop);
bool LoopStartPoint(const Loop* loop, Point2D& point);
bool LoopEndPoint(const Loop* loop, Point2D& point);
// Sets `closed` from the distance of the end to the start (each coordinate within the coincidence
// tolerance) and answers it; a loop without edges answers false and keeps its flag.
bool LoopUpdateClosed(Loop* loop);

}  // namespace marvane::hollowmill
