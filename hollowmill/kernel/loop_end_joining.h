#pragma once
// Open loops joined end to end into longer loops, and lists reordered so that each item starts
// near where the one before it ended.

#include <vector>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// Groups the loops into chains whose ends meet and makes every chain one loop, appended to `out`.
// The input list is left empty.
void LoopsJoinEndToEnd(List<Loop>& loops, List<Loop>& out);
// Each loop joins the first group whose first loop starts where it ends (or starts, reversing it)
// or whose last loop ends where it starts (or ends, reversing it); otherwise it starts a group of
// its own. Groups are never merged with each other. The input list is left empty.
void LoopsGroupByEnds(List<Loop>& loops, std::vector<List<Loop>>& groups);
void LoopAddToGroups(Loop* loop, Point2D start, Point2D end, std::vector<List<Loop>>& groups);
// The edges of all loops of the group, in group order, moved into one new loop; the emptied loops
// are freed and the group is left empty. Null for an empty group or when memory runs out.
Loop* LoopsConcatenate(List<Loop>& group);

// Reorders the list: from the point (or, without one, from the first item) the item whose start
// is nearest to the current point comes next (a later item only when strictly nearer), and the
// current point becomes its end. Items are never reversed.
template <typename T, typename StartOf, typename EndOf>
void ItemsOrderNearest(List<T>& items, const Point2D* point, StartOf startOf, EndOf endOf) {
  List<T> ordered;
  Point2D current;
  if (point != nullptr) {
    current = *point;
  } else if (ListNode<T>* first = items.first()) {
    items.Unlink(first);
    ordered.Link(ordered.last(), first);
    current = endOf(*first->data);
  }
  while (!items.empty()) {
    ListNode<T>* best = items.first();
    double best_distance = PointDistance(startOf(*best->data), current);
    for (ListNode<T>* node = best->next; node != nullptr; node = node->next) {
      const double d = PointDistance(startOf(*node->data), current);
      if (d < best_distance) {
        best = node;
        best_distance = d;
      }
    }
    items.Unlink(best);
    ordered.Link(ordered.last(), best);
    current = endOf(*best->data);
  }
  ListSplice(items, ordered);
}

void LoopsOrderNearest(List<Loop>& loops, const Point2D* point);
void EdgesOrderNearest(List<Edge>& edges, const Point2D* point);

}  // namespace marvane::hollowmill
