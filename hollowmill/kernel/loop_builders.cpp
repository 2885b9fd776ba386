// Fillets, extensions, profile closings and return-line copies of loops.

#include "hollowmill/kernel/loop_builders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_fillet.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// The line runs from `from` to `to` in the edge's own direction, and the flags replace whatever
// EdgeNew set. The owner may be null for edges gathered before their loop exists, as in
// LoopCloseToBase.
Edge* LineEdge(Loop* owner, Point2D from, Point2D to, std::int32_t flags) {
  Edge* edge = EdgeNew(owner, CurveNewLine(from, to), 1);
  if (edge != nullptr) edge->flags = flags;
  return edge;
}

}  // namespace

// The arc leaves a along a's tangent at the touch point and ends on b's. Each range call passes
// null for the end that stays put, so a keeps its start and b its end. The arc takes a's owner but
// is in no list yet: the caller inserts it or frees it.
Edge* EdgesFillet(Edge* a, Edge* b, double radius) {
  if (a == nullptr || b == nullptr || !a->curve || !b->curve) return nullptr;
  FilletTouch touch;
  if (!FilletCurves(*a->curve, *b->curve, radius, touch)) return nullptr;
  Point2D tangent;
  if (!EdgeTangentAt(a, touch.param1, tangent)) return nullptr;
  if (!EdgeSetRangeChecked(a, nullptr, &touch.param1)) return nullptr;
  if (!EdgeSetRangeChecked(b, &touch.param2, nullptr)) return nullptr;
  CurvePtr arc = CurveNewArcStartTangent(touch.point1, tangent, touch.point2);
  if (!arc) return nullptr;
  return EdgeNew(a->owner, std::move(arc), 1);
}

bool LoopFilletCorners(Loop* loop, double radius) {
  if (loop == nullptr) return false;
  // The nodes are gathered before any arc goes in, so the walk pairs only the original edges and
  // never a fillet with its neighbour.
  std::vector<ListNode<Edge>*> nodes;
  for (ListNode<Edge>* node = loop->edges.first(); node != nullptr; node = node->next) {
    nodes.push_back(node);
  }
  // An open loop has one junction fewer than edges; the min keeps an empty loop at 0 instead of
  // wrapping the unsigned count round. With 4 edges a closed loop has 4 junctions, the last
  // pairing nodes[3] with nodes[0], and an open one has 3.
  const std::size_t junctions =
      loop->closed ? nodes.size() : nodes.size() - std::min<std::size_t>(1, nodes.size());
  bool all = true;
  for (std::size_t i = 0; i < junctions; ++i) {
    ListNode<Edge>* first = nodes[i];
    ListNode<Edge>* second = nodes[(i + 1) % nodes.size()];
    Edge* fillet = EdgesFillet(first->data, second->data, radius);
    if (fillet == nullptr || LoopInsertEdge(loop, first, fillet, false) == nullptr) {
      EdgeFree(fillet);
      all = false;
    }
  }
  return all;
}

// All or nothing: a copy with even one corner left unfilleted is freed, and the source loop is not
// touched.
Loop* LoopCopyFilleted(const Loop* loop, double radius) {
  Loop* copy = LoopCopy(loop);
  if (copy != nullptr && !LoopFilletCorners(copy, radius)) {
    LoopFree(copy);
    return nullptr;
  }
  return copy;
}

// The line's curve is drawn backwards from the start and its edge is given direction -1, so the
// loop still runs forwards through it. With start (0,0), tangent (2,0) and length 5 the curve goes
// from (0,0) to (-5,0) and the edge from (-5,0) to (0,0).
bool LoopExtendStart(Loop* loop, double length) {
  Point2D start;
  Point2D tangent;
  if (loop == nullptr || loop->closed || !LoopStartPointTangent(loop, start, tangent)) {
    return false;
  }
  const auto unit = VectorNormalize(tangent);
  if (!unit) return false;
  // The line lies behind the start and runs up to it.
  Edge* edge = EdgeNew(loop, CurveNewLine(start, start - length * *unit), -1);
  return edge != nullptr && LoopAddEdge(loop, edge, true) != nullptr;
}

bool LoopExtendEnd(Loop* loop, double length) {
  Point2D end;
  Point2D tangent;
  if (loop == nullptr || loop->closed || !LoopEndPointTangent(loop, end, tangent)) return false;
  const auto unit = VectorNormalize(tangent);
  if (!unit) return false;
  Edge* edge = EdgeNew(loop, CurveNewLine(end, end + length * *unit), 1);
  return edge != nullptr && LoopAddEdge(loop, edge, false) != nullptr;
}

bool LoopExtendEnds(Loop* loop, double length) {
  // Both results are taken before they are combined, so the end is still extended when the start
  // fails.
  const bool start = LoopExtendStart(loop, length);
  const bool end = LoopExtendEnd(loop, length);
  return start && end;
}

