// Curve list normalisation: full circles halved, polycurves exploded, repeated curves set apart,
// collinear and overlapping lines merged, overlapping arcs of one circle merged.

#include "hollowmill/kernel/curve_lists.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/boxes_by_left.h"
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

namespace {

bool Within(Point2D p, Point2D q, double tolerance) {
  return std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance;
}

bool Repeats(const Curve& a, const Curve& b, double tolerance) {
  Point2D as, am, ae, bs, bm, be;
  if (!CurveStartPoint(a, as) || !CurveMidPoint(a, am) || !CurveEndPoint(a, ae) ||
      !CurveStartPoint(b, bs) || !CurveMidPoint(b, bm) || !CurveEndPoint(b, be)) {
    return false;
  }
  if (!Within(am, bm, tolerance)) return false;
  return (Within(as, bs, tolerance) && Within(ae, be, tolerance)) ||
         (Within(as, be, tolerance) && Within(ae, bs, tolerance));
}

}  // namespace

void CurvesMoveRepeats(List<Curve>& curves, double tolerance, List<Curve>& repeats) {
  // A repeat has the box of the curve it repeats, so only curves whose boxes start together are
  // compared, and only those whose boxes are alike are evaluated; of two repeats the earlier in
  // the list comes first and stays.
  const auto [nodes, order] = SortedByBoxLeft(curves, [](const Curve&) { return true; });
  if (nodes.size() < 2) return;
  std::vector<bool> moved(nodes.size(), false);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (moved[order[i].second]) continue;
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      if (!(order[j].first - order[i].first <= tolerance)) break;
      const Curve& a = *nodes[order[i].second]->data;
      const Curve& b = *nodes[order[j].second]->data;
      if (!moved[order[j].second] && BoxesAlikeWithin(a.box, b.box, tolerance) &&
          Repeats(a, b, tolerance)) {
        moved[std::max(order[i].second, order[j].second)] = true;
      }
    }
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!moved[i]) continue;
    Curve* curve = nodes[i]->data;
    curves.Erase(nodes[i]);
    ListAppend(repeats, curve);
  }
}

namespace {

struct LineEnds {
  Point2D start;
  Point2D end;
};

bool EndsOfLine(const Curve& curve, LineEnds& ends) {
  return CurveKindOf(curve) == CurveKind::kLine && CurveStartPoint(curve, ends.start) &&
         CurveEndPoint(curve, ends.end);
}

// The line covering both when `b` lies on `a`'s line within the tolerance and their ranges along
// it overlap by more than the tolerance; null otherwise.
CurvePtr OverlapUnion(const LineEnds& a, const LineEnds& b, double tolerance) {
  const Point2D along = b.end - b.start;
  const double lengthB = VectorLength(along);
  const Point2D direction = a.end - a.start;
  const double length = VectorLength(direction);
  if (!(length > tolerance) || !(lengthB > tolerance)) return nullptr;
  const Point2D unit = (1.0 / length) * direction;
  // Each line's ends within the tolerance of the other's line, so that a long line at a slight
  // angle is not taken for the short one it passes near.
  const Point2D unitB = (1.0 / lengthB) * along;
  for (const Point2D p : {b.start, b.end}) {
    if (std::abs(VectorCross(unit, p - a.start)) > tolerance) return nullptr;
  }
  for (const Point2D p : {a.start, a.end}) {
    if (std::abs(VectorCross(unitB, p - b.start)) > tolerance) return nullptr;
  }
  const double s0 = VectorDot(unit, b.start - a.start);
  const double s1 = VectorDot(unit, b.end - a.start);
  const double low = std::min(s0, s1);
  const double high = std::max(s0, s1);
  if (!(std::min(length, high) - std::max(0.0, low) > tolerance)) return nullptr;
  const Point2D from = low < 0.0 ? a.start + low * unit : a.start;
  const Point2D to = high > length ? a.start + high * unit : a.end;
  return CurveNewLine(from, to);
}

// Merges, of the curves of the kind, every pair that `unite` (the earlier in the list first)
// makes one curve of, in place of the one kept. By the box's left each is compared only with
// those starting before its right end; a union's box is the union of theirs, so the kept curve's
// left stays, as the other started no further left. A curve that took in another may now overlap
// one it passed before, so it looks again.
template <typename Unite>
bool MergeOverlapping(List<Curve>& curves, CurveKind kind, double tolerance, const Unite& unite) {
  const auto [nodes, order] =
      SortedByBoxLeft(curves, [kind](const Curve& curve) { return CurveKindOf(curve) == kind; });
  if (nodes.size() < 2) return false;
  std::vector<bool> gone(nodes.size(), false);
  bool merged = false;
  for (std::size_t i = 0; i < order.size(); ++i) {
    ListNode<Curve>* keep = nodes[order[i].second];
    if (gone[order[i].second]) continue;
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t j = i + 1; j < order.size(); ++j) {
        if (!(order[j].first <= keep->data->box.xmax + tolerance)) break;
        ListNode<Curve>* other = nodes[order[j].second];
        if (gone[order[j].second] ||
            !BoxesOverlapWithin(keep->data->box, other->data->box, tolerance)) {
          continue;
        }
        const bool keptFirst = order[i].second < order[j].second;
        CurvePtr both = unite(*(keptFirst ? keep : other)->data, *(keptFirst ? other : keep)->data);
        if (both == nullptr) continue;
        CurveFree(keep->data);
        keep->data = both.release();
        gone[order[j].second] = true;
        merged = true;
        grew = true;
      }
    }
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!gone[i]) continue;
    Curve* curve = nodes[i]->data;
    curves.Erase(nodes[i]);
    CurveFree(curve);
  }
  return merged;
}

}  // namespace

