/*
 * Joins neighbouring line edges of a loop into longer ones, and cuts a loop into runs by the side
 * flags of its edges. Both kinds of merge work in passes repeated until one changes nothing, but
 * their answers are opposite: the collinear pass returns true when the loop is unchanged, the
 * horizontal pass when it merged something. Merging edits the loop in place, whereas splitting
 * copies the edges and leaves the source alone.
 */
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

bool IsLineEdge(const Edge* edge) {
  return edge != nullptr && edge->curve != nullptr && CurveKindOf(*edge->curve) == CurveKind::kLine;
}

bool SamePoint(Point2D a, Point2D b) {
  return Tolerances().SameCoordinate(a.x, b.x) && Tolerances().SameCoordinate(a.y, b.y);
}

// The edge is freed while the node can still be read. The caller must fetch the next node
// beforehand.
void FreeNode(Loop& loop, ListNode<Edge>* node) {
  LoopEdited(&loop);
  EdgeFree(node->data);
  loop.edges.Erase(node);
}

}  // namespace

// Stretches a over b and leaves b for the caller to remove. The start of b is never compared with
// the end of a, so the two must be consecutive edges.
bool EdgesMergeCollinear(Edge* a, Edge* b) {
  if (!IsLineEdge(a) || !IsLineEdge(b)) return false;
  // Lines marked for different sides stay apart.
  if (((a->flags & kEdgeSide1) != 0 && (b->flags & kEdgeSide2) != 0) ||
      ((a->flags & kEdgeSide2) != 0 && (b->flags & kEdgeSide1) != 0)) {
    return false;
  }
  Point2D p;
  Point2D q;
  Point2D r;
  if (!EdgeStartPoint(a, p) || !EdgeEndPoint(a, q) || !EdgeEndPoint(b, r)) return false;
  // A pair that returns to its start spans no line to project on, and merging it would leave an
  // edge of no length.
  if (SamePoint(r, p)) return false;
  Point2D foot;
  PointProjectOnLine(p, r, q, &foot);
  // The shared point must lie on the line from p to r. For p (0,0) and r (10,0), q at (4,0) is its
  // own foot and merges, while q at (4,1) has its foot at (4,0) and does not.
  if (!SamePoint(q, foot)) return false;
  EdgeMoveEndTo(a, r);
  // Only flags carried by both lines survive, unlike the horizontal merge, which keeps those of
  // either.
  a->flags &= b->flags;
  return true;
}

bool LoopMergeCollinearPass(Loop* loop) {
  if (loop == nullptr) return true;
  bool unchanged = true;
  ListNode<Edge>* p = loop->edges.first();
  ListNode<Edge>* q = p != nullptr ? p->next : nullptr;
  while (q != nullptr) {
    if (EdgesMergeCollinear(p->data, q->data)) {
      ListNode<Edge>* following = q->next;
      FreeNode(*loop, q);
      unchanged = false;
      q = following;
      // The merged edge meets its new neighbour only in the next pass.
      if (q == nullptr) break;
    }
    p = q;
    q = q->next;
  }
  // The closing junction exists only in a closed loop: in an open one the last edge and the first
  // do not meet, and merging them would stretch the last edge over the gap and drop the first.
  if (loop->closed && loop->edges.count() >= 2 &&
      EdgesMergeCollinear(loop->edges.last()->data, loop->edges.first()->data)) {
    FreeNode(*loop, loop->edges.first());
    return false;
  }
  return unchanged;
}

void RegionMergeCollinearLines(Region* region) {
  if (region == nullptr) return;
  for (Loop* loop : region->loops) {
    // Each pass that returns false has removed an edge, so the repetition ends.
    while (!LoopMergeCollinearPass(loop)) {
    }
  }
}

bool LoopMergeHorizontalPass(Loop* loop) {
  if (loop == nullptr) return false;
  bool merged = false;
  for (ListNode<Edge>* node = loop->edges.first(); node != nullptr && node->next != nullptr;) {
    Edge* a = node->data;
    Edge* b = node->next->data;
    Point2D a_start;
    Point2D a_end;
    Point2D b_end;
    const bool level = IsLineEdge(a) && IsLineEdge(b) && EdgeStartPoint(a, a_start) &&
                       EdgeEndPoint(a, a_end) && EdgeEndPoint(b, b_end) &&
                       Tolerances().SameCoordinate(a_start.y, a_end.y) &&
                       Tolerances().SameCoordinate(a_start.y, b_end.y);
    if (!level) {
      node = node->next;
      continue;
    }
    Edge* line = EdgeNew(loop, CurveNewLine(a_start, b_end), 1);
    if (line == nullptr) return merged;
    line->flags = a->flags | b->flags;
    LoopEdited(loop);
    ListNode<Edge>* b_node = node->next;
    // The new line takes over b's node, so a's node can be erased and the walk can go on from b's.
    b_node->data = line;
    EdgeFree(a);
    EdgeFree(b);
    loop->edges.Erase(node);
    merged = true;
    node = b_node->next;
  }
  return merged;
}

bool LoopMergeHorizontalLines(Loop* loop) {
  bool any = false;
  while (LoopMergeHorizontalPass(loop)) any = true;
  return any;
}

OwnedLoops LoopSplitBySide(const Loop* loop) {
  OwnedLoops result;
  if (loop == nullptr) return result;
  std::int32_t side = 0;
  Loop* current = nullptr;
  for (const Edge* edge : loop->edges) {
    const std::int32_t side_bit = side == 1 ? kEdgeSide1 : kEdgeSide2;
    // An edge without the current side's flag opens a new loop, yet an unmarked one leaves the
    // side as it was. Edges marked 1, 1, none, 2 give three loops, flagged 1, 1 and 2. Until a
    // side is seen, each edge gets its own loop.
    if (side == 0 || (edge->flags & side_bit) == 0 || current == nullptr) {
      current = LoopNew();
      if (current == nullptr) break;
      if (ListAppend(result, current) == nullptr) {
        LoopFree(current);
        break;
      }
    }
    if ((edge->flags & kEdgeSide1) != 0) {
      side = 1;
    } else if ((edge->flags & kEdgeSide2) != 0) {
      side = 2;
    }
    current->flags |= side;
    if (Edge* copy = EdgeCopy(edge)) {
      if (LoopAddEdge(current, copy, false) == nullptr) EdgeFree(copy);
    }
  }
  return result;
}

}  // namespace marvane::hollowmill
