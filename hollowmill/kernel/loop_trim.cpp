#include <cmath>
#include <variant>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

bool RangeIsEmpty(const Edge& edge) {
  return edge.curve == nullptr ||
         std::abs(edge.curve->end.t - edge.curve->start.t) <= Tolerances().Resolution();
}

void FreeNode(Loop& loop, ListNode<Edge>* node) {
  LoopEdited(&loop);
  EdgeFree(node->data);
  loop.edges.Erase(node);
}

// Along the edge's running direction, a comes strictly before b.
bool ComesBeforeAlong(const Edge& edge, double a, double b) {
  return edge.direction >= 0 ? a < b : a > b;
}

// The copy still spans the source's whole range.
bool SpansWhole(const Edge& copy, const Edge& source) {
  return Tolerances().SameParam(copy.curve->start.t, source.curve->start.t) &&
         Tolerances().SameParam(copy.curve->end.t, source.curve->end.t);
}

// Moves the running start (or end) of a copy to `param`. A copy that already starts (ends) there
// keeps its range, and with it the box it was copied with, which is not worked out again.
void CopyStartAt(Edge& copy, const CurveParam& param) {
  if (EdgeStartParam(&copy) == param) return;
  EdgeSetRange(&copy, &param, nullptr);
}
void CopyEndAt(Edge& copy, const CurveParam& param) {
  if (EdgeEndParam(&copy) == param) return;
  EdgeSetRange(&copy, nullptr, &param);
}

void MarkUsed(Edge& edge, std::int32_t mask) {
  edge.flags |= mask;
  if (edge.partner != nullptr) edge.partner->flags |= mask;
}

}  // namespace

bool LoopTrim(Loop* loop, Edge* fromEdge, const CurveParam* fromParam, Edge* toEdge,
              const CurveParam* toParam) {
  if (loop == nullptr || loop->edges.empty()) return false;
  Edge* from = fromEdge != nullptr ? fromEdge : LoopFirstEdge(loop);
  Edge* to = toEdge != nullptr ? toEdge : LoopLastEdge(loop);
  ListNode<Edge>* from_node = ListFind(loop->edges, from);
  if (from_node == nullptr || ListFind(loop->edges, to) == nullptr) return false;
  const CurveParam from_param = fromParam != nullptr ? *fromParam : EdgeStartParam(from);
  const CurveParam to_param = toParam != nullptr ? *toParam : EdgeEndParam(to);
  while (loop->edges.first() != from_node) FreeNode(*loop, loop->edges.first());
  EdgeSetRange(from, &from_param, nullptr);
  if (from != to && RangeIsEmpty(*from)) FreeNode(*loop, from_node);
  if (ListNode<Edge>* to_node = ListFind(loop->edges, to)) {
    EdgeSetRange(to, nullptr, &to_param);
    while (loop->edges.last() != to_node) FreeNode(*loop, loop->edges.last());
    if (RangeIsEmpty(*to)) FreeNode(*loop, to_node);
  }
  return LoopUpdateClosed(loop);
}

bool LoopTrimRange(Loop* loop, const LoopPosition& from, const LoopPosition& to) {
  if (loop == nullptr) return false;
  if (loop->closed) {
    const LoopPosition start{from.edge, EdgeStartParam(from.edge)};
    LoopSetStartAt(loop, &start);
  }
  return LoopTrim(loop, from.edge, &from.param, to.edge, &to.param);
}

