#pragma once
// The curve: the one geometric element of the kernel. A curve owns its geometry, restricts it to a
// parameter range [start, end] and keeps the box of that range so readers need not evaluate it.
// Parameters: a line runs over [0, 1] (span 1); an arc over [0, 1], with (1, 2] its complement and
// [0, 2] a full circle (span: the integer part of t); a point with tangents has t = 0 and t = 1
// (span 0).
//
// Curve records come from the curve pool; a CurvePtr returns its curve there. A List<Curve> does
// not own its curves; an OwnedCurves hands them back when it goes.

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <variant>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve_param.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/line_box.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/object_pool.h"
#include "hollowmill/kernel/point_with_tangents.h"
#include "hollowmill/kernel/poly_curve.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// The kind numbers are those written to and read from the kernel's records.
enum class CurveKind : std::int32_t {
  kNone = -1,  // a curve record whose geometry is not set (yet)
  kLine = 0,
  kArc = 1,
  kPolyCurve = 2,
  kPointWithTangents = 6,
};

using CurveGeometry =
    std::variant<std::monostate, LineSegment, BulgeArc, PolyCurve, PointWithTangents>;

struct Curve {
  CurveGeometry geometry;
  Box2D box;
  CurveParam start;
  CurveParam end;
};

static_assert(std::is_same_v<std::variant_alternative_t<1, CurveGeometry>, LineSegment> &&
              std::is_same_v<std::variant_alternative_t<2, CurveGeometry>, BulgeArc> &&
              std::is_same_v<std::variant_alternative_t<3, CurveGeometry>, PolyCurve> &&
              std::is_same_v<std::variant_alternative_t<4, CurveGeometry>, PointWithTangents>);

// Inline and by the alternative's index: it is asked for every curve on every pass.
inline CurveKind CurveKindOf(const Curve& curve) {
  switch (curve.geometry.index()) {
    case 1:
      return CurveKind::kLine;
    case 2:
      return CurveKind::kArc;
    case 3:
      return CurveKind::kPolyCurve;
    case 4:
      return CurveKind::kPointWithTangents;
    default:
      return CurveKind::kNone;
  }
}

// ---- Records ----

// Drops the geometry; harmless on a curve without one.
void CurveFreeGeometry(Curve& curve);
// The pool curve records come from. Inline, with CurveFree, as offsets take and give back records
// by the ten thousand.
inline ObjectPool<Curve>& CurvePool() {
  static ObjectPool<Curve> pool(CurveFreeGeometry);
  return pool;
}
// Returns the curve to the pool; nullptr is ignored.
inline void CurveFree(Curve* curve) {
  CurvePool().Free(curve);
}

struct CurveReturn {
  void operator()(Curve* curve) const { CurveFree(curve); }
};
using CurvePtr = std::unique_ptr<Curve, CurveReturn>;
// A list of curves it returns to the pool when it goes.
using OwnedCurves = OwnedList<Curve, CurveReturn>;

// The number of returned curve records the pool keeps for reuse (none unless set).
void CurvePoolSetSize(std::int32_t slots);
// An empty record from the pool; null when memory runs out.
CurvePtr CurveAlloc();
// A curve without geometry, for the constructors to fill.
CurvePtr CurveNew();
// Same kind, range and box, with its own copy of the geometry; null when the source has no
// geometry or memory runs out.
CurvePtr CurveCopy(const Curve& curve);

// Sets the span from t: 1 on a line, the integer part of t on an arc, unchanged on a point with
// tangents.
void ParamNormalize(const Curve& curve, CurveParam& param);

// ---- Evaluation (only param.t is read) ----

// derivs[0] the point and derivs[1 .. order] the derivatives; derivs holds order + 1 points.
bool CurveEvaluate(const Curve& curve, const CurveParam& param, int order,
                   std::span<Point2D> derivs);
bool CurvePointAt(const Curve& curve, const CurveParam& param, Point2D& point);
bool CurvePointTangentAt(const Curve& curve, const CurveParam& param, Point2D* point,
                         Point2D* tangent);
bool CurveTangentAt(const Curve& curve, const CurveParam& param, Point2D& tangent);
// The direction angle of the tangent; 0 when there is none.
double CurveDirectionAngleAt(const Curve& curve, const CurveParam& param);

bool CurveStartPoint(const Curve& curve, Point2D& point);
bool CurveStartTangent(const Curve& curve, Point2D& tangent);
bool CurveStartPointTangent(const Curve& curve, Point2D* point, Point2D* tangent);
double CurveStartAngle(const Curve& curve);
bool CurveEndPoint(const Curve& curve, Point2D& point);
bool CurveEndTangent(const Curve& curve, Point2D& tangent);
bool CurveEndPointTangent(const Curve& curve, Point2D* point, Point2D* tangent);
double CurveEndAngle(const Curve& curve);

CurveParam CurveMidParam(const Curve& curve);
bool CurveMidPoint(const Curve& curve, Point2D& point);
// The tangent is reversed for direction -1 (an edge running against its curve).
bool CurveMidPointTangent(const Curve& curve, int direction, Point2D& point, Point2D& tangent);

// The point C(t) + d N(t) of the curve offset by d (N the right-hand unit normal); false where the
// curve has no direction.
bool CurveOffsetPoint(const Curve& curve, const CurveParam& param, double d, Point2D& point);
// The offset point and its derivatives up to order.
bool CurveOffsetEvaluate(const Curve& curve, const CurveParam& param, int order, double d,
                         std::span<Point2D> out);
