// Offsets of curves of every kind.

#include "hollowmill/kernel/curve_offset.h"

#include "hollowmill/kernel/arc_construction.h"
#include "hollowmill/kernel/arc_offset.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/line_box.h"
#include "hollowmill/kernel/poly_offset.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// A point's corner arc; false where the point does not offset to one.
bool CornerArc(const PointWithTangents& point, double d, BulgeArc& corner) {
  return PointOffset(point, d, corner) && !corner.degenerate;
}

// A point's corner arc written into the record: the arc over its whole range, its box new.
bool CornerInto(const PointWithTangents& point, double d, Curve& out) {
  BulgeArc corner;
  if (!CornerArc(point, d, corner)) return false;
  out.geometry = corner;
  out.start = {0.0, 0};
  out.end = {1.0, 0};
  CurveUpdateBox(out);
  return true;
}

}  // namespace

bool CurveOffsetRecord(const Curve& curve, double d, Curve& out) {
  // Lines and arcs write their offset straight into the record, range kept; the box is new.
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    const LineSegment source = *line;  // the output may be the curve itself
    SegmentOffset(source, d, out.geometry.emplace<LineSegment>());
    out.start = curve.start;
    out.end = curve.end;
    CurveUpdateBox(out);
    return true;
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    const BulgeArc source = *arc;
    const Box2D box = curve.box;
    BulgeArc& moved = out.geometry.emplace<BulgeArc>(source);
    out.start = curve.start;
    out.end = curve.end;
    if (!ArcOffset(source, d, moved)) {
      out.box = box;
      return false;
    }
    CurveUpdateBox(out);
    return !moved.degenerate;
  }
  if (const auto* point = std::get_if<PointWithTangents>(&curve.geometry)) {
    const PointWithTangents source = *point;  // the output may be the curve itself
    return CornerInto(source, d, out);
  }
  return false;
}

int CurvePolyOffsetInto(const Curve& curve, double d, List<Curve>& list) {
  const auto* poly = std::get_if<PolyCurve>(&curve.geometry);
  if (poly == nullptr) return 0;
  if (Tolerances().WithinCoincidence(d)) {
    CurvePtr copy = CurveCopy(curve);
    if (!copy) return 0;
    ListAppend(list, copy.release());
    return 1;
  }
  int appended = 0;
  for (PolyBlock& piece : PolyCurveOffset(*poly, d)) {
    CurvePtr out = CurveNew();
    if (!out) return appended;
    const std::int32_t n = piece.count;
    PolyCurve geometry;
    static_cast<PolyBlock&>(geometry) = std::move(piece);
    out->geometry = std::move(geometry);
    out->start = {0.0, 0};
    out->end = {static_cast<double>(n - 1), n - 2};
    CurveUpdateBox(*out);
    ListAppend(list, out.release());
    ++appended;
  }
  return appended;
}

CurvePtr CurveOffsetArc(const Curve& curve, const BulgeArc& arc, double d) {
  // The record is built as the moved arc at once, with the box CurveOffsetRecord gives it.
  BulgeArc moved = arc;
  if (!ArcOffset(arc, d, moved) || moved.degenerate) return nullptr;
  return CurvePtr(
      CurvePool().Make(moved, ArcBox(moved, curve.start.t, curve.end.t), curve.start, curve.end));
}

CurvePtr CurveOffset(const Curve& curve, double d) {
  if (std::holds_alternative<PolyCurve>(curve.geometry)) {
    OwnedCurves pieces;
    const int n = CurvePolyOffsetInto(curve, d, pieces);
    if (n != 1) return nullptr;
    CurvePtr one(ListFirstData(pieces));
    ListClear(pieces);
    return one;
  }
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    // Most curves offset are lines: the record is built as a line at once, not made empty first.
    return CurvePtr(CurveOffsetLineRecord(curve, *line, d, nullptr));
  }
  // And most others arcs.
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry))
    return CurveOffsetArc(curve, *arc, d);
  CurvePtr out = CurveNew();
  if (!out) return nullptr;
  if (!CurveOffsetRecord(curve, d, *out)) return nullptr;
  return out;
}

CurvePtr CurveOffsetLineAlong(const Curve& line, double d, Point2D n) {
  const auto* segment = std::get_if<LineSegment>(&line.geometry);
  if (segment == nullptr) return CurveOffset(line, d);
  return CurvePtr(CurveOffsetLineRecord(line, *segment, d, &n));
}

CurvePtr CurveOffsetCorner(const PointWithTangents& point, double d) {
  // Every convex junction of a chain makes one: the record is built as the arc at once, over its
  // whole range with its box new, not made empty first. The arc is set straight from the corner,
  // as PointOffset sets it: a corner arc is never collapsed, so CornerArc's test of that is spared.
  if (Tolerances().WithinCoincidence(d)) return nullptr;
  BulgeArc corner;
  ArcSetCorner(corner, point.point, d, point.start_tangent, point.end_tangent);
  corner.degenerate = false;
  return CurveNewArcRecord(corner, 1.0);
}

int CurveOffsetInto(const Curve& curve, double d, List<Curve>& list) {
  switch (CurveKindOf(curve)) {
    case CurveKind::kLine:
    case CurveKind::kArc:
    case CurveKind::kPointWithTangents: {
      CurvePtr out = CurveOffset(curve, d);
      if (!out) return 0;
      ListAppend(list, out.release());
      return 1;
    }
    case CurveKind::kPolyCurve:
      return CurvePolyOffsetInto(curve, d, list);
    case CurveKind::kNone:
      return 0;
  }
  return 0;
}

}  // namespace marvane::hollowmill
