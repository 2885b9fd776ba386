#include <cmath>

#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// a at its edge's running end, b at its edge's running start, and b's edge the one after a's.
bool MeetAtJunction(const CrossingVertex& a, const CrossingVertex& b) {
  const double tol = Tolerances().Coincidence();
  return std::abs(a.param.t - EdgeEndParam(a.edge).t) <= tol &&
         std::abs(b.param.t - EdgeStartParam(b.edge).t) <= tol && EdgeNext(a.edge) == b.edge;
}

}  // namespace

int LoopComparePositions(const CrossingVertex* a, const CrossingVertex* b) {
  if (a->edge == b->edge) {
    if (Tolerances().SameParam(a->param.t, b->param.t)) return 0;
    const bool a_first =
        a->edge->direction >= 0 ? a->param.t < b->param.t : a->param.t > b->param.t;
    return a_first ? 1 : -1;
  }
  if (MeetAtJunction(*a, *b) || MeetAtJunction(*b, *a)) return 0;
  const Loop* loop = a->edge != nullptr ? a->edge->owner : nullptr;
  if (loop == nullptr) return 1;
  for (const Edge* edge : loop->edges) {
    if (edge == a->edge) break;
    if (edge == b->edge) return -1;
  }
  return 1;
}

ListNode<CrossingVertex>* LoopInsertCrossing(Loop* loop, CrossingVertex* vertex) {
  if (loop == nullptr || vertex == nullptr) return nullptr;
  for (ListNode<CrossingVertex>* node = loop->crossings.first(); node != nullptr;
       node = node->next) {
    if (LoopComparePositions(vertex, node->data) == 1) {
      return ListInsertBefore(loop->crossings, node, vertex);
    }
  }
  return ListAppend(loop->crossings, vertex);
}

}  // namespace marvane::hollowmill
