#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Whether the second edge is the one after the first, as EdgeNext tells.
struct FollowsByWalk {
  bool operator()(const Edge* first, const Edge* second) const { return EdgeNext(first) == second; }
};

// a at its edge's running end, b at its edge's running start, and b's edge the one after a's.
template <typename Follows>
bool MeetAtJunction(const CrossingVertex& a, const CrossingVertex& b, Follows follows) {
  const double tol = Tolerances().Coincidence();
  return std::abs(a.param.t - EdgeEndParam(a.edge).t) <= tol &&
         std::abs(b.param.t - EdgeStartParam(b.edge).t) <= tol && follows(a.edge, b.edge);
}

// What LoopComparePositions answers without the edge list: 1, -1 or 0, or kByEdgeOrder when the
// two edges' places in the list decide.
constexpr int kByEdgeOrder = 2;

// Kept in line: an insertion asks it of every listed vertex.
template <typename Follows = FollowsByWalk>
[[gnu::always_inline]] inline int CompareWithoutEdgeOrder(const CrossingVertex* a,
                                                          const CrossingVertex* b,
                                                          Follows follows = {}) {
  if (a->edge == b->edge) {
    if (Tolerances().SameParam(a->param.t, b->param.t)) return 0;
    const bool a_first =
        a->edge->direction >= 0 ? a->param.t < b->param.t : a->param.t > b->param.t;
    return a_first ? 1 : -1;
  }
  if (MeetAtJunction(*a, *b, follows) || MeetAtJunction(*b, *a, follows)) return 0;
  return kByEdgeOrder;
}

// Whether other edges stand before one edge in a loop's list (anywhere in the list when the edge
// is not in it). An insertion asks this of the crossings in loop order, so one walk from the front
// answers a whole run of questions.
class EdgesBefore {
 public:
  EdgesBefore(const Loop& loop, const Edge* edge)
      : edge_(edge), last_(loop.edges.last()), next_(loop.edges.first()) {}

  bool Holds(const Edge* other) {
    if (other != nullptr && other == last_found_) return true;
    const ListNode<Edge>* const asked_at = next_;
    while (next_ != nullptr && next_->data != edge_) {
      const Edge* passed = next_->data;
      next_ = next_->next;
      if (passed == other) {
        last_found_ = passed;
        return true;
      }
    }
    // Not met on the way: the other edge stands in the stretch passed before this question or
    // after the edge. Both are searched at once, the first backwards from where this question
    // began, the second forwards from the edge, so that a near edge is found soon.
    const ListNode<Edge>* back = asked_at != nullptr ? asked_at->prev : last_;
    const ListNode<Edge>* ahead = next_ != nullptr ? next_->next : nullptr;
    while (back != nullptr || ahead != nullptr) {
      if (back != nullptr) {
        if (back->data == other) return true;
        back = back->prev;
      }
      if (ahead != nullptr) {
        if (ahead->data == other) return false;
        ahead = ahead->next;
      }
    }
    return false;
  }

 private:
  const Edge* edge_;
  const ListNode<Edge>* last_;
  // The first edge not yet passed; null, or the edge itself, once the walk has ended.
  const ListNode<Edge>* next_;
  const Edge* last_found_ = nullptr;
};

// The answers of EdgesBefore read from the places an order scope keeps.
class EdgesBeforeByPlace {
 public:
  EdgesBeforeByPlace(CrossingOrderScope& scope, const Loop& loop, const Edge* edge)
      : scope_(scope),
        loop_(loop),
        place_(scope.PlaceOf(loop, edge)),
        repeats_(scope.RepeatsEdges(loop)) {}

  bool Holds(const Edge* other) { return HoldsAt(scope_.PlaceOf(loop_, other)); }
  // Holds for an edge standing at the place.
  bool HoldsAt(int at) const { return at >= 0 && (place_ < 0 || at < place_); }
  int PlaceOf(const Edge* other) const { return scope_.PlaceOf(loop_, other); }
  int place() const { return place_; }

