#pragma once
// The nodes of a list whose elements carry a box (curves, loops), those a test takes, in list
// order, with their indices sorted by the left of their boxes and then by their place in the list.
// Things that overlap or repeat one another have boxes that do, so a sweep from the left compares
// each only with those whose boxes start before its own ends, and of two alike the earlier in the
// list is met first.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "hollowmill/kernel/kernel_list.h"

namespace marvane::hollowmill {

template <typename T>
struct NodesByLeft {
  std::vector<ListNode<T>*> nodes;
  // (left of the box, index into nodes), ascending.
  std::vector<std::pair<double, std::size_t>> order;
};

template <typename T, typename Take>
NodesByLeft<T> SortedByBoxLeft(List<T>& list, const Take& take) {
  NodesByLeft<T> sorted;
  for (ListNode<T>* node = list.first(); node != nullptr; node = node->next) {
    if (take(*node->data)) sorted.nodes.push_back(node);
  }
  sorted.order.resize(sorted.nodes.size());
  for (std::size_t i = 0; i < sorted.order.size(); ++i) {
    sorted.order[i] = {sorted.nodes[i]->data->box.xmin, i};
  }
  std::sort(sorted.order.begin(), sorted.order.end());
  return sorted;
}

}  // namespace marvane::hollowmill
