// Sides of crossing vertices: sample points just before and after a vertex, and the side of the
// other operand each sample falls on.

#include <cmath>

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

}  // namespace

bool CrossingPointBefore(const ListNode<CrossingVertex>* node, Point2D& point) {
  const CrossingVertex* v = node->data;
  Edge* e = v->edge;
  const Loop* loop = e->owner;
  const double t = v->param.t;
  const KernelTolerances& tol = Tolerances();
  const bool at_start_loose = Within(t, StartOf(e), tol.Coincidence());
  const CrossingVertex* w = nullptr;
  for (CrossingNodePtr u = node->prev; u != nullptr; u = u->prev) {
    const CrossingVertex* x = u->data;
    if (x->edge == e) {
      if (!Within(x->param.t, t, tol.Coincidence())) {
        w = x;
        break;
      }
      continue;
    }
    if (at_start_loose && Within(x->param.t, EndOf(x->edge), tol.Coincidence()) &&
        x->edge == EdgePrev(e)) {
      continue;
    }
    w = x;
    break;
  }
  const bool at_start = Within(t, StartOf(e), tol.Resolution());
  if (w != nullptr) {
    const Edge* ee = e;
    double tv = t;
    if (at_start) {
      if (const Edge* prev = EdgePrev(e)) {
        ee = prev;
        tv = EndOf(prev);
      }
    }
    const Edge* ff = w->edge;
    double tu = w->param.t;
    if (Within(tu, EndOf(ff), tol.Resolution())) {
      if (const Edge* next = EdgeNext(ff)) {
        ff = next;
        tu = StartOf(next);
      }
    }
    if (ee == ff) return MiddleOf(ee, tu, tv, point);
    return EdgeStartPoint(ee, point);
  }
  if (e == LoopFirstEdge(loop)) {
    if (!at_start) return MiddleOf(e, StartOf(e), t, point);
    if (!loop->closed) return false;
    const Edge* last = LoopLastEdge(loop);
    const ListNode<CrossingVertex>* z = loop->crossings.last();
    if (z != nullptr && z->data->edge == last &&
        Within(z->data->param.t, EndOf(last), tol.Resolution())) {
      const ListNode<CrossingVertex>* before = z->prev;
      if (before != nullptr && before->data->edge == last) {
        return MiddleOf(last, before->data->param.t, EndOf(last), point);
      }
    }
    return MiddleOfEdge(last, point);
  }
  if (!at_start) return MiddleOf(e, StartOf(e), t, point);
  return MiddleOfEdge(EdgePrev(e), point);
}

bool CrossingPointAfter(const ListNode<CrossingVertex>* node, Point2D& point) {
  const CrossingVertex* v = node->data;
  Edge* e = v->edge;
  const Loop* loop = e->owner;
  const double t = v->param.t;
  const KernelTolerances& tol = Tolerances();
  const bool at_end_loose = Within(t, EndOf(e), tol.Coincidence());
  const CrossingVertex* w = nullptr;
  for (CrossingNodePtr u = node->next; u != nullptr; u = u->next) {
    const CrossingVertex* x = u->data;
    if (x->edge == e) {
      if (!Within(x->param.t, t, tol.Coincidence())) {
        w = x;
        break;
      }
      continue;
    }
    if (at_end_loose && Within(x->param.t, StartOf(x->edge), tol.Coincidence()) &&
        x->edge == EdgeNext(e)) {
      continue;
    }
    w = x;
    break;
  }
  const bool at_end = Within(t, EndOf(e), tol.Resolution());
  if (w != nullptr) {
    const Edge* ee = e;
    double tv = t;
    if (at_end) {
      if (const Edge* next = EdgeNext(e)) {
        ee = next;
        tv = StartOf(next);
      }
    }
    const Edge* ff = w->edge;
    double tu = w->param.t;
    if (Within(tu, StartOf(ff), tol.Resolution())) {
      if (const Edge* prev = EdgePrev(ff)) {
        ff = prev;
        tu = EndOf(prev);
      }
    }
    if (ee == ff) return MiddleOf(ee, tv, tu, point);
    return EdgeEndPoint(ee, point);
  }
  if (e == LoopLastEdge(loop)) {
    if (!at_end) return MiddleOf(e, t, EndOf(e), point);
    if (!loop->closed) return false;
    const Edge* first = LoopFirstEdge(loop);
    const ListNode<CrossingVertex>* z = loop->crossings.first();
    if (z != nullptr && z->data->edge == first &&
        Within(z->data->param.t, StartOf(first), tol.Resolution())) {
      const ListNode<CrossingVertex>* after = z->next;
      if (after != nullptr && after->data->edge == first) {
        return MiddleOf(first, StartOf(first), after->data->param.t, point);
      }
    }
    return MiddleOfEdge(first, point);
  }
  if (!at_end) return MiddleOf(e, t, EndOf(e), point);
  return MiddleOfEdge(EdgeNext(e), point);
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

void CrossingClassify(ListNode<CrossingVertex>* node, const Region* other) {
  CrossingVertex* vertex = node->data;
  if ((vertex->flags & kCrossingUsed) != 0) return;
  if (vertex->edge->owner->crossings.count() == 1) {
    CrossingMarkUsed(vertex, true);
    return;
  }
  int before = kPointUndecided;
  if ((vertex->flags & kCrossingBeforeInside) != 0) {
    before = kPointInside;
  } else if ((vertex->flags & kCrossingBeforeOutside) != 0) {
    before = kPointOutside;
  } else {
    before = SearchBefore(node, other);
  }
  if (before == kPointInside) SetSideBit(vertex, kCrossingBeforeInside);
  if (before == kPointOutside) SetSideBit(vertex, kCrossingBeforeOutside);
  int after = kPointUndecided;
  if ((vertex->flags & kCrossingAfterInside) != 0) {
    after = kPointInside;
  } else if ((vertex->flags & kCrossingAfterOutside) != 0) {
    after = kPointOutside;
  } else {
    after = SearchAfter(node, other);
  }
  if (after == kPointInside) SetSideBit(vertex, kCrossingAfterInside);
  if (after == kPointOutside) SetSideBit(vertex, kCrossingAfterOutside);
  if (before == after && before != kPointUndecided) CrossingMarkUsed(vertex, false);
}

void LoopClassifyCrossings(Loop* loop, const Region* other) {
  if (loop == nullptr) return;
  for (ListNode<CrossingVertex>* node = loop->crossings.first(); node != nullptr;
       node = node->next) {
    CrossingClassify(node, other);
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
