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

// What LoopComparePositions answers without the edge list: 1, -1 or 0, or kByEdgeOrder when the
// two edges' places in the list decide.
constexpr int kByEdgeOrder = 2;

// Kept in line: an insertion asks it of every listed vertex.
[[gnu::always_inline]] inline int CompareWithoutEdgeOrder(const CrossingVertex* a,
                                                          const CrossingVertex* b) {
  if (a->edge == b->edge) {
    if (Tolerances().SameParam(a->param.t, b->param.t)) return 0;
    const bool a_first =
        a->edge->direction >= 0 ? a->param.t < b->param.t : a->param.t > b->param.t;
    return a_first ? 1 : -1;
  }
  if (MeetAtJunction(*a, *b) || MeetAtJunction(*b, *a)) return 0;
  return kByEdgeOrder;
}

// Whether other edges stand before one edge in a loop's list (anywhere in the list when the edge
// is not in it). An insertion asks this of the crossings in loop order, so one walk from the front
// answers a whole run of questions.
class EdgesBefore {
 public:
  EdgesBefore(const Loop& loop, const Edge* edge)
      : edge_(edge), last_(loop.edges.last()), next_(loop.edges.first()) {}

  bool Holds(const Edge* other) {
    if (other != nullptr && other == last_found_) return true;
    const ListNode<Edge>* const asked_at = next_;
    while (next_ != nullptr && next_->data != edge_) {
      const Edge* passed = next_->data;
      next_ = next_->next;
      if (passed == other) {
        last_found_ = passed;
        return true;
      }
    }
    // Not met on the way: the other edge stands in the stretch passed before this question or
    // after the edge. Both are searched at once, the first backwards from where this question
    // began, the second forwards from the edge, so that a near edge is found soon.
    const ListNode<Edge>* back = asked_at != nullptr ? asked_at->prev : last_;
    const ListNode<Edge>* ahead = next_ != nullptr ? next_->next : nullptr;
    while (back != nullptr || ahead != nullptr) {
      if (back != nullptr) {
        if (back->data == other) return true;
        back = back->prev;
      }
      if (ahead != nullptr) {
        if (ahead->data == other) return false;
        ahead = ahead->next;
      }
    }
    return false;
  }

 private:
  const Edge* edge_;
  const ListNode<Edge>* last_;
  // The first edge not yet passed; null, or the edge itself, once the walk has ended.
  const ListNode<Edge>* next_;
  const Edge* last_found_ = nullptr;
};

// The same answers as LoopComparePositions, with one walk of the edges for the whole insertion.
// Out of line so that the insertion into short loops stays light.
[[gnu::noinline]] ListNode<CrossingVertex>* InsertWithOneWalk(Loop& loop, CrossingVertex* vertex,
                                                              const Loop& orderLoop) {
  EdgesBefore before(orderLoop, vertex->edge);
  for (ListNode<CrossingVertex>* node = loop.crossings.first(); node != nullptr;
       node = node->next) {
    int order = CompareWithoutEdgeOrder(vertex, node->data);
    if (order == kByEdgeOrder) order = before.Holds(node->data->edge) ? -1 : 1;
    if (order == 1) return ListInsertBefore(loop.crossings, node, vertex);
  }
  return ListAppend(loop.crossings, vertex);
}

}  // namespace

int LoopComparePositions(const CrossingVertex* a, const CrossingVertex* b) {
  const int order = CompareWithoutEdgeOrder(a, b);
  if (order != kByEdgeOrder) return order;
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
  ListNode<CrossingVertex>* node = loop->crossings.first();
  if (node == nullptr) return ListAppend(loop->crossings, vertex);
  // Walking a short loop per comparison costs less than setting up the single walk.
  const Loop* order_loop = vertex->edge != nullptr ? vertex->edge->owner : nullptr;
  if (order_loop != nullptr && order_loop->edges.count() >= 256) {
    return InsertWithOneWalk(*loop, vertex, *order_loop);
  }
  for (; node != nullptr; node = node->next) {
    if (LoopComparePositions(vertex, node->data) == 1) {
      return ListInsertBefore(loop->crossings, node, vertex);
    }
  }
  return ListAppend(loop->crossings, vertex);
}

}  // namespace marvane::hollowmill
