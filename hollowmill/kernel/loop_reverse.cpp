#include "hollowmill/kernel/loop_ops.h"

#include <utility>
#include <vector>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

namespace {

struct CornerRecord {
  std::int32_t kind = kCornerNone;
  Point2D point;
};

// One walk in the old order relinks each node and turns its edge round, so a long chain passes
// through the cache once. Each edge takes the record of the edge before it in the old order (the
// one after it in the new); the first takes the last's. `note` sees every edge in the old order.
template <typename Note>
void ReverseEdges(List<Edge>& edges, Note note) {
  if (edges.empty()) return;
  const Edge* last = edges.last()->data;
  CornerRecord before{last->cornerKind, last->cornerPoint};
  for (ListNode<Edge>* node = edges.first(); node != nullptr;) {
    ListNode<Edge>* next = node->next;
    std::swap(node->prev, node->next);
    Edge* edge = node->data;
    note(edge);
    const CornerRecord own{edge->cornerKind, edge->cornerPoint};
    edge->direction = -edge->direction;
    edge->cornerKind = CornerKindTurned(before.kind);
    edge->cornerPoint = before.point;
    before = own;
    node = next;
  }
  edges.SwapEnds();
}

// The area of the loop turned round is the one noted for it, and the other way about.
void TurnCarriedArea(Loop& loop) {
  if ((loop.flags & kLoopAreaNoted) != 0) std::swap(loop.areaNote.area, loop.areaNote.turned);
  // Every term is negated exactly, so their exact sum is too; the rest of the bound stands.
  if ((loop.flags & kLoopAreaBounded) != 0) loop.boundNote.sum = -loop.boundNote.sum;
}

}  // namespace

void EdgeListReverse(List<Edge>& edges) {
  ReverseEdges(edges, [](const Edge*) {});
}

void LoopReverse(Loop* loop) {
  if (loop == nullptr) return;
  EdgeListReverse(loop->edges);
  ListReverse(loop->crossings);
  TurnCarriedArea(*loop);
}

void LoopReverseNoting(Loop* loop, std::vector<Edge*>& before) {
  before.clear();
  if (loop == nullptr) return;
  before.reserve(static_cast<std::size_t>(loop->edges.count()));
  ReverseEdges(loop->edges, [&](Edge* edge) {
    if (edge->curve != nullptr) before.push_back(edge);
  });
  ListReverse(loop->crossings);
  TurnCarriedArea(*loop);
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
