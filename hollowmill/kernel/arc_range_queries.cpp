#include "hollowmill/kernel/arc_range_queries.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "hollowmill/kernel/arc_sub_arcs.h"
#include "hollowmill/kernel/arc_window_kernels.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// One window and the part of it a query covers.
struct RangePart {
  ArcWindow window;
  double a = 0.0;
  double b = 0.0;
};

// The range [a, b] as parts on the arc and on its complement, in that order.
struct RangeParts {
  std::optional<RangePart> main;
  std::optional<RangePart> complement;
};

RangeParts SplitRange(const ArcWindow& window, double a, double b) {
  const double r = Tolerances().Resolution();
  RangeParts parts;
  // A range within the window needs no complement.
  if (b <= 1.0 + r) {
    parts.main = RangePart{window, a, b};
    return parts;
  }
  const std::optional<ArcWindow> complement = ArcComplement(window);
  // Only arcs with a circle have a complement; without one the window answers for the whole range.
  if (!complement) {
    parts.main = RangePart{window, a, b};
  } else if (a >= 1.0 - r) {
    parts.complement = RangePart{*complement, a - 1.0, b - 1.0};
  } else {
    parts.main = RangePart{window, a, 1.0};
    parts.complement = RangePart{*complement, 0.0, b - 1.0};
  }
  return parts;
}

Point2D PointAt(const BulgeArc& arc, double t) {
  Point2D p;
  ArcPointTangentAt(arc, t, &p, nullptr);
  return p;
}

Point2D CollapsedPoint(const BulgeArc& arc) {
  return ArcCentre(arc).value_or(PointMidpoint(arc.start, arc.end));
}

}  // namespace

int ArcRayCrossings(const BulgeArc& arc, double a, double b, Point2D q, bool onCurve) {
  if (arc.degenerate) {
    const double c = Tolerances().Coincidence();
    const Point2D centre = CollapsedPoint(arc);
    if (std::abs(centre.y - q.y) > c || centre.x < q.x - c) return kRayMiss;
    return kRayOnCurve;
  }
  const RangeParts parts = SplitRange(arc, a, b);
  int total = 0;
  for (const std::optional<RangePart>& part : {parts.main, parts.complement}) {
    if (!part) continue;
    const int code = ArcWindowRayCrossings(part->window, part->a, part->b, q, onCurve);
    if (code < 0) return code;
    total += code;
  }
  return total;
}

int ArcRayCrossingsDir(const BulgeArc& arc, double a, double b, Point2D q, double cos, double sin,
                       bool onCurve) {
  BulgeArc turned = arc;
  turned.start = PointRotateAboutCS(arc.start, q, cos, -sin);
  turned.end = PointRotateAboutCS(arc.end, q, cos, -sin);
  return ArcRayCrossings(turned, a, b, q, onCurve);
}

bool ArcRightmostUpdate(const BulgeArc& arc, double a, double b, double& maxX, double* t) {
  if (arc.degenerate) {
    const Point2D centre = CollapsedPoint(arc);
    if (!(centre.x > maxX)) return false;
    maxX = centre.x;
    if (t != nullptr) *t = a;
    return true;
  }
  // A range within the window, every arc of most loops, is the window's own query; the shift by
  // zero is kept, as below, so that a parameter of -0 comes out as +0.
  if (b <= 1.0 + Tolerances().Resolution()) {
    double at = 0.0;
    if (!ArcWindowMaxX(arc, a, b, maxX, &at)) return false;
    if (t != nullptr) *t = at + 0.0;
    return true;
  }
  const RangeParts parts = SplitRange(arc, a, b);
  bool found = false;
  double best_x = maxX;
  double best_t = 0.0;
  const auto offer = [&](const RangePart& part, double shift) {
    double x = maxX;
    double at = 0.0;
    if (!ArcWindowMaxX(part.window, part.a, part.b, x, &at)) return;
    // The arc's own maximum wins a tie with the complement's.
    if (found && !(x > best_x)) return;
    found = true;
    best_x = x;
    best_t = at + shift;
  };
  if (parts.main) offer(*parts.main, 0.0);
  if (parts.complement) offer(*parts.complement, 1.0);
  if (!found) return false;
  maxX = best_x;
  if (t != nullptr) *t = best_t;
  return true;
}

double ArcAreaTerm(const BulgeArc& arc, double a, double b, const Point2D* reference) {
  if (arc.degenerate) return 0.0;
  // A range that stays on the arc itself needs no complement; loop areas ask for little else.
  if (b <= 1.0 + Tolerances().Resolution()) return ArcWindowAreaTerm(arc, a, b, reference);
  const RangeParts parts = SplitRange(arc, a, b);
  double sum = 0.0;
  for (const std::optional<RangePart>& part : {parts.main, parts.complement}) {
    if (part) sum += ArcWindowAreaTerm(part->window, part->a, part->b, reference);
  }
  return sum;
}

