// Range setters, copies over a new range, reversal and chords of curves.

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/line_box.h"
#include "hollowmill/kernel/overloaded.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

void CurveSetStart(Curve& curve, const CurveParam& param) {
  curve.start = param;
  CurveUpdateBox(curve);
}

void CurveSetEnd(Curve& curve, const CurveParam& param) {
  curve.end = param;
  CurveUpdateBox(curve);
}

bool CurveSetStartChecked(Curve& curve, const CurveParam& param) {
  if (param.t > curve.end.t) return false;
  CurveSetStart(curve, param);
  return true;
}

bool CurveSetEndChecked(Curve& curve, const CurveParam& param) {
  if (curve.start.t > param.t) return false;
  CurveSetEnd(curve, param);
  return true;
}

namespace {

// The span of t on the curve, as ParamNormalize sets it, straight for lines and arcs: their ranges
// are set for every raw offset junction that is cut back, and the range setters below answer lines
// and arcs, span and box, before they come here.
void SetSpan(const Curve& curve, CurveParam& param) {
  switch (CurveKindOf(curve)) {
    case CurveKind::kLine:
      param.span = 1;
      return;
    case CurveKind::kArc:
      ParamSetSpan(param);
      return;
    default:
      ParamNormalize(curve, param);
  }
}

// The span and box of an arc after one end's t is set, with neither the kind dispatched again nor
// the line path, the most common, made to carry the arc's registers.
[[gnu::noinline]] void SpanAndBoxArc(Curve& curve, const BulgeArc& arc, CurveParam& param) {
  ParamSetSpan(param);
  curve.box = ArcBox(arc, curve.start.t, curve.end.t);
}

// Bounds of the length over [a, b], a < b, cheap for lines and arcs: a line's length itself both
// ways; an arc's point moves, per unit of t, at least the chord and at most chord x (1 + bulge^2)
// on its window [0, 1], at most chord x (1 + 1 / bulge^2) on its complement (1, 2]. Other kinds
// give 0 and infinity.
struct LengthBounds {
  double least = 0.0;
  double most = std::numeric_limits<double>::infinity();
};

LengthBounds LengthBoundsOver(const Curve& curve, double a, double b) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    const double length = SegmentLength(*line, a, b);
    return {length, length};
  }
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  if (arc == nullptr) return {};
  const double chord = PointDistance(arc->start, arc->end);
  const double squared = arc->bulge * arc->bulge;
  const double onWindow = std::max(0.0, std::min(b, 1.0) - std::max(a, 0.0));
  const double onComplement = std::max(0.0, std::min(b, 2.0) - std::max(a, 1.0));
  return {chord * (onWindow + onComplement),
          chord * ((1.0 + squared) * onWindow +
                   (onComplement > 0.0 ? (1.0 + 1.0 / squared) * onComplement : 0.0))};
}

}  // namespace

void CurveSetStartT(Curve& curve, double t) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    LineCurveSetStartT(curve, *line, t);
    return;
  }
  curve.start.t = t;
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    SpanAndBoxArc(curve, *arc, curve.start);
    return;
  }
  SetSpan(curve, curve.start);
  CurveUpdateBox(curve);
}

void CurveSetEndT(Curve& curve, double t) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    LineCurveSetEndT(curve, *line, t);
    return;
  }
  curve.end.t = t;
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    SpanAndBoxArc(curve, *arc, curve.end);
    return;
  }
  SetSpan(curve, curve.end);
  CurveUpdateBox(curve);
}

bool CurveSetArcStartTBoxLater(Curve& curve, double t) {
  if (!std::holds_alternative<BulgeArc>(curve.geometry)) return false;
  curve.start.t = t;
  ParamSetSpan(curve.start);
  return true;
}

bool CurveSetArcEndTBoxLater(Curve& curve, double t) {
  if (!std::holds_alternative<BulgeArc>(curve.geometry)) return false;
  curve.end.t = t;
  ParamSetSpan(curve.end);
  return true;
}

bool CurveSetRangeT(Curve& curve, double t0, double t1) {
  if (t0 > t1) return false;
  curve.start.t = t0;
  ParamNormalize(curve, curve.start);
  curve.end.t = t1;
  ParamNormalize(curve, curve.end);
  CurveUpdateBox(curve);
  return true;
}

