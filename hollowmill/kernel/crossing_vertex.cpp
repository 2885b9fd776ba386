/*
 * Makes and frees crossing vertices through per-thread recycled blocks, touching neither crossing
 * lists nor partner links; creation answers null when memory runs out.
 */
#include "hollowmill/kernel/crossing_vertex.h"

#include "hollowmill/kernel/crossing_record_blocks.h"

namespace marvane::hollowmill {

CrossingVertex* CrossingVertexNew(Edge* edge, const CurveParam& param, Point2D point) {
  CrossingVertex* vertex = RecordBlocks<CrossingVertex>::New();
  if (vertex == nullptr) return nullptr;
  vertex->edge = edge;
  vertex->param = param;
  vertex->point = point;
  return vertex;
}

// Erase its list node and unlink its partner first, as LoopPurgeCrossings does; null is ignored.
void CrossingVertexFree(CrossingVertex* vertex) {
  RecordBlocks<CrossingVertex>::Free(vertex);
}

}  // namespace marvane::hollowmill
