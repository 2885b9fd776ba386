// Sides of crossing vertices: sample points just before and after a vertex, and the side of the
// other operand each sample falls on.

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_point_side.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

using CrossingNodePtr = const ListNode<CrossingVertex>*;

double StartOf(const Edge* edge) {
  return EdgeStartParam(edge).t;
}
double EndOf(const Edge* edge) {
  return EdgeEndParam(edge).t;
}
bool Within(double a, double b, double tolerance) {
  return std::abs(a - b) <= tolerance;
}

// The edge's point halfway between two of its curve parameters.
bool MiddleOf(const Edge* edge, double a, double b, Point2D& point) {
  if (edge == nullptr) return false;
  CurveParam middle{0.5 * (a + b), 0};
  EdgeParamNormalize(edge, middle);
  return EdgePointAt(edge, middle, point);
}
bool MiddleOfEdge(const Edge* edge, Point2D& point) {
  return edge != nullptr && MiddleOf(edge, StartOf(edge), EndOf(edge), point);
}

void SetSideBit(CrossingVertex* vertex, std::int32_t bit) {
  vertex->flags = (vertex->flags & ~kCrossingPlain) | bit;
}

// A sample just before (walking backwards) or just after (forwards) a vertex: the two walks are
// mirrors, with the edge's start and end, the previous and next edge, and the loop's first and
// last edge and vertex exchanged.
enum class Walk { kBackwards, kForwards };

struct WalkSide {
  bool forwards;
  // The end of an edge the walk runs towards, and the opposite one.
  double Near(const Edge* edge) const { return forwards ? EndOf(edge) : StartOf(edge); }
  double Far(const Edge* edge) const { return forwards ? StartOf(edge) : EndOf(edge); }
  const Edge* Beyond(const Edge* edge) const { return forwards ? EdgeNext(edge) : EdgePrev(edge); }
  const Edge* Behind(const Edge* edge) const { return forwards ? EdgePrev(edge) : EdgeNext(edge); }
  CrossingNodePtr Step(CrossingNodePtr node) const { return forwards ? node->next : node->prev; }
  const Edge* LoopEndEdge(const Loop* loop) const {
    return forwards ? LoopLastEdge(loop) : LoopFirstEdge(loop);
  }
  const Edge* WrapEdge(const Loop* loop) const {
    return forwards ? LoopFirstEdge(loop) : LoopLastEdge(loop);
  }
  CrossingNodePtr WrapVertex(const Loop* loop) const {
    return forwards ? loop->crossings.first() : loop->crossings.last();
  }
  bool EdgeNearPoint(const Edge* edge, Point2D& point) const {
    return forwards ? EdgeEndPoint(edge, point) : EdgeStartPoint(edge, point);
  }
};

bool SamplePoint(CrossingNodePtr node, Walk walk, Point2D& point) {
  const WalkSide side{walk == Walk::kForwards};
  const CrossingVertex* v = node->data;
  const Edge* e = v->edge;
  const Loop* loop = e->owner;
  const double t = v->param.t;
  const KernelTolerances& tol = Tolerances();
  // The neighbouring vertex that stands for another place: one farther along the same edge, or on
  // another edge unless both sit at the joint of e and the edge beyond it.
  const bool at_near_loose = Within(t, side.Near(e), tol.Coincidence());
  const CrossingVertex* w = nullptr;
  for (CrossingNodePtr u = side.Step(node); u != nullptr; u = side.Step(u)) {
    const CrossingVertex* x = u->data;
    const bool same_place =
        x->edge == e ? Within(x->param.t, t, tol.Coincidence())
                     : at_near_loose && Within(x->param.t, side.Far(x->edge), tol.Coincidence()) &&
                           x->edge == side.Beyond(e);
    if (!same_place) {
      w = x;
      break;
    }
  }
  const bool at_near = Within(t, side.Near(e), tol.Resolution());
  if (w != nullptr) {
    const Edge* ee = e;
    double tv = t;
    if (at_near) {
      if (const Edge* beyond = side.Beyond(e)) {
        ee = beyond;
        tv = side.Far(beyond);
      }
    }
    const Edge* ff = w->edge;
    double tu = w->param.t;
    if (Within(tu, side.Far(ff), tol.Resolution())) {
      if (const Edge* behind = side.Behind(ff)) {
        ff = behind;
        tu = side.Near(behind);
      }
    }
    if (ee == ff) return MiddleOf(ee, tu, tv, point);
    return side.EdgeNearPoint(ee, point);
  }
  if (e == side.LoopEndEdge(loop)) {
    if (!at_near) return MiddleOf(e, side.Near(e), t, point);
    if (!loop->closed) return false;
    const Edge* wrap = side.WrapEdge(loop);
    CrossingNodePtr z = side.WrapVertex(loop);
    if (z != nullptr && z->data->edge == wrap &&
        Within(z->data->param.t, side.Far(wrap), tol.Resolution())) {
      CrossingNodePtr next = side.Step(z);
      if (next != nullptr && next->data->edge == wrap) {
        return MiddleOf(wrap, next->data->param.t, side.Far(wrap), point);
      }
    }
    return MiddleOfEdge(wrap, point);
  }
  if (!at_near) return MiddleOf(e, side.Near(e), t, point);
  return MiddleOfEdge(side.Beyond(e), point);
}

