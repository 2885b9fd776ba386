#pragma once
// Offsets, extremes, curvature and projection of single curves of any kind. A positive distance
// moves a curve to the right of its direction of travel.

#include <vector>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/line_box.h"
#include "hollowmill/kernel/line_segment.h"

namespace marvane::hollowmill {

// The output becomes the offset of the curve: a line stays a line, an arc an arc (false when it
// collapses), a point with tangents becomes its corner arc (false for |d| within the coincidence
// tolerance). False for other kinds.
bool CurveOffsetRecord(const Curve& curve, double d, Curve& out);
// The offset curve; for a polycurve only when it offsets into exactly one piece.
CurvePtr CurveOffset(const Curve& curve, double d);
// CurveOffset of a curve whose geometry is `arc`, without asking its kind again.
CurvePtr CurveOffsetArc(const Curve& curve, const BulgeArc& arc, double d);
// CurveOffset of an arc but for the box, which only bounds the offset: the arc's box carried as
// the offset moves the arc (scaled about its centre), widened by a margin for rounding. The arc's
// box must hold it. CurveUpdateBox gives the record CurveOffset's box. Null where CurveOffset
// gives none or for another kind.
CurvePtr CurveOffsetArcBoxBound(const Curve& arc, double d);
// CurveOffset of a line whose unit direction `n` (VectorNormalize of its end less its start) the
// caller already has: the same curve without working the direction out again.
CurvePtr CurveOffsetLineAlong(const Curve& line, double d, Point2D n);
// The record of the offset of a line curve, `line` its segment, over the curve's range and with its
// box new: CurveOffset's, or CurveOffsetLineAlong's where `unit` gives the unit direction. Inline,
// so offsets that make lines by the ten thousand build each record in place. Null when memory
// runs out.
inline Curve* CurveOffsetLineRecord(const Curve& curve, const LineSegment& line, double d,
                                    const Point2D* unit) {
  LineSegment moved;
  if (unit != nullptr) {
    SegmentOffsetAlong(line, d, *unit, moved);
  } else {
    SegmentOffset(line, d, moved);
  }
  return CurvePool().Make(moved, LineBoxOver(moved, curve.start.t, curve.end.t), curve.start,
                          curve.end);
}
// The corner arc CurveOffset gives a point curve holding the record, made without the point curve.
CurvePtr CurveOffsetCorner(const PointWithTangents& point, double d);
// Appends the offset pieces; their count (0 on failure).
int CurveOffsetInto(const Curve& curve, double d, List<Curve>& list);
// A polycurve's pieces as polycurve curves over their whole vertex range; a copy for |d| within
// the coincidence tolerance.
int CurvePolyOffsetInto(const Curve& curve, double d, List<Curve>& list);

// Appends the interior extremes of x (axis 0) or y (axis 1) over the range; lines add none.
int CurveAxisExtremes(const Curve& curve, int axis, std::vector<AxisExtremeRecord>& out);
// The largest (sense 1) or smallest (sense -1) coordinate over the range.
bool CurveExtremeCoordinate(const Curve& curve, int axis, int sense, double& value);
bool CurveCurvatureAt(const Curve& curve, const CurveParam& param, double& curvature);
// The foot of the point on the curve and its parameter; false when the foot lies outside the range
// (lines and arcs) or cannot be found.
bool CurveProjectPoint(const Curve& curve, Point2D point, CurveParam* param, Point2D& foot);
// Without the range test for lines and arcs.
bool CurveProjectPointUnbounded(const Curve& curve, Point2D point, CurveParam* param,
                                Point2D& foot);

}  // namespace marvane::hollowmill
