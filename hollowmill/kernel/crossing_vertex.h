#pragma once
// A crossing vertex: one end of a meeting between two loops (or a loop and itself), pinned on an
// edge of the loop whose crossing list holds it. Vertices come in partner pairs, one on each loop,
// that point at each other. The loop owns the vertices of its crossing list and frees them with
// itself.

#include <cstdint>

#include "hollowmill/kernel/curve_param.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct Edge;

struct CrossingVertex {
  Point2D point;
  // The vertex on the other loop; null when the pair was unlinked or never had one.
  CrossingVertex* partner = nullptr;
  // The edge of this loop that the crossing lies on.
  Edge* edge = nullptr;
  // A parameter of the edge's curve (not of the edge's running direction).
  CurveParam param;
  std::int32_t flags = 0;
};

// A new vertex with no partner and no flags; null when memory runs out.
CrossingVertex* CrossingVertexNew(Edge* edge, const CurveParam& param, Point2D point);
// Frees the vertex alone: neither its partner nor the list holding it is touched. Null is ignored.
void CrossingVertexFree(CrossingVertex* vertex);

}  // namespace marvane::hollowmill
