/*
 * Adds edges to loops, one at a time, as a whole list or by joining two loops, and keeps each
 * loop's box, edge owners and closed state in step. Single edges pass through
 * InsertEdgeLeavingClosed, which links the edge, reports the edit and grows the box. The plain
 * calls then settle whether the loop closes, while the unsettled ones leave that to the caller, as
 * curve chaining does from its own chain ends. Boxes only grow here, except in LoopUpdateBox,
 * which measures afresh.
 */
#include <utility>

#include "hollowmill/kernel/edge_joins.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

void LoopAppendEdges(Loop* loop, List<Edge>& edges) {
  if (loop == nullptr) return;
  if (!edges.empty()) LoopEdited(loop);
  // An empty loop's old box must not enter the union, so the box restarts at a point of the first
  // edge.
  if (loop->edges.empty() && !edges.empty()) {
    Point2D start;
    EdgeStartPoint(edges.first()->data, start);
    loop->box = BoxFromPoint(start);
  }
  for (Edge* edge : edges) {
    edge->owner = loop;
    if (edge->curve != nullptr) BoxAddBox(loop->box, edge->curve->box);
  }
  ListSplice(loop->edges, edges);
  LoopUpdateClosed(loop);
}

// Returns a, which takes over b's edges; b itself is not freed and stays with the caller. An empty
// b leaves a unedited.
Loop* LoopJoin(Loop* a, Loop* b) {
  if (a == nullptr || b == nullptr) return a;
  if (b->edges.empty()) return a;
  LoopEdited(a);
  if (a->edges.empty()) {
    const Edge* first = b->edges.first()->data;
    if (first->curve != nullptr) a->box = first->curve->box;
  } else {
    EdgesJoinAt(a->edges.last()->data, b->edges.first()->data);
  }
  for (Edge* edge : b->edges) edge->owner = a;
  ListSplice(a->edges, b->edges);
  BoxAddBox(a->box, b->box);
  LoopUpdateClosed(a);
  return a;
}

namespace {

// LoopInsertEdge but for settling whether the loop closes.
ListNode<Edge>* InsertEdgeLeavingClosed(Loop* loop, ListNode<Edge>* node, Edge* edge, bool before) {
  if (loop == nullptr || edge == nullptr) return nullptr;
  // Read before the insertion, after which the list is no longer empty.
  const bool was_empty = loop->edges.empty();
  ListNode<Edge>* added =
      before ? ListInsertBefore(loop->edges, node, edge) : ListInsertAfter(loop->edges, node, edge);
  if (added == nullptr) return nullptr;
  LoopEdited(loop);
  if (was_empty && edge->curve != nullptr) {
    loop->box = edge->curve->box;
  } else if (edge->curve != nullptr) {
    BoxAddBox(loop->box, edge->curve->box);
  }
  edge->owner = loop;
  return added;
}

// The curve is handed over for good: the caller no longer holds it even when null comes back.
Edge* AddCurveEdge(Loop* loop, CurvePtr curve, std::int32_t direction, std::int32_t cornerKind,
                   bool atBack, bool settle) {
  if (loop == nullptr) return nullptr;
  Edge* edge = EdgeNew(loop, std::move(curve), direction);
  if (edge == nullptr) return nullptr;
  edge->cornerKind = cornerKind;
  ListNode<Edge>* added =
      settle ? LoopAddEdge(loop, edge, !atBack) : LoopAddEdgeUnsettled(loop, edge, !atBack);
  if (added == nullptr) {
    EdgeFree(edge);
    return nullptr;
  }
  return edge;
}

}  // namespace

ListNode<Edge>* LoopAddEdge(Loop* loop, Edge* edge, bool atFront) {
  // With a null node, inserting after it means the front of the list and before it the back, hence
  // the negation.
  return LoopInsertEdge(loop, nullptr, edge, !atFront);
}

ListNode<Edge>* LoopAddEdgeUnsettled(Loop* loop, Edge* edge, bool atFront) {
  return InsertEdgeLeavingClosed(loop, nullptr, edge, !atFront);
}

ListNode<Edge>* LoopInsertEdge(Loop* loop, ListNode<Edge>* node, Edge* edge, bool before) {
  ListNode<Edge>* added = InsertEdgeLeavingClosed(loop, node, edge, before);
  if (added != nullptr) LoopUpdateClosed(loop);
  return added;
}

Edge* LoopAddCurve(Loop* loop, CurvePtr curve, std::int32_t direction, std::int32_t cornerKind,
                   bool atBack) {
  return AddCurveEdge(loop, std::move(curve), direction, cornerKind, atBack, true);
}

Edge* LoopAddCurveUnsettled(Loop* loop, CurvePtr curve, std::int32_t direction,
                            std::int32_t cornerKind, bool atBack) {
  return AddCurveEdge(loop, std::move(curve), direction, cornerKind, atBack, false);
}

// Unlike the insertions this can shrink the box. A loop with no edges, or none with a curve, keeps
// the box it had.
void LoopUpdateBox(Loop* loop) {
  if (loop == nullptr || loop->edges.empty()) return;
  bool first = true;
  for (const Edge* edge : loop->edges) {
    if (edge->curve == nullptr) continue;
    if (first) {
      loop->box = edge->curve->box;
      first = false;
    } else {
      BoxAddBox(loop->box, edge->curve->box);
    }
  }
}

// Joins the boxes the loops already store; an empty list leaves the caller's box as it was.
void LoopsBox(const List<Loop>& loops, Box2D& box) {
  bool first = true;
  for (const Loop* loop : loops) {
    if (first) {
      box = loop->box;
      first = false;
    } else {
      BoxAddBox(box, loop->box);
    }
  }
}

}  // namespace marvane::hollowmill
