// Crossing vertices: insertion in loop order, partner links, marks and release.

#include <utility>

#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/loop_ops.h"

namespace marvane::hollowmill {
namespace {

// The flags a kind gives to the vertex and to its partner.
std::pair<std::int32_t, std::int32_t> KindFlags(std::int32_t kind) {
  switch (kind) {
    case 2:
    case 16:
      return {kCrossingBeforeInside | kCrossingAfterOutside,
              kCrossingBeforeOutside | kCrossingAfterInside};
    case 4:
    case 8:
      return {kCrossingBeforeOutside | kCrossingAfterInside,
              kCrossingBeforeInside | kCrossingAfterOutside};
    case kCrossingSameStart:
    case kCrossingSameEnd:
      return {kind, kind};
    case kCrossingOppositeOne:
      return {kCrossingOppositeOne, kCrossingOppositeTwo};
    case kCrossingOppositeTwo:
      return {kCrossingOppositeTwo, kCrossingOppositeOne};
    default:
      return {kCrossingPlain, kCrossingPlain};
  }
}

Loop* OwnerOf(const CrossingVertex* vertex) {
  return vertex != nullptr && vertex->edge != nullptr ? vertex->edge->owner : nullptr;
}

CrossingVertex* MakeVertex(Edge* edge, const CurveParam& param, const Point2D* point) {
  Point2D at;
  if (point != nullptr) {
    at = *point;
  } else {
    EdgePointAt(edge, param, at);
  }
  return CrossingVertexNew(edge, param, at);
}

// Into the owner's list in loop order; the vertex is freed when it cannot be listed.
ListNode<CrossingVertex>* Insert(CrossingVertex* vertex) {
  Loop* loop = OwnerOf(vertex);
  ListNode<CrossingVertex>* node = loop != nullptr ? LoopInsertCrossing(loop, vertex) : nullptr;
  if (node == nullptr) {
    CrossingUnlink(vertex);
    CrossingVertexFree(vertex);
  }
  return node;
}

// Loop order with the tie rules of a pair insertion.
ListNode<CrossingVertex>* InsertPairMember(CrossingVertex* vertex, bool orderFlag) {
  Loop* loop = OwnerOf(vertex);
  if (loop == nullptr) return nullptr;
  ListNode<CrossingVertex>* before = nullptr;
  for (ListNode<CrossingVertex>* node = loop->crossings.first(); node != nullptr;
       node = node->next) {
    const CrossingVertex* other = node->data;
    const int order = LoopComparePositions(vertex, other);
    const bool plain_first =
        !orderFlag && (vertex->flags & kCrossingPlain) != 0 && (other->flags & kCrossingPlain) == 0;
    const bool outside_first = (vertex->flags & kCrossingBeforeOutside) != 0 &&
                               (other->flags & kCrossingBeforeInside) != 0;
    if (order == 1 || (order == 0 && (plain_first || outside_first))) {
      before = node;
      break;
    }
  }
  return ListInsertBefore(loop->crossings, before, vertex);
}

void RemoveFromList(CrossingVertex* vertex) {
  if (ListNode<CrossingVertex>* node = CrossingNode(vertex)) OwnerOf(vertex)->crossings.Erase(node);
}

}  // namespace

ListNode<CrossingVertex>* CrossingInsert(Edge* edge, const CurveParam& param, Edge* otherEdge,
                                         const CurveParam& otherParam, std::int32_t kind,
                                         const Point2D* point) {
  if (edge == nullptr) return nullptr;
  CrossingVertex* vertex = MakeVertex(edge, param, point);
  if (vertex == nullptr) return nullptr;
  const auto [flags, other_flags] = KindFlags(kind);
  vertex->flags = flags;
  CrossingVertex* partner = nullptr;
  if (otherEdge != nullptr) {
    partner = CrossingVertexNew(otherEdge, otherParam, vertex->point);
    if (partner != nullptr) {
      partner->flags = other_flags;
      vertex->partner = partner;
      partner->partner = vertex;
    }
  }
  ListNode<CrossingVertex>* last = Insert(vertex);
  if (partner != nullptr) {
    if (ListNode<CrossingVertex>* node = Insert(partner)) last = node;
  }
  return last;
}

CrossingVertex* CrossingPairNew(Edge* edge, const CurveParam& param, std::int32_t flags,
                                const Point2D* point, Edge* otherEdge, const CurveParam& otherParam,
                                std::int32_t otherFlags, const Point2D* otherPoint, bool orderFlag,
                                bool endMode) {
  if (edge == nullptr || otherEdge == nullptr) return nullptr;
  CrossingVertex* first = MakeVertex(edge, param, point);
  CrossingVertex* second = MakeVertex(otherEdge, otherParam, otherPoint);
  if (first == nullptr || second == nullptr || edge->owner == nullptr ||
      otherEdge->owner == nullptr) {
    CrossingVertexFree(first);
    CrossingVertexFree(second);
    return nullptr;
  }
  first->flags = flags;
  second->flags = otherFlags;
  first->partner = second;
  second->partner = first;
  ListNode<CrossingVertex>* first_node = nullptr;
  ListNode<CrossingVertex>* second_node = nullptr;
  if (endMode) {
    first_node = ListAddEnd(edge->owner->crossings, first, true);
    second_node = ListAddEnd(otherEdge->owner->crossings, second, false);
  } else {
    first_node = InsertPairMember(first, orderFlag);
    second_node = InsertPairMember(second, orderFlag);
  }
  if (first_node == nullptr || second_node == nullptr) {
    if (first_node != nullptr) edge->owner->crossings.Erase(first_node);
    if (second_node != nullptr) otherEdge->owner->crossings.Erase(second_node);
    CrossingVertexFree(first);
    CrossingVertexFree(second);
    return nullptr;
  }
  return first;
}

ListNode<CrossingVertex>* CrossingNode(const CrossingVertex* vertex) {
  const Loop* loop = OwnerOf(vertex);
  return loop != nullptr ? ListFind(loop->crossings, vertex) : nullptr;
}

CrossingVertex* CrossingNext(const CrossingVertex* vertex) {
  const ListNode<CrossingVertex>* node = CrossingNode(vertex);
  if (node == nullptr) return nullptr;
  if (node->next != nullptr) return node->next->data;
  const Loop* loop = OwnerOf(vertex);
  return loop->closed ? ListFirstData(loop->crossings) : nullptr;
}

CrossingVertex* CrossingPrev(const CrossingVertex* vertex) {
  const ListNode<CrossingVertex>* node = CrossingNode(vertex);
  if (node == nullptr) return nullptr;
  if (node->prev != nullptr) return node->prev->data;
  const Loop* loop = OwnerOf(vertex);
  return loop->closed ? ListLastData(loop->crossings) : nullptr;
}

void CrossingUnlink(CrossingVertex* vertex) {
  if (vertex == nullptr) return;
  if (vertex->partner != nullptr) vertex->partner->partner = nullptr;
  vertex->partner = nullptr;
}

void CrossingMarkUsed(CrossingVertex* vertex, bool withPartner) {
  if (vertex == nullptr) return;
  vertex->flags = (vertex->flags & ~kCrossingPlain) | kCrossingUsed;
  if (withPartner && vertex->partner != nullptr) {
    vertex->partner->flags = (vertex->partner->flags & ~kCrossingPlain) | kCrossingUsed;
  }
}

void CrossingPairFree(CrossingVertex* vertex) {
  if (vertex == nullptr) return;
  CrossingVertex* partner = vertex->partner;
  RemoveFromList(vertex);
  if (partner != nullptr) {
    RemoveFromList(partner);
    CrossingVertexFree(partner);
  }
  CrossingVertexFree(vertex);
}

void LoopClearCrossings(Loop* loop) {
  if (loop == nullptr) return;
  ListFreeWith(std::move(loop->crossings), [](CrossingVertex* vertex) {
    CrossingUnlink(vertex);
    CrossingVertexFree(vertex);
  });
}

void RegionClearCrossings(Region* region) {
  if (region == nullptr) return;
  for (Loop* loop : region->loops) LoopClearCrossings(loop);
}

}  // namespace marvane::hollowmill