// The answer of one vertex in a side search: the side of its sample against the other region, or
// against its partner's loop.
int SampleSide(CrossingNodePtr node, const Region* other, bool before) {
  const CrossingVertex* vertex = node->data;
  if (vertex->partner == nullptr && (other == nullptr || !before)) return kPointUndecided;
  Point2D sample;
  const bool have = before ? CrossingPointBefore(node, sample) : CrossingPointAfter(node, sample);
  if (!have) return kPointUndecided;
  if (other != nullptr) return RegionSideOfPoint(other, sample);
  return LoopPointSide(vertex->partner->edge->owner, sample);
}

bool Decided(int side) {
  return side == kPointInside || side == kPointOutside;
}

// The vertex itself and those before it to the front, then from the back to it.
int SearchBefore(CrossingNodePtr node, const Region* other) {
  for (CrossingNodePtr u = node; u != nullptr; u = u->prev) {
    if (const int side = SampleSide(u, other, true); Decided(side)) return side;
  }
  const List<CrossingVertex>& list = node->data->edge->owner->crossings;
  for (CrossingNodePtr u = list.last(); u != nullptr && u != node; u = u->prev) {
    if (const int side = SampleSide(u, other, true); Decided(side)) return side;
  }
  return kPointUndecided;
}

int SearchAfter(CrossingNodePtr node, const Region* other) {
  for (CrossingNodePtr u = node; u != nullptr; u = u->next) {
    if (const int side = SampleSide(u, other, false); Decided(side)) return side;
  }
  const List<CrossingVertex>& list = node->data->edge->owner->crossings;
  for (CrossingNodePtr u = list.first(); u != nullptr && u != node; u = u->next) {
    if (const int side = SampleSide(u, other, false); Decided(side)) return side;
  }
  return kPointUndecided;
}

// The side searches of every vertex of one loop, each vertex's sample sides worked out once. Where
// the samples say nothing (a loop running along its partner within the tolerance, crossed at every
// joint), each search walks the whole list, and sampling afresh for every vertex would cost the
// square of the vertices in point classifications. The list and the loops do not change while the
// sides are set, so each answer holds throughout; the searches read them in SearchBefore's and
// SearchAfter's order and so answer as those do. Mostly a vertex's own sample decides: the answers
// are laid out only once one does not, so a loop crossed in a few places costs no more than before.
class LoopSampleSides {
 public:
  LoopSampleSides(const List<CrossingVertex>& list, const Region* other)
      : list_(list), other_(other) {}

