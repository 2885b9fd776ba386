// Polycurve curves grown segment by segment, cut into their segments, and chained from curves.

#include "hollowmill/kernel/curve_poly_building.h"

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/items_chain_by_ends.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

PolyCurve* PolyOf(Curve* curve) {
  return curve == nullptr ? nullptr : std::get_if<PolyCurve>(&curve->geometry);
}

void GrowRange(Curve& curve, int by) {
  curve.end.t += by;
  curve.end.span += by;
}

template <typename Step>
Curve* GrowAfter(Curve* curve, Step step, bool boxLast) {
  PolyCurve* poly = PolyOf(curve);
  if (poly == nullptr || !step(*poly)) return nullptr;
  GrowRange(*curve, 1);
  if (boxLast) PolyCurveBoxAddLast(*poly, curve->box);
  return curve;
}

template <typename Step>
Curve* GrowBefore(Curve* curve, Step step) {
  PolyCurve* poly = PolyOf(curve);
  if (poly == nullptr) return nullptr;
  GrowRange(*curve, 1);
  if (!step(*poly)) return nullptr;
  PolyCurveBoxAddLast(*poly, curve->box);
  return curve;
}

}  // namespace

Curve* PolyCurveLineTo(Curve* curve, Point2D point) {
  Curve* grown = GrowAfter(
      curve, [&](PolyCurve& poly) { return PolyCurveAppendPoint(poly, point); }, false);
  if (grown != nullptr) BoxAddPoint(grown->box, point);
  return grown;
}

Curve* PolyCurveTangentLineTo(Curve* curve, Point2D point) {
  return GrowAfter(
      curve, [&](PolyCurve& poly) { return PolyCurveAppendTangentLine(poly, point); }, true);
}

Curve* PolyCurveArcThroughTo(Curve* curve, Point2D middle, Point2D end) {
  return GrowBefore(curve,
                    [&](PolyCurve& poly) { return PolyCurveAppendThreePoint(poly, middle, end); });
}

Curve* PolyCurveArcAboutTo(Curve* curve, Point2D centre, Point2D end) {
  return GrowBefore(curve,
                    [&](PolyCurve& poly) { return PolyCurveAppendAboutCentre(poly, centre, end); });
}

Curve* PolyCurveTangentArcTo(Curve* curve, Point2D end) {
  return GrowBefore(curve, [&](PolyCurve& poly) { return PolyCurveAppendTangentArc(poly, end); });
}

Curve* PolyCurveArcTangentTo(Curve* curve, Point2D end, Point2D tangent) {
  return GrowBefore(
      curve, [&](PolyCurve& poly) { return PolyCurveAppendStartTangent(poly, end, tangent); });
}

Curve* PolyCurveClose(Curve* curve) {
  PolyCurve* poly = PolyOf(curve);
  if (poly == nullptr) return nullptr;
  if (PolyCurveAppendFirst(*poly)) GrowRange(*curve, 1);
  return curve;
}

Curve* PolyCurveRemoveLast(Curve* curve) {
  PolyCurve* poly = PolyOf(curve);
  if (poly == nullptr || !PolyCurveDropLast(*poly)) return nullptr;
  GrowRange(*curve, -1);
  return curve;
}

Curve* PolyCurveChainAppendCurve(Curve* curve, Point2D start, Point2D end, double bulge,
                                 double gap) {
  return GrowAfter(
      curve, [&](PolyCurve& poly) { return PolyCurveChainAppend(poly, start, end, bulge, gap); },
      true);
}

Curve* PolyCurveAppendCurve(Curve* curve, const Curve& piece, double gap) {
  Point2D start;
  Point2D end;
  double bulge = 0.0;
  if (!CurveChord(piece, start, end, bulge)) return nullptr;
  return PolyCurveChainAppendCurve(curve, start, end, bulge, gap);
}

CurvePtr CurveNewFromSegment(const Curve& poly, std::int32_t i) {
  const PolyCurve* geometry = std::get_if<PolyCurve>(&poly.geometry);
  if (geometry == nullptr) return nullptr;
  const std::int32_t j = i + poly.start.span;
  if (poly.end.span < j) return nullptr;
  Point2D start;
  Point2D end;
  double bulge = 0.0;
  if (!PolyCurveSegmentParts(*geometry, j, start, end, bulge)) return nullptr;
  const double r = Tolerances().Resolution();
  const bool arc = std::abs(bulge) > r;
  CurvePtr curve = arc ? CurveNewArcBulge(start, end, bulge) : CurveNewLine(start, end);
  if (!curve) return nullptr;
  // The box stays that of the whole segment: callers only need it to enclose the part.
  if (j == poly.start.span) curve->start.t = poly.start.t - poly.start.span;
  if (j == poly.end.span) {
    curve->end.t = poly.end.t - poly.end.span;
    if (!arc && curve->end.t < 1.0 - r) curve->end.span = 1;
  }
  return curve;
}

List<Curve>& CurveExplodeInto(const Curve& poly, List<Curve>& out) {
  for (std::int32_t i = 0;; ++i) {
    CurvePtr piece = CurveNewFromSegment(poly, i);
    if (!piece) break;
    ListAppend(out, piece.release());
  }
  return out;
}

namespace {

Point2D StartOf(const Curve& curve) {
  Point2D point;
  CurveStartPoint(curve, point);
  return point;
}

Point2D EndOf(const Curve& curve) {
  Point2D point;
  CurveEndPoint(curve, point);
  return point;
}

// The curves in chain order by nearest ends, reversal offers allowed; the caller's list is left as
// it is. The curves are not turned round: the polycurve's chain append attaches each one by
// whichever end touches.
List<Curve> ChainOrder(const List<Curve>& curves) {
  List<Curve> scratch = ListCopy(curves);
  List<Curve> chain;
  ItemsChainByEnds(scratch, StartOf, EndOf, false, chain);
  return chain;
}

// The list takes the curve; when it cannot, the curve is freed.
bool HandOver(CurvePtr curve, List<Curve>& out) {
  if (ListAppend(out, curve.get()) == nullptr) return false;
  curve.release();
  return true;
}

}  // namespace

CurvePtr CurvesToPolyCurve(const List<Curve>& curves, double gap) {
  const List<Curve> chain = ChainOrder(curves);
  if (chain.empty()) return nullptr;
  Point2D start;
  if (!CurveStartPoint(*chain.first()->data, start)) return nullptr;
  CurvePtr poly = CurveNewPolyCurveAt(start);
  if (!poly) return nullptr;
  for (const Curve* curve : chain) {
    if (PolyCurveAppendCurve(poly.get(), *curve, gap) == nullptr) break;
  }
  return poly;
}

List<Curve>& CurvesToPolyCurves(const List<Curve>& curves, double gap, List<Curve>& out) {
  const List<Curve> chain = ChainOrder(curves);
  CurvePtr poly;
  for (const Curve* curve : chain) {
    if (!poly) {
      Point2D start;
      if (!CurveStartPoint(*curve, start)) continue;
      poly = CurveNewPolyCurveAt(start);
      if (!poly) return out;
    }
    if (PolyCurveAppendCurve(poly.get(), *curve, gap) != nullptr) continue;
    if (!HandOver(std::move(poly), out)) return out;
    Point2D start;
    if (!CurveStartPoint(*curve, start)) continue;
    poly = CurveNewPolyCurveAt(start);
    if (!poly) return out;
    PolyCurveAppendCurve(poly.get(), *curve, gap);
  }
  if (poly) HandOver(std::move(poly), out);
  return out;
}

}  // namespace marvane::hollowmill
