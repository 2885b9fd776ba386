#pragma once
// Ordering items of any kind into one chain by their nearest ends. The items themselves are never
// turned round: only the end that continues the chain follows the match, so a caller that builds
// geometry from the chain still has to see which end of each item touches its neighbour.

#include <algorithm>
#include <limits>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// Moves every item to `out` in chain order and answers the largest distance bridged between two
// neighbours (0 for fewer than two items). startOf(const T&) and endOf(const T&) give an item's end
// points. The first item starts the chain; each further step takes, over all remaining items, the
// smallest of: its start after the chain's end, its end before the chain's start and, unless
// noReverse, its end after the chain's end and its start before the chain's start. A later offer
// wins only when strictly nearer. `out` may be the item list itself.
template <typename T, typename StartOf, typename EndOf>
double ItemsChainByEnds(List<T>& items, StartOf startOf, EndOf endOf, bool noReverse,
                        List<T>& out) {
  using Node = ListNode<T>;
  List<T> scratch;
  List<T>& source = &items == &out ? scratch : items;
  if (&items == &out) ListSplice(scratch, items);
  if (source.empty()) return 0.0;

  Node* first = source.first();
  source.Unlink(first);
  out.Link(out.last(), first);
  Point2D chainStart = startOf(*first->data);
  Point2D chainEnd = endOf(*first->data);
  double largest = 0.0;

  while (!source.empty()) {
    Node* best = nullptr;
    bool atBack = true;
    Point2D newEnd;
    double nearest = std::numeric_limits<double>::infinity();
    const auto offer = [&](Node* node, double distance, bool back, Point2D end) {
      if (distance < nearest) {
        nearest = distance;
        best = node;
        atBack = back;
        newEnd = end;
      }
    };
    for (Node* node = source.first(); node != nullptr; node = node->next) {
      const Point2D s = startOf(*node->data);
      const Point2D t = endOf(*node->data);
      offer(node, PointDistance(chainEnd, s), true, t);
      offer(node, PointDistance(chainStart, t), false, s);
      if (!noReverse) {
        offer(node, PointDistance(chainEnd, t), true, s);
        offer(node, PointDistance(chainStart, s), false, t);
      }
    }
    if (best == nullptr) break;  // only distances that are not numbers are left
    source.Unlink(best);
    if (atBack) {
      out.Link(out.last(), best);
      chainEnd = newEnd;
    } else {
      out.Link(nullptr, best);
      chainStart = newEnd;
    }
    largest = std::max(largest, nearest);
  }
  // Items whose ends cannot be compared keep their order behind the chain.
  ListSplice(out, source);
  return largest;
}

// The largest gap of the chain the items would make with reversal allowed; the list is untouched.
template <typename T, typename StartOf, typename EndOf>
double ItemsChainGap(const List<T>& items, StartOf startOf, EndOf endOf) {
  List<T> copy = ListCopy(items);
  List<T> chain;
  return ItemsChainByEnds(copy, startOf, endOf, false, chain);
}

}  // namespace marvane::hollowmill