// With base 0 and edges (0,2) to (3,5) to (6,0), a line up from (0,0) to (0,2) comes first, then
// both edges; the second ends on the base, so no line down is needed, and the base line runs from
// (6,0) back to (0,0). That circuit is clockwise, which is why the loop is oriented at the end.
Loop* LoopCloseToBase(List<Edge>& edges, double base) {
  const double tol = Tolerances().Coincidence();
  Point2D p;
  if (edges.empty() || !EdgeStartPoint(ListFirstData(edges), p)) return nullptr;
  const Point2D b{p.x, base};
  OwnedEdges part;
  if (std::abs(p.y - base) > tol) {
    if (Edge* up = LineEdge(nullptr, b, p, kEdgeClosingLine)) ListAppend(part, up);
  }
  Point2D q = p;
  while (Edge* edge = ListFirstData(edges)) {
    ListPopFront(edges);
    ListAppend(part, edge);
    EdgeEndPoint(edge, q);
    // Tested after the edge is taken, so each call uses up at least one edge even when it starts
    // on the base.
    if (std::abs(q.y - base) <= tol) break;
  }
  const Point2D c{q.x, base};
  if (std::abs(q.y - base) > tol) {
    if (Edge* down = LineEdge(nullptr, q, c, kEdgeClosingLine)) ListAppend(part, down);
  }
  if (std::abs(b.x - c.x) > tol) {
    if (Edge* along = LineEdge(nullptr, c, b, kEdgeClosingLine | kEdgeProfileBase)) {
      ListAppend(part, along);
    }
  }
  Loop* loop = LoopNew(nullptr, std::move(part));
  if (loop == nullptr) return nullptr;
  LoopUpdateClosed(loop);
  LoopOrient(loop, true);
  return loop;
}

// For an open profile (0,3) to (2,1) to (4,4) the base is 1 and two regions come out, one over x 0
// to 2 and one over x 2 to 4. For a closed profile the base is left unwritten.
void RegionsUnderProfile(const Loop* loop, double* base, List<Region>& out) {
  Loop* copy = LoopCopy(loop);
  if (copy == nullptr) return;
  if (copy->closed) {
    LoopOrient(copy, true);
    Region* region = RegionFromLoop(copy);
    if (region == nullptr || ListAppend(out, region) == nullptr) {
      // The region is freed without its loop, which is then freed on its own.
      if (region != nullptr) RegionFreeShallow(region);
      LoopFree(copy);
    }
    return;
  }
  // Once split, the profile has its y extremes at edge ends, so the end points alone give the
  // lowest height.
  LoopSplitAtExtremes(copy, 1);
  double lowest = 0.0;
  Point2D p;
  if (LoopStartPoint(copy, p)) lowest = p.y;
  for (const Edge* edge : copy->edges) {
    if (EdgeEndPoint(edge, p)) lowest = std::min(lowest, p.y);
  }
  if (base != nullptr) *base = lowest;
  while (!copy->edges.empty()) {
    Loop* part = LoopCloseToBase(copy->edges, lowest);
    if (part == nullptr) break;
    Region* region = RegionFromLoop(part);
    if (region == nullptr || ListAppend(out, region) == nullptr) {
      if (region != nullptr) RegionFreeShallow(region);
      LoopFree(part);
    }
  }
  LoopFree(copy);
}

// The vertical closing lines carry only the closing flag, not the base one, so they stay in the
// copy.
Loop* LoopCopyAroundFlagged(const Loop* loop) {
  const Edge* flagged = LoopFindFlaggedEdge(loop, kEdgeProfileBase);
  if (flagged == nullptr) return nullptr;
  return LoopCopy(loop, EdgeNext(flagged), EdgePrev(flagged));
}

Loop* LoopCopyWithReturnLines(const Loop* loop) {
  if (loop == nullptr) return nullptr;
  Loop* copy = LoopNew(nullptr);
  if (copy == nullptr) return nullptr;
  for (const Edge* edge : loop->edges) {
    Edge* same = EdgeCopy(edge);
    if (same == nullptr || LoopAddEdge(copy, same, false) == nullptr) {
      EdgeFree(same);
      LoopFree(copy);
      return nullptr;
    }
    Point2D s;
    Point2D t;
    // An edge that ends where it starts, such as a full circle, gets no return line, as that line
    // would have no length.
    if (EdgeStartPoint(edge, s) && EdgeEndPoint(edge, t) && !PointsCoincide(s, t)) {
      Edge* back = LineEdge(copy, t, s, 0);
      if (back == nullptr || LoopAddEdge(copy, back, false) == nullptr) {
        EdgeFree(back);
        LoopFree(copy);
        return nullptr;
      }
    }
  }
  LoopUpdateClosed(copy);
  return copy;
}

}  // namespace marvane::hollowmill
