#pragma once
// Rotations, translations, scalings, reflections and affine maps of curves and of the geometry
// record of each curve kind. Every operation works in place; the curve forms then recompute the
// box over the unchanged parameter range, so the point at t afterwards is the mapped point at t
// before.

#include "hollowmill/kernel/affine_matrix.h"
#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// ---- Line records ----

void SegmentRotateCS(LineSegment& segment, Point2D centre, double cos, double sin);
void SegmentTranslate(LineSegment& segment, Point2D vector);
void SegmentScale(LineSegment& segment, Point2D centre, double factor);
void SegmentMirror(LineSegment& segment, Point2D point, Point2D normal);
void SegmentTransform(LineSegment& segment, const AffineMatrix& matrix);

// ---- Arc windows and records (the bulge is kept, or negated by a reflection) ----

void ArcWindowRotateCS(ArcWindow& window, Point2D centre, double cos, double sin);
void ArcWindowTranslate(ArcWindow& window, Point2D vector);
void ArcWindowScale(ArcWindow& window, Point2D centre, double factor);
void ArcWindowMirror(ArcWindow& window, Point2D point, Point2D normal);
// False, window unchanged, unless the matrix keeps circles circles.
bool ArcWindowTransform(ArcWindow& window, const AffineMatrix& matrix);
void ArcRotateCS(BulgeArc& arc, Point2D centre, double cos, double sin);
void ArcTranslate(BulgeArc& arc, Point2D vector);
void ArcScale(BulgeArc& arc, Point2D centre, double factor);
void ArcMirror(BulgeArc& arc, Point2D point, Point2D normal);
bool ArcTransform(BulgeArc& arc, const AffineMatrix& matrix);

// ---- Polycurve blocks and polycurves (a block's last vertex has no bulge of its own) ----

void PolyBlockRotateCS(PolyBlock& block, Point2D centre, double cos, double sin);
void PolyBlockTranslate(PolyBlock& block, Point2D vector);
void PolyBlockScale(PolyBlock& block, Point2D centre, double factor);
void PolyBlockMirror(PolyBlock& block, Point2D point, Point2D normal);
void PolyBlockTransform(PolyBlock& block, const AffineMatrix& matrix);
void PolyRotateCS(PolyCurve& poly, Point2D centre, double cos, double sin);
void PolyTranslate(PolyCurve& poly, Point2D vector);
void PolyScale(PolyCurve& poly, Point2D centre, double factor);
void PolyMirror(PolyCurve& poly, Point2D point, Point2D normal);
void PolyTransform(PolyCurve& poly, const AffineMatrix& matrix);

// ---- Curves (points with tangents and curves without geometry are left unchanged) ----

void CurveRotate(Curve& curve, Point2D centre, double angle);
void CurveRotateCS(Curve& curve, Point2D centre, double cos, double sin);
void CurveTranslate(Curve& curve, Point2D vector);
// p -> k p + (1 - k) c.
void CurveScale(Curve& curve, Point2D centre, double factor);
// Reflection in the line through the point with the unit normal.
void CurveMirror(Curve& curve, Point2D point, Point2D normal);
// Reflection in the line through a and b.
void CurveMirrorLine(Curve& curve, Point2D a, Point2D b);
// Null, curve unchanged, for an arc under a matrix that does not keep circles circles.
Curve* CurveTransform(Curve& curve, const AffineMatrix& matrix);

}  // namespace marvane::hollowmill
