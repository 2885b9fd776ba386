/*
 * Measures length along edges and loops, and finds the place a given length away. Bounds are given
 * in running order while a curve measures along its own parameter, and the edge functions turn one
 * into the other. Part of an edge is measured by narrowing its own curve for a moment and then
 * putting the range back, so even a query writes to the edge and two threads must not measure the
 * same edge at once. Walks over a loop follow its edge list and do not wrap past either end.
 */
#include <cmath>
#include <cstdint>

#include "hollowmill/kernel/curve_range_queries.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

double EdgeLength(Edge* edge, const CurveParam* from, const CurveParam* to) {
  if (edge == nullptr || edge->curve == nullptr) return 0.0;
  // Without bounds the curve is measured as it stands and nothing is written.
  if (from == nullptr && to == nullptr) return CurveLength(*edge->curve);
  const CurveParam start = edge->curve->start;
  const CurveParam end = edge->curve->end;
  // The range goes back as it stood, so the owner's gaps stay as they were known.
  const std::int32_t ownerFlags = edge->owner != nullptr ? edge->owner->flags : 0;
  EdgeSetRange(edge, from, to);
  const double length = CurveLength(*edge->curve);
  // The box is brought up to date after the ends, as it has to match the restored range. A return
  // between EdgeSetRange and this point would leave the edge shortened.
  edge->curve->start = start;
  edge->curve->end = end;
  CurveUpdateBox(*edge->curve);
  if (edge->owner != nullptr) edge->owner->flags = ownerFlags;
  return length;
}

double LoopLength(const Loop* loop, const LoopPosition* from, const LoopPosition* to) {
  if (loop == nullptr || loop->edges.empty()) return 0.0;
  ListNode<Edge>* node = from != nullptr ? ListFind(loop->edges, from->edge) : loop->edges.first();
  const Edge* last = to != nullptr ? to->edge : LoopLastEdge(loop);
  double total = 0.0;
  for (; node != nullptr; node = node->next) {
    Edge* edge = node->data;
    // A bound applies only on the edge it names, and edges in between count in full. From 4 along
    // an edge of length 10, over one of 5, to 3 along the next gives 6 + 5 + 3 = 14.
    const CurveParam* a = from != nullptr && edge == from->edge ? &from->param : nullptr;
    const CurveParam* b = to != nullptr && edge == to->edge ? &to->param : nullptr;
    total += EdgeLength(edge, a, b);
    if (edge == last) break;
  }
  return total;
}

bool EdgeParamAtLength(const Edge* edge, const CurveParam& from, const CurveParam& to,
                       double length, int direction, CurveParam& param) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  // Going forwards along a reversed edge means going down its curve's parameter.
  const int along = edge->direction < 0 ? -direction : direction;
  return CurveParamAtLength(*edge->curve, &from, &to, length, along, param);
}

bool EdgeAdvance(Edge* edge, const CurveParam* from, const CurveParam* to, double& remaining,
                 Point2D* point, CurveParam& param) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  const CurveParam start = from != nullptr ? *from : EdgeStartParam(edge);
  const CurveParam end = to != nullptr ? *to : EdgeEndParam(edge);
  const double available = EdgeLength(edge, &start, &end);
  if (remaining <= available) {
    // The curve walks along its own parameter; the edge's direction turns the walk round.
    const CurveParam& curve_from = edge->direction < 0 ? end : start;
    const CurveParam& curve_to = edge->direction < 0 ? start : end;
    // On a reversed edge of length 10 with 3 remaining, the place lies 10 - 3 = 7 along the curve
    // from the edge's running end.
    const double along = edge->direction < 0 ? available - remaining : remaining;
    if (CurveParamAtLength(*edge->curve, &curve_from, &curve_to, along, 1, param)) {
      EdgeParamNormalize(edge, param);
      if (point != nullptr) EdgePointAt(edge, param, *point);
      return true;
    }
  }
  // What is left carries over to the next edge: 5 remaining on an edge of 3 leaves 2. When the
  // place is found above, remaining is not changed.
  remaining -= available;
  param = end;
  return false;
}

void EdgeSamplesAtStep(Edge* edge, const CurveParam* from, const CurveParam* to, double step,
                       int& index, double& remaining, std::vector<Point2D>& points,
                       std::vector<CurveParam>& params, std::vector<LoopPosition>& positions) {
  // The negated test also turns away a step that is not a number. A step of zero would keep the
  // loop below from moving on.
  if (edge == nullptr || edge->curve == nullptr || !(step > 0.0)) return;
  CurveParam at = from != nullptr ? *from : EdgeStartParam(edge);
  const CurveParam end = to != nullptr ? *to : EdgeEndParam(edge);
  for (;;) {
    CurveParam reached;
    Point2D p;
    // With a step of 4 and 4 remaining, an edge of length 10 gets samples at 4 and 8 and then
    // leaves 2, so the first sample on the next edge lies 2 along it.
    if (!EdgeAdvance(edge, &at, &end, remaining, &p, reached)) return;
    points.push_back(p);
    params.push_back(reached);
    positions.push_back({edge, reached});
    ++index;
    remaining = step;
    // A sample on the end itself closes the edge with a full step remaining, so the next edge does
    // not repeat the point.
    if (Tolerances().SameParam(reached.t, end.t)) return;
    at = reached;
  }
}

