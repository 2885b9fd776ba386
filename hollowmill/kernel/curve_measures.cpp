// Lengths, boxes, closest points, closure and parameter tests of curves.

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/line_box.h"
#include "hollowmill/kernel/overloaded.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

// The geometry kind held by the curve picks the measuring helper; an empty curve and a point have
// no extent and give 0. The limits go on as given, without being compared with the curve's own
// range, so keeping them inside it is up to the caller.
double CurveLengthOver(const Curve& curve, double a, double b) {
  return std::visit(Overloaded{
                        [](const std::monostate&) { return 0.0; },
                        [&](const LineSegment& line) { return SegmentLength(line, a, b); },
                        [&](const BulgeArc& arc) { return ArcLengthOver(arc, a, b); },
                        [&](const PolyCurve& poly) { return PolyCurveLengthOver(poly, a, b); },
                        [](const PointWithTangents&) { return 0.0; },
                    },
                    curve.geometry);
}

// Measures only the stretch between the curve's start and end parameters, so a circle cut down to
// 0 to 1 gives the length of that half.
double CurveLength(const Curve& curve) {
  return CurveLengthOver(curve, curve.start.t, curve.end.t);
}

// The box is stored, not worked out on demand, so this has to run after the geometry or either end
// parameter changes; CurveListBox and the overlap merging read the stored box as it stands. For an
// empty curve or a point the old box is left in place.
void CurveUpdateBox(Curve& curve) {
  std::visit(Overloaded{
                 [](const std::monostate&) {},
                 [&](const LineSegment& line) {
                   curve.box = LineBoxOver(line, curve.start.t, curve.end.t);
                 },
                 [&](const BulgeArc& arc) { curve.box = ArcBox(arc, curve.start.t, curve.end.t); },
                 [&](const PolyCurve& poly) {
                   curve.box = PolyCurveBox(poly, curve.start.t, curve.end.t);
                 },
                 [](const PointWithTangents&) {},
             },
             curve.geometry);
}

// Seeding from the first curve means whatever the box held before plays no part. An empty list
// returns false and leaves the box untouched.
bool CurveListBox(const List<Curve>& curves, Box2D& box) {
  if (curves.empty()) return false;
  box = ListFirstData(curves)->box;
  return CurveListAddBoxes(curves, box);
}

// Grows the box it is given, so that must already hold real bounds; an empty list leaves it
// unchanged and still gives true.
bool CurveListAddBoxes(const List<Curve>& curves, Box2D& box) {
  for (const Curve* curve : curves) BoxAddBox(box, curve->box);
  return true;
}

bool CurveClosestPoint(const Curve& curve, Point2D point, double tolerance, CurveParam* param,
                       double* distance) {
  return std::visit(Overloaded{
                        [](const std::monostate&) { return false; },
                        [&](const LineSegment& line) {
                          double t = 0.0;
                          if (!SegmentClosestWithin(line, curve.start.t, curve.end.t, point,
                                                    tolerance, &t, distance)) {
                            return false;
                          }
                          if (param != nullptr) *param = {t, 1};
                          return true;
                        },
                        [&](const BulgeArc& arc) {
                          // Found in a local first, so the caller's parameter is written only on
                          // success and after it has been adjusted; it may be null.
                          CurveParam found;
                          if (!ArcClosestWithin(arc, curve.start.t, curve.end.t, point, tolerance,
                                                &found, distance)) {
                            return false;
                          }
                          ParamNormalize(curve, found);
                          if (param != nullptr) *param = found;
                          return true;
                        },
                        [&](const PolyCurve& poly) {
                          CurveParam found;
                          if (!PolyCurveClosestWithin(poly, curve.start.t, curve.end.t, point,
                                                      tolerance, &found, distance)) {
                            return false;
                          }
                          ParamSetSpan(found);
                          if (param != nullptr) *param = found;
                          return true;
                        },
                        [](const PointWithTangents&) { return false; },
                    },
                    curve.geometry);
}

bool CurveIsClosed(const Curve& curve) {
  if (CurveKindOf(curve) == CurveKind::kNone) return false;
  // Comes before the choice by kind, so a line or point whose range has shrunk to nothing counts
  // as closed although its branch below says false.
  if (Tolerances().WithinResolution(curve.end.t - curve.start.t)) return true;
  return std::visit(Overloaded{
                        [](const std::monostate&) { return false; },
                        [](const LineSegment&) { return false; },
                        [&](const BulgeArc&) {
                          // Arc parameters run from 0 to 2 for a full circle, so a half, 0 to 1,
                          // is open.
                          const KernelTolerances& tol = Tolerances();
                          return curve.start.t <= tol.Resolution() &&
                                 curve.end.t >= 2.0 - tol.Resolution();
                        },
                        [&](const PolyCurve&) {
                          // Closure here is judged by position, not parameter; if either end
                          // cannot be evaluated the curve counts as open.
                          Point2D first;
                          Point2D last;
                          return CurveStartPoint(curve, first) && CurveEndPoint(curve, last) &&
                                 PointsCoincide(first, last);
                        },
                        [](const PointWithTangents&) { return false; },
                    },
                    curve.geometry);
}

// The range is widened by the resolution at both ends, with the widened limits themselves outside.
// For a range of 0 to 1 and a resolution of 0.01, t = -0.005 gives 0, while -0.01 gives -1 and
// 1.01 gives 1.
int CurveParamLocate(const Curve& curve, double t) {
  const double r = Tolerances().Resolution();
  if (t <= curve.start.t - r) return -1;
  if (t >= curve.end.t + r) return 1;
  return 0;
}

// True can also mean slightly beyond an end, so code needing t strictly between start and end must
// clamp it.
bool CurveParamInRange(const Curve& curve, double t) {
  return CurveParamLocate(curve, t) == 0;
}

// Only the parameter's t is compared; its other part has no influence.
int CurveParamLocateAt(const Curve& curve, const CurveParam& param) {
  return CurveParamLocate(curve, param.t);
}

bool CurveParamInRangeAt(const Curve& curve, const CurveParam& param) {
  return CurveParamInRange(curve, param.t);
}

}  // namespace marvane::hollowmill
