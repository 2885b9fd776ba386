// Polycurve geometry over the global parameter: locating a parameter, evaluation, lengths, boxes,
// extremes, closest points, projection and sub-ranges. Each block takes part with its offset o, the
// number of segments of the blocks before it.

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/arc_projection.h"
#include "hollowmill/kernel/arc_sub_arcs.h"
#include "hollowmill/kernel/poly_curve.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

ArcWindow SegmentOf(const PolyBlock& block, std::int32_t i) {
  const PolyVertex& a = block.vertices[static_cast<std::size_t>(i)];
  const PolyVertex& b = block.vertices[static_cast<std::size_t>(i) + 1];
  return {{a.x, a.y}, a.bulge, {b.x, b.y}};
}

// Calls fn(block, offset) for the head and every continuation block in order until it answers
// true; whether one did.
template <typename Fn>
bool WalkBlocks(const PolyCurve& poly, Fn fn) {
  std::int32_t offset = 0;
  if (fn(static_cast<const PolyBlock&>(poly), offset)) return true;
  if (poly.count > 0) offset += poly.count - 1;
  for (const PolyBlock& block : poly.continuation) {
    if (fn(block, offset)) return true;
    if (block.count > 0) offset += block.count - 1;
  }
  return false;
}

std::int32_t Truncate(double x) {
  return static_cast<std::int32_t>(x);
}

// The local range of a block, when it takes part in [a, b].
struct LocalRange {
  double a = 0.0;
  double b = 0.0;
  std::int32_t i = 0;
  std::int32_t j = 0;
};
std::optional<LocalRange> BlockRange(const PolyBlock& block, std::int32_t offset, double a,
                                     double b) {
  if (block.count < 2) return std::nullopt;
  LocalRange range;
  range.a = std::max(a - offset, 0.0);
  range.b = std::min(b - offset, static_cast<double>(block.count - 1));
  if (!(range.a < range.b)) return std::nullopt;
  range.i = Truncate(range.a);
  range.j = Truncate(range.b);
  return range;
}

double BlockLengthOver(const PolyBlock& block, const LocalRange& r) {
  if (r.i == r.j) return ArcLength(ArcSubArc(SegmentOf(block, r.i), r.a - r.i, r.b - r.i));
  double length = ArcLength(ArcSubArc(SegmentOf(block, r.i), r.a - r.i, 1.0));
  for (std::int32_t m = r.i + 1; m < r.j; ++m) length += ArcLength(SegmentOf(block, m));
  if (r.b - r.j > Tolerances().Resolution()) {
    length += ArcLength(ArcSubArc(SegmentOf(block, r.j), 0.0, r.b - r.j));
  }
  return length;
}

void BlockBoxAdd(const PolyBlock& block, const LocalRange& r, std::optional<Box2D>& box) {
  const std::int32_t last = block.count - 2;
  const ArcWindow first = SegmentOf(block, r.i);
  const double first_end = r.i == r.j ? r.b - r.i : 1.0;
  if (box) {
    BoxAddPoint(*box, [&] {
      Point2D p;
      ArcPointTangent(first, r.a - r.i, &p, nullptr);
      return p;
    }());
    ArcBoxAdd(first, r.a - r.i, first_end, *box);
  } else {
    box = ArcBoxOver(first, r.a - r.i, first_end);
  }
  if (r.i == r.j) return;
  for (std::int32_t m = r.i + 1; m <= std::min(r.j, last); ++m) {
    const double end = std::min(r.b - m, 1.0);
    if (end < 0.0) break;
    ArcBoxAdd(SegmentOf(block, m), 0.0, end, *box);
  }
}

}  // namespace

std::optional<PolyLocation> PolyCurveLocate(const PolyCurve& poly, double t) {
  const double r = Tolerances().Resolution();
  const PolyBlock* last_block = PolyCurveLastBlock(poly);
  std::optional<PolyLocation> found;
  double u = t;
  std::int32_t offset = 0;
  WalkBlocks(poly, [&](const PolyBlock& block, std::int32_t o) {
    offset = o;
    const std::int32_t n = block.count;
    if (n < 2) return false;
    const std::int32_t s = Truncate(u - r);
    if (s < 0) {
      found = PolyLocation{&block, 0, o, 0.0};
      return true;
    }
    if (s >= n - 1) {
      if (&block == last_block && u - (n - 1) <= r) {
        found = PolyLocation{&block, n - 2, o + n - 2, u - (n - 2)};
        return true;
      }
      u -= n - 1;
      return false;
    }
    found = PolyLocation{&block, s, o + s, u - s};
    return true;
  });
  (void)offset;
  return found;
}

