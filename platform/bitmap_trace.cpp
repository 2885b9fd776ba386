#include "platform/bitmap_trace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#ifdef MARVANE_HAVE_POTRACE
#include <potracelib.h>
#endif

namespace marvane::platform {

namespace {

struct Cubic {
  TracePoint a, b, c, d;
  TracePoint At(double t) const {
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y};
  }
};

constexpr double kPi = std::numbers::pi;
// Points inside a span that a line or an arc over it must pass near.
constexpr int kSamples = 8;
// 2^10 pieces for one cubic at most; a span this short is followed by its chord.
constexpr int kDeepest = 10;

double Cross(TracePoint o, TracePoint p, TracePoint q) {
  return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
}

double DistanceToSegment(TracePoint q, TracePoint a, TracePoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

// The centre of the circle through three points, or nothing when they lie on one line.
std::optional<TracePoint> Circumcentre(TracePoint p, TracePoint q, TracePoint r) {
  // Relative to p, which keeps the products small for points far from the origin.
  const double bx = q.x - p.x, by = q.y - p.y, cx = r.x - p.x, cy = r.y - p.y;
  const double d = 2 * (bx * cy - by * cx);
  if (std::fabs(d) < 1e-12) return std::nullopt;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const TracePoint centre{p.x + (cy * b2 - by * c2) / d, p.y + (bx * c2 - cx * b2) / d};
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return std::nullopt;
  return centre;
}

void FollowSpan(std::vector<TraceSegment>& out, const Cubic& k, double t0, double t1,
                double tolerance, int depth) {
  const TracePoint p0 = k.At(t0), p1 = k.At(t1), middle = k.At((t0 + t1) / 2);
  std::array<TracePoint, kSamples - 1> inside;
  for (int i = 1; i < kSamples; ++i) inside[i - 1] = k.At(t0 + (t1 - t0) * i / kSamples);

  const bool straight = std::all_of(inside.begin(), inside.end(), [&](TracePoint q) {
    return DistanceToSegment(q, p0, p1) <= tolerance;
  });
  if (straight) {
    if (std::hypot(p1.x - p0.x, p1.y - p0.y) > 1e-9) out.push_back({p1, false, {}, false});
    return;
  }
  if (const std::optional<TracePoint> centre = Circumcentre(p0, middle, p1)) {
    const double radius = std::hypot(p0.x - centre->x, p0.y - centre->y);
    // The arc from p0 through the middle to p1 is the part of its circle on the middle's side of
    // the chord, whatever its sweep.
    const double side = Cross(p0, p1, middle);
    const double chord = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const bool positive = Cross(p0, middle, p1) > 0;
    // Angles from p0 in the arc's sense, in [0, 2 pi): the curve must move on along the arc at
    // each sample, or a curve that runs out and back along one circle would pass for its arc.
    const auto along = [&](TracePoint q) {
      double a = std::atan2(q.y - centre->y, q.x - centre->x) -
                 std::atan2(p0.y - centre->y, p0.x - centre->x);
      if (!positive) a = -a;
      a = std::fmod(a, 2 * kPi);
      return a < 0 ? a + 2 * kPi : a;
    };
    const double sweep = along(p1);
    // The angle a sample may fall back by and still be taken as moving on.
    const double slack = tolerance / std::max(radius, tolerance);
    double last = 0;
    const bool follows = std::all_of(inside.begin(), inside.end(), [&](TracePoint q) {
      const double off = std::fabs(std::hypot(q.x - centre->x, q.y - centre->y) - radius);
      const double q_side = Cross(p0, p1, q);
      const bool on_side = q_side * side > 0 || std::fabs(q_side) <= tolerance * chord;
      double at = along(q);
      // Just behind p0 reads as almost a whole turn.
      if (at > 2 * kPi - slack) at -= 2 * kPi;
      const bool moves_on = at >= last - slack && at <= sweep + slack;
      last = std::max(last, at);
      return off <= tolerance && on_side && moves_on;
    });
    if (follows) {
      out.push_back({p1, true, *centre, positive});
      return;
    }
  }
  if (depth >= kDeepest) {
    out.push_back({p1, false, {}, false});
    return;
  }
  FollowSpan(out, k, t0, (t0 + t1) / 2, tolerance, depth + 1);
  FollowSpan(out, k, (t0 + t1) / 2, t1, tolerance, depth + 1);
}

}  // namespace

void FollowCubic(std::vector<TraceSegment>& out, TracePoint a, TracePoint b, TracePoint c,
                 TracePoint d, double tolerance) {
  FollowSpan(out, Cubic{a, b, c, d}, 0, 1, std::max(tolerance, 1e-6), 0);
}

#ifdef MARVANE_HAVE_POTRACE

namespace {

constexpr int kWordBits = static_cast<int>(sizeof(potrace_word) * 8);

}  // namespace

bool BitmapTraceAvailable() {
  return true;
}

std::optional<std::vector<TraceOutline>> TraceOutlines(const TraceBitmap& bitmap,
                                                       double tolerance) {
  std::vector<TraceOutline> outlines;
  if (bitmap.width <= 0 || bitmap.height <= 0) return outlines;
  if (bitmap.dark.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height) {
    return std::nullopt;
  }
  const int words = (bitmap.width + kWordBits - 1) / kWordBits;
  std::vector<potrace_word> map(static_cast<std::size_t>(words) * bitmap.height, 0);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (!bitmap.dark[static_cast<std::size_t>(y) * bitmap.width + x]) continue;
      // The tracer's rows run upward from the bottom; its y is turned back below.
      const int row = bitmap.height - 1 - y;
      map[static_cast<std::size_t>(row) * words + x / kWordBits] |=
          potrace_word{1} << (kWordBits - 1 - x % kWordBits);
    }
  }
  potrace_bitmap_t bm{bitmap.width, bitmap.height, words, map.data()};
  const std::unique_ptr<potrace_param_t, decltype(&potrace_param_free)> param(
      potrace_param_default(), &potrace_param_free);
  if (!param) return std::nullopt;
  const std::unique_ptr<potrace_state_t, decltype(&potrace_state_free)> state(
      potrace_trace(param.get(), &bm), &potrace_state_free);
  if (!state || state->status != POTRACE_STATUS_OK) return std::nullopt;
  const auto flip = [&](potrace_dpoint_t p) { return TracePoint{p.x, bitmap.height - p.y}; };
  for (const potrace_path_t* path = state->plist; path != nullptr; path = path->next) {
    const potrace_curve_t& curve = path->curve;
    if (curve.n <= 0) continue;
    TraceOutline outline;
    outline.start = flip(curve.c[curve.n - 1][2]);
    TracePoint at = outline.start;
    for (int i = 0; i < curve.n; ++i) {
      const TracePoint end = flip(curve.c[i][2]);
      if (curve.tag[i] == POTRACE_CORNER) {
        outline.segments.push_back({flip(curve.c[i][1]), false, {}, false});
        outline.segments.push_back({end, false, {}, false});
      } else {
        FollowCubic(outline.segments, at, flip(curve.c[i][0]), flip(curve.c[i][1]), end, tolerance);
      }
      at = end;
    }
    if (outline.segments.size() >= 2) outlines.push_back(std::move(outline));
  }
  return outlines;
}

#else

bool BitmapTraceAvailable() {
  return false;
}

std::optional<std::vector<TraceOutline>> TraceOutlines(const TraceBitmap&, double) {
  return std::nullopt;
}

#endif

}  // namespace marvane::platform
