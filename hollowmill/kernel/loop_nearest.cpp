/*
 * Answers nearest-point questions for edges, loops and regions, looks for places where two loops
 * come within a distance, and orders positions along a loop. The loop searches offer their edges
 * to one NearestSearch, which gathers the best answer, and the searches over several loops compare
 * the results of LoopNearestPoint. The proximity search instead samples points along one loop's
 * edges and asks LoopNearestPoint about the other loop.
 */
#include <cmath>

#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/nearest_search.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

// The value is the curve's own: the edge's direction is not taken into account.
bool EdgeCurvatureAt(const Edge* edge, const CurveParam& param, double& curvature) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  return CurveCurvatureAt(*edge->curve, param, curvature);
}

bool EdgeProjectPoint(const Edge* edge, Point2D point, CurveParam& param, Point2D& foot) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  return CurveProjectPoint(*edge->curve, point, &param, foot);
}

bool EdgeProjectPointFlagged(const Edge* edge, Point2D point, std::int32_t mask, CurveParam& param,
                             Point2D& foot) {
  // One shared bit is enough to pass, and a mask of 0 rejects every edge.
  if (edge == nullptr || (edge->flags & mask) == 0) return false;
  return EdgeProjectPoint(edge, point, param, foot);
}

bool LoopNearestPoint(const Loop* loop, Point2D point, bool endsToo, LoopPosition* position,
                      Point2D* nearest) {
  if (loop == nullptr) return false;
  NearestSearch search(point);
  for (Edge* edge : loop->edges) search.OfferEdge(edge, endsToo);
  return search.Answer(position, nearest);
}

bool LoopNearestPointFlagged(const Loop* loop, Point2D point, std::int32_t mask, bool endsToo,
                             LoopPosition* position, Point2D* nearest) {
  if (loop == nullptr) return false;
  NearestSearch search(point);
  for (Edge* edge : loop->edges) {
    if ((edge->flags & mask) != 0) search.OfferEdge(edge, endsToo);
  }
  return search.Answer(position, nearest);
}

ListNode<Loop>* LoopsNearestNode(const List<Loop>& loops, Point2D point, bool endsToo,
                                 LoopPosition* position, Point2D* nearest) {
  ListNode<Loop>* winner = nullptr;
  double best = 0.0;
  for (ListNode<Loop>* node = loops.first(); node != nullptr; node = node->next) {
    LoopPosition at;
    Point2D foot;
    if (!LoopNearestPoint(node->data, point, endsToo, &at, &foot)) continue;
    const double d = PointDistance(foot, point);
    // Until there is a winner, best holds no real distance, so the first loop that answers is
    // taken whatever its distance. On a tie the earlier loop stays.
    if (winner != nullptr && !(d < best)) continue;
    winner = node;
    best = d;
    // The outputs are written only when a loop takes the lead, so they end up describing the
    // returned node, and stay untouched when no loop answers.
    if (position != nullptr) *position = at;
    if (nearest != nullptr) *nearest = foot;
  }
  return winner;
}

Loop* RegionNearestLoop(const Region* region, Point2D point, bool endsToo, LoopPosition* position,
                        Point2D* nearest) {
  if (region == nullptr) return nullptr;
  return ListData(LoopsNearestNode(region->loops, point, endsToo, position, nearest));
}

double LoopDistanceToPoint(const Loop* loop, Point2D point) {
  Point2D foot;
  // A negative result means that no nearest point was found, so callers must test for it before
  // comparing distances.
  if (!LoopNearestPoint(loop, point, true, nullptr, &foot)) return -1.0;
  return PointDistance(foot, point);
}

bool LoopNearestPointBetween(const Loop* loop, const LoopPosition& from, const LoopPosition& to,
                             Point2D point, bool endsToo, LoopPosition* position,
                             Point2D* nearest) {
  if (loop == nullptr || loop->edges.empty()) return false;
  ListNode<Edge>* start = ListFind(loop->edges, from.edge);
  // Both edges must belong to this loop: the walk below stops only on reaching to.edge and would
  // otherwise go round forever.
  if (start == nullptr || ListFind(loop->edges, to.edge) == nullptr) return false;
  NearestSearch search(point);
  // The end edges are searched as copies trimmed to the positions; their answers name the loop's
  // own edges.
  auto offer_trimmed = [&](Edge* edge, const CurveParam* a, const CurveParam* b) {
    EdgePtr piece(EdgeCopy(edge));
    if (piece == nullptr) return;
    EdgeSetRange(piece.get(), a, b);
    NearestSearch local(point);
    local.OfferEdge(piece.get(), endsToo);
    // The local search names the temporary copy, which is gone when the lambda returns. Only the
    // parameter and foot are handed on, together with the loop's own edge.
    if (local.found) search.Offer(edge, local.position.param, local.foot);
  };
  if (from.edge == to.edge) {
    offer_trimmed(from.edge, &from.param, &to.param);
    return search.Answer(position, nearest);
  }
  offer_trimmed(from.edge, &from.param, nullptr);
  // The walk passes from the last edge to the first, so a stretch may run over the loop's start.
  // Of edges 0 to 3, going from 3 to 1 searches the end of 3, all of 0 and the beginning of 1.
  for (ListNode<Edge>* node = ListNextCircular(*start, loop->edges); node->data != to.edge;
       node = ListNextCircular(*node, loop->edges)) {
    search.OfferEdge(node->data, endsToo);
  }
  offer_trimmed(to.edge, nullptr, &to.param);
  return search.Answer(position, nearest);
}

