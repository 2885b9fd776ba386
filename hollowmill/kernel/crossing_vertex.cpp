#include "hollowmill/kernel/crossing_vertex.h"

#include <new>

namespace marvane::hollowmill {

CrossingVertex* CrossingVertexNew(Edge* edge, const CurveParam& param, Point2D point) {
  auto* vertex = new (std::nothrow) CrossingVertex{};
  if (vertex == nullptr) return nullptr;
  vertex->edge = edge;
  vertex->param = param;
  vertex->point = point;
  return vertex;
}

void CrossingVertexFree(CrossingVertex* vertex) {
  delete vertex;
}

}  // namespace marvane::hollowmill
