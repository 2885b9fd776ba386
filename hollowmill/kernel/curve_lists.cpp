// Curve list normalisation: full circles halved, polycurves exploded, collinear lines merged.

#include "hollowmill/kernel/curve_lists.h"

#include <cmath>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_poly_building.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

bool IsFullCircle(const Curve& curve) {
  const KernelTolerances& tol = Tolerances();
  return CurveKindOf(curve) == CurveKind::kArc && tol.WithinCoincidence(curve.start.t) &&
         tol.WithinCoincidence(curve.end.t - 2.0);
}

// Splits the circle at the node; the node after the inserted half.
ListNode<Curve>* SplitCircle(List<Curve>& curves, ListNode<Curve>* node, bool& changed) {
  Curve& circle = *node->data;
  CurvePtr half = CurveNewComplement(circle);
  if (!half) return node->next;
  CurveSetEndT(circle, 1.0);
  ListInsertAfter(curves, node, half.release());
  changed = true;
  return node->next->next;
}

ListNode<Curve>* ExplodePoly(List<Curve>& curves, ListNode<Curve>* node, bool& changed) {
  List<Curve> pieces;
  CurveExplodeInto(*node->data, pieces);
  ListNode<Curve>* next = node->next;
  ListNode<Curve>* at = node;
  while (!pieces.empty()) {
    Curve* piece = ListFirstData(pieces);
    ListPopFront(pieces);
    at = ListInsertAfter(curves, at, piece);
  }
  Curve* poly = node->data;
  ListRemoveNode(curves, node);
  CurveFree(poly);
  changed = true;
  return next;
}

bool Walk(List<Curve>& curves, bool circles, bool polys) {
  bool changed = false;
  ListNode<Curve>* node = ListFirst(curves);
  while (node != nullptr) {
    if (circles && IsFullCircle(*node->data)) {
      node = SplitCircle(curves, node, changed);
    } else if (polys && CurveKindOf(*node->data) == CurveKind::kPolyCurve) {
      node = ExplodePoly(curves, node, changed);
    } else {
      node = node->next;
    }
  }
  return changed;
}

}  // namespace

bool CurvesExplode(List<Curve>& curves) {
  return Walk(curves, true, true);
}

bool CurvesSplitFullCircles(List<Curve>& curves) {
  return Walk(curves, true, false);
}

bool CurvesExplodePolycurves(List<Curve>& curves) {
  return Walk(curves, false, true);
}

List<Curve>& CurvesMergeCollinearLines(List<Curve>& curves, double tolerance) {
  ListNode<Curve>* prev = ListFirst(curves);
  while (prev != nullptr && prev->next != nullptr) {
    ListNode<Curve>* cur = prev->next;
    Curve& p = *prev->data;
    Curve& c = *cur->data;
    Point2D ps;
    Point2D pe;
    Point2D cs;
    Point2D ce;
    const bool lines = CurveKindOf(p) == CurveKind::kLine && CurveKindOf(c) == CurveKind::kLine;
    if (lines && CurveStartPoint(p, ps) && CurveEndPoint(p, pe) && CurveStartPoint(c, cs) &&
        CurveEndPoint(c, ce) && PointsCoincide(pe, cs)) {
      const double length = std::abs(ce.x - ps.x) + std::abs(ce.y - ps.y);
      const double area = std::abs(VectorCross(pe - ps, ce - ps));
      if (length >= tolerance && 2.0 * area / length <= tolerance) {
        CurvePtr merged = CurveNewLine(ps, ce);
        if (merged) {
          Curve* old_p = prev->data;
          Curve* old_c = cur->data;
          ListNode<Curve>* at = ListInsertBefore(curves, prev, merged.release());
          ListRemoveNode(curves, prev);
          ListRemoveNode(curves, cur);
          CurveFree(old_p);
          CurveFree(old_c);
          prev = at;
          continue;
        }
      }
    }
    prev = cur;
  }
  return curves;
}

}  // namespace marvane::hollowmill