ArcRangeParams ArcParallelParams(const BulgeArc& arc, double a, double b, double angle) {
  ArcRangeParams params;
  if (arc.degenerate) return params;
  const RangeParts parts = SplitRange(arc, a, b);
  const auto collect = [&](const RangePart& part, double shift) {
    const ArcWindowParams found = ArcWindowDirectionParams(part.window, part.a, part.b, angle);
    for (int i = 0; i < found.count; ++i) {
      params.t[static_cast<std::size_t>(params.count++)] =
          found.t[static_cast<std::size_t>(i)] + shift;
    }
  };
  if (parts.main) collect(*parts.main, 0.0);
  if (parts.complement) collect(*parts.complement, 1.0);
  return params;
}

int ArcChordCount(const BulgeArc& arc, double a, double b, double tolerance) {
  if (arc.degenerate) return 0;
  const RangeParts parts = SplitRange(arc, a, b);
  int sum = 0;
  for (const std::optional<RangePart>& part : {parts.main, parts.complement}) {
    if (part) sum += ArcWindowChordCount(part->window, part->a, part->b, tolerance);
  }
  return sum;
}

void ArcMoveStart(BulgeArc& arc, Point2D point, double a, double b) {
  ArcWindowRefit(arc, point, PointAt(arc, b), a, b);
}

void ArcMoveEnd(BulgeArc& arc, Point2D point, double a, double b) {
  ArcWindowRefit(arc, PointAt(arc, a), point, a, b);
}

double ArcSize(const BulgeArc& arc, double a, double b) {
  const Point2D s = PointAt(arc, a);
  const Point2D e = PointAt(arc, b);
  const Point2D m = PointAt(arc, (a + b) / 2.0);
  const double chord = PointDistance(s, e);
  const double height = PointDistance(PointMidpoint(s, e), m);
  return chord > height ? chord : height;
}

bool ArcIsShort(BulgeArc& arc, double a, double b, double tolerance) {
  return ArcWindowIsShort(arc, a, b, tolerance);
}

int ArcCornerPoints(const BulgeArc& arc, int k, std::array<Point2D, 4>& points) {
  return ArcWindowCornerPoints(arc, k, points);
}

Point2D ArcFarthestPoint(const BulgeArc& arc, Point2D q, double a, double b) {
  const double r = Tolerances().Resolution();
  ArcWindow window = arc;
  if (a > r || b < 1.0 - r) window = ArcSubArc(arc, a, b);
  return ArcWindowFarthestPoint(window, q);
}

bool ArcParamAtDistance(const BulgeArc& arc, double t, double s, int direction, double& out) {
  const double radius = ArcRadius(arc);
  const std::optional<Point2D> centre = ArcCentre(arc);
  if (!centre || radius <= 0.0) return false;
  Point2D p;
  Point2D tangent;
  ArcPointTangentAt(arc, t, &p, &tangent);
  const Point2D v = p - *centre;
  const std::optional<Point2D> unit = VectorNormalize(tangent);
  if (!unit) return false;
  const Point2D along = radius * *unit;
  const double phi = s / radius;
  const double sigma = direction == 1 ? 1.0 : -1.0;
  const Point2D q = *centre + std::cos(phi) * v + (sigma * std::sin(phi)) * along;
  double found = 0.0;
  if (!ArcParamOfPoint(arc, 0.0, 2.0, q, found)) return false;
  const double r = Tolerances().Resolution();
  bool ok = true;
  if (direction == 1 && found < t - r) {
    // The walk came round past the end of [0, 2].
    ok = std::abs(found) <= r;
    found = 2.0;
  } else if (direction != 1 && found > t + r) {
    ok = std::abs(found - 2.0) <= r;
    found = 0.0;
  }
  out = found;
  return ok;
}

bool ArcWalk(const BulgeArc& arc, int direction, double t, double limit, double& remaining,
             Point2D* point, CurveParam* param) {
  const double r = Tolerances().Resolution();
  double next = 0.0;
  const double lo = std::min(t, limit);
  const double hi = std::max(t, limit);
  if (ArcParamAtDistance(arc, t, remaining, direction, next) && next >= lo - r && next <= hi + r) {
    remaining = 0.0;
    if (point != nullptr) *point = PointAt(arc, next);
    if (param != nullptr) *param = {next, 0};
    return true;
  }
  remaining -= ArcLengthOver(arc, lo, hi);
  return false;
}

}  // namespace marvane::hollowmill
