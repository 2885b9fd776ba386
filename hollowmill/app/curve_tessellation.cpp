#include "hollowmill/app/curve_tessellation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <variant>

#include "hollowmill/kernel/arc_sub_arcs.h"
#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/poly_curve.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// Deep enough for any arc the preview can show; it only stops a runaway split on a zero tolerance.
constexpr int kMaxSplitDepth = 48;

struct Chunk {
  std::array<Point2D, kTessellationChunk> points{};
  std::size_t count = 0;
  bool Full() const { return count == points.size(); }
  void Append(Point2D p) { points[count++] = p; }
  std::span<const Point2D> View() const { return {points.data(), count}; }
};

double Resolution() {
  return Tolerances().Resolution();
}

Point2D Rotate(Point2D v, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The whole window, equal angles. `skip_first` leaves out the start point (it ended the segment
// before). Done when the end point was stored; otherwise `stop` is the window parameter of the
// point that filled the chunk.
bool SampleWholeWindow(const ArcWindow& w, double tolerance, Chunk& chunk, bool skip_first,
                       double& stop) {
  const double chord = PointDistance(w.start, w.end);
  const std::optional<Point2D> centre = ArcCentre(w);
  const int n = centre ? ArcSegmentCount(w.bulge, chord, tolerance) : 1;
  const double sweep = BulgeToAngle(w.bulge);
  for (int k = skip_first ? 1 : 0; k <= n; ++k) {
    if (k == 0) {
      chunk.Append(w.start);
    } else if (k == n) {
      chunk.Append(w.end);
    } else {
      chunk.Append(*centre + Rotate(w.start - *centre, sweep * k / n));
    }
    if (chunk.Full() && k < n) {
      stop = k == 0 ? 0.0 : BulgeParamAtAngle(sweep * k / n, w.bulge);
      return false;
    }
  }
  return true;
}

// The part [a, b] of the window, sampled as an arc of its own; `stop` is mapped back to the
// window's parameter.
bool SampleWindowPiece(const ArcWindow& w, double a, double b, double tolerance, Chunk& chunk,
                       bool skip_first, double& stop) {
  if (chunk.Full()) {
    stop = a;
    return false;
  }
  const double coincidence = Tolerances().Coincidence();
  if (std::abs(a) <= coincidence && std::abs(b - 1.0) <= coincidence) {
    return SampleWholeWindow(w, tolerance, chunk, skip_first, stop);
  }
  const ArcWindow part = ArcSubArc(w, a, b);
  double local = 0.0;
  if (SampleWholeWindow(part, tolerance, chunk, skip_first, local)) return true;
  stop = BulgeSubParamToParam(w.bulge, local, a, b);
  return false;
}

bool SampleLine(const LineSegment& line, double& current, double end, Chunk& chunk) {
  const double r = Resolution();
  chunk.Append(std::abs(current) <= r ? line.start : SegmentPointAt(line, current));
  chunk.Append(std::abs(end - 1.0) <= r ? line.end : SegmentPointAt(line, end));
  current = end;
  return true;
}

bool SampleArc(const BulgeArc& arc, double& current, double end, double tolerance, Chunk& chunk) {
  const double r = Resolution();
  if (arc.degenerate) {
    Point2D p;
    ArcPointTangentAt(arc, current, &p, nullptr);
    chunk.Append(p);
    chunk.Append(p);
    current = end;
    return true;
  }
  const ArcWindow& w = arc;
  double stop = 0.0;
  if (current < 1.0 - r) {
    const double piece_end = std::min(end, 1.0);
    if (!SampleWindowPiece(w, current, piece_end, tolerance, chunk, false, stop)) {
      current = stop;
      return false;
    }
    if (end <= 1.0 + r) {
      current = end;
      return true;
    }
  }
  const std::optional<ArcWindow> complement = ArcComplement(w);
  if (complement) {
    const double from = std::max(current, 1.0) - 1.0;
    if (!SampleWindowPiece(*complement, from, end - 1.0, tolerance, chunk, false, stop)) {
      current = 1.0 + stop;
      return false;
    }
  }
  current = end;
  return true;
}

std::int32_t SegmentCount(const PolyCurve& poly) {
  return std::max(PolyCurveVertexCount(poly) - 1, 0);
}

bool SamplePoly(const PolyCurve& poly, double& current, double end, double tolerance,
                Chunk& chunk) {
  const double r = Resolution();
  const std::int32_t segments = SegmentCount(poly);
  if (segments == 0) {
    Point2D p;
    if (PolyCurveFirstPoint(poly, p)) chunk.Append(p);
    current = end;
    return true;
  }
  bool joining = false;
  for (std::int32_t i = std::max<std::int32_t>(0, static_cast<std::int32_t>(current));
       i < segments && i < end - r; ++i) {
    const double a = std::max(current - i, 0.0);
    const double b = std::min(end - i, 1.0);
    if (b - a <= r) continue;
    const std::optional<ArcWindow> w = PolyCurveSegmentAt(poly, i);
    if (!w) continue;
    double stop = 0.0;
    if (!SampleWindowPiece(*w, a, b, tolerance, chunk, joining && chunk.count > 0, stop)) {
      current = i + stop;
      return false;
    }
    joining = true;
  }
  current = end;
  return true;
}

// ---- Visible-only sampling ----

// Collects runs of points; a full chunk goes out and the next starts with its last point, a gap
// sends the run so far.
class RunEmitter {
 public:
  explicit RunEmitter(const TessellationCallback& callback) : callback_(callback) {}
  void Add(Point2D p) {
    if (chunk_.Full()) {
      const Point2D last = chunk_.points[chunk_.count - 1];
      Send();
      chunk_.Append(last);
    }
    chunk_.Append(p);
  }
  void Break() {
    if (chunk_.count > 0) Send();
  }
  int Finish() {
    if (chunk_.count > 0 || !sent_) Send();
    return callback_ ? result_ : 1;
  }

 private:
  void Send() {
    if (callback_) result_ = callback_(chunk_.View());
    sent_ = true;
    chunk_.count = 0;
  }
  const TessellationCallback& callback_;
  Chunk chunk_;
  int result_ = 0;
  bool sent_ = false;
};

struct Window {
  Point2D centre;
  double half = 0.0;
  // Both points beyond the same side of the window grown by `margin`.
  bool BothBeyond(Point2D p, Point2D q, double margin) const {
    const double h = half + margin;
    return (p.x < centre.x - h && q.x < centre.x - h) ||
           (p.x > centre.x + h && q.x > centre.x + h) ||
           (p.y < centre.y - h && q.y < centre.y - h) || (p.y > centre.y + h && q.y > centre.y + h);
  }
};

double Manhattan(Point2D p, Point2D q) {
  return std::abs(q.x - p.x) + std::abs(q.y - p.y);
}

void LineVisible(const LineSegment& line, double a, double b, const Window& window, double size,
                 RunEmitter& out, int depth) {
  const Point2D pa = SegmentPointAt(line, a);
  const Point2D pb = SegmentPointAt(line, b);
  if (window.BothBeyond(pa, pb, 0.0)) return;
  if (Manhattan(pa, pb) > 10.0 * size && depth < kMaxSplitDepth) {
    const double middle = (a + b) / 2.0;
    LineVisible(line, a, middle, window, size, out, depth + 1);
    LineVisible(line, middle, b, window, size, out, depth + 1);
    return;
  }
  out.Add(pa);
  out.Add(pb);
}

void WindowVisible(const ArcWindow& w, double tolerance, const Window& window, double size,
                   RunEmitter& out, bool& run_start, int depth) {
  const double sagitta = ArcSagitta(w);
  if (window.BothBeyond(w.start, w.end, sagitta)) {
    out.Break();
    run_start = true;
    return;
  }
  if (run_start) {
    out.Add(w.start);
    run_start = false;
  }
  if ((sagitta <= tolerance && Manhattan(w.start, w.end) <= 10.0 * size) ||
      depth >= kMaxSplitDepth) {
    out.Add(w.end);
    return;
  }
  const auto [first, second] = ArcSplitHalf(w);
  WindowVisible(first, tolerance, window, size, out, run_start, depth + 1);
  WindowVisible(second, tolerance, window, size, out, run_start, depth + 1);
}

void WindowPieceVisible(const ArcWindow& w, double a, double b, double tolerance,
                        const Window& window, double size, RunEmitter& out, bool& run_start) {
  const double coincidence = Tolerances().Coincidence();
  const bool whole = std::abs(a) <= coincidence && std::abs(b - 1.0) <= coincidence;
  WindowVisible(whole ? w : ArcSubArc(w, a, b), tolerance, window, size, out, run_start, 0);
}

void ArcVisible(const BulgeArc& arc, double from, double to, double tolerance, const Window& window,
                double size, RunEmitter& out) {
  const double r = Resolution();
  bool run_start = true;
  if (arc.degenerate) {
    Point2D p;
    ArcPointTangentAt(arc, from, &p, nullptr);
    out.Add(p);
    out.Add(p);
    return;
  }
  if (from < 1.0 - r) {
    WindowPieceVisible(arc, from, std::min(to, 1.0), tolerance, window, size, out, run_start);
  }
  if (to > 1.0 + r) {
    if (const std::optional<ArcWindow> complement = ArcComplement(arc)) {
      WindowPieceVisible(*complement, std::max(from, 1.0) - 1.0, to - 1.0, tolerance, window, size,
                         out, run_start);
    }
  }
}

void PolyVisible(const PolyCurve& poly, double from, double to, double tolerance,
                 const Window& window, double size, RunEmitter& out) {
  const double r = Resolution();
  bool run_start = true;
  const std::int32_t segments = SegmentCount(poly);
  for (std::int32_t i = std::max<std::int32_t>(0, static_cast<std::int32_t>(from));
       i < segments && i < to - r; ++i) {
    const double a = std::max(from - i, 0.0);
    const double b = std::min(to - i, 1.0);
    if (b - a <= r) continue;
    if (const std::optional<ArcWindow> w = PolyCurveSegmentAt(poly, i)) {
      WindowPieceVisible(*w, a, b, tolerance, window, size, out, run_start);
    }
  }
}

int TessellateVisible(const Curve& curve, double from, double to, double tolerance, Point2D centre,
                      double size, const TessellationCallback& callback) {
  RunEmitter out(callback);
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    LineVisible(*line, from, to, Window{centre, size / 2.0}, size, out, 0);
  } else if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    ArcVisible(*arc, from, to, tolerance, Window{centre, size}, size, out);
  } else if (const auto* poly = std::get_if<PolyCurve>(&curve.geometry)) {
    PolyVisible(*poly, from, to, tolerance, Window{centre, size}, size, out);
  }
  return out.Finish();
}