// n >= 2 points at equal steps of t from `from` to `to` (the curve's own ends when null), and the
// tangents at both ends.
bool CurveSample(const Curve& curve, const CurveParam* from, const CurveParam* to, int n,
                 std::span<Point2D> points, Point2D& startTangent, Point2D& endTangent);

// ---- Measures and tests ----

double CurveLength(const Curve& curve);
// The length of the curve's geometry over [a, b], whatever the curve's own range.
double CurveLengthOver(const Curve& curve, double a, double b);
// Recomputes the box over the range; a point with tangents keeps its box.
void CurveUpdateBox(Curve& curve);
// The union of the boxes; false for an empty list.
bool CurveListBox(const List<Curve>& curves, Box2D& box);
// Extends the box by every curve's box.
bool CurveListAddBoxes(const List<Curve>& curves, Box2D& box);
// True when the point lies within the tolerance of the curve inside its range; param is the foot.
bool CurveClosestPoint(const Curve& curve, Point2D point, double tolerance, CurveParam* param,
                       double* distance);
// A curve of no extent counts as closed; a line never is otherwise, an arc when it is the full
// circle [0, 2].
bool CurveIsClosed(const Curve& curve);
// -1 before the range, 1 after it, 0 inside (widened by the resolution).
int CurveParamLocate(const Curve& curve, double t);
bool CurveParamInRange(const Curve& curve, double t);
int CurveParamLocateAt(const Curve& curve, const CurveParam& param);
bool CurveParamInRangeAt(const Curve& curve, const CurveParam& param);

// ---- Range setters (each recomputes the box) ----

void CurveSetStart(Curve& curve, const CurveParam& param);
void CurveSetEnd(Curve& curve, const CurveParam& param);
// Refuse (false, curve unchanged) a start beyond the end or an end before the start.
bool CurveSetStartChecked(Curve& curve, const CurveParam& param);
bool CurveSetEndChecked(Curve& curve, const CurveParam& param);
void CurveSetStartT(Curve& curve, double t);
void CurveSetEndT(Curve& curve, double t);
// An arc's start or end t and span set as above, its box left as it was: the box of the wider
// range before, which still bounds the arc. For a caller that reads the box only as a bound until
// it sets the other end too (which makes the box the arc's own again) or calls CurveUpdateBox.
// False, the curve unchanged, when it is no arc.
bool CurveSetArcStartTBoxLater(Curve& curve, double t);
bool CurveSetArcEndTBoxLater(Curve& curve, double t);
// CurveSetStartT and CurveSetEndT for a curve whose geometry is `line`. Inline, as an offset cuts
// back both lines of every concave junction of two.
inline void LineCurveSetStartT(Curve& curve, const LineSegment& line, double t) {
  curve.start.t = t;
  curve.start.span = 1;
  curve.box = LineBoxOver(line, curve.start.t, curve.end.t);
}
inline void LineCurveSetEndT(Curve& curve, const LineSegment& line, double t) {
  curve.end.t = t;
  curve.end.span = 1;
  curve.box = LineBoxOver(line, curve.start.t, curve.end.t);
}
bool CurveSetRangeT(Curve& curve, double t0, double t1);
bool CurveSetRange(Curve& curve, const CurveParam* start, const CurveParam* end);

// ---- Copies with a new range ----

// The copy over [start or the curve's start, end or the curve's end]; null when it would be no
// longer than the coincidence tolerance (a point with tangents always is).
CurvePtr CurveCopyBetween(const Curve& curve, const CurveParam* start, const CurveParam* end);
CurvePtr CurveCopyWithStart(const Curve& curve, const CurveParam& start);
CurvePtr CurveCopyWithEnd(const Curve& curve, const CurveParam& end);
CurvePtr CurveCopyWithStartT(const Curve& curve, double t);
CurvePtr CurveCopyWithEndT(const Curve& curve, double t);
// Null as well when t0 > t1.
CurvePtr CurveCopyWithRangeT(const Curve& curve, double t0, double t1);

// Reverses a line or an arc in place, mapping a range within [0, 1] to t -> 1 - t. A full circle
// is turned round from the same start point and a range on an arc's complement maps t -> 3 - t; a
// range that runs from an arc into its complement cannot be one range of the reversed arc and is
// left as it is. Other kinds are left unchanged.
void CurveReverse(Curve& curve);
// The end points over the range and the bulge (0 for a line); false for kinds without a chord.
bool CurveChord(const Curve& curve, Point2D& start, Point2D& end, double& bulge);

// ---- Arc and polycurve queries through a curve ----
// They answer for the arc and polycurve kinds and fail, outputs untouched, for every other kind.

bool CurveArcInfo(const Curve& curve, Point2D* centre, double* radius, double* startAngle,
                  double* sweep, int* sense);
bool CurveArcCentre(const Curve& curve, Point2D& centre);
bool CurveArcRadius(const Curve& curve, double& radius);
bool CurveArcSense(const Curve& curve, int& sense);
bool CurveArcStartAngle(Curve& curve, double& angle);
bool CurveArcSweep(const Curve& curve, double& sweep);
bool CurveArcAngleAt(const Curve& curve, const CurveParam& param, double& angle);
bool CurveArcParamAtAngle(const Curve& curve, double angle, CurveParam& param);
std::int32_t CurvePolyVertexCount(const Curve& curve);
bool CurvePolySegmentInfo(const Curve& curve, std::int32_t i, Point2D* centre, Point2D* end,
                          double* radius, double* startAngle, double* sweep, int* sense);
bool CurvePolySegment(const Curve& curve, std::int32_t i, Point2D& start, Point2D& end,
                      double& bulge);
bool CurvePolyTrim(Curve& curve, const CurveParam* start, const CurveParam* end);

}  // namespace marvane::hollowmill