  // SearchBefore (before) or SearchAfter of the index-th vertex, `node`.
  int Search(CrossingNodePtr node, std::size_t index, bool before) {
    if (!laidOut_) {
      const int own = SampleSide(node, other_, before);
      if (Decided(own)) return own;
      LayOut();
      Side(index, before) = own;
    }
    bool& noneDecided = noneDecided_[before ? 0 : 1];
    if (noneDecided) return kPointUndecided;
    const std::size_t n = nodes_.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = before ? (index + n - k) % n : (index + k) % n;
      int& side = Side(i, before);
      if (side == kUnknown) side = SampleAgain(nodes_[i], before);
      if (Decided(side)) return side;
    }
    // Every sample was read: no other vertex's search can decide either.
    noneDecided = true;
    return kPointUndecided;
  }

 private:
  static constexpr int kUnknown = -1000;

  // SampleSide, its point read against the partner's closed loop by a classifier kept for it, as
  // the samples of a loop laid out mostly lie against one partner loop.
  int SampleAgain(CrossingNodePtr node, bool before) {
    const CrossingVertex* vertex = node->data;
    const Loop* loop = vertex->partner != nullptr ? vertex->partner->edge->owner : nullptr;
    if (other_ != nullptr || loop == nullptr || !loop->closed) {
      return SampleSide(node, other_, before);
    }
    Point2D sample;
    if (!(before ? CrossingPointBefore(node, sample) : CrossingPointAfter(node, sample))) {
      return kPointUndecided;
    }
    if (classified_ != loop) {
      classifier_.emplace(loop);
      classified_ = loop;
    }
    return classifier_->Classify(sample);
  }

  void LayOut() {
    laidOut_ = true;
    for (CrossingNodePtr u = list_.first(); u != nullptr; u = u->next) nodes_.push_back(u);
    sides_.assign(2 * nodes_.size(), kUnknown);
  }
  // The samples before the vertices, then those after them.
  int& Side(std::size_t index, bool before) {
    return sides_[before ? index : nodes_.size() + index];
  }

  const List<CrossingVertex>& list_;
  const Region* other_;
  bool laidOut_ = false;
  bool noneDecided_[2] = {false, false};
  std::vector<CrossingNodePtr> nodes_;
  std::vector<int> sides_;
  const Loop* classified_ = nullptr;
  std::optional<LoopPointClassifier> classifier_;
};

}  // namespace

bool CrossingPointBefore(const ListNode<CrossingVertex>* node, Point2D& point) {
  return SamplePoint(node, Walk::kBackwards, point);
}

bool CrossingPointAfter(const ListNode<CrossingVertex>* node, Point2D& point) {
  return SamplePoint(node, Walk::kForwards, point);
}

int RegionSideOfPoint(const Region* region, Point2D point) {
  if (region == nullptr) return kPointInside;
  const Loop* first = ListFirstData(region->loops);
  if (first == nullptr) return kPointUndecided;
  if (first->closed) {
    int side = RegionClassifyPoint(region, point);
    if (LoopOrientation(first) == kLoopClockwise) {
      if (side == kPointInside) {
        side = kPointOutside;
      } else if (side == kPointOutside) {
        side = kPointInside;
      }
    }
    return side;
  }
  LoopPosition best_position;
  Point2D best_point;
  if (RegionNearestLoop(region, point, true, &best_position, &best_point) == nullptr) {
    return kPointUndecided;
  }
  if (PointsCoincide(point, best_point)) return kPointOnBoundary;
  Point2D tangent;
  if (!EdgeTangentAt(best_position.edge, best_position.param, tangent)) return kPointUndecided;
  return VectorCross(point - best_point, tangent) > 0.0 ? kPointOutside : kPointInside;
}

namespace {

// CrossingSetSides for any callables, which the loop classification calls straight.
template <class Before, class After>
void SetSides(ListNode<CrossingVertex>* node, const Before& before, const After& after,
              bool dropPartner) {
  CrossingVertex* vertex = node->data;
  if ((vertex->flags & kCrossingUsed) != 0) return;
  if (vertex->edge->owner->crossings.count() == 1) {
    CrossingMarkUsed(vertex, true);
    return;
  }
  const auto side = [&](std::int32_t inside_bit, std::int32_t outside_bit, const auto& search) {
    if ((vertex->flags & inside_bit) != 0) return kPointInside;
    if ((vertex->flags & outside_bit) != 0) return kPointOutside;
    const int found = search(node);
    if (found == kPointInside) SetSideBit(vertex, inside_bit);
    if (found == kPointOutside) SetSideBit(vertex, outside_bit);
    return found;
  };
  const int side_before = side(kCrossingBeforeInside, kCrossingBeforeOutside, before);
  const int side_after = side(kCrossingAfterInside, kCrossingAfterOutside, after);
  if (side_before == side_after && side_before != kPointUndecided) {
    CrossingMarkUsed(vertex, dropPartner);
  }
}

}  // namespace