namespace {

// An edge that a copy would reproduce exactly. Whether the geometry is set is read straight off
// the record: a take asks it of every edge.
bool CanMove(const Edge& edge) {
  return edge.curve != nullptr && !std::holds_alternative<std::monostate>(edge.curve->geometry) &&
         !RangeIsEmpty(edge);
}

// Drops the edge's pairing as a copy would. A copy of an edge without a root names that edge as
// its root; moved, the edge names itself, the very same pointer, so whatever is offset or copied
// from it further on is rooted alike (the corner arcs of an offset are made without a root).
void TakeAsCopied(Edge& edge) {
  edge.partner = nullptr;
  if (edge.rootEdge == nullptr) edge.rootEdge = &edge;
}

// Drops the pairing of every edge as a copy would, in list order up to the first edge that cannot
// move, which is left untouched; whether none is such. A take of the whole list moves every edge
// that can move and drops its pairing all the same, so an edge passed here before one that
// cannot move ends the same either way.
bool AllTakenAsCopied(List<Edge>& edges) {
  for (Edge* edge : edges) {
    if (!CanMove(*edge)) return false;
    TakeAsCopied(*edge);
  }
  return true;
}

// Moves the edge's node from the loop to the end of `out`, its pairing dropped; gives the node that
// followed it in the loop.
ListNode<Edge>* MoveToEnd(Loop& loop, ListNode<Edge>* node, List<Edge>& out) {
  ListNode<Edge>* next = node->next;
  loop.edges.Unlink(node);
  TakeAsCopied(*node->data);
  out.Link(out.last(), node);
  return next;
}

// The to-edge follows the start node without wrapping past the last edge: the last edge always
// does, without a walk.
bool ReachesForward(const List<Edge>& edges, const ListNode<Edge>* start, const Edge* toEdge) {
  if (edges.last()->data == toEdge) return true;
  for (const ListNode<Edge>* node = start; node != nullptr; node = node->next) {
    if (node->data == toEdge) return true;
  }
  return false;
}

bool CopyOrTakeBetween(Edge* fromEdge, const CurveParam* fromParam, Edge* toEdge,
                       const CurveParam* toParam, std::int32_t mask, bool take, List<Edge>& out) {
  Loop* loop =
      toEdge != nullptr ? toEdge->owner : (fromEdge != nullptr ? fromEdge->owner : nullptr);
  if (loop == nullptr || loop->edges.empty()) return true;
  if (toEdge == nullptr) toEdge = LoopLastEdge(loop);
  const double from_t =
      fromParam != nullptr ? fromParam->t
                           : EdgeStartParam(fromEdge != nullptr ? fromEdge : LoopFirstEdge(loop)).t;
  const double to_t = toParam != nullptr ? toParam->t : EdgeEndParam(toEdge).t;
  if (fromEdge == toEdge && Tolerances().SameParam(from_t, to_t) && !EdgeCurveIsClosed(toEdge)) {
    return true;
  }
  // A single closed edge copied through its curve's seam: the part up to the seam, then the part
  // from it.
  if (loop->edges.count() == 1 && fromEdge == toEdge && fromParam != nullptr &&
      toParam != nullptr && ComesBeforeAlong(*toEdge, to_t, from_t)) {
    for (Edge* piece :
         {EdgeCopyTrimmed(toEdge, fromParam, nullptr), EdgeCopyTrimmed(toEdge, nullptr, toParam)}) {
      if (piece == nullptr) continue;
      if (ListAppend(out, piece) == nullptr) {
        EdgeFree(piece);
        continue;
      }
      toEdge->flags |= mask;
    }
    return true;
  }
  ListNode<Edge>* start =
      fromEdge != nullptr ? ListFind(loop->edges, fromEdge) : loop->edges.first();
  if (start == nullptr) return true;
  const Edge* first_edge = start->data;
  const bool to_after_from = fromEdge != toEdge || ComesBeforeAlong(*toEdge, from_t, to_t);
  // Only a stretch that ends before the list does leaves the edges of every other stretch alone.
  take = take && fromEdge != nullptr && to_after_from && ReachesForward(loop->edges, start, toEdge);
  if (take) LoopEdited(loop);
  // A stretch over the whole of a loop holding no more vertices than its two ends is the only
  // stretch of that loop, and keeps its end edges as they are: they may be moved as well.
  const bool whole = take && loop->crossings.count() <= 2 &&
                     fromEdge == loop->edges.first()->data && toEdge == loop->edges.last()->data &&
                     (fromParam == nullptr || *fromParam == EdgeStartParam(fromEdge)) &&
                     (toParam == nullptr || *toParam == EdgeEndParam(toEdge));
  if (whole && AllTakenAsCopied(loop->edges)) {
    // The walk below would move every edge in turn to the end of `out`, its pairing dropped: the
    // list goes over in one splice instead.
    out.SpliceBack(loop->edges);
    return true;
  }
  bool result = true;
  bool wrapping = false;
  for (ListNode<Edge>* node = start;;) {
    if (node == nullptr) {
      if (wrapping) break;
      wrapping = true;
      node = loop->edges.first();
      continue;
    }
    if (take) {
      // Inner edges that can move go over in one run, their pairings dropped, without the tests
      // below that only the end edges and the edges left in place need.
      ListNode<Edge>* const runFirst = node;
      ListNode<Edge>* runLast = nullptr;
      std::int32_t run = 0;
      while (node != nullptr && node->data != fromEdge && node->data != toEdge &&
             CanMove(*node->data)) {
        TakeAsCopied(*node->data);
        runLast = node;
        ++run;
        node = node->next;
      }
      if (run > 0) out.SpliceRunBack(loop->edges, runFirst, runLast, run);
      if (node == nullptr) continue;
    }
    Edge* edge = node->data;
    const bool at_to = edge == toEdge && (to_after_from || wrapping);
    const bool back_at_from = wrapping && edge == first_edge && !at_to;
    const bool is_end = edge == fromEdge || edge == toEdge;
    if (take && !is_end && CanMove(*edge)) {
      node = MoveToEnd(*loop, node, out);
      continue;
    }
    if (whole && is_end && CanMove(*edge)) {
      node = MoveToEnd(*loop, node, out);
      if (at_to) break;
      continue;
    }
    if (!is_end && mask != 0 && (edge->flags & mask) != 0) {
      result = false;
      node = node->next;
      continue;
    }
    Edge* copy = EdgeCopy(edge);
    if (copy == nullptr || copy->curve == nullptr) {
      EdgeFree(copy);
      return result;
    }
    // Where both ends move, the box follows once the end has moved too.
    bool boxOwed = false;
    if (edge == fromEdge && !wrapping && fromParam != nullptr) {
      if (at_to && toParam != nullptr) {
        CurveParam& runningStart = copy->direction >= 0 ? copy->curve->start : copy->curve->end;
        boxOwed = !(runningStart == *fromParam);
        runningStart = *fromParam;
      } else {
        CopyStartAt(*copy, *fromParam);
      }
    }
    ListNode<Edge>* appended = nullptr;
    if (RangeIsEmpty(*copy)) {
      EdgeFree(copy);
      if (back_at_from) break;
      node = node->next;
      continue;
    }
    appended = ListAppend(out, copy);
    if (appended == nullptr) {
      EdgeFree(copy);
      return result;
    }
    if (at_to) {
      if (toParam != nullptr) {
        if (boxOwed) {
          EdgeSetRange(copy, nullptr, toParam);
        } else {
          CopyEndAt(*copy, *toParam);
        }
      }
      if (RangeIsEmpty(*copy)) {
        out.Erase(appended);
        EdgeFree(copy);
        break;
      }
    }
    if (!is_end || SpansWhole(*copy, *edge)) MarkUsed(*edge, mask);
    if (at_to || back_at_from) break;
    node = node->next;
  }
  return result;
}

}  // namespace