bool PolyCurveEvaluate(const PolyCurve& poly, double t, int order, std::span<Point2D> derivs) {
  bool ok = true;
  if (t < 0.0) {
    t = 0.0;
    ok = false;
  }
  // A block of one vertex holds no segment: it stands for its vertex alone.
  const PolyBlock* first = PolyCurveFirstBlock(poly);
  if (first != nullptr && first->count == 1 && PolyCurveVertexCount(poly) == 1) {
    derivs[0] = PolyVertexPoint(first->vertices[0]);
    for (int k = 1; k <= order; ++k) derivs[static_cast<std::size_t>(k)] = {0.0, 0.0};
    return ok;
  }
  const std::optional<PolyLocation> at = PolyCurveLocate(poly, t);
  if (!at) return false;
  ArcEvaluateWindow(SegmentOf(*at->block, at->segment), at->local, order, derivs);
  return ok;
}

bool PolyCurvePointTangent(const PolyCurve& poly, double t, Point2D* point, Point2D* tangent) {
  bool ok = true;
  if (t < 0.0) {
    t = 0.0;
    ok = false;
  }
  const std::optional<PolyLocation> at = PolyCurveLocate(poly, t);
  if (!at) return false;
  ArcPointTangent(SegmentOf(*at->block, at->segment), at->local, point, tangent);
  return ok;
}

double PolyCurveCurvature(const PolyCurve& poly, double t) {
  const std::optional<PolyLocation> at = PolyCurveLocate(poly, std::max(t, 0.0));
  if (!at) return 0.0;
  return ArcCurvature(SegmentOf(*at->block, at->segment));
}

double PolyCurveLengthOver(const PolyCurve& poly, double a, double b) {
  double length = 0.0;
  WalkBlocks(poly, [&](const PolyBlock& block, std::int32_t o) {
    if (const std::optional<LocalRange> r = BlockRange(block, o, a, b)) {
      length += BlockLengthOver(block, *r);
    }
    return false;
  });
  return length;
}

Box2D PolyCurveBox(const PolyCurve& poly, double a, double b) {
  std::optional<Box2D> box;
  WalkBlocks(poly, [&](const PolyBlock& block, std::int32_t o) {
    if (const std::optional<LocalRange> r = BlockRange(block, o, a, b)) BlockBoxAdd(block, *r, box);
    return false;
  });
  if (box) return *box;
  Point2D p;
  if (PolyCurveEvaluate(poly, a, 0, std::span<Point2D>(&p, 1)) || PolyCurveFirstPoint(poly, p)) {
    return BoxFromPoint(p);
  }
  return Box2D{};
}

void PolyCurveBoxAddLast(const PolyCurve& poly, Box2D& box) {
  const std::optional<ArcWindow> last = PolyCurveLastSegment(poly);
  if (!last) return;
  BoxAddPoint(box, last->start);
  ArcBoxAdd(*last, 0.0, 1.0, box);
}

int PolyCurveAxisExtremes(const PolyCurve& poly, double a, double b, int axis,
                          std::vector<AxisExtremeRecord>& out) {
  const KernelTolerances& tol = Tolerances();
  const double r = tol.Resolution();
  int added = 0;
  WalkBlocks(poly, [&](const PolyBlock& block, std::int32_t o) {
    for (std::int32_t m = 0; m + 1 < block.count; ++m) {
      const ArcWindow window = SegmentOf(block, m);
      const ArcExtremeParams params = ArcAxisExtremeParams(window, axis);
      for (int k = 0; k < params.count; ++k) {
        const double rho = params.t[static_cast<std::size_t>(k)];
        const double t = o + m + rho;
        if (t < a - r || t > b + r) continue;
        if (!out.empty() && std::abs(out.back().t - t) <= tol.Coincidence()) continue;
        std::array<Point2D, 3> d{};
        ArcEvaluateWindow(window, rho, 2, d);
        const double value = axis == 0 ? d[0].x : d[0].y;
        const double bend = axis == 0 ? d[2].x : d[2].y;
        // The second derivative tells a maximum from a minimum, so that callers asking for either
        // sense find it.
        out.push_back({t, o + m, value, bend <= 0.0 ? 1 : -1});
        ++added;
      }
    }
    return false;
  });
  return added;
}

