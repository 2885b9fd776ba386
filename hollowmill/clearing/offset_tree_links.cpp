// The first loop of the spiral and the walk that joins the loops outwards from it.

#include <optional>
#include <vector>

#include "hollowmill/clearing/offset_tree.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

bool IsSide2(const Edge* edge) {
  return (edge->flags & kEdgeSideMask) == kEdgeSide2;
}

double LinkReach(double step) {
  return step + Tolerances().Coincidence();
}

// Moves the loops after `after` (all of them when null) and the node's children into a new node;
// the new node's parent is left unset. Null when there is nothing to move or memory runs out.
OffsetTreeNode* MoveLoopsAfter(OffsetTreeNode& node, ListNode<Loop>* after) {
  ListNode<Loop>* first = after != nullptr ? after->next : node.loops.first();
  if (first == nullptr && node.children.empty()) return nullptr;
  OffsetTreeNode* moved = OffsetTreeNodeNew();
  if (moved == nullptr) return nullptr;
  if (first != nullptr)
    ListMoveRange(node.loops, first, static_cast<ListNode<Loop>*>(nullptr), moved->loops);
  for (Loop* loop : moved->loops) loop->owner = moved;
  ListSplice(moved->children, node.children);
  for (OffsetTreeNode* child : moved->children) {
    if (child->parent == &node) child->parent = moved;
  }
  return moved;
}

// Makes the child the only child of the node; false (child freed, loops put back) without memory.
bool AdoptOnlyChild(OffsetTreeNode& node, OffsetTreeNode* child) {
  child->parent = &node;
  if (ListAppend(node.children, child) != nullptr) return true;
  ListSplice(node.loops, child->loops);
  for (Loop* loop : node.loops) loop->owner = &node;
  ListSplice(node.children, child->children);
  for (OffsetTreeNode* grandchild : node.children) {
    if (grandchild->parent == child) grandchild->parent = &node;
  }
  delete child;
  return false;
}

}  // namespace

Edge* LoopSideEdgeNear(const Loop* loop, const Point2D* point, bool lastWithoutPoint) {
  Edge* chosen = nullptr;
  double best = 0.0;
  for (Edge* edge : loop->edges) {
    if (!IsSide2(edge)) continue;
    if (point == nullptr) {
      chosen = edge;
      if (!lastWithoutPoint) break;
      continue;
    }
    Point2D mid;
    if (!EdgeMidPoint(edge, mid)) continue;
    const double d = PointDistance(mid, *point);
    if (chosen == nullptr || d < best) {
      chosen = edge;
      best = d;
    }
  }
  return chosen;
}

bool LoopStartAtSideEdge(Loop* loop, const Point2D* point) {
  if (loop == nullptr || !loop->closed) return false;
  Edge* chosen = LoopSideEdgeNear(loop, point, false);
  return chosen != nullptr && LoopSetStartMid(loop, chosen, nullptr);
}

void OffsetTreeDetachLoop(Loop* loop, Point2D linkPoint) {
  OffsetTreeNode* old = LoopTreeNode(loop);
  if (old == nullptr) return;
  ListNode<Loop>* at = ListFind(old->loops, loop);
  if (at == nullptr) return;
  Point2D start;
  LoopStartPoint(loop, start);
  OffsetTreeNode* inner = MoveLoopsAfter(*old, at);
  OffsetTreeNode* own = OffsetTreeNodeNew();
  if (own == nullptr) {
    if (inner != nullptr) AdoptOnlyChild(*old, inner);
    return;
  }
  OffsetTreeNodeSetLink(*own, linkPoint);
  old->loops.Unlink(at);
  own->loops.Link(nullptr, at);
  loop->owner = own;
  if (inner != nullptr) {
    OffsetTreeNodeSetLink(*inner, start);
    AdoptOnlyChild(*own, inner);
  }
  AdoptOnlyChild(*old, own);
}

