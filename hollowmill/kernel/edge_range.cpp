/*
 * Reads and changes the parameter range of an edge's curve in the edge's own running sense.
 * Callers give a running start and end; the direction decides which curve end each one stands for,
 * and the range setters share that mapping. The in-place changes call EdgeEdited before they touch
 * the curve, and those that write the ends directly refresh its box afterwards. The copying
 * functions leave their source alone and hand back a new edge or null.
 */
#include <cmath>

#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// A direction of zero counts as running along the curve.
bool RunsAlong(const Edge& edge) {
  return edge.direction >= 0;
}

// The curve-start and curve-end values that a running start and end stand for.
void ToCurveEnds(const Edge& edge, const CurveParam* start, const CurveParam* end,
                 const CurveParam*& curveStart, const CurveParam*& curveEnd) {
  // With a negative direction, a running start of 1.5 and end of 0.5 become curve start 0.5 and
  // curve end 1.5. A null stays null and moves to the other side with its end.
  curveStart = RunsAlong(edge) ? start : end;
  curveEnd = RunsAlong(edge) ? end : start;
}

// The absolute difference means a range whose start lies above its end is not taken for empty.
bool RangeIsEmpty(const Curve& curve) {
  return std::abs(curve.end.t - curve.start.t) <= Tolerances().Resolution();
}

}  // namespace

// A null start or end keeps that end as it is. The values are written without any check of their
// order.
void EdgeSetRange(Edge* edge, const CurveParam* start, const CurveParam* end) {
  if (edge == nullptr || edge->curve == nullptr) return;
  EdgeEdited(edge);
  const CurveParam* curve_start = nullptr;
  const CurveParam* curve_end = nullptr;
  ToCurveEnds(*edge, start, end, curve_start, curve_end);
  if (curve_start != nullptr) edge->curve->start = *curve_start;
  if (curve_end != nullptr) edge->curve->end = *curve_end;
  CurveUpdateBox(*edge->curve);
}

// An end that is not given is skipped and does not count as refused.
bool EdgeSetRangeChecked(Edge* edge, const CurveParam* start, const CurveParam* end) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  EdgeEdited(edge);
  Curve& curve = *edge->curve;
  // Running start first, then running end, each on whichever curve end it stands for.
  const CurveParam* curve_start = nullptr;
  const CurveParam* curve_end = nullptr;
  ToCurveEnds(*edge, start, end, curve_start, curve_end);
  const bool start_first = RunsAlong(*edge);
  for (int step = 0; step < 2; ++step) {
    const bool on_curve_start = (step == 0) == start_first;
    const CurveParam* value = on_curve_start ? curve_start : curve_end;
    if (value == nullptr) continue;
    const bool accepted =
        on_curve_start ? CurveSetStartChecked(curve, *value) : CurveSetEndChecked(curve, *value);
    // Nothing is rolled back: when the second end is refused, the first keeps its new value.
    if (!accepted) return false;
  }
  return true;
}

// Null when the trimmed range is no longer than the resolution, so a caller must expect no edge
// from a very short trim.
Edge* EdgeCopyTrimmed(const Edge* edge, const CurveParam* start, const CurveParam* end) {
  Edge* copy = EdgeCopy(edge);
  if (copy == nullptr || copy->curve == nullptr) {
    EdgeFree(copy);
    return nullptr;
  }
  EdgeSetRange(copy, start, end);
  if (RangeIsEmpty(*copy->curve)) {
    EdgeFree(copy);
    return nullptr;
  }
  return copy;
}

Edge* EdgeCopyWhole(const Edge* edge) {
  Edge* copy = EdgeCopy(edge);
  if (copy == nullptr || copy->curve == nullptr || RangeIsEmpty(*copy->curve)) {
    EdgeFree(copy);
    return nullptr;
  }
  return copy;
}

// Answers the edge itself when one range was enough. When an arc's new range passes the seam, the
// edge keeps the part from 0 and the answer is a separate edge for the part up to 2, or null if
// that part is empty. Compare the answer with the edge passed in before linking or freeing it.
Edge* EdgeSetRangeWrapping(Edge* edge, const CurveParam* start, const CurveParam* end) {
  if (edge == nullptr || edge->curve == nullptr) return edge;
  EdgeEdited(edge);
  if (CurveKindOf(*edge->curve) != CurveKind::kArc) {
    EdgeSetRange(edge, start, end);
    return edge;
  }
  const CurveParam* curve_start = nullptr;
  const CurveParam* curve_end = nullptr;
  ToCurveEnds(*edge, start, end, curve_start, curve_end);
  const Curve& curve = *edge->curve;
  // On an arc over [0.5, 1.5], a new start of 1.8 lies past the end, so the piece becomes [1.8, 2]
  // and the edge [0, 1.5].
  const bool wraps = (curve_start != nullptr && curve_start->t > curve.end.t) ||
                     (curve_end != nullptr && curve_end->t < curve.start.t);
  if (!wraps) {
    EdgeSetRange(edge, start, end);
    return edge;
  }
  const CurveParam seam_end{2.0, 2};
  const CurveParam seam_start{0.0, 0};
  // Copied out before the edge is rewritten below, since curve refers to that same curve.
  const CurveParam new_start = curve_start != nullptr ? *curve_start : curve.start;
  const CurveParam new_end = curve_end != nullptr ? *curve_end : curve.end;
  // The piece beyond the seam, in curve terms [new start, 2].
  Edge* piece = EdgeCopy(edge);
  if (piece != nullptr && piece->curve != nullptr) {
    piece->curve->start = new_start;
    piece->curve->end = seam_end;
    CurveUpdateBox(*piece->curve);
    if (RangeIsEmpty(*piece->curve)) {
      EdgeFree(piece);
      piece = nullptr;
    }
  }
  edge->curve->start = seam_start;
  edge->curve->end = new_end;
  CurveUpdateBox(*edge->curve);
  return piece;
}

void EdgeParamNormalize(const Edge* edge, CurveParam& param) {
  if (edge != nullptr && edge->curve != nullptr) ParamNormalize(*edge->curve, param);
}

// Without a curve to normalize against, param stays at t with a zero second field.
void EdgeParamFromValue(const Edge* edge, double t, CurveParam& param) {
  param = CurveParam{t, 0};
  EdgeParamNormalize(edge, param);
}

// On an edge running against its curve, the running start is the curve's end, so that is the end
// moved.
void EdgeMoveStartTo(Edge* edge, Point2D point) {
  if (edge == nullptr || edge->curve == nullptr) return;
  EdgeEdited(edge);
  if (RunsAlong(*edge)) {
    CurveMoveStartTo(*edge->curve, point);
  } else {
    CurveMoveEndTo(*edge->curve, point);
  }
}

void EdgeMoveEndTo(Edge* edge, Point2D point) {
  if (edge == nullptr || edge->curve == nullptr) return;
  EdgeEdited(edge);
  if (RunsAlong(*edge)) {
    CurveMoveEndTo(*edge->curve, point);
  } else {
    CurveMoveStartTo(*edge->curve, point);
  }
}

bool EdgeCurveIsClosed(const Edge* edge) {
  return edge != nullptr && edge->curve != nullptr && CurveIsClosed(*edge->curve);
}

}  // namespace marvane::hollowmill
