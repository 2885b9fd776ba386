#pragma once
// The candidates a nearest-point search offers on an edge, and the rule that keeps the best of
// them: shared by the walk over a loop's edges and by the index that offers only the edges near
// the point, so both see the same places in the same order and judge them alike.

#include <cmath>
#include <optional>

#include "hollowmill/kernel/box_run_tree.h"
#include "hollowmill/kernel/curve_line_reach.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

// The places an edge offers, in order: the foot inside its range, then with endsToo its start and
// its end in running direction. `offer(param, place)` sees each.
template <typename Offer>
void EdgeNearestCandidates(Edge* edge, Point2D point, bool endsToo, Offer offer) {
  CurveParam u;
  Point2D candidate;
  if (EdgeProjectPoint(edge, point, u, candidate)) offer(u, candidate);
  if (!endsToo) return;
  for (const CurveParam& end : {EdgeStartParam(edge), EdgeEndParam(edge)}) {
    if (EdgePointAt(edge, end, candidate)) offer(end, candidate);
  }
}

// The best candidate of one nearest-point search.
struct NearestSearch {
  explicit NearestSearch(Point2D from) : point(from) {}

  Point2D point;
  double best = 0.0;
  // Component of (point - foot) along the unit tangent at the foot: 0 for a perpendicular foot.
  double offset = 0.0;
  bool found = false;
  LoopPosition position;
  Point2D foot;

  void Offer(Edge* edge, const CurveParam& u, Point2D candidate) {
    const double tol = Tolerances().Coincidence();
    const double d = PointDistance(candidate, point);
    if (found && d > best + tol) return;
    Point2D tangent;
    double c = 0.0;
    if (EdgeTangentAt(edge, u, tangent)) {
      const Point2D unit = VectorNormalize(tangent).value_or(tangent);
      c = VectorDot(point - candidate, unit);
    }
    if (found && d >= best - tol && !(std::abs(c) < std::abs(offset))) return;
    best = d;
    offset = c;
    found = true;
    position = {edge, u};
    foot = candidate;
  }

  // An edge whose places all lie farther than the best by more than the tolerance offers only
  // places Offer turns away, whatever comes after them: its box, grown by how far beyond it a foot
  // may be accepted and by another tolerance for rounding, lies farther than that.
  void OfferEdge(Edge* edge, bool endsToo) {
    if (found && edge != nullptr && edge->curve != nullptr) {
      const KernelTolerances& tol = Tolerances();
      if (const std::optional<double> beyond =
              CurveReachBeyondBox(*edge->curve, tol.Resolution())) {
        const double reach = best + 2.0 * tol.Coincidence() + *beyond;
        if (BoxDistanceSquared(edge->curve->box, point) > reach * reach) return;
      }
    }
    EdgeNearestCandidates(edge, point, endsToo, [&](const CurveParam& u, Point2D candidate) {
      Offer(edge, u, candidate);
    });
  }

  bool Answer(LoopPosition* outPosition, Point2D* outPoint) const {
    if (!found) return false;
    if (outPosition != nullptr) *outPosition = position;
    if (outPoint != nullptr) *outPoint = foot;
    return true;
  }
};

}  // namespace marvane::hollowmill
