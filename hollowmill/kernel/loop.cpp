#include "hollowmill/kernel/loop.h"

#include <new>
#include <utility>

#include "hollowmill/kernel/crossing_record_blocks.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The ends of a loop meet when each coordinate agrees within the coincidence tolerance.
bool PointsMeet(Point2D a, Point2D b) {
  return Tolerances().SameCoordinate(a.x, b.x) && Tolerances().SameCoordinate(a.y, b.y);
}

// The node holding the edge in its owner's list, looked for from both ends at once: the two walks
// chase independent links, so on a long chain they wait on memory side by side, and an edge near
// the end is found from there. A loop holds each of its edges once, so whichever walk meets it
// has the one node ListFind would give.
ListNode<Edge>* OwnNode(const Loop& loop, const Edge* edge) {
  ListNode<Edge>* front = loop.edges.first();
  ListNode<Edge>* back = loop.edges.last();
  while (front != nullptr) {
    if (front->data == edge) return front;
    if (back->data == edge) return back;
    if (front == back || front->next == back) break;
    front = front->next;
    back = back->prev;
  }
  return nullptr;
}

// Makes every edge of the loop name it as its owner and sets the box round its first edge's start
// and every edge's box, as a new loop of those edges gets it; answers that start.
Point2D OwnEdgesAndBox(Loop& loop) {
  Point2D start;
  EdgeStartPoint(loop.edges.first()->data, start);
  loop.box = BoxFromPoint(start);
  for (Edge* edge : loop.edges) {
    edge->owner = &loop;
    if (edge->curve != nullptr) BoxAddBox(loop.box, edge->curve->box);
  }
  return start;
}

// LoopNew, with `closed` given or, when not, worked out from the ends.
Loop* MakeLoop(LoopOwner owner, List<Edge>&& edges, bool knownClosed) {
  // Offsetting makes and frees loop records by the thousand: their blocks are kept for reuse.
  Loop* loop = RecordBlocks<Loop>::New();
  if (loop == nullptr) return nullptr;
  loop->owner = owner;
  loop->edges = std::move(edges);
  if (loop->edges.empty()) return loop;
  const Point2D start = OwnEdgesAndBox(*loop);
  if (knownClosed) {
    loop->closed = true;
    return loop;
  }
  Point2D end;
  EdgeEndPoint(loop->edges.last()->data, end);
  loop->closed =
      Tolerances().SameCoordinate(start.x, end.x) && Tolerances().SameCoordinate(start.y, end.y);
  return loop;
}

}  // namespace

Loop* LoopNew(LoopOwner owner, List<Edge>&& edges) {
  return MakeLoop(owner, std::move(edges), false);
}

Loop* LoopNewClosed(LoopOwner owner, List<Edge>&& edges) {
  return MakeLoop(owner, std::move(edges), true);
}

void LoopRenewClosed(Loop& loop) {
  loop.owner = nullptr;
  loop.source = nullptr;
  loop.flags &= kLoopOwnNotes;
  loop.edgesSpent = false;
  loop.closed = true;
  if (!loop.edges.empty()) OwnEdgesAndBox(loop);
}

Loop* LoopNew(LoopOwner owner) {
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
  RecordBlocks<Loop>::Free(loop);
}

Loop* LoopCopy(const Loop* loop, const Edge* from, const Edge* to) {
  if (loop == nullptr) return nullptr;
  OwnedEdges copies;
  ListNode<Edge>* node = from != nullptr ? ListFind(loop->edges, from) : loop->edges.first();
  for (; node != nullptr; node = node->next) {
    EdgePtr copy(EdgeCopy(node->data));
    if (copy == nullptr || ListAppend(copies, copy.get()) == nullptr) return nullptr;
    copy.release();
    if (to != nullptr && node->data == to) break;
  }
  Loop* result = LoopNew(nullptr, std::move(copies));
  if (result == nullptr) return nullptr;
  result->flags = loop->flags & ~kLoopOwnNotes;
  result->source = loop->source != nullptr ? loop->source : const_cast<Loop*>(loop);
  return result;
}

void EdgePositionFromValue(Edge* edge, double t, LoopPosition& position) {
  position.edge = edge;
  EdgeParamFromValue(edge, t, position.param);
}

