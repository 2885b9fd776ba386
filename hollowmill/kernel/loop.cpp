#include "hollowmill/kernel/loop.h"

#include <new>
#include <utility>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

Loop* LoopNew(void* owner, List<Edge>&& edges) {
  auto* loop = new (std::nothrow) Loop{};
  if (loop == nullptr) return nullptr;
  loop->owner = owner;
  loop->edges = std::move(edges);
  if (loop->edges.empty()) return loop;
  Point2D start;
  EdgeStartPoint(loop->edges.first()->data, start);
  loop->box = BoxFromPoint(start);
  for (Edge* edge : loop->edges) {
    edge->owner = loop;
    if (edge->curve != nullptr) BoxAddBox(loop->box, edge->curve->box);
  }
  Point2D end;
  EdgeEndPoint(loop->edges.last()->data, end);
  loop->closed =
      Tolerances().SameCoordinate(start.x, end.x) && Tolerances().SameCoordinate(start.y, end.y);
  return loop;
}

Loop* LoopNew(void* owner) {
  return LoopNew(owner, List<Edge>{});
}

void LoopFree(Loop* loop) {
  if (loop == nullptr) return;
  ListFreeWith(std::move(loop->edges), EdgeFree);
  LoopFreeShallow(loop);
}

void LoopFreeShallow(Loop* loop) {
  if (loop == nullptr) return;
  ListClear(loop->edges);
  ListFreeWith(std::move(loop->crossings), CrossingVertexFree);
  delete loop;
}

Loop* LoopCopy(const Loop* loop, const Edge* from, const Edge* to) {
  if (loop == nullptr) return nullptr;
  List<Edge> copies;
  ListNode<Edge>* node = from != nullptr ? ListFind(loop->edges, from) : loop->edges.first();
  bool failed = false;
  for (; node != nullptr; node = node->next) {
    Edge* copy = EdgeCopy(node->data);
    if (copy == nullptr || ListAppend(copies, copy) == nullptr) {
      EdgeFree(copy);
      failed = true;
      break;
    }
    if (to != nullptr && node->data == to) break;
  }
  Loop* result = failed ? nullptr : LoopNew(nullptr, std::move(copies));
  if (result == nullptr) {
    ListFreeWith(std::move(copies), EdgeFree);
    return nullptr;
  }
  result->flags = loop->flags;
  result->source = loop->source != nullptr ? loop->source : const_cast<Loop*>(loop);
  return result;
}

Edge* LoopFirstEdge(const Loop* loop) {
  return loop != nullptr ? ListFirstData(loop->edges) : nullptr;
}

Edge* LoopLastEdge(const Loop* loop) {
  return loop != nullptr ? ListLastData(loop->edges) : nullptr;
}

bool LoopStartPoint(const Loop* loop, Point2D& point) {
  return EdgeStartPoint(LoopFirstEdge(loop), point);
}

bool LoopEndPoint(const Loop* loop, Point2D& point) {
  return EdgeEndPoint(LoopLastEdge(loop), point);
}

bool LoopUpdateClosed(Loop* loop) {
  if (LoopFirstEdge(loop) == nullptr) return false;
  Point2D start;
  Point2D end;
  LoopStartPoint(loop, start);
  LoopEndPoint(loop, end);
  loop->closed =
      Tolerances().SameCoordinate(start.x, end.x) && Tolerances().SameCoordinate(start.y, end.y);
  return loop->closed;
}

}  // namespace marvane::hollowmill
