#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

namespace {

struct CornerRecord {
  std::int32_t kind = kCornerNone;
  Point2D point;
};

// Convex and concave exchange when the running direction turns round.
std::int32_t MirroredCornerKind(std::int32_t kind) {
  if (kind == kCornerConvex) return kCornerConcave;
  if (kind == kCornerConcave) return kCornerConvex;
  return kind;
}

}  // namespace

void EdgeListReverse(List<Edge>& edges) {
  if (edges.empty()) return;
  ListReverse(edges);
  // Each edge takes the record of the edge after it in the new order; the last takes the first's.
  // Walking forwards, the next record is still unchanged when it is read.
  const Edge* first = edges.first()->data;
  const CornerRecord first_record{first->cornerKind, first->cornerPoint};
  for (ListNode<Edge>* node = edges.first(); node != nullptr; node = node->next) {
    Edge* edge = node->data;
    const CornerRecord record = node->next != nullptr ? CornerRecord{node->next->data->cornerKind,
                                                                     node->next->data->cornerPoint}
                                                      : first_record;
    edge->direction = -edge->direction;
    edge->cornerKind = MirroredCornerKind(record.kind);
    edge->cornerPoint = record.point;
  }
}

void LoopReverse(Loop* loop) {
  if (loop == nullptr) return;
  EdgeListReverse(loop->edges);
  ListReverse(loop->crossings);
}

void LoopsReverse(const List<Loop>& loops) {
  for (Loop* loop : loops) LoopReverse(loop);
}

bool LoopStartNearestEnd(Loop* loop, const Point2D* point) {
  if (loop == nullptr || point == nullptr || loop->closed) return false;
  Point2D start;
  Point2D end;
  if (!LoopStartPoint(loop, start) || !LoopEndPoint(loop, end)) return false;
  if (PointDistance(*point, end) >= PointDistance(*point, start)) return false;
  LoopReverse(loop);
  return true;
}

}  // namespace marvane::hollowmill