bool EdgeFindPointNear(Edge* edge, const Loop* b, double distance, bool endsToo, double fraction,
                       Point2D* onA, Point2D* onB, LoopPosition* positionA,
                       LoopPosition* positionB) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  const double res = Tolerances().Resolution();
  const double s = EdgeStartParam(edge).t;
  const double e = EdgeEndParam(edge).t;
  // The step is negative where the start parameter is the larger, so past_last turns its
  // comparison round by the edge's direction.
  const double step = fraction * (e - s);
  const bool along = edge->direction >= 0;
  // Without endsToo the last sample stops a step short of the end, so the end is never sampled.
  const double limit = endsToo ? e : e - step;
  auto past_last = [&](double u) { return along ? u > limit + res : u < limit - res; };
  // A range of no length cannot be stepped through.
  if (!(std::abs(step) > 0.0)) return false;
  // On a range of 0 to 10 with fraction 0.5, endsToo samples 0, 5 and 10; without it only 5 is
  // sampled. The resolution in past_last keeps rounding in the repeated additions from losing the
  // last sample.
  double u = endsToo ? s : s + step;
  for (; !past_last(u); u += step) {
    CurveParam at;
    EdgeParamFromValue(edge, u, at);
    Point2D p;
    if (!EdgePointAt(edge, at, p)) continue;
    LoopPosition near_position;
    Point2D q;
    if (!LoopNearestPoint(b, p, endsToo, &near_position, &q)) continue;
    // The first sample close enough ends the search, so the result is a near pair, not necessarily
    // the nearest.
    if (PointDistance(p, q) > distance) continue;
    if (onA != nullptr) *onA = p;
    if (onB != nullptr) *onB = q;
    if (positionA != nullptr) *positionA = {edge, at};
    if (positionB != nullptr) *positionB = near_position;
    return true;
  }
  return false;
}

bool LoopFindPointNear(const Loop* a, const Loop* b, double distance, bool endsToo, Point2D* onA,
                       Point2D* onB, LoopPosition* positionA, LoopPosition* positionB) {
  if (a == nullptr || b == nullptr) return false;
  // The fractions tried are 0.5, 0.165, about 0.054 and about 0.018. Every edge is sampled
  // coarsely before any is sampled finely, so loops that are close over a long stretch are found
  // cheaply. A false answer says only that no sample came within the distance.
  for (double f = 0.5; f >= 0.01; f *= 0.33) {
    for (Edge* edge : a->edges) {
      if (EdgeFindPointNear(edge, b, distance, endsToo, f, onA, onB, positionA, positionB)) {
        return true;
      }
    }
  }
  return false;
}

// Returns -1 when A comes before B, 0 when both are at the same place on one edge, and 1
// otherwise. The order runs from the first edge of the list to the last, even in a closed loop.
int LoopPositionsOrder(const Edge* edgeA, double paramA, const Edge* edgeB, double paramB) {
  if (edgeA == edgeB) {
    if (Tolerances().SameParam(paramA, paramB)) return 0;
    // A reversed edge is run from high parameters to low, so there 8 comes before 3.
    const bool a_first =
        edgeA != nullptr && edgeA->direction < 0 ? paramA > paramB : paramA < paramB;
    return a_first ? -1 : 1;
  }
  const Loop* loop = edgeA != nullptr ? edgeA->owner : nullptr;
  if (loop == nullptr) return 1;
  ListNode<Edge>* node = ListFind(loop->edges, edgeA);
  for (; node != nullptr; node = node->next) {
    // Only the edges from A onward are read. Not meeting B there gives 1, which also covers an
    // edge B of some other loop.
    if (node->data == edgeB) return -1;
  }
  return 1;
}

int LoopPositionsOrderRec(const LoopPosition& a, const LoopPosition& b) {
  return LoopPositionsOrder(a.edge, a.param.t, b.edge, b.param.t);
}

}  // namespace marvane::hollowmill
