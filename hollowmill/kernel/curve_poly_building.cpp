// Polycurve curves grown segment by segment, cut into their segments, and chained from curves.

#include "hollowmill/kernel/curve_poly_building.h"

#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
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

// The curves in chain order: each next curve is the first unused one with an end within the gap
// of the chain's loose end (curves themselves are not turned round).
std::vector<const Curve*> ChainOrder(const List<Curve>& curves, double gap) {
  std::vector<const Curve*> left;
  for (const Curve* curve : curves) left.push_back(curve);
  std::vector<const Curve*> chain;
  if (left.empty()) return chain;
  chain.push_back(left.front());
  left.erase(left.begin());
  Point2D tail;
  CurveEndPoint(*chain.back(), tail);
  while (!left.empty()) {
    bool found = false;
    for (auto it = left.begin(); it != left.end(); ++it) {
      Point2D s;
      Point2D e;
      CurveStartPoint(**it, s);
      CurveEndPoint(**it, e);
      if (PointDistance(s, tail) <= gap || PointDistance(e, tail) <= gap) {
        tail = PointDistance(s, tail) <= gap ? e : s;
        chain.push_back(*it);
        left.erase(it);
        found = true;
        break;
      }
    }
    if (!found) break;
  }
  for (const Curve* rest : left) chain.push_back(rest);
  return chain;
}

}  // namespace

CurvePtr CurvesToPolyCurve(const List<Curve>& curves, double gap) {
  const std::vector<const Curve*> chain = ChainOrder(curves, gap);
  if (chain.empty()) return nullptr;
  Point2D start;
  if (!CurveStartPoint(*chain.front(), start)) return nullptr;
  CurvePtr poly = CurveNewPolyCurveAt(start);
  if (!poly) return nullptr;
  for (const Curve* curve : chain) {
    if (PolyCurveAppendCurve(poly.get(), *curve, gap) == nullptr) break;
  }
  return poly;
}

List<Curve>& CurvesToPolyCurves(const List<Curve>& curves, double gap, List<Curve>& out) {
  const std::vector<const Curve*> chain = ChainOrder(curves, gap);
  CurvePtr poly;
  for (const Curve* curve : chain) {
    if (!poly) {
      Point2D start;
      if (!CurveStartPoint(*curve, start)) continue;
      poly = CurveNewPolyCurveAt(start);
      if (!poly) return out;
    }
    if (PolyCurveAppendCurve(poly.get(), *curve, gap) != nullptr) continue;
    ListAppend(out, poly.release());
    Point2D start;
    if (!CurveStartPoint(*curve, start)) continue;
    poly = CurveNewPolyCurveAt(start);
    if (!poly) return out;
    PolyCurveAppendCurve(poly.get(), *curve, gap);
  }
  if (poly) ListAppend(out, poly.release());
  return out;
}

}  // namespace marvane::hollowmill