bool CurveSetRange(Curve& curve, const CurveParam* start, const CurveParam* end) {
  if (start != nullptr && end != nullptr && start->t > end->t) return false;
  if (start != nullptr) curve.start = *start;
  if (end != nullptr) curve.end = *end;
  CurveUpdateBox(curve);
  return true;
}

CurvePtr CurveCopyBetween(const Curve& curve, const CurveParam* start, const CurveParam* end) {
  const CurveParam from = start != nullptr ? *start : curve.start;
  const CurveParam to = end != nullptr ? *end : curve.end;
  // Measured as a length: a parameter step stands for lengths as different as the curves' own,
  // and a copy whose ends are the same point chains as no curve at all. The bounds settle nearly
  // every copy without the length being worked out.
  if (!(to.t > from.t)) return nullptr;
  const double coincidence = Tolerances().Coincidence();
  const LengthBounds bounds = LengthBoundsOver(curve, from.t, to.t);
  if (!(bounds.most > coincidence)) return nullptr;
  if (!(bounds.least > coincidence) && !(CurveLengthOver(curve, from.t, to.t) > coincidence)) {
    return nullptr;
  }
  CurvePtr copy = CurveCopy(curve);
  if (!copy) return nullptr;
  // The box depends on nothing but the geometry and the range: made once, for both new ends.
  if (start != nullptr) copy->start = *start;
  if (end != nullptr) copy->end = *end;
  if (start != nullptr || end != nullptr) CurveUpdateBox(*copy);
  return copy;
}

CurvePtr CurveCopyWithStart(const Curve& curve, const CurveParam& start) {
  CurvePtr copy = CurveCopy(curve);
  if (copy) CurveSetStart(*copy, start);
  return copy;
}

CurvePtr CurveCopyWithEnd(const Curve& curve, const CurveParam& end) {
  CurvePtr copy = CurveCopy(curve);
  if (copy) CurveSetEnd(*copy, end);
  return copy;
}

CurvePtr CurveCopyWithStartT(const Curve& curve, double t) {
  CurvePtr copy = CurveCopy(curve);
  if (copy) CurveSetStartT(*copy, t);
  return copy;
}

CurvePtr CurveCopyWithEndT(const Curve& curve, double t) {
  CurvePtr copy = CurveCopy(curve);
  if (copy) CurveSetEndT(*copy, t);
  return copy;
}

CurvePtr CurveCopyWithRangeT(const Curve& curve, double t0, double t1) {
  CurvePtr copy = CurveCopy(curve);
  if (copy && !CurveSetRangeT(*copy, t0, t1)) return nullptr;
  return copy;
}

void CurveReverse(Curve& curve) {
  std::visit(Overloaded{
                 [](std::monostate&) {},
                 [&](LineSegment& line) {
                   SegmentReverse(line, line);
                   const double start_t = curve.start.t;
                   curve.start.t = 1.0 - curve.end.t;
                   curve.end.t = 1.0 - start_t;
                 },
                 [&](BulgeArc& arc) {
                   const double r = Tolerances().Resolution();
                   const double a = curve.start.t;
                   const double b = curve.end.t;
                   if (b <= 1.0 + r) {
                     ArcReverseRecord(arc, arc);
                     curve.start.t = 1.0 - b;
                     curve.end.t = 1.0 - a;
                   } else if (a <= r && b >= 2.0 - r) {
                     // The reversed complement from the same start point, then back along the
                     // arc: the same circle the other way round.
                     arc.bulge = -1.0 / arc.bulge;
                   } else if (a >= 1.0 - r) {
                     ArcReverseRecord(arc, arc);
                     curve.start.t = 3.0 - b;
                     curve.end.t = 3.0 - a;
                   }
                 },
                 [](PolyCurve&) {},
                 [](PointWithTangents&) {},
             },
             curve.geometry);
}

bool CurveChord(const Curve& curve, Point2D& start, Point2D& end, double& bulge) {
  return std::visit(Overloaded{
                        [](const std::monostate&) { return false; },
                        [&](const LineSegment& line) {
                          return SegmentChord(line, curve.start.t, curve.end.t, start, end, bulge);
                        },
                        [&](const BulgeArc& arc) {
                          return ArcChord(arc, curve.start.t, curve.end.t, start, end, bulge);
                        },
                        [](const PolyCurve&) { return false; },
                        [](const PointWithTangents&) { return false; },
                    },
                    curve.geometry);
}

}  // namespace marvane::hollowmill
