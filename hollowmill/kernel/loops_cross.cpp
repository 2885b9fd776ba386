#include "hollowmill/kernel/loops_cross.h"

#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/point_classification.h"

namespace marvane::hollowmill {

namespace {

// Whether the stretches of `loop` between its vertices, each read at the samples just after and
// just before a vertex, fall strictly inside `other` somewhere and strictly outside it elsewhere.
// A stretch on `other` (a shared one) says neither.
bool RunsBothSides(const Loop* loop, const Loop* other) {
  LoopPointClassifier classifier(other);
  classifier.ExpectAtMost(2 * loop->crossings.count());
  bool inside = false;
  bool outside = false;
  for (const ListNode<CrossingVertex>* node = loop->crossings.first(); node != nullptr;
       node = node->next) {
    Point2D samples[2];
    const bool made[2] = {CrossingPointAfter(node, samples[0]),
                          CrossingPointBefore(node, samples[1])};
    for (int k = 0; k < 2; ++k) {
      if (!made[k]) continue;
      const int side = classifier.Classify(samples[k]);
      inside = inside || side == kPointInside;
      outside = outside || side == kPointOutside;
    }
    if (inside && outside) return true;
  }
  return false;
}

}  // namespace

bool LoopsCross(Loop* a, Loop* b) {
  if (a == nullptr || b == nullptr || a == b || !a->crossings.empty() || !b->crossings.empty()) {
    return false;
  }
  bool cross = false;
  {
    // Long loops take their vertices in order from one index of their edges.
    CrossingOrderScope order;
    LoopsFindCrossings(a, b, 0, false);
    // Loops that never meet lie wholly one side of each other.
    cross = !a->crossings.empty() && (RunsBothSides(a, b) || RunsBothSides(b, a));
  }
  LoopClearCrossings(a);
  LoopClearCrossings(b);
  return cross;
}

}  // namespace marvane::hollowmill
