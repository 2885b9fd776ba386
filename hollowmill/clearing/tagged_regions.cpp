#include "hollowmill/clearing/tagged_regions.h"

#include <limits>

#include "hollowmill/kernel/curve_lists.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_nesting.h"
#include "hollowmill/kernel/loop_ops.h"

namespace marvane::hollowmill {

namespace {

bool MoveCurvesToEdges(List<Curve>& curves, std::int32_t tag, List<Edge>& edges) {
  CurvesExplode(curves);
  while (!curves.empty()) {
    CurvePtr curve(ListFirstData(curves));
    ListPopFront(curves);
    Edge* edge = EdgeNew(nullptr, std::move(curve), 1);
    if (edge == nullptr || ListAppend(edges, edge) == nullptr) {
      EdgeFree(edge);
      return false;
    }
    edge->flags |= tag;
  }
  return true;
}

struct Attachment {
  ListNode<Edge>* node = nullptr;
  double distance = std::numeric_limits<double>::infinity();
  int way = 0;  // 0 end to start, 1 end to end, 2 start to start, 3 start to end
};

// The edge that lies nearest to either end of the loop, and how it would attach.
Attachment NearestAttachment(const List<Edge>& edges, Point2D loopStart, Point2D loopEnd) {
  Attachment best;
  for (ListNode<Edge>* node = edges.first(); node != nullptr; node = node->next) {
    Point2D s;
    Point2D e;
    if (!EdgeStartPoint(node->data, s) || !EdgeEndPoint(node->data, e)) continue;
    const double d[4] = {PointDistance(loopEnd, s), PointDistance(loopEnd, e),
                         PointDistance(loopStart, s), PointDistance(loopStart, e)};
    for (int way = 0; way < 4; ++way) {
      if (d[way] < best.distance) best = {node, d[way], way};
    }
  }
  return best;
}

// Rotates a loop whose first and last edges belong to one run so that it begins where a run
// begins.
void StartAtRun(Loop& loop) {
  if (loop.edges.count() < 2) return;
  if ((ListFirstData(loop.edges)->flags & ListLastData(loop.edges)->flags) == 0) return;
  for (ListNode<Edge>* node = loop.edges.first()->next; node != nullptr; node = node->next) {
    if ((node->data->flags & node->prev->data->flags) == 0) {
      LoopRotateToEdge(&loop, node->data);
      return;
    }
  }
}

// Grows one loop from the first edge of the list, always with the nearest edge, until the loop
// closes at least as well as any edge would extend it.
Loop* BuildLoop(List<Edge>& edges, double gap) {
  Loop* loop = LoopNew(nullptr);
  if (loop == nullptr) return nullptr;
  Edge* firstEdge = ListFirstData(edges);
  ListPopFront(edges);
  LoopAddEdge(loop, firstEdge, false);
  while (!edges.empty()) {
    Point2D start;
    Point2D end;
    if (!LoopStartPoint(loop, start) || !LoopEndPoint(loop, end)) break;
    const Attachment best = NearestAttachment(edges, start, end);
    if (best.node == nullptr || PointDistance(start, end) <= best.distance) break;
    Edge* edge = best.node->data;
    edges.Erase(best.node);
    if (best.way == 1 || best.way == 2) edge->direction = -edge->direction;
    LoopAddEdge(loop, edge, best.way >= 2);
  }
  StartAtRun(*loop);
  LoopJoinEdges(loop, gap);
  LoopUpdateClosed(loop);
  return loop;
}

}  // namespace

bool RegionsFromTaggedCurves(List<Curve>& curvesA, std::int32_t tagA, List<Curve>& curvesB,
                             std::int32_t tagB, double gap, List<Region>& out) {
  List<Edge> edges;
  bool ok = MoveCurvesToEdges(curvesA, tagA, edges) && MoveCurvesToEdges(curvesB, tagB, edges);
  OwnedLoops closed;
  List<Edge> left;
  while (ok && !edges.empty()) {
    Loop* loop = BuildLoop(edges, gap);
    if (loop == nullptr) {
      ok = false;
      break;
    }
    if (loop->closed) {
      ListAppend(closed, loop);
      continue;
    }
    // The edges of an open loop wait aside, so the building always moves on.
    ListSplice(left, loop->edges);
    for (Edge* edge : left) edge->owner = nullptr;
    LoopFree(loop);
  }
  ListSplice(edges, left);
  LoopsOrientAndNest(closed, out);
  closed.FreeAll();
  while (!edges.empty()) {
    Edge* edge = ListFirstData(edges);
    ListPopFront(edges);
    // A curve carrying neither tag still goes back rather than being lost.
    List<Curve>& home = (edge->flags & tagA) != 0 ? curvesA : curvesB;
    ListAppend(home, edge->curve.release());
    EdgeFree(edge);
  }
  return ok;
}

}  // namespace marvane::hollowmill
