#pragma once
// A stable sort for the short lists the kernel sorts over and over, such as the cuts of one edge:
// an insertion sort up to a few elements, which needs neither the buffer std::stable_sort takes
// for every call nor its merging. Longer lists go to std::stable_sort. For a strict weak order
// both give the one stable order, so the result is the same either way; an order that is not one
// (not-a-number keys) must be left to std::stable_sort by the caller.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace marvane::hollowmill {

// Lists up to this long are sorted by insertion.
inline constexpr std::size_t kSmallStableSortMost = 16;

template <typename T, typename Before>
void SmallStableSort(std::vector<T>& values, Before before) {
  if (values.size() > kSmallStableSortMost) {
    std::stable_sort(values.begin(), values.end(), before);
    return;
  }
  for (std::size_t i = 1; i < values.size(); ++i) {
    T value = std::move(values[i]);
    std::size_t at = i;
    for (; at > 0 && before(value, values[at - 1]); --at) values[at] = std::move(values[at - 1]);
    values[at] = std::move(value);
  }
}

}  // namespace marvane::hollowmill
