// The passes that tidy a loop's crossing list: coincident neighbours merged, shared stretches that
// continue each other cancelled, used vertices purged.

#include <cmath>

#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

bool Has(const CrossingVertex* vertex, std::int32_t bits) {
  return (vertex->flags & bits) != 0;
}

bool OnFirstEdge(const CrossingVertex* vertex) {
  return vertex->edge != nullptr && vertex->edge == LoopFirstEdge(vertex->edge->owner);
}
bool OnLastEdge(const CrossingVertex* vertex) {
  return vertex->edge != nullptr && vertex->edge == LoopLastEdge(vertex->edge->owner);
}

// A plain vertex at the joint of a loop's last and first edges, paired with one at the other end
// of its partner loop, is the one that goes; a vertex without partner passes the partner test.
bool AtWrapJoint(const CrossingVertex* v) {
  const CrossingVertex* p = v->partner;
  return (OnFirstEdge(v) && (p == nullptr || OnLastEdge(p))) ||
         (OnLastEdge(v) && (p == nullptr || OnFirstEdge(p)));
}

}  // namespace

bool CrossingsCoincide(const CrossingVertex* v, const CrossingVertex* w) {
  const KernelTolerances& tol = Tolerances();
  if (v->edge == w->edge) return tol.WithinCoincidence(v->param.t - w->param.t);
  return tol.WithinResolution(v->param.t - EdgeEndParam(v->edge).t) &&
         tol.WithinResolution(w->param.t - EdgeStartParam(w->edge).t) &&
         w->edge == EdgeNext(v->edge);
}

int CrossingPickDrop(const CrossingVertex* v, const CrossingVertex* w) {
  if (Has(v, kCrossingUsed)) return 1;
  if (Has(w, kCrossingUsed)) return 2;
  const bool v_plain = Has(v, kCrossingPlain);
  const bool w_plain = Has(w, kCrossingPlain);
  if (!v_plain) return w_plain ? 2 : 0;
  if (!w_plain) return 1;
  return AtWrapJoint(v) ? 1 : 2;
}

void LoopPurgeCrossings(Loop* loop, bool withPartners) {
  if (loop == nullptr) return;
  if (withPartners) {
    for (CrossingVertex* vertex : loop->crossings) {
      if (Has(vertex, kCrossingUsed) && vertex->partner != nullptr) {
        CrossingMarkUsed(vertex->partner, false);
      }
    }
  }
  List<CrossingVertex>& list = loop->crossings;
  for (ListNode<CrossingVertex>* node = list.first(); node != nullptr;) {
    ListNode<CrossingVertex>* next = node->next;
    CrossingVertex* vertex = node->data;
    if (!Has(vertex, kCrossingUsed)) {
      node = next;
      continue;
    }
    CrossingVertex* partner = vertex->partner;
    CrossingUnlink(vertex);
    if (withPartners && partner != nullptr) {
      if (next != nullptr && next->data == partner) next = next->next;
      if (ListNode<CrossingVertex>* partner_node = CrossingNode(partner)) {
        partner->edge->owner->crossings.Erase(partner_node);
      }
      CrossingVertexFree(partner);
    }
    list.Erase(node);
    CrossingVertexFree(vertex);
    node = next;
  }
}

namespace {

// One pass over the neighbouring pairs of the list (no wrapping): `mark` marks what goes and says
// whether it marked anything; the marked vertices are then purged. True when nothing was marked.
template <typename Mark>
bool PairPass(Loop* loop, bool withPartners, Mark mark) {
  if (loop == nullptr) return true;
  bool marked = false;
  for (ListNode<CrossingVertex>* node = loop->crossings.first();
       node != nullptr && node->next != nullptr; node = node->next) {
    if (mark(node->data, node->next->data)) marked = true;
  }
  if (!marked) return true;
  LoopPurgeCrossings(loop, withPartners);
  return false;
}

}  // namespace

bool LoopDedupCrossings(Loop* loop) {
  return PairPass(loop, false, [](CrossingVertex* v, CrossingVertex* w) {
    if (!CrossingsCoincide(v, w)) return false;
    const int drop = CrossingPickDrop(v, w);
    CrossingVertex* doomed = drop == 1 ? v : drop == 2 ? w : nullptr;
    if (doomed == nullptr || Has(doomed, kCrossingUsed)) return false;
    CrossingMarkUsed(doomed, false);
    return true;
  });
}

bool LoopCancelCrossingPairs(Loop* loop) {
  return PairPass(loop, true, [](CrossingVertex* v, CrossingVertex* w) {
    const bool meets = (Has(v, kCrossingSameEnd) && Has(w, kCrossingSameStart)) ||
                       (Has(v, kCrossingOppositeTwo) && Has(w, kCrossingOppositeOne));
    if (!meets || !CrossingsCoincide(v, w)) return false;
    CrossingMarkUsed(v, true);
    CrossingMarkUsed(w, true);
    return true;
  });
}

}  // namespace marvane::hollowmill
