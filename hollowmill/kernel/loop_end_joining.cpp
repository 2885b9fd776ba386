// Joining open loops end to end and ordering lists by nearest starts.

#include "hollowmill/kernel/loop_end_joining.h"

#include "hollowmill/kernel/loop_ops.h"

namespace marvane::hollowmill {
namespace {

Point2D StartOfLoop(const Loop& loop) {
  Point2D p;
  LoopStartPoint(&loop, p);
  return p;
}
Point2D EndOfLoop(const Loop& loop) {
  Point2D p;
  LoopEndPoint(&loop, p);
  return p;
}
Point2D StartOfEdge(const Edge& edge) {
  Point2D p;
  EdgeStartPoint(&edge, p);
  return p;
}
Point2D EndOfEdge(const Edge& edge) {
  Point2D p;
  EdgeEndPoint(&edge, p);
  return p;
}

}  // namespace

// A group is a chain in which each loop ends where the next one starts, so only the start of its
// first loop and the end of its last are tested. The first group that fits takes the loop, and
// groups are not merged with each other. Each group handed in must hold a loop, as both ends are
// dereferenced.
void LoopAddToGroups(Loop* loop, Point2D start, Point2D end, std::vector<List<Loop>>& groups) {
  for (List<Loop>& group : groups) {
    const Point2D group_start = StartOfLoop(*ListFirstData(group));
    if (PointsCoincide(end, group_start)) {
      ListAddEnd(group, loop, true);
      return;
    }
    // Start meets start: with a group running from (0,0) to (5,0), a loop from (0,0) to (0,3) is
    // reversed to end at (0,0) and goes in front.
    if (PointsCoincide(start, group_start)) {
      LoopReverse(loop);
      ListAddEnd(group, loop, true);
      return;
    }
    const Point2D group_end = EndOfLoop(*ListLastData(group));
    if (PointsCoincide(start, group_end)) {
      ListAppend(group, loop);
      return;
    }
    if (PointsCoincide(end, group_end)) {
      LoopReverse(loop);
      ListAppend(group, loop);
      return;
    }
  }
  groups.emplace_back();
  ListAppend(groups.back(), loop);
}

// Grouping is greedy, so the result depends on the order of the loops.
void LoopsGroupByEnds(List<Loop>& loops, std::vector<List<Loop>>& groups) {
  while (Loop* loop = ListFirstData(loops)) {
    ListPopFront(loops);
    LoopAddToGroups(loop, StartOfLoop(*loop), EndOfLoop(*loop), groups);
  }
}

// Null leaves the group untouched. Otherwise the source loops are freed one by one, so pointers to
// them must not be kept.
Loop* LoopsConcatenate(List<Loop>& group) {
  if (group.empty()) return nullptr;
  Loop* joined = LoopNew(nullptr);
  if (joined == nullptr) return nullptr;
  while (Loop* loop = ListFirstData(group)) {
    ListPopFront(group);
    LoopAppendEdges(joined, loop->edges);
    LoopFree(loop);
  }
  return joined;
}

void LoopsJoinEndToEnd(List<Loop>& loops, List<Loop>& out) {
  std::vector<List<Loop>> groups;
  LoopsGroupByEnds(loops, groups);
  for (List<Loop>& group : groups) {
    Loop* joined = LoopsConcatenate(group);
    if (joined != nullptr && ListAppend(out, joined) == nullptr) LoopFree(joined);
    // Only when memory ran out are loops left in the group; they go back to the caller.
    ListSplice(loops, group);
  }
}

// Loops and edges share one ordering routine, which reads their ends through the functions passed.
void LoopsOrderNearest(List<Loop>& loops, const Point2D* point) {
  ItemsOrderNearest(loops, point, StartOfLoop, EndOfLoop);
}

void EdgesOrderNearest(List<Edge>& edges, const Point2D* point) {
  ItemsOrderNearest(edges, point, StartOfEdge, EndOfEdge);
}

}  // namespace marvane::hollowmill
