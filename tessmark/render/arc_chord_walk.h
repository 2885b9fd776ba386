#pragma once
// The vertices of an arc's chord run. Cosine and sine are carried from vertex to vertex by a turn
// through the step, started afresh from the exact values at every 32nd index, so that a vertex
// comes out the same whether a walk reached it step by step or jumped to it, and whichever thread
// works it out.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "tessmark/render/drawing_surface.h"
#include "tessmark/render/view_state.h"

namespace marvane::tessmark {

struct ArcVertex {
  double x = 0.0;
  double y = 0.0;
};

class ArcChordWalk {
 public:
  explicit ArcChordWalk(const ArcChordRun& run)
      : run_(run),
        turn_cos_(run.turns_known ? run.step_cos : std::cos(run.step)),
        turn_sin_(run.turns_known ? run.step_sin : std::sin(run.step)) {}

  // Vertex i, in any order; each next index in turn costs one turn.
  ArcVertex At(long i) {
    if (!(i == index_ + 1 && i % kFreshEvery != 0)) {
      const long base = i - i % kFreshEvery;
      Fresh(base, c_, s_);
      index_ = base;
    }
    while (index_ < i) {
      Turn(c_, s_);
      ++index_;
    }
    return Vertex(c_, s_);
  }

  // Vertices from to to - 1, in order, each handed to take(i, vertex): the values At gives.
  template <typename Take>
  void Each(long from, long to, Take&& take) const {
    for (long base = from - from % kFreshEvery; base < to; base += kFreshEvery) {
      double c = 0.0, s = 0.0;
      Fresh(base, c, s);
      const long stop = std::min(to, base + kFreshEvery);
      for (long i = base;;) {
        if (i >= from) take(i, Vertex(c, s));
        if (++i == stop) break;
        Turn(c, s);
      }
    }
  }

  // A vertex coordinate as a whole surface unit: rounded to the nearest, halves to even, and held
  // within the 16-bit screen range.
  static std::int32_t Round(double v) {
    if (v > -kScreenLimit && v < kScreenLimit) return RoundWithinScreen(v);
    if (std::isnan(v)) return 0;
    return v > 0 ? static_cast<std::int32_t>(kScreenLimit)
                 : -static_cast<std::int32_t>(kScreenLimit);
  }
  static SurfacePoint Round(const ArcVertex& v) { return {Round(v.x), Round(v.y)}; }

  // Whether two runs have the same vertices: every field the walk reads is the same, bit for bit.
  static bool SameVertices(const ArcChordRun& a, const ArcChordRun& b) {
    auto same = [](double p, double q) {
      return std::bit_cast<std::uint64_t>(p) == std::bit_cast<std::uint64_t>(q);
    };
    return a.count == b.count && a.turns_known == b.turns_known && same(a.start, b.start) &&
           same(a.step, b.step) && same(a.centre_x, b.centre_x) && same(a.centre_y, b.centre_y) &&
           same(a.cos_x, b.cos_x) && same(a.cos_y, b.cos_y) && same(a.sin_x, b.sin_x) &&
           same(a.sin_y, b.sin_y) && same(a.start_cos, b.start_cos) &&
           same(a.start_sin, b.start_sin) && same(a.step_cos, b.step_cos) &&
           same(a.step_sin, b.step_sin);
  }

  // Bounds every point of the run lies within, once rounded.
  struct Box {
    double left, top, right, bottom;
  };
  static Box Bounds(const ArcChordRun& run) {
    // The carried cosines drift far less than the pixel of room left for it and the rounding,
    // which also covers the last bits a plain square root may lose next to hypot. A radius whose
    // square overflows gives an endless box, which culls nothing.
    const double reach_x = std::sqrt(run.cos_x * run.cos_x + run.sin_x * run.sin_x) + 2.0;
    const double reach_y = std::sqrt(run.cos_y * run.cos_y + run.sin_y * run.sin_y) + 2.0;
    Box box{std::min<double>(run.centre_x - reach_x, run.first.x),
            std::min<double>(run.centre_y - reach_y, run.first.y),
            std::max<double>(run.centre_x + reach_x, run.first.x),
            std::max<double>(run.centre_y + reach_y, run.first.y)};
    if (run.closes) {
      box.left = std::min<double>(box.left, run.end.x);
      box.top = std::min<double>(box.top, run.end.y);
      box.right = std::max<double>(box.right, run.end.x);
      box.bottom = std::max<double>(box.bottom, run.end.y);
    }
    return box;
  }

 private:
  static constexpr long kFreshEvery = 32;

  void Fresh(long base, double& c, double& s) const {
    if (base == 0) {
      c = run_.turns_known ? run_.start_cos : std::cos(run_.start);
      s = run_.turns_known ? run_.start_sin : std::sin(run_.start);
      return;
    }
    const double angle = run_.start - static_cast<double>(base) * run_.step;
    c = std::cos(angle);
    s = std::sin(angle);
  }
  void Turn(double& c, double& s) const {
    const double turned = c * turn_cos_ + s * turn_sin_;
    s = s * turn_cos_ - c * turn_sin_;
    c = turned;
  }
  ArcVertex Vertex(double c, double s) const {
    return {run_.centre_x + run_.cos_x * c + run_.sin_x * s,
            run_.centre_y + run_.cos_y * c + run_.sin_y * s};
  }

  ArcChordRun run_;
  double turn_cos_, turn_sin_;
  long index_ = -2;
  double c_ = 1.0, s_ = 0.0;
};

}  // namespace marvane::tessmark