  // EdgeNext(first) == second for edges standing at those places. Inside the loop's list, short of
  // its last edge, the places answer it without the walk EdgeNext makes to find the first edge's
  // node; the last edge, whose next depends on whether the loop closes (which asking settles), an
  // edge of another loop and a list holding an edge twice are left to EdgeNext itself.
  bool Follows(const Edge* first, int firstAt, const Edge* second, int secondAt) const {
    if (firstAt >= 0 && firstAt + 1 < loop_.edges.count() && second != nullptr &&
        first->owner == &loop_ && !repeats_) {
      return secondAt == firstAt + 1;
    }
    return EdgeNext(first) == second;
  }

 private:
  CrossingOrderScope& scope_;
  const Loop& loop_;
  int place_;
  bool repeats_;
};

thread_local CrossingOrderScope* activeScope = nullptr;

// InsertInOrder under an order scope for a loop whose places it keeps. A listed vertex on an edge
// standing before the new vertex's is never one the new vertex goes before: the comparison finds
// them at one junction or the edge order puts the listed one first. So where every vertex before
// the one inserted last stands on such an edge, the walk starts at that one: what it passes over
// would each have been compared and passed. The comparisons passed over have no effect beyond
// their answers but where the new vertex's edge is the last (its next edge depends on whether the
// loop closes, which asking it settles); then the walk starts at the front. Insertions mostly
// come in loop order, and the walk then starts near the end of the list.
ListNode<CrossingVertex>* InsertAfterMark(Loop& loop, CrossingVertex* vertex,
                                          EdgesBeforeByPlace& before,
                                          CrossingOrderScope::InsertionMark& mark) {
  constexpr int kUnplaced = std::numeric_limits<int>::max();
  const int place = before.place();
  ListNode<CrossingVertex>* node = loop.crossings.first();
  // The latest place of an edge of the vertices passed, an edge not in the loop counting latest.
  int latest = -1;
  if (mark.node != nullptr && mark.count == loop.crossings.count() && place >= 0 &&
      place + 1 < loop.edges.count() && mark.latestBefore < place) {
    node = mark.node;
    latest = mark.latestBefore;
  }
  for (; node != nullptr; node = node->next) {
    const Edge* edge = node->data->edge;
    const int at = before.PlaceOf(edge);
    // Both edges' places are at hand, so the junction test reads the next edge from them.
    const auto follows = [&](const Edge* first, const Edge* second) {
      return first == vertex->edge ? before.Follows(first, place, second, at)
                                   : before.Follows(first, at, second, place);
    };
    int order = CompareWithoutEdgeOrder(vertex, node->data, follows);
    if (order == kByEdgeOrder) order = before.HoldsAt(at) ? -1 : 1;
    if (order == 1) break;
    latest = std::max(latest, at < 0 ? kUnplaced : at);
  }
  ListNode<CrossingVertex>* made = node != nullptr ? ListInsertBefore(loop.crossings, node, vertex)
                                                   : ListAppend(loop.crossings, vertex);
  mark = made != nullptr ? CrossingOrderScope::InsertionMark{made, latest, loop.crossings.count()}
                         : CrossingOrderScope::InsertionMark{};
  return made;
}

template <typename Before>
ListNode<CrossingVertex>* InsertInOrder(Loop& loop, CrossingVertex* vertex, Before& before) {
  for (ListNode<CrossingVertex>* node = loop.crossings.first(); node != nullptr;
       node = node->next) {
    int order = CompareWithoutEdgeOrder(vertex, node->data);
    if (order == kByEdgeOrder) order = before.Holds(node->data->edge) ? -1 : 1;
    if (order == 1) return ListInsertBefore(loop.crossings, node, vertex);
  }
  return ListAppend(loop.crossings, vertex);
}

// The same answers as LoopComparePositions, with one walk of the edges for the whole insertion,
// or none under an order scope. Out of line so that the insertion into short loops stays light.
[[gnu::noinline]] ListNode<CrossingVertex>* InsertWithOneWalk(Loop& loop, CrossingVertex* vertex,
                                                              const Loop& orderLoop) {
  if (activeScope != nullptr) {
    EdgesBeforeByPlace before(*activeScope, orderLoop, vertex->edge);
    if (&orderLoop == &loop) {
      return InsertAfterMark(loop, vertex, before, activeScope->MarkOf(loop));
    }
    return InsertInOrder(loop, vertex, before);
  }
  EdgesBefore before(orderLoop, vertex->edge);
  return InsertInOrder(loop, vertex, before);
}

}  // namespace