bool LoopCopyBetween(Edge* fromEdge, const CurveParam* fromParam, Edge* toEdge,
                     const CurveParam* toParam, std::int32_t mask, List<Edge>& out) {
  return CopyOrTakeBetween(fromEdge, fromParam, toEdge, toParam, mask, false, out);
}

bool LoopTakeBetween(Edge* fromEdge, const CurveParam* fromParam, Edge* toEdge,
                     const CurveParam* toParam, List<Edge>& out) {
  return CopyOrTakeBetween(fromEdge, fromParam, toEdge, toParam, 0, true, out);
}

bool LoopTakeWholeInPlace(Loop& loop) {
  return loop.edges.count() >= 2 && loop.crossings.count() <= 2 && AllTakenAsCopied(loop.edges);
}

void LoopBridgeBetween(Loop* loop, Edge* edgeA, const CurveParam& paramA, Edge* edgeB,
                       const CurveParam& paramB) {
  if (loop == nullptr || edgeA == nullptr || edgeB == nullptr) return;
  ListNode<Edge>* node_a = ListFind(loop->edges, edgeA);
  if (node_a == nullptr || ListFind(loop->edges, edgeB) == nullptr) return;
  Point2D a;
  Point2D b;
  if (!EdgePointAt(edgeA, paramA, a) || !EdgePointAt(edgeB, paramB, b)) return;
  LoopEdited(loop);
  if (edgeA == edgeB && ComesBeforeAlong(*edgeA, paramA.t, paramB.t)) {
    // The stretch lies inside one edge: the part after b becomes an edge of its own.
    Edge* after = EdgeCopy(edgeA);
    if (after == nullptr) return;
    if (ListInsertAfter(loop->edges, node_a, after) == nullptr) {
      EdgeFree(after);
      return;
    }
    after->owner = loop;
    EdgeSetRange(after, &paramB, nullptr);
    edgeB = after;
  } else if (edgeA == edgeB) {
    // b before a on one edge: everything but [b, a] of this edge goes.
    while (loop->edges.count() > 1) {
      ListNode<Edge>* other = loop->edges.first() != node_a ? loop->edges.first() : node_a->next;
      FreeNode(*loop, other);
    }
    EdgeSetRange(edgeA, &paramB, &paramA);
    edgeB = nullptr;
  } else {
    // Edges wholly between a and b, wrapping past the last edge.
    for (ListNode<Edge>* node = ListNextCircular(*node_a, loop->edges); node->data != edgeB;) {
      ListNode<Edge>* next = ListNextCircular(*node, loop->edges);
      FreeNode(*loop, node);
      node = next;
    }
  }
  EdgeSetRange(edgeA, nullptr, &paramA);
  if (edgeB != nullptr) EdgeSetRange(edgeB, &paramB, nullptr);
  if (!(Tolerances().SameCoordinate(a.x, b.x) && Tolerances().SameCoordinate(a.y, b.y))) {
    if (Edge* line = EdgeNew(loop, CurveNewLine(a, b), 1)) {
      line->flags = edgeA->flags;
      if (ListInsertAfter(loop->edges, node_a, line) == nullptr) EdgeFree(line);
    }
  }
  if (edgeB != nullptr && RangeIsEmpty(*edgeB)) FreeNode(*loop, ListFind(loop->edges, edgeB));
  if (RangeIsEmpty(*edgeA)) FreeNode(*loop, node_a);
}

Loop* LoopCopyStartingNear(const Loop* loop, const Point2D* point, Point2D& nearest) {
  Loop* copy = LoopCopy(loop);
  if (copy == nullptr) return nullptr;
  const bool started = point != nullptr ? LoopSetStartNear(copy, *point, true, &nearest)
                                        : LoopStartPoint(copy, nearest);
  if (!started) {
    LoopFree(copy);
    return nullptr;
  }
  return copy;
}

Loop* LoopCopyStartingAt(const Loop* loop, Point2D point, const LoopPosition* position) {
  if (position == nullptr) {
    Point2D nearest;
    return LoopCopyStartingNear(loop, &point, nearest);
  }
  Loop* copy = LoopCopy(loop);
  if (copy == nullptr) return nullptr;
  // The copy's edges stand in the source's order, so the index names the same place.
  const std::int32_t index = LoopEdgeIndex(loop, position->edge);
  const LoopPosition there{ListData(ListNodeAt(copy->edges, index)), position->param};
  if (there.edge == nullptr || !LoopSetStartAt(copy, &there)) {
    LoopFree(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace marvane::hollowmill
