#include "platform/bitmap_trace.h"

#include <algorithm>
#include <cmath>
#include <memory>

#ifdef MARVANE_HAVE_POTRACE
#include <potracelib.h>
#endif

namespace marvane::platform {

#ifdef MARVANE_HAVE_POTRACE

namespace {

constexpr int kWordBits = static_cast<int>(sizeof(potrace_word) * 8);

// Chords along the cubic from a through controls b and c to d, d included, a not.
void FollowCurve(std::vector<TracePoint>& out, TracePoint a, potrace_dpoint_t b, potrace_dpoint_t c,
                 potrace_dpoint_t d, double tolerance) {
  // The control polygon's length bounds the curve's; its bend sets how many chords keep within
  // the tolerance.
  const double polygon = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) +
                         std::hypot(d.x - c.x, d.y - c.y);
  const int steps = std::clamp(
      static_cast<int>(std::ceil(std::sqrt(polygon / std::max(tolerance, 1e-3)))), 1, 64);
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    out.push_back(
        {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y});
  }
}

}  // namespace

bool BitmapTraceAvailable() {
  return true;
}

std::optional<std::vector<std::vector<TracePoint>>> TraceOutlines(const TraceBitmap& bitmap,
                                                                  double tolerance) {
  std::vector<std::vector<TracePoint>> outlines;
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
  const auto flip = [&](potrace_dpoint_t p) { return potrace_dpoint_t{p.x, bitmap.height - p.y}; };
  for (const potrace_path_t* path = state->plist; path != nullptr; path = path->next) {
    const potrace_curve_t& curve = path->curve;
    if (curve.n <= 0) continue;
    std::vector<TracePoint> outline;
    const potrace_dpoint_t start = flip(curve.c[curve.n - 1][2]);
    TracePoint at{start.x, start.y};
    for (int i = 0; i < curve.n; ++i) {
      const potrace_dpoint_t end = flip(curve.c[i][2]);
      if (curve.tag[i] == POTRACE_CORNER) {
        const potrace_dpoint_t corner = flip(curve.c[i][1]);
        outline.push_back({corner.x, corner.y});
        outline.push_back({end.x, end.y});
      } else {
        FollowCurve(outline, at, flip(curve.c[i][0]), flip(curve.c[i][1]), end, tolerance);
      }
      at = {end.x, end.y};
    }
    // The last segment ends where the outline began.
    if (!outline.empty()) outline.pop_back();
    if (outline.size() >= 2) outlines.push_back(std::move(outline));
  }
  return outlines;
}

#else

bool BitmapTraceAvailable() {
  return false;
}

std::optional<std::vector<std::vector<TracePoint>>> TraceOutlines(const TraceBitmap&, double) {
  return std::nullopt;
}

#endif

}  // namespace marvane::platform