// The edges of one loop by address, in an open table of one and a half times their number or
// more: at most two thirds full, a search mostly ends within a few slots, and a table no larger
// costs less to clear than the lookups it saves, which are few for each of its edges.
struct CrossingOrderScope::Places {
  explicit Places(const Loop& loop) {
    std::size_t size = 16;
    const auto edges = static_cast<std::size_t>(loop.edges.count());
    while (size < edges + edges / 2) size <<= 1;
    mask = size - 1;
    slots.assign(size, {nullptr, -1});
    int place = 0;
    for (const Edge* edge : loop.edges) {
      std::size_t at = Hash(edge);
      while (slots[at].first != nullptr && slots[at].first != edge) at = (at + 1) & mask;
      // An edge listed twice stands where it was first met, as a walk from the front finds it.
      if (slots[at].first == nullptr) {
        slots[at] = {edge, place};
      } else {
        repeats = true;
      }
      ++place;
    }
  }
  std::size_t Hash(const Edge* edge) const {
    const auto bits = reinterpret_cast<std::uintptr_t>(edge);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & mask;
  }
  int Find(const Edge* edge) const {
    for (std::size_t at = Hash(edge);; at = (at + 1) & mask) {
      if (slots[at].first == edge) return slots[at].second;
      if (slots[at].first == nullptr) return -1;
    }
  }
  std::vector<std::pair<const Edge*, int>> slots;
  std::size_t mask = 0;
  // Some edge is listed more than once.
  bool repeats = false;
  InsertionMark mark;
};

CrossingOrderScope::CrossingOrderScope() : outer_(activeScope) {
  activeScope = this;
}

CrossingOrderScope::~CrossingOrderScope() {
  activeScope = outer_;
}

// Inline in the lookups, which ask it of every vertex an insertion passes; the index is built out
// of line, so finding one already built saves and restores nothing.
inline CrossingOrderScope::Places& CrossingOrderScope::PlacesOf(const Loop& loop) {
  // A search fills few long loops at a time; the one asked last is mostly asked again.
  for (auto it = loops_.rbegin(); it != loops_.rend(); ++it) {
    if (it->first == &loop) return *it->second;
  }
  return AddPlaces(loop);
}

[[gnu::noinline]] CrossingOrderScope::Places& CrossingOrderScope::AddPlaces(const Loop& loop) {
  loops_.emplace_back(&loop, std::make_unique<Places>(loop));
  return *loops_.back().second;
}

int CrossingOrderScope::PlaceOf(const Loop& loop, const Edge* edge) {
  if (edge == nullptr) return -1;
  return PlacesOf(loop).Find(edge);
}

bool CrossingOrderScope::RepeatsEdges(const Loop& loop) {
  return PlacesOf(loop).repeats;
}

CrossingOrderScope::InsertionMark& CrossingOrderScope::MarkOf(const Loop& loop) {
  return PlacesOf(loop).mark;
}

int LoopComparePositions(const CrossingVertex* a, const CrossingVertex* b) {
  const int order = CompareWithoutEdgeOrder(a, b);
  if (order != kByEdgeOrder) return order;
  const Loop* loop = a->edge != nullptr ? a->edge->owner : nullptr;
  if (loop == nullptr) return 1;
  for (const Edge* edge : loop->edges) {
    if (edge == a->edge) break;
    if (edge == b->edge) return -1;
  }
  return 1;
}

ListNode<CrossingVertex>* LoopInsertCrossing(Loop* loop, CrossingVertex* vertex) {
  if (loop == nullptr || vertex == nullptr) return nullptr;
  ListNode<CrossingVertex>* node = loop->crossings.first();
  if (node == nullptr) return ListAppend(loop->crossings, vertex);
  // Walking a short loop per comparison costs less than setting up the single walk.
  const Loop* order_loop = vertex->edge != nullptr ? vertex->edge->owner : nullptr;
  if (order_loop != nullptr && order_loop->edges.count() >= kLongCrossingLoop) {
    return InsertWithOneWalk(*loop, vertex, *order_loop);
  }
  for (; node != nullptr; node = node->next) {
    if (LoopComparePositions(vertex, node->data) == 1) {
      return ListInsertBefore(loop->crossings, node, vertex);
    }
  }
  return ListAppend(loop->crossings, vertex);
}

}  // namespace marvane::hollowmill