// One plain sampler step from `current`; done when the range is finished.
bool SamplePlainChunk(const Curve& curve, double& current, double end, double tolerance,
                      Chunk& chunk) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return SampleLine(*line, current, end, chunk);
  }
  if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
    return SampleArc(*arc, current, end, tolerance, chunk);
  }
  if (const auto* poly = std::get_if<PolyCurve>(&curve.geometry)) {
    return SamplePoly(*poly, current, end, tolerance, chunk);
  }
  current = end;
  return true;
}

}  // namespace

int ArcSegmentCount(double bulge, double chord, double tolerance) {
  if (chord <= Tolerances().Coincidence()) return 1;
  const double b = std::abs(bulge);
  const double sweep = std::abs(BulgeToAngle(bulge));
  const double f = bulge * bulge + 1.0;
  if (tolerance * 0.5 >= b * chord) {
    return static_cast<int>(std::sqrt(sweep * 0.5 * f * chord / tolerance) + 1.0);
  }
  const double x = std::sqrt(tolerance * 2.0 * b / (f * chord));
  const double beta = x > 1.0 ? std::numbers::pi / 2.0 : std::asin(x);
  return static_cast<int>(sweep * 0.5 / beta + 1.0);
}

bool TessellationUsesVisibleMode(const Curve& curve, double visibility_size) {
  return 0.2 * BoxHalfPerimeter(curve.box) > visibility_size;
}

int CurveTessellate(const Curve& curve, const CurveParam* start, const CurveParam* end,
                    double tolerance, Point2D visibility_centre, double visibility_size,
                    const TessellationCallback& callback) {
  const double from = start ? start->t : curve.start.t;
  const double to = end ? end->t : curve.end.t;
  if (TessellationUsesVisibleMode(curve, visibility_size)) {
    return TessellateVisible(curve, from, to, tolerance, visibility_centre, visibility_size,
                             callback);
  }
  const double r = Resolution();
  Chunk chunk;
  double current = from;
  int result = 0;
  bool done = false;
  while (!done) {
    chunk.count = 0;
    const double before = current;
    done = SamplePlainChunk(curve, current, to, tolerance, chunk);
    result = callback ? callback(chunk.View()) : (done ? 1 : 0);
    if (!done) done = current >= to - r;
    // A step that stored a full chunk without moving on would repeat it for ever.
    if (!done && current <= before) break;
  }
  return result;
}

}  // namespace marvane::hollowmill