void CrossingSetSides(ListNode<CrossingVertex>* node, const CrossingSideSearch& before,
                      const CrossingSideSearch& after, bool dropPartner) {
  SetSides(node, before, after, dropPartner);
}

void CrossingClassify(ListNode<CrossingVertex>* node, const Region* other) {
  CrossingSetSides(
      node, [other](CrossingNodePtr n) { return SearchBefore(n, other); },
      [other](CrossingNodePtr n) { return SearchAfter(n, other); }, false);
}

void LoopClassifyCrossings(Loop* loop, const Region* other) {
  if (loop == nullptr || loop->crossings.empty()) return;
  LoopSampleSides sides(loop->crossings, other);
  std::size_t index = 0;
  for (ListNode<CrossingVertex>* node = loop->crossings.first(); node != nullptr;
       node = node->next, ++index) {
    SetSides(
        node, [&sides, index](CrossingNodePtr n) { return sides.Search(n, index, true); },
        [&sides, index](CrossingNodePtr n) { return sides.Search(n, index, false); }, false);
  }
}

void LoopMarkOpenEnds(Loop* loop, const Region* other) {
  Edge* first_edge = LoopFirstEdge(loop);
  Edge* last_edge = LoopLastEdge(loop);
  if (first_edge == nullptr) return;
  const double res = Tolerances().Resolution();
  List<CrossingVertex>& list = loop->crossings;

  CrossingVertex* head = ListFirstData(list);
  const bool head_at_start = head != nullptr && head->edge == first_edge &&
                             Within(head->param.t, StartOf(first_edge), res);
  bool start_done = false;
  if (head_at_start) {
    CrossingUnlink(head);
    head->flags &= ~kCrossingUsed;
    start_done =
        (head->flags & (kCrossingAfterInside | kCrossingAfterOutside | kCrossingSameStart)) != 0;
  }
  if (!start_done) {
    Point2D sample;
    bool have = false;
    if (head == nullptr) {
      have = LoopStartPoint(loop, sample);
    } else if (head->edge == first_edge) {
      have = MiddleOf(first_edge, StartOf(first_edge), head->param.t, sample);
    } else {
      have = MiddleOfEdge(first_edge, sample);
    }
    const int side = have ? RegionSideOfPoint(other, sample) : kPointUndecided;
    if (Decided(side)) {
      const std::int32_t bit = side == kPointInside ? kCrossingAfterInside : kCrossingAfterOutside;
      if (head_at_start) {
        SetSideBit(head, bit);
      } else {
        CrossingInsert(first_edge, EdgeStartParam(first_edge), nullptr, {}, bit, nullptr);
      }
    }
  }

  CrossingVertex* tail = ListLastData(list);
  const bool tail_at_end =
      tail != nullptr && tail->edge == last_edge && Within(tail->param.t, EndOf(last_edge), res);
  bool end_done = false;
  if (tail_at_end) {
    CrossingUnlink(tail);
    tail->flags &= ~kCrossingUsed;
    end_done =
        (tail->flags & (kCrossingBeforeInside | kCrossingBeforeOutside | kCrossingSameEnd)) != 0;
  }
  if (!end_done) {
    Point2D sample;
    bool have = false;
    if (tail == nullptr) {
      have = LoopEndPoint(loop, sample);
    } else if (tail->edge == last_edge) {
      have = MiddleOf(last_edge, tail->param.t, EndOf(last_edge), sample);
    } else {
      have = MiddleOfEdge(last_edge, sample);
    }
    const int side = have ? RegionSideOfPoint(other, sample) : kPointUndecided;
    if (Decided(side)) {
      const std::int32_t bit =
          side == kPointInside ? kCrossingBeforeInside : kCrossingBeforeOutside;
      if (tail_at_end) {
        SetSideBit(tail, bit);
      } else {
        CrossingInsert(last_edge, EdgeEndParam(last_edge), nullptr, {}, bit, nullptr);
      }
    }
  }

  if (other == nullptr) {
    CrossingVertex* a = ListFirstData(list);
    CrossingVertex* b = ListLastData(list);
    if (a != nullptr && b != nullptr && a != b && a->partner == nullptr && b->partner == nullptr) {
      a->partner = b;
      b->partner = a;
    }
  }
}

}  // namespace marvane::hollowmill