bool EdgeSamplesEven(Edge* edge, int n, const CurveParam* from, const CurveParam* to,
                     std::vector<Point2D>& points, std::vector<CurveParam>& params) {
  if (edge == nullptr || edge->curve == nullptr || n <= 0) return false;
  const CurveParam start = from != nullptr ? *from : EdgeStartParam(edge);
  const CurveParam end = to != nullptr ? *to : EdgeEndParam(edge);
  const double length = EdgeLength(edge, &start, &end);
  for (int i = 0; i < n; ++i) {
    // This stands for a single sample, and for all n samples when the range is no longer than the
    // resolution.
    CurveParam at = start;
    if (length > Tolerances().Resolution() && n > 1) {
      // n points have n - 1 gaps: five over a length of 8 lie at 0, 2, 4, 6 and 8. Measuring from
      // the start each time keeps rounding from adding up, and the last sample takes the end
      // parameter itself.
      double remaining = length * i / (n - 1);
      if (i == n - 1) {
        at = end;
      } else if (!EdgeAdvance(edge, &start, &end, remaining, nullptr, at)) {
        at = end;
      }
    }
    Point2D p;
    if (!EdgePointAt(edge, at, p)) return false;
    points.push_back(p);
    params.push_back(at);
  }
  return true;
}

bool LoopPositionAtLength(const Loop* loop, const LoopPosition& from, const LoopPosition* to,
                          double length, bool forwards, LoopPosition& position) {
  if (loop == nullptr || from.edge == nullptr) return false;
  ListNode<Edge>* node = ListFind(loop->edges, from.edge);
  double remaining = length;
  bool first = true;
  while (node != nullptr) {
    Edge* edge = node->data;
    // The part of this edge that the walk crosses, in running order.
    const CurveParam here =
        first ? from.param : (forwards ? EdgeStartParam(edge) : EdgeEndParam(edge));
    CurveParam there = forwards ? EdgeEndParam(edge) : EdgeStartParam(edge);
    if (to != nullptr && edge == to->edge) there = to->param;
    // A backward walk meets the stretch from its far end, so the two are exchanged to give
    // EdgeLength and EdgeAdvance bounds in running order.
    const CurveParam& start = forwards ? here : there;
    const CurveParam& end = forwards ? there : here;
    const double available = EdgeLength(edge, &start, &end);
    if (remaining <= available) {
      // Going back 3 on a stretch of 10 means 7 from its start.
      double along = forwards ? remaining : available - remaining;
      CurveParam at;
      if (!EdgeAdvance(edge, &start, &end, along, nullptr, at)) at = end;
      position = {edge, at};
      return true;
    }
    remaining -= available;
    // Running out of length at the to-position, or at the end of the list, answers false and
    // leaves position untouched.
    if (to != nullptr && edge == to->edge) break;
    node = forwards ? node->next : node->prev;
    first = false;
  }
  return false;
}

bool LoopSamplesEven(const Loop* loop, int n, const LoopPosition* from, const LoopPosition* to,
                     std::vector<Point2D>& points, std::vector<LoopPosition>& positions) {
  if (loop == nullptr || loop->edges.empty() || n <= 0) return false;
  const LoopPosition start =
      from != nullptr ? *from
                      : LoopPosition{LoopFirstEdge(loop), EdgeStartParam(LoopFirstEdge(loop))};
  const LoopPosition end =
      to != nullptr ? *to : LoopPosition{LoopLastEdge(loop), EdgeEndParam(LoopLastEdge(loop))};
  const double length = LoopLength(loop, &start, &end);
  for (int i = 0; i < n; ++i) {
    LoopPosition at = start;
    if (i == n - 1 && n > 1) {
      at = end;
    } else if (n > 1 && i > 0) {
      // The walk begins again at the start for each inner sample, so the work grows with the
      // samples times the edges crossed.
      LoopPositionAtLength(loop, start, &end, length * i / (n - 1), true, at);
    }
    Point2D p;
    // Samples stored before a failure stay in both lists.
    if (!EdgePointAt(at.edge, at.param, p)) return false;
    points.push_back(p);
    positions.push_back(at);
  }
  return true;
}

}  // namespace marvane::hollowmill