bool CurvesMergeOverlappingLines(List<Curve>& curves, double tolerance) {
  // The merged line runs the way the earlier of the two in the list ran.
  return MergeOverlapping(curves, CurveKind::kLine, tolerance,
                          [tolerance](const Curve& first, const Curve& second) -> CurvePtr {
                            LineEnds a;
                            LineEnds b;
                            if (!EndsOfLine(first, a) || !EndsOfLine(second, b)) return nullptr;
                            return OverlapUnion(a, b, tolerance);
                          });
}

namespace {

// An arc as the counter-clockwise range of angles it covers, whichever way it runs.
struct ArcRange {
  Point2D centre;
  double radius = 0.0;
  double from = 0.0;   // angle where the range starts
  double width = 0.0;  // in (0, 2 pi]
  int sense = 0;
};

constexpr double kTurn = 2.0 * std::numbers::pi;

double Turned(double angle) {
  const double a = std::fmod(angle, kTurn);
  return a < 0.0 ? a + kTurn : a;
}

bool RangeOfArc(const Curve& curve, ArcRange& range) {
  Point2D start;
  Point2D end;
  if (CurveKindOf(curve) != CurveKind::kArc || !CurveArcCentre(curve, range.centre) ||
      !CurveArcRadius(curve, range.radius) || !CurveArcSense(curve, range.sense) ||
      range.sense == 0 || !CurveStartPoint(curve, start) || !CurveEndPoint(curve, end)) {
    return false;
  }
  const double a = std::atan2(start.y - range.centre.y, start.x - range.centre.x);
  const double b = std::atan2(end.y - range.centre.y, end.x - range.centre.x);
  range.from = range.sense > 0 ? a : b;
  range.width = Turned(range.sense > 0 ? b - a : a - b);
  return range.width > 0.0;
}

// The arc covering both when `b` lies on `a`'s circle within the tolerance and their ranges
// overlap by more than the tolerance along it, running the way `a` runs (a full circle where they
// cover it); null otherwise.
CurvePtr ArcOverlapUnion(const ArcRange& a, const ArcRange& b, double tolerance) {
  if (!(std::abs(a.radius - b.radius) <= tolerance) ||
      !(PointDistance(a.centre, b.centre) <= tolerance) || !(a.radius > tolerance)) {
    return nullptr;
  }
  const double hair = tolerance / a.radius;
  // The range starting inside the other is laid after it.
  const ArcRange* first = &a;
  const ArcRange* second = &b;
  double offset = Turned(b.from - a.from);
  if (offset > a.width) {
    first = &b;
    second = &a;
    offset = Turned(a.from - b.from);
    if (offset > b.width) return nullptr;
  }
  const double reach = offset + second->width;
  // Where the second range runs on round past the first's start, it overlaps there too.
  const double overlap = std::max(std::min(first->width, reach) - offset, reach - kTurn);
  if (!(overlap > hair)) return nullptr;
  // An arc within the other is left to the chaining: the larger may be a stray drawn over a wall
  // that the smaller belongs to.
  if (!(reach > first->width + hair) || !(offset > hair)) return nullptr;
  const double width = std::max(first->width, reach);
  if (width >= kTurn - hair) {
    const Point2D at = a.centre + a.radius * Point2D{std::cos(first->from), std::sin(first->from)};
    return CurveNewCircleThroughDir(a.centre, at, a.sense > 0 ? 1 : -1);
  }
  const Point2D low = a.centre + a.radius * Point2D{std::cos(first->from), std::sin(first->from)};
  const double to = first->from + width;
  const Point2D high = a.centre + a.radius * Point2D{std::cos(to), std::sin(to)};
  return a.sense > 0 ? CurveNewArcCentreEnds(a.centre, low, high, 1)
                     : CurveNewArcCentreEnds(a.centre, high, low, -1);
}

}  // namespace

bool CurvesMergeOverlappingArcs(List<Curve>& curves, double tolerance) {
  // The merged arc runs the way the earlier of the two in the list ran.
  const bool merged =
      MergeOverlapping(curves, CurveKind::kArc, tolerance,
                       [tolerance](const Curve& first, const Curve& second) -> CurvePtr {
                         ArcRange a;
                         ArcRange b;
                         if (!RangeOfArc(first, a) || !RangeOfArc(second, b)) return nullptr;
                         return ArcOverlapUnion(a, b, tolerance);
                       });
  // A circle made whole is halved, as chaining takes circles.
  if (merged) CurvesSplitFullCircles(curves);
  return merged;
}

}  // namespace marvane::hollowmill
