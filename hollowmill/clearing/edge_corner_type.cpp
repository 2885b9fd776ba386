#include "hollowmill/clearing/edge_corner_type.h"

#include <cmath>
#include <optional>

#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

bool IsPointEdge(const Edge& edge) {
  return edge.curve != nullptr && CurveKindOf(*edge.curve) == CurveKind::kPointWithTangents;
}

// The sign of the curvature in running direction, 0 within the coincidence tolerance.
int CurvatureSign(const Edge& edge, const CurveParam& at, double& magnitude) {
  double k = 0.0;
  if (edge.curve == nullptr || !CurveCurvatureAt(*edge.curve, at, k)) k = 0.0;
  if (edge.direction < 0) k = -k;
  magnitude = std::abs(k);
  if (magnitude <= Tolerances().Coincidence()) return 0;
  return k > 0.0 ? 1 : -1;
}

// The path doubles back on itself: the side it folds to follows from how the two curves bend.
std::int32_t FoldedKind(const Edge& a, const Edge& b) {
  double kA = 0.0;
  double kB = 0.0;
  const int sA = CurvatureSign(a, EdgeEndParam(&a), kA);
  const int sB = CurvatureSign(b, EdgeStartParam(&b), kB);
  if (sA == -1) {
    if (sB == 1) return kA >= kB ? kCornerConvex : kCornerConcave;
    return kCornerConvex;
  }
  if (sB == -1) return kA > kB ? kCornerConcave : kCornerConvex;
  return kCornerConcave;
}

}  // namespace

std::int32_t EdgeCornerType(Edge& a, const Edge& b, Point2D* endTangent, Point2D* startTangent) {
  if (IsPointEdge(a) || IsPointEdge(b)) {
    a.cornerKind = kCornerTangent;
    return a.cornerKind;
  }
  Point2D rawA;
  Point2D rawB;
  const bool hasA = EdgeEndTangent(&a, rawA);
  const bool hasB = EdgeStartTangent(&b, rawB);
  const std::optional<Point2D> tA = hasA ? VectorNormalize(rawA) : std::nullopt;
  const std::optional<Point2D> tB = hasB ? VectorNormalize(rawB) : std::nullopt;
  if (endTangent != nullptr && tA) *endTangent = *tA;
  if (startTangent != nullptr && tB) *startTangent = *tB;
  const Point2D ua = tA.value_or(Point2D{});
  const Point2D ub = tB.value_or(Point2D{});
  const double res = Tolerances().Resolution();
  const double c = ua.x * ub.y - ua.y * ub.x;
  const double p = ua.x * ub.x + ua.y * ub.y;
  std::int32_t kind = kCornerTangent;
  if (c > res) {
    kind = kCornerConvex;
  } else if (std::abs(c) >= res || p >= 0.0) {
    kind = c < -res ? kCornerConcave : kCornerTangent;
  } else {
    kind = FoldedKind(a, b);
  }
  a.cornerKind = kind;
  return kind;
}

}  // namespace marvane::hollowmill
