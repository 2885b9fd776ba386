#include "hollowmill/kernel/loop_measures.h"

namespace marvane::hollowmill {

std::int32_t LoopEdgeIndex(const Loop* loop, const Edge* edge) {
  if (loop == nullptr) return -1;
  std::int32_t index = 0;
  for (const Edge* candidate : loop->edges) {
    if (candidate == edge) return index;
    ++index;
  }
  return -1;
}

Edge* LoopEdgeAtIndex(const Loop* loop, std::int32_t index) {
  return loop != nullptr ? ListData(ListNodeAt(loop->edges, index)) : nullptr;
}

}  // namespace marvane::hollowmill