bool PolyCurveClosestWithin(const PolyCurve& poly, double a, double b, Point2D q, double tolerance,
                            CurveParam* param, double* distance) {
  const double r = Tolerances().Resolution();
  return WalkBlocks(poly, [&](const PolyBlock& block, std::int32_t o) {
    bool accepted = false;
    double best_t = 0.0;
    double best_distance = 0.0;
    for (std::int32_t m = 0; m + 1 < block.count; ++m) {
      double rho = 0.0;
      double dist = 0.0;
      if (!ArcProjectWithin(SegmentOf(block, m), q, tolerance, rho, &dist)) continue;
      const double t = o + m + rho;
      if (t < a - r || t > b + r) continue;
      if (!accepted || dist < best_distance) {
        accepted = true;
        best_t = t;
        best_distance = dist;
        if (distance == nullptr) break;
      }
    }
    if (!accepted) return false;
    if (param != nullptr) param->t = best_t;
    if (distance != nullptr) *distance = best_distance;
    return true;
  });
}

bool PolyCurveProjectPoint(const PolyCurve& poly, double a, double b, Point2D q, CurveParam& param,
                           Point2D* foot) {
  const double r = Tolerances().Resolution();
  return WalkBlocks(poly, [&](const PolyBlock& block, std::int32_t o) {
    bool accepted = false;
    double best_d = 0.0;
    double best_distance = 0.0;
    Point2D best_foot;
    for (std::int32_t m = 0; m + 1 < block.count; ++m) {
      double rho = 0.0;
      Point2D at;
      if (!ArcProjectPoint(SegmentOf(block, m), q, rho, &at)) continue;
      const double d = m + rho;
      if (d < (a - o) - r || d > (b - o) + r) continue;
      const double dist = PointDistanceSquared(q, at);
      if (!accepted || dist < best_distance) {
        accepted = true;
        best_d = d;
        best_distance = dist;
        best_foot = at;
      }
    }
    if (!accepted) return false;
    param.t = o + best_d;
    if (foot != nullptr) *foot = best_foot;
    return true;
  });
}

namespace {

std::optional<PolyBlock> BlockSubRange(const PolyBlock& block, double a, double b, std::int32_t o) {
  const std::int32_t n = block.count;
  if (n <= 0) return std::nullopt;
  const double r = Tolerances().Resolution();
  const double from = std::max(a - o, 0.0);
  const double to = std::min(b - o, static_cast<double>(n - 1));
  if (from >= n - 1 || to <= 0.0) return std::nullopt;
  const std::int32_t s0 = Truncate(from + r);
  const std::int32_t s1 = Truncate(to - r);
  // A range within twice the resolution of one vertex holds no segment.
  if (s1 < s0) return std::nullopt;
  const std::int32_t count = s1 - s0 + 2;
  PolyBlock part;
  PolyBlockInit(part, count, count);
  auto put = [&](std::int32_t k, Point2D p, double bulge) {
    part.vertices[static_cast<std::size_t>(k)] = {p.x, p.y, bulge};
  };
  if (s0 == s1) {
    const ArcWindow w = ArcSubArc(SegmentOf(block, s0), from - s0, to - s1);
    put(0, w.start, w.bulge);
    put(1, w.end, 0.0);
    return part;
  }
  const ArcWindow head = ArcSubArc(SegmentOf(block, s0), from - s0, 1.0);
  put(0, head.start, head.bulge);
  put(1, head.end, block.vertices[static_cast<std::size_t>(s0) + 1].bulge);
  for (std::int32_t v = s0 + 2; v <= s1; ++v) {
    part.vertices[static_cast<std::size_t>(v - s0)] = block.vertices[static_cast<std::size_t>(v)];
  }
  const ArcWindow tail = ArcSubArc(SegmentOf(block, s1), 0.0, to - s1);
  part.vertices[static_cast<std::size_t>(s1 - s0)].bulge = tail.bulge;
  put(count - 1, tail.end, 0.0);
  return part;
}

}  // namespace

std::unique_ptr<PolyCurve> PolyCurveSubRange(const PolyCurve& poly, double a, double b) {
  auto result = std::make_unique<PolyCurve>();
  bool head = true;
  WalkBlocks(poly, [&](const PolyBlock& block, std::int32_t o) {
    std::optional<PolyBlock> part = BlockSubRange(block, a, b, o);
    if (head) {
      if (part) static_cast<PolyBlock&>(*result) = std::move(*part);
      head = false;
    } else if (part) {
      result->continuation.push_back(std::move(*part));
    }
    return false;
  });
  return result;
}

}  // namespace marvane::hollowmill