namespace {

// The walk of the inward mode: from the point on C, through the loops after C in its node and
// then on through first children, each loop's nearest point within a step of the point before.
// Applied only when every loop of the walk qualifies.
void StartInwardFrom(Loop* c, Point2D x, double step) {
  struct Stop {
    Loop* loop;
    Point2D point;
    LoopPosition position;
    bool newNode;
    Point2D linkPoint;
  };
  std::vector<Stop> stops;
  OffsetTreeNode* node = LoopTreeNode(c);
  ListNode<Loop>* at = ListFind(node->loops, c);
  Point2D previous = x;
  bool crossed = false;
  for (;;) {
    at = at != nullptr ? at->next : nullptr;
    while (at == nullptr) {
      if (node->children.empty()) break;
      node = node->children.first()->data;
      at = node->loops.first();
      crossed = true;
    }
    if (at == nullptr) break;
    Stop stop{at->data, {}, {}, crossed, previous};
    if (!LoopNearestPoint(at->data, previous, true, &stop.position, &stop.point) ||
        PointDistance(stop.point, previous) > LinkReach(step)) {
      return;
    }
    crossed = false;
    previous = stop.point;
    stops.push_back(stop);
  }
  LoopSetStartNear(c, x, false, nullptr);
  for (Stop& stop : stops) {
    LoopSetStartAt(stop.loop, &stop.position);
    if (stop.newNode) OffsetTreeNodeSetLink(*LoopTreeNode(stop.loop), stop.linkPoint);
  }
}

// In the outward mode a far pair is replaced by a closer one when C offers it.
void CloserPairOutward(const Loop* c, const Loop* o, Point2D cStart, double step, Point2D& n,
                       LoopPosition& nPosition) {
  Point2D x;
  Point2D y;
  LoopPosition yPosition;
  if (LoopNearestPoint(c, n, true, nullptr, &x) && LoopNearestPoint(o, x, true, &yPosition, &y) &&
      PointDistance(x, y) <= LinkReach(step)) {
    n = y;
    nPosition = yPosition;
    return;
  }
  bool found = false;
  double best = 0.0;
  for (Edge* edge : c->edges) {
    Point2D mid;
    if (!EdgeMidPoint(edge, mid)) continue;
    if (!LoopNearestPoint(o, mid, true, &yPosition, &y) ||
        PointDistance(mid, y) > LinkReach(step)) {
      continue;
    }
    const double d = PointDistance(mid, cStart);
    if (!found || d < best) {
      found = true;
      best = d;
      n = y;
      nPosition = yPosition;
    }
  }
}

// Joins the loops from P out to the outermost loop; answers the start of the last loop reached.
Point2D JoinOutward(Loop* p, double step, bool outward) {
  Loop* c = p;
  while (c->source != nullptr) {
    Loop* o = c->source;
    o->flags |= kTreeLoopJoined;
    Point2D cStart;
    LoopStartPoint(c, cStart);
    Point2D n;
    LoopPosition nPosition;
    if (!LoopNearestPoint(o, cStart, true, &nPosition, &n)) break;
    if (PointDistance(n, cStart) > LinkReach(step)) {
      if (outward) {
        CloserPairOutward(c, o, cStart, step, n, nPosition);
      } else {
        Point2D x;
        if (LoopNearestPoint(c, n, false, nullptr, &x) && PointDistance(x, n) <= LinkReach(step)) {
          StartInwardFrom(c, x, step);
        }
      }
      if (c->owner == o->owner) OffsetTreeDetachLoop(c, n);
      if (!outward) LoopSetStartNear(c, n, true, nullptr);
    }
    LoopSetStartAt(o, &nPosition);
    if (c->owner != o->owner) OffsetTreeNodeSetLink(*LoopTreeNode(c), n);
    c = o;
  }
  Point2D end;
  LoopStartPoint(c, end);
  return end;
}

// Depth first over the children in order, the first node without children whose last loop a
// side-2 edge can start; the children on the way are moved to the front of their parents.
Loop* FirstSideStartedLoop(OffsetTreeNode& tree) {
  struct Frame {
    OffsetTreeNode* node;
    ListNode<OffsetTreeNode>* next;
  };
  std::vector<Frame> stack{{&tree, tree.children.first()}};
  if (tree.children.empty()) {
    return LoopStartAtSideEdge(ListLastData(tree.loops), nullptr) ? ListLastData(tree.loops)
                                                                  : nullptr;
  }
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == nullptr) {
      stack.pop_back();
      continue;
    }
    ListNode<OffsetTreeNode>* childNode = frame.next;
    frame.next = childNode->next;
    OffsetTreeNode* child = childNode->data;
    if (!child->children.empty()) {
      stack.push_back({child, child->children.first()});
      continue;
    }
    Loop* last = ListLastData(child->loops);
    if (last == nullptr || !LoopStartAtSideEdge(last, nullptr)) continue;
    // Found: bring every node on the path to the front of its parent.
    for (std::size_t i = stack.size(); i-- > 0;) {
      OffsetTreeNode* parent = stack[i].node;
      OffsetTreeNode* onPath = i + 1 < stack.size() ? stack[i + 1].node : child;
      ListMoveToFront(parent->children, ListFind(parent->children, onPath));
    }
    return last;
  }
  return nullptr;
}

}  // namespace

void OffsetTreeLinkStarts(OffsetTreeNode& tree, double step, const Point2D* start, bool out) {
  Loop* p = nullptr;
  if (tree.startLoop != nullptr) {
    p = tree.startLoop;
    const bool placed = start != nullptr && LoopSetStartNear(p, *start, true, nullptr);
    if (!placed && !LoopIsSmoothClosed(p)) LoopStartAtSideEdge(p, start);
  } else {
    p = FirstSideStartedLoop(tree);
  }
  std::optional<Point2D> result;
  if (p != nullptr) {
    p->flags |= kTreeLoopJoined;
    const bool outward = start != nullptr || out;
    result = JoinOutward(p, step, outward);
  }
  OffsetTreeAlignNodes(tree, step, result ? &*result : nullptr, result.has_value());
}

}  // namespace marvane::hollowmill
