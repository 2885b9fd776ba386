#include "hollowmill/clearing/edge_corner_type.h"

#include <cmath>
#include <optional>
#include <variant>

#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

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

// The derivative at the running start (atEnd false) or end of the edge, in running direction.
// Lines, and arcs at their own ends (parameters 0 and 1, as every whole arc of an offset chain),
// are read off the record: the general evaluation comes to the very same vectors there. The curve
// is read once for both this and whether the edge is a point: chains ask at every junction.
enum class Running { kNone, kPoint, kFound };

inline Running RunningTangent(const Edge& edge, bool atEnd, Point2D& tangent) {
  if (edge.curve == nullptr) return Running::kNone;
  const Curve& curve = *edge.curve;
  const CurveParam& at = (edge.direction < 0) == atEnd ? curve.start : curve.end;
  Point2D derivative;
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    derivative = line->end - line->start;
  } else if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
             arc != nullptr && (at.t == 0.0 || at.t == 1.0)) {
    derivative = at.t == 0.0 ? ArcStartDirection(*arc) : ArcEndDirection(*arc);
  } else if (std::holds_alternative<PointWithTangents>(curve.geometry)) {
    return Running::kPoint;
  } else {
    const bool found = atEnd ? EdgeEndTangent(&edge, tangent) : EdgeStartTangent(&edge, tangent);
    return found ? Running::kFound : Running::kNone;
  }
  tangent = edge.direction < 0 ? -derivative : derivative;
  return Running::kFound;
}

constexpr double kRounding = 1e-14;

// The kind where the raw tangents settle it beyond doubt, without their unit vectors. Scaled to
// |x| + |y| = 1 they are between 1/sqrt(2) and 1 long, so their cross product has the sign of the
// unit vectors' and between half and all of its size: clearly below -resolution it is a concave
// turn, clearly above it a convex one, clearly within it and pointing the same way a straight run.
// Nothing otherwise (a fold, or too near a bound), where the unit tangents decide. `sa` and `sb`
// are the tangents scaled by their L1 lengths `la` and `lb`.
[[gnu::always_inline]] inline std::optional<std::int32_t> PlainKindScaled(
    double la, Point2D sa, double lb, Point2D sb, double res, double concave, double convex,
    double straight) {
  if (!(la > res) || !(lb > res)) return std::nullopt;
  const double c = sa.x * sb.y - sa.y * sb.x;
  const double p = sa.x * sb.x + sa.y * sb.y;
  if (c < concave) return kCornerConcave;
  if (c > convex) return kCornerConvex;
  if (2.0 * std::abs(c) + kRounding < straight && p > 0.25) return kCornerTangent;
  return std::nullopt;
}

double L1Length(Point2D v) {
  return std::abs(v.x) + std::abs(v.y);
}

// The tangent scaled to L1 length 1, where that length is beyond the resolution: only then is the
// scaled one read.
Point2D ScaledBy(Point2D raw, double l1, double res) {
  return l1 > res ? (1.0 / l1) * raw : Point2D{};
}

std::optional<std::int32_t> PlainKind(Point2D rawA, Point2D rawB, double res) {
  const double la = L1Length(rawA);
  const double lb = L1Length(rawB);
  return PlainKindScaled(la, ScaledBy(rawA, la, res), lb, ScaledBy(rawB, lb, res), res,
                         -res * (1.0 + 1e-6) - kRounding, res * (1.0 + 1e-6) + kRounding,
                         res * (1.0 - 1e-6));
}

}  // namespace

std::int32_t EdgeCornerType(Edge& a, const Edge& b, Point2D* endTangent, Point2D* startTangent) {
  a.cornerKind = EdgeCornerKind(a, b, endTangent, startTangent);
  return a.cornerKind;
}

std::int32_t EdgeCornerKind(const Edge& a, const Edge& b, Point2D* endTangent,
                            Point2D* startTangent) {
  // A point edge on either side settles the kind before any tangent counts.
  Point2D rawA;
  Point2D rawB;
  const Running runA = RunningTangent(a, true, rawA);
  if (runA == Running::kPoint) return kCornerTangent;
  const Running runB = RunningTangent(b, false, rawB);
  if (runB == Running::kPoint) return kCornerTangent;
  const bool hasA = runA == Running::kFound;
  const bool hasB = runB == Running::kFound;
  const double res = Tolerances().Resolution();
  if (hasA && hasB && endTangent == nullptr && startTangent == nullptr) {
    if (const std::optional<std::int32_t> plain = PlainKind(rawA, rawB, res)) return *plain;
  }
  const std::optional<Point2D> tA = hasA ? VectorNormalize(rawA) : std::nullopt;
  const std::optional<Point2D> tB = hasB ? VectorNormalize(rawB) : std::nullopt;
  if (endTangent != nullptr && tA) *endTangent = *tA;
  if (startTangent != nullptr && tB) *startTangent = *tB;
  const Point2D ua = tA.value_or(Point2D{});
  const Point2D ub = tB.value_or(Point2D{});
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
  return kind;
}

bool EdgeRunningUnitTangent(const Edge& edge, bool atEnd, Point2D& tangent) {
  Point2D raw;
  if (RunningTangent(edge, atEnd, raw) != Running::kFound) return false;
  const std::optional<Point2D> unit = VectorNormalize(raw);
  if (unit) tangent = *unit;
  return unit.has_value();
}

JunctionKinds::JunctionKinds() : resolution_(Tolerances().Resolution()) {
  concave_ = -resolution_ * (1.0 + 1e-6) - kRounding;
  convex_ = resolution_ * (1.0 + 1e-6) + kRounding;
  straight_ = resolution_ * (1.0 - 1e-6);
}

std::int32_t JunctionKinds::Of(const Edge& a, const Edge& b) {
  double la = 0.0;
  Point2D sa;
  Running runA = Running::kFound;
  if (&a == line_) {
    la = heldL1_;
    sa = heldScaled_;
  } else {
    Point2D rawA;
    runA = RunningTangent(a, true, rawA);
    la = L1Length(rawA);
    sa = ScaledBy(rawA, la, resolution_);
  }
  const Running runB = RunningTangent(b, false, secondRaw_);
  secondFound_ = runB == Running::kFound;
  line_ = nullptr;
  if (runA == Running::kPoint || runB == Running::kPoint) return kCornerTangent;
  if (!secondFound_) return EdgeCornerKind(a, b);
  const double lb = L1Length(secondRaw_);
  const Point2D sb = ScaledBy(secondRaw_, lb, resolution_);
  if (std::holds_alternative<LineSegment>(b.curve->geometry)) {
    line_ = &b;
    heldL1_ = lb;
    heldScaled_ = sb;
  }
  if (runA == Running::kFound) {
    if (const std::optional<std::int32_t> plain =
            PlainKindScaled(la, sa, lb, sb, resolution_, concave_, convex_, straight_)) {
      return *plain;
    }
  }
  return EdgeCornerKind(a, b);
}

bool JunctionKinds::SecondUnitTangent(Point2D& tangent) const {
  if (!secondFound_) return false;
  const std::optional<Point2D> unit = VectorNormalize(secondRaw_);
  if (unit) tangent = *unit;
  return unit.has_value();
}

}  // namespace marvane::hollowmill
