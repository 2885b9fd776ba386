#include <vector>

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
  std::vector<CornerRecord> held;
  held.reserve(static_cast<std::size_t>(edges.count()));
  for (Edge* edge : edges) {
    edge->direction = -edge->direction;
    held.push_back({edge->cornerKind, edge->cornerPoint});
  }
  // Each edge takes the record of the edge after it in the new order; the last takes the first's.
  std::size_t index = 0;
  for (Edge* edge : edges) {
    const CornerRecord& record = held[(index + 1) % held.size()];
    edge->cornerKind = MirroredCornerKind(record.kind);
    edge->cornerPoint = record.point;
    ++index;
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