bool EdgeMidPosition(Edge* edge, Point2D* point, LoopPosition& position) {
  position = {edge, EdgeMidParam(edge)};
  Point2D at;
  if (!EdgePointAt(edge, position.param, at)) return false;
  if (point != nullptr) *point = at;
  return true;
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

bool LoopStartPointTangent(const Loop* loop, Point2D& point, Point2D& tangent) {
  return EdgeStartPointTangent(LoopFirstEdge(loop), point, tangent);
}

bool LoopStartOffsetPoint(const Loop* loop, double distance, Point2D& point) {
  return EdgeStartOffsetPoint(LoopFirstEdge(loop), distance, point);
}

bool LoopEndPoint(const Loop* loop, Point2D& point) {
  return EdgeEndPoint(LoopLastEdge(loop), point);
}

bool LoopEndPointTangent(const Loop* loop, Point2D& point, Point2D& tangent) {
  return EdgeEndPointTangent(LoopLastEdge(loop), point, tangent);
}

namespace {

// For a loop with edges. Inline: the crossing search settles `closed` at every joint it meets.
[[gnu::always_inline]] inline bool EndsMeet(const Loop* loop) {
  Point2D start;
  Point2D end;
  LoopStartPoint(loop, start);
  LoopEndPoint(loop, end);
  return PointsMeet(start, end);
}

}  // namespace

bool LoopUpdateClosed(Loop* loop) {
  if (LoopFirstEdge(loop) == nullptr) return false;
  loop->closed = EndsMeet(loop);
  return loop->closed;
}

bool LoopEndsMeet(const Loop* loop) {
  return LoopFirstEdge(loop) != nullptr && EndsMeet(loop);
}

bool LoopIsSmoothClosed(const Loop* loop) {
  if (loop == nullptr || !loop->closed) return false;
  Point2D end_tangent;
  Point2D start_tangent;
  if (!EdgeEndTangent(LoopLastEdge(loop), end_tangent) ||
      !EdgeStartTangent(LoopFirstEdge(loop), start_tangent)) {
    return false;
  }
  return VectorsParallel(end_tangent, start_tangent);
}

Edge* EdgePrev(const Edge* edge) {
  if (edge == nullptr || edge->owner == nullptr) return nullptr;
  Loop* loop = edge->owner;
  ListNode<Edge>* node = OwnNode(*loop, edge);
  if (node == nullptr) return nullptr;
  if (node->prev != nullptr) return node->prev->data;
  return LoopUpdateClosed(loop) ? loop->edges.last()->data : nullptr;
}

Edge* EdgeNext(const Edge* edge) {
  if (edge == nullptr || edge->owner == nullptr) return nullptr;
  Loop* loop = edge->owner;
  ListNode<Edge>* node = OwnNode(*loop, edge);
  if (node == nullptr) return nullptr;
  if (node->next != nullptr) return node->next->data;
  return LoopUpdateClosed(loop) ? loop->edges.first()->data : nullptr;
}

bool LoopPositionIsSmooth(const LoopPosition& position) {
  const Edge* edge = position.edge;
  if (edge == nullptr || edge->curve == nullptr) return false;
  const double t = position.param.t;
  const bool at_start = Tolerances().SameParam(t, EdgeStartParam(edge).t);
  const bool at_end = Tolerances().SameParam(t, EdgeEndParam(edge).t);
  if (!at_start && !at_end) return true;
  Point2D here;
  Point2D there;
  if (at_end) {
    const Edge* next = EdgeNext(edge);
    if (next == nullptr || !EdgeEndTangent(edge, here) || !EdgeStartTangent(next, there)) {
      return false;
    }
  } else {
    const Edge* prev = EdgePrev(edge);
    if (prev == nullptr || !EdgeStartTangent(edge, here) || !EdgeEndTangent(prev, there)) {
      return false;
    }
  }
  return VectorsParallel(here, there);
}

bool LoopSamplePoint(const Loop* loop, Point2D& point, LoopPosition* position) {
  if (loop == nullptr) return false;
  for (Edge* edge : loop->edges) {
    LoopPosition mid;
    if (EdgeMidPosition(edge, &point, mid)) {
      if (position != nullptr) *position = mid;
      return true;
    }
  }
  Edge* first = LoopFirstEdge(loop);
  if (position != nullptr) *position = {first, EdgeStartParam(first)};
  return LoopStartPoint(loop, point);
}

Edge* LoopLastPositiveEdge(const Loop* loop) {
  if (loop == nullptr) return nullptr;
  for (ListNode<Edge>* node = loop->edges.last(); node != nullptr; node = node->prev) {
    const Edge* edge = node->data;
    if (edge->curve != nullptr && CurveSize(*edge->curve) > 0.0) return node->data;
  }
  return nullptr;
}

Edge* LoopFirstUnflaggedEdge(const Loop* loop, std::int32_t mask) {
  if (loop == nullptr) return nullptr;
  for (Edge* edge : loop->edges) {
    if ((edge->flags & mask) == 0) return edge;
  }
  return nullptr;
}

Edge* LoopLastUnflaggedEdge(const Loop* loop, std::int32_t mask) {
  if (loop == nullptr) return nullptr;
  for (ListNode<Edge>* node = loop->edges.last(); node != nullptr; node = node->prev) {
    if ((node->data->flags & mask) == 0) return node->data;
  }
  return nullptr;
}

Edge* LoopFindFlaggedEdge(const Loop* loop, std::int32_t mask) {
  if (loop == nullptr) return nullptr;
  for (Edge* edge : loop->edges) {
    if ((edge->flags & mask) != 0) return edge;
  }
  return nullptr;
}

}  // namespace marvane::hollowmill
