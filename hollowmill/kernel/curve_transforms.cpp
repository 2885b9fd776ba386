#include "hollowmill/kernel/curve_transforms.h"

#include <cmath>
#include <variant>

namespace marvane::hollowmill {

namespace {

// Maps every point of a record through fn.
void MapSegment(LineSegment& segment, auto fn) {
  segment.start = fn(segment.start);
  segment.end = fn(segment.end);
}

void MapWindow(ArcWindow& window, auto fn) {
  window.start = fn(window.start);
  window.end = fn(window.end);
}

// Every vertex in use; the bulges of all but the last are negated when asked.
void MapBlock(PolyBlock& block, bool negateBulges, auto fn) {
  for (std::int32_t i = 0; i < block.count; ++i) {
    PolyVertex& vertex = block.vertices[static_cast<std::size_t>(i)];
    const Point2D p = fn(Point2D{vertex.x, vertex.y});
    vertex.x = p.x;
    vertex.y = p.y;
    if (negateBulges && i + 1 < block.count) vertex.bulge = -vertex.bulge;
  }
}

void MapPoly(PolyCurve& poly, bool negateBulges, auto fn) {
  MapBlock(poly, negateBulges, fn);
  for (PolyBlock& block : poly.continuation) MapBlock(block, negateBulges, fn);
}

auto Rotation(Point2D centre, double cos, double sin) {
  return [=](Point2D p) { return PointRotateAboutCS(p, centre, cos, sin); };
}
auto Translation(Point2D vector) {
  return [=](Point2D p) { return p + vector; };
}
auto Scaling(Point2D centre, double factor) {
  return [=](Point2D p) { return factor * p + (1.0 - factor) * centre; };
}
auto Reflection(Point2D point, Point2D normal) {
  return [=](Point2D p) { return PointMirror(p, point, normal); };
}
auto Mapping(const AffineMatrix& matrix) {
  return [&matrix](Point2D p) {
    Point2D out;
    PointTransform(p, matrix, out);
    return out;
  };
}

}  // namespace

void SegmentRotateCS(LineSegment& segment, Point2D centre, double cos, double sin) {
  MapSegment(segment, Rotation(centre, cos, sin));
}
void SegmentTranslate(LineSegment& segment, Point2D vector) {
  MapSegment(segment, Translation(vector));
}
void SegmentScale(LineSegment& segment, Point2D centre, double factor) {
  MapSegment(segment, Scaling(centre, factor));
}
void SegmentMirror(LineSegment& segment, Point2D point, Point2D normal) {
  MapSegment(segment, Reflection(point, normal));
}
void SegmentTransform(LineSegment& segment, const AffineMatrix& matrix) {
  MapSegment(segment, Mapping(matrix));
}

void ArcWindowRotateCS(ArcWindow& window, Point2D centre, double cos, double sin) {
  MapWindow(window, Rotation(centre, cos, sin));
}
void ArcWindowTranslate(ArcWindow& window, Point2D vector) {
  MapWindow(window, Translation(vector));
}
void ArcWindowScale(ArcWindow& window, Point2D centre, double factor) {
  MapWindow(window, Scaling(centre, factor));
}
void ArcWindowMirror(ArcWindow& window, Point2D point, Point2D normal) {
  MapWindow(window, Reflection(point, normal));
  window.bulge = -window.bulge;
}
bool ArcWindowTransform(ArcWindow& window, const AffineMatrix& matrix) {
  if (!AffineIsConformal(matrix)) return false;
  MapWindow(window, Mapping(matrix));
  if (!AffinePreservesOrientation(matrix)) window.bulge = -window.bulge;
  return true;
}

void ArcRotateCS(BulgeArc& arc, Point2D centre, double cos, double sin) {
  ArcWindowRotateCS(arc, centre, cos, sin);
}
void ArcTranslate(BulgeArc& arc, Point2D vector) {
  ArcWindowTranslate(arc, vector);
}
void ArcScale(BulgeArc& arc, Point2D centre, double factor) {
  ArcWindowScale(arc, centre, factor);
}
void ArcMirror(BulgeArc& arc, Point2D point, Point2D normal) {
  ArcWindowMirror(arc, point, normal);
}
bool ArcTransform(BulgeArc& arc, const AffineMatrix& matrix) {
  return ArcWindowTransform(arc, matrix);
}

void PolyBlockRotateCS(PolyBlock& block, Point2D centre, double cos, double sin) {
  MapBlock(block, false, Rotation(centre, cos, sin));
}
void PolyBlockTranslate(PolyBlock& block, Point2D vector) {
  MapBlock(block, false, Translation(vector));
}
void PolyBlockScale(PolyBlock& block, Point2D centre, double factor) {
  MapBlock(block, false, Scaling(centre, factor));
}
void PolyBlockMirror(PolyBlock& block, Point2D point, Point2D normal) {
  MapBlock(block, true, Reflection(point, normal));
}
void PolyBlockTransform(PolyBlock& block, const AffineMatrix& matrix) {
  MapBlock(block, !AffinePreservesOrientation(matrix), Mapping(matrix));
}

void PolyRotateCS(PolyCurve& poly, Point2D centre, double cos, double sin) {
  MapPoly(poly, false, Rotation(centre, cos, sin));
}
void PolyTranslate(PolyCurve& poly, Point2D vector) {
  MapPoly(poly, false, Translation(vector));
}
void PolyScale(PolyCurve& poly, Point2D centre, double factor) {
  MapPoly(poly, false, Scaling(centre, factor));
}
void PolyMirror(PolyCurve& poly, Point2D point, Point2D normal) {
  MapPoly(poly, true, Reflection(point, normal));
}
void PolyTransform(PolyCurve& poly, const AffineMatrix& matrix) {
  MapPoly(poly, !AffinePreservesOrientation(matrix), Mapping(matrix));
}

void CurveRotate(Curve& curve, Point2D centre, double angle) {
  CurveRotateCS(curve, centre, std::cos(angle), std::sin(angle));
}

void CurveRotateCS(Curve& curve, Point2D centre, double cos, double sin) {
  if (auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    SegmentRotateCS(*line, centre, cos, sin);
  } else if (auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    ArcRotateCS(*arc, centre, cos, sin);
  } else if (auto* poly = std::get_if<PolyCurve>(&curve.geometry)) {
    PolyRotateCS(*poly, centre, cos, sin);
  } else {
    return;
  }
  CurveUpdateBox(curve);
}

void CurveTranslate(Curve& curve, Point2D vector) {
  if (auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    SegmentTranslate(*line, vector);
  } else if (auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    ArcTranslate(*arc, vector);
  } else if (auto* poly = std::get_if<PolyCurve>(&curve.geometry)) {
    PolyTranslate(*poly, vector);
  } else {
    return;
  }
  CurveUpdateBox(curve);
}

void CurveScale(Curve& curve, Point2D centre, double factor) {
  if (auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    SegmentScale(*line, centre, factor);
  } else if (auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    ArcScale(*arc, centre, factor);
  } else if (auto* poly = std::get_if<PolyCurve>(&curve.geometry)) {
    PolyScale(*poly, centre, factor);
  } else {
    return;
  }
  CurveUpdateBox(curve);
}

void CurveMirror(Curve& curve, Point2D point, Point2D normal) {
  if (auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    SegmentMirror(*line, point, normal);
  } else if (auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    ArcMirror(*arc, point, normal);
  } else if (auto* poly = std::get_if<PolyCurve>(&curve.geometry)) {
    PolyMirror(*poly, point, normal);
  } else {
    return;
  }
  CurveUpdateBox(curve);
}

void CurveMirrorLine(Curve& curve, Point2D a, Point2D b) {
  const Point2D normal{b.y - a.y, a.x - b.x};
  CurveMirror(curve, a, VectorNormalize(normal).value_or(normal));
}

Curve* CurveTransform(Curve& curve, const AffineMatrix& matrix) {
  if (auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    SegmentTransform(*line, matrix);
  } else if (auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    if (!ArcTransform(*arc, matrix)) return nullptr;
  } else if (auto* poly = std::get_if<PolyCurve>(&curve.geometry)) {
    PolyTransform(*poly, matrix);
  } else {
    return &curve;
  }
  CurveUpdateBox(curve);
  return &curve;
}

}  // namespace marvane::hollowmill
