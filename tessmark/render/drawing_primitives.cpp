#include "tessmark/render/drawing_primitives.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "platform/cache_ahead.h"
#include "platform/number_forms.h"
#include "tessmark/render/arc_chord_walk.h"
#include "tessmark/render/render_colours.h"

namespace marvane::tessmark {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Arcs keep their chords only within this many pixels of the window.
constexpr double kArcMargin = 1000.0;
// Arc angles beyond this many degrees are taken within their turn before they become radians.
constexpr double kManyTurns = 1e4;
// How many arcs ahead of its turn a kept arc is asked for.
constexpr std::size_t kArcsAhead = 3;

// Direction of a vector in radians, 0 to below 2π.
double DirectionAngle(double dx, double dy) {
  double a = std::atan2(dy, dx);
  if (a < 0) a += kTwoPi;
  return a;
}

// Two direction angles agree to three decimals. Compared around the circle, so that 0 and a hair
// below 2π count as the same direction.
bool SameDirection(double a, double b) {
  double d = std::fmod(a - b, kTwoPi);
  if (d > std::numbers::pi) d -= kTwoPi;
  if (d < -std::numbers::pi) d += kTwoPi;
  // Rounded to three decimals it is 0 (an exact half rounds to the even 0 as well).
  return std::abs(d) <= 0.0005;
}

std::uint64_t Bits(double a) {
  return std::bit_cast<std::uint64_t>(a);
}

bool SameBits(double a, double b) {
  return Bits(a) == Bits(b);
}

// Whether two arcs' arguments are the same bit for bit: every word compared without a branch or a
// library call, since nearly every arc of a redraw is the one kept and all six words are asked.
template <std::size_t n>
bool SameWords(const std::array<std::uint64_t, n>& a, const std::array<std::uint64_t, n>& b) {
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i < n; ++i) differ |= a[i] ^ b[i];
  return differ == 0;
}

int ToInt(double v) {
  return static_cast<int>(v);
}

}  // namespace

bool DrawingPrimitives::StepFlags() const {
  const BackplotState& b = ctx_.backplot;
  return !b.ReplotInProgress && !b.BackplotFast && b.BackplotActive;
}

bool DrawingPrimitives::ThickMarkers() const {
  return ctx_.options.LineStyleDisplay && ctx_.Current().Attribute.AsNumber() < LineStyle::kDashDot;
}

bool DrawingPrimitives::NearSurface(const Pixel& p) const {
  const ViewState& v = ctx_.view;
  return p.x >= -kArcMargin && p.x < v.TargetWidth + kArcMargin && p.y >= -kArcMargin &&
         p.y < v.TargetHeight + kArcMargin;
}

bool DrawingPrimitives::ChordNearSurface(const Pixel& a, const Pixel& b) const {
  if (NearSurface(a) || NearSurface(b)) return true;
  // Both ends lie off the margin: the chord comes near only by crossing it. The part of the chord
  // within each pair of the margin's edges, as fractions of the way from a to b, cut down edge by
  // edge; the chord meets the margin where some part is left.
  const ViewState& v = ctx_.view;
  double from = 0.0, to = 1.0;
  auto keep_within = [&](double start, double along, double low, double high) {
    if (along == 0) return start >= low && start < high;
    double t_low = (low - start) / along, t_high = (high - start) / along;
    if (t_low > t_high) std::swap(t_low, t_high);
    from = std::max(from, t_low);
    to = std::min(to, t_high);
    return from <= to;
  };
  return keep_within(a.x, b.x - a.x, -kArcMargin, v.TargetWidth + kArcMargin) &&
         keep_within(a.y, b.y - a.y, -kArcMargin, v.TargetHeight + kArcMargin);
}

void DrawingPrimitives::MarkerDot(DrawingSurface& target, const Pixel& p, ColourValue colour) {
  target.Pixel(ToInt(p.x), ToInt(p.y), colour);
}

void DrawingPrimitives::TakeWindowCircle() const {
  const ViewState& v = ctx_.view;
  const double cx = v.TargetWidth / 2.0;
  const double cy = v.TargetHeight / 2.0;
  const double radius = std::hypot(cx, cy);
  WindowCircle& c = window_circle_;
  c.width = v.TargetWidth;
  c.height = v.TargetHeight;
  c.radius = radius;
  c.left = cx - radius;
  c.right = cx + radius;
  c.top = cy - radius;
  c.bottom = cy + radius;
}

DrawingPrimitives::LineEnds DrawingPrimitives::CutToWindowCircle(Pixel p1, Pixel p2) const {
  const ViewState& v = ctx_.view;
  const double cx = v.TargetWidth / 2.0;
  const double cy = v.TargetHeight / 2.0;
  const WindowCircle& circle = CurrentWindowCircle();
  const double radius = circle.radius;
  const bool in1 = circle.Holds(p1);
  const bool in2 = circle.Holds(p2);
  if (in1 && in2) return {p1, p2};

  const double dx = p2.x - p1.x;
  const double dy = p2.y - p1.y;
  double length2 = dx * dx + dy * dy;
  if (length2 == 0) length2 = 1e-7;
  // Ends far beyond the 16-bit range may square beyond the doubles.
  const double length = std::isfinite(length2) ? std::sqrt(length2) : std::hypot(dx, dy);
  const double ux = dx / length;
  const double uy = dy / length;
  const double d = (p1.x * uy - p1.y * ux) - (cx * uy - cy * ux);
  const double gap = std::abs(radius) - std::abs(d);
  if (gap < -ctx_.options.ConstructionTolerance) return {p1, p2, false};
  const double h = gap > 0.00001 ? std::sqrt(radius * radius - d * d) : 0.0;
  auto crossing = [&](double s) {
    return Pixel{cx + d * uy - s * h * ux, cy - d * ux - s * h * uy};
  };
  const Pixel plus = crossing(1.0);
  const Pixel minus = crossing(-1.0);
  // An end in a corner of the square lies outside the circle: the line then meets the circle
  // ahead of both ends or not at all, as one with both ends outside the square does.
  auto within_circle = [&](const Pixel& p) {
    const double ox = p.x - cx, oy = p.y - cy;
    return ox * ox + oy * oy <= radius * radius;
  };
  if (in1 && !within_circle(p1)) [[unlikely]]
    return CutOutsideCircle(p1, p2, plus, minus);
  if (in2 && !within_circle(p2)) [[unlikely]]
    return CutOutsideCircle(p1, p2, plus, minus);
  if (in1) {
    const bool towards = SameDirection(DirectionAngle(plus.x - p1.x, plus.y - p1.y),
                                       DirectionAngle(p2.x - p1.x, p2.y - p1.y));
    p2 = towards ? plus : minus;
  } else if (in2) {
    const bool towards = SameDirection(DirectionAngle(plus.x - p2.x, plus.y - p2.y),
                                       DirectionAngle(p1.x - p2.x, p1.y - p2.y));
    p1 = towards ? plus : minus;
  } else {
    return CutOutsideCircle(p1, p2, plus, minus);
  }
  return WholeEnds(p1, p2);
}

DrawingPrimitives::LineEnds DrawingPrimitives::WholeEnds(Pixel p1, Pixel p2) const {
  const ViewState& v = ctx_.view;
  return {{static_cast<double>(v.ClampCoord(p1.x)), static_cast<double>(v.ClampCoord(p1.y))},
          {static_cast<double>(v.ClampCoord(p2.x)), static_cast<double>(v.ClampCoord(p2.y))}};
}

DrawingPrimitives::LineEnds DrawingPrimitives::CutOutsideCircle(Pixel p1, Pixel p2, Pixel plus,
                                                                Pixel minus) const {
  // Where the crossings lie along the line from p1 (0) to p2 (1): a line whose ends both lie
  // outside the circle keeps the chord between them, or nothing when it stops short of the
  // circle or starts beyond it.
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  auto along = [&](const Pixel& p) { return (p.x - p1.x) * dx + (p.y - p1.y) * dy; };
  const double length2 = dx * dx + dy * dy;
  const double t_plus = along(plus), t_minus = along(minus);
  if ((t_plus < 0 && t_minus < 0) || (t_plus > length2 && t_minus > length2))
    return {p1, p2, false};
  return WholeEnds(plus, minus);
}

const DrawingPrimitives::HeldLineView& DrawingPrimitives::LineViewHeld() {
  HeldLineView& h = held_line_;
  if (h.known) return h;
  const ViewState& v = ctx_.view;
  h.known = true;
  h.target = ctx_.Target();
  h.plain = !v.Printing && !v.Rotated() && !StepFlags();
  h.scale = v.Scale();
  h.origin_x = v.OriginX();
  h.origin_y = v.OriginY();
  h.y_sign = v.YSign;
  return h;
}

void DrawingPrimitives::DrawLine(double x1, double y1, double x2, double y2, double z1, double z2,
                                 ColourValue& colour) {
  DrawLineInline(x1, y1, x2, y2, z1, z2, colour);
}

void DrawingPrimitives::DrawPlainCutLine(DrawingSurface& target, Pixel p1, Pixel p2,
                                         ColourValue colour) {
  const LineEnds cut = CutToWindowCircle(p1, p2);
  if (!cut.hit) return;
  target.LineThroughEnd(ToInt(cut.p1.x), ToInt(cut.p1.y), ToInt(cut.p2.x), ToInt(cut.p2.y), colour);
  if (ctx_.view.ShowEndpoints) LineEndMarkers(target, cut.p1, cut.p2, colour);
}

void DrawingPrimitives::DrawLineWhole(double x1, double y1, double x2, double y2, double z1,
                                      double z2, ColourValue& colour) {
  ViewState& v = ctx_.view;
  // Most lines of a redraw are drawn while the view is held: it is then read once, not per line.
  const HeldLineView* held = view_held_ ? &LineViewHeld() : nullptr;
  const bool plain = held != nullptr && held->plain;
  DrawingSurface* target = held != nullptr ? held->target : ctx_.Target();
  if (target == nullptr) return;

  ScreenPoint s1, s2;
  if (plain) {
    const HeldLineView& h = *held;
    s1 = {h.origin_x + x1 * h.scale, h.origin_y - y1 * h.y_sign * h.scale};
    s2 = {h.origin_x + x2 * h.scale, h.origin_y - y2 * h.y_sign * h.scale};
  } else {
    s1 = v.Project(x1, y1, z1);
    s2 = v.Project(x2, y2, z2);
  }
  Pixel p1{LineEndCoord(v, s1.x), LineEndCoord(v, s1.y)};
  Pixel p2{LineEndCoord(v, s2.x), LineEndCoord(v, s2.y)};

  if ((p1.x < 0 && p2.x < 0) || (p1.y < 0 && p2.y < 0) ||
      (p1.x > v.TargetWidth && p2.x > v.TargetWidth) ||
      (p1.y > v.TargetHeight && p2.y > v.TargetHeight))
    return;
  // Nearly every line lies within the square about the window circle, which leaves its ends
  // whole pixels as they are.
  const WindowCircle& circle = CurrentWindowCircle();
  if (!circle.Holds(p1) || !circle.Holds(p2)) [[unlikely]] {
    const LineEnds cut = CutToWindowCircle(p1, p2);
    if (!cut.hit) return;
    p1 = cut.p1;
    p2 = cut.p2;
  }

  const bool step = !plain && LineStepMode();
  if (!plain && v.Printing) {
    if (ctx_.printer.monochrome) colour = kBlackColour;
    target->LineThroughEnd(ToInt(p1.x), ToInt(p1.y), ToInt(p2.x), ToInt(p2.y), colour);
  } else if (!step) {
    target->LineThroughEnd(ToInt(p1.x), ToInt(p1.y), ToInt(p2.x), ToInt(p2.y), colour);
  }

  if (v.ShowEndpoints) LineEndMarkers(*target, p1, p2, colour);
  if (step && !v.Printing) StepLine(*target, p1, p2, colour);
}

void DrawingPrimitives::LineEndMarkers(DrawingSurface& target, Pixel p1, Pixel p2,
                                       ColourValue colour) {
  const ViewState& v = ctx_.view;
  if (v.Printing) {
    target.SetPenWidth(3 * v.PrinterPenWidth);
    MarkerDot(target, p1, colour);
    MarkerDot(target, p2, colour);
    target.SetPenWidth(v.PrinterPenWidth);
  } else {
    target.SetPenWidth(ThickMarkers() ? 5 : 3);
    MarkerDot(target, p1, colour);
    MarkerDot(target, p2, colour);
    target.SetPenWidth(1);
  }
}

void DrawingPrimitives::StepLine(DrawingSurface& surface, Pixel p1, Pixel p2, ColourValue colour) {
  const ViewState& v = ctx_.view;
  BackplotState& plot = ctx_.backplot;
  const double length = std::hypot(p1.x - p2.x, p1.y - p2.y);
  const double angle = DirectionAngle(p1.x - p2.x, p1.y - p2.y);
  double step = 2.0 * plot.ToolStepScale;
  // A step that is not positive would never reach the end of the line.
  if (surface.GetPenStyle() != PenStyle::kSolid || !(step > 0)) step = length;

  auto at = [&](double t) {
    return Pixel{static_cast<double>(v.ClampCoord(p1.x - std::cos(angle) * t)),
                 static_cast<double>(v.ClampCoord(p1.y - std::sin(angle) * t))};
  };
  Pixel previous = p1;
  double t = 0.0;
  while (t < length) {
    Pixel next;
    if (t + 3.0 * step > length || !plot.FeedStepping) {
      next = at(length);
      plot.PlotStepWait(ToInt(next.x), ToInt(next.y));
      t = length;
    } else {
      for (int k = 1; k <= 3; ++k) {
        next = at(t + k * step);
        plot.PlotStepWait(ToInt(next.x), ToInt(next.y));
      }
      t += 3.0 * step;
    }
    surface.Line(ToInt(previous.x), ToInt(previous.y), ToInt(next.x), ToInt(next.y), colour);
    surface.Pixel(ToInt(next.x), ToInt(next.y), colour);
    previous = next;
  }
}

namespace {

// The vertices of an arc on the screen lie on the ellipse A + B cos a + C sin a. This finds the
// ranges of vertex indexes whose vertex may lie near the window, so that an arc far larger than
// the window walks only those and not the thousands of chords off the window.
struct ArcEllipse {
  ScreenPoint a, b, c;
  ScreenPoint At(double angle) const {
    return {a.x + b.x * std::cos(angle) + c.x * std::sin(angle),
            a.y + b.y * std::cos(angle) + c.y * std::sin(angle)};
  }
};

std::vector<std::pair<long, long>> VertexRangesNear(const ArcEllipse& e, double lo_x, double hi_x,
                                                    double lo_y, double hi_y, double a0,
                                                    double delta, long count) {
  std::vector<std::pair<long, long>> ranges;
  auto inside = [&](double angle) {
    const ScreenPoint p = e.At(angle);
    return p.x >= lo_x && p.x <= hi_x && p.y >= lo_y && p.y <= hi_y;
  };
  // Angles in [0, 2π) where the ellipse crosses one of the four bounds.
  std::vector<double> cuts{0.0, kTwoPi};
  auto add_cuts = [&](double base, double cb, double sb, double bound) {
    const double m = std::hypot(cb, sb);
    if (m == 0) return;
    const double t = (bound - base) / m;
    if (t < -1.0 || t > 1.0) return;
    const double phi = std::atan2(sb, cb);
    const double w = std::acos(t);
    for (double angle : {phi + w, phi - w}) {
      angle = std::fmod(angle, kTwoPi);
      if (angle < 0) angle += kTwoPi;
      cuts.push_back(angle);
    }
  };
  add_cuts(e.a.x, e.b.x, e.c.x, lo_x);
  add_cuts(e.a.x, e.b.x, e.c.x, hi_x);
  add_cuts(e.a.y, e.b.y, e.c.y, lo_y);
  add_cuts(e.a.y, e.b.y, e.c.y, hi_y);
  std::sort(cuts.begin(), cuts.end());

  const double a1 = a0 - delta * static_cast<double>(count);
  const double low = std::min(a0, a1);
  const double high = std::max(a0, a1);
  const double first_turn = std::floor(low / kTwoPi) - 1.0;
  const double last_turn = std::ceil(high / kTwoPi) + 1.0;
  if (last_turn - first_turn > 64.0) return {{0, count - 1}};

  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const double from = cuts[k];
    const double to = cuts[k + 1];
    if (to <= from || !inside((from + to) / 2.0)) continue;
    for (double turn = first_turn; turn <= last_turn; turn += 1.0) {
      const double lo_angle = from + turn * kTwoPi;
      const double hi_angle = to + turn * kTwoPi;
      if (hi_angle < low || lo_angle > high) continue;
      // Vertex i lies at a0 - i × delta.
      double i_from = (a0 - lo_angle) / delta;
      double i_to = (a0 - hi_angle) / delta;
      if (i_from > i_to) std::swap(i_from, i_to);
      const double first = std::max(0.0, std::floor(i_from) - 2.0);
      const double last = std::min(static_cast<double>(count - 1), std::ceil(i_to) + 2.0);
      if (first > last) continue;
      ranges.emplace_back(static_cast<long>(first), static_cast<long>(last));
    }
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<long, long>> merged;
  for (const auto& r : ranges) {
    if (!merged.empty() && r.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, r.second);
    else
      merged.push_back(r);
  }
  return merged;
}

}  // namespace

void DrawingPrimitives::DrawArc(double cx, double cy, double z, double start, double end, double r,
                                ColourValue& colour) {
  if (r == 0) return;
  ViewState& v = ctx_.view;
  DrawingSurface* target = ctx_.Target();
  if (target == nullptr) return;
  if (v.Printing && (ctx_.printer.monochrome || !ctx_.printer.colour_mode_known))
    colour = kBlackColour;
  // Most arcs of a redraw are drawn in the same view from the same arguments as at the same place
  // of the pass before: what they gave then is drawn again.
  const ArcInputs inputs{Bits(cx), Bits(cy), Bits(z), Bits(start), Bits(end), Bits(r)};
  if (arc_memo_on_ && DrawKeptArc(*target, inputs, colour)) return;
  DrawArcAfresh(*target, inputs, cx, cy, z, start, end, r, colour);
}

void DrawingPrimitives::DrawArcAfresh(DrawingSurface& target_surface, const ArcInputs& inputs,
                                      double cx, double cy, double z, double start, double end,
                                      double r, ColourValue colour) {
  ViewState& v = ctx_.view;
  DrawingSurface* const target = &target_surface;
  if (v.YSign < 0) {
    cy = -cy;
    r = -r;
    start = -start;
    end = -end;
  }
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(r)) return;
  // An angle of many turns (a file may hold 1e12 degrees) would keep no fraction in radians: each
  // is taken within its turn, which the turns added below leave the arc's, unless the arc itself
  // runs a turn or more, whose sweep is kept.
  if (std::abs(start) > kManyTurns || std::abs(end) > kManyTurns) [[unlikely]] {
    const double sweep = end - start;
    start = std::fmod(start, 360.0);
    end = std::abs(sweep) < 360.0 ? std::fmod(end, 360.0) : start + sweep;
  }
  if (r > 0) {
    if (end <= start) end += (std::floor((start - end) / 360.0) + 1.0) * 360.0;
  } else {
    if (start <= end) start += (std::floor((end - start) / 360.0) + 1.0) * 360.0;
  }
  // An arc of many turns (a file may say 0 to 9e8 degrees) would walk millions of chords over the
  // same circle: beyond two turns it keeps its start and end and runs one turn plus the rest.
  if (std::abs(end - start) > 720.0) {
    const double rest = 360.0 + std::fmod(std::abs(end - start), 360.0);
    end = end > start ? start + rest : start - rest;
  }
  double a0 = start * std::numbers::pi / 180.0;
  double a1 = end * std::numbers::pi / 180.0;
  const BackplotState& plot = ctx_.backplot;
  if (!plot.ReplotInProgress && plot.BackplotActive && ctx_.Current().Type == ElementType::kArc)
    std::swap(a0, a1);
  const bool step = ArcStepMode();
  const bool on_screen_steps = step && plot.FeedStepping && !v.Printing;

  const double radius = std::abs(r);
  auto raw = [&](double cos_a, double sin_a) {
    return v.ProjectSigned(cx + radius * cos_a, cy + radius * sin_a, z);
  };
  auto whole = [&](const ScreenPoint& p) {
    return Pixel{static_cast<double>(v.ClampCoord(p.x)), static_cast<double>(v.ClampCoord(p.y))};
  };
  auto beyond_screen = [](const ScreenPoint& p) {
    return std::abs(p.x) >= kFarScreenLimit || std::abs(p.y) >= kFarScreenLimit;
  };

  float& scale = v.ViewScale[static_cast<std::size_t>(v.CurrentView)];
  if (scale == 0) scale = 0.001f;

  // The projection is affine, so the vertices lie on the ellipse through the projected centre and
  // the ends of two radii.
  const ScreenPoint centre = v.ProjectSigned(cx, cy, z);
  const ScreenPoint px = v.ProjectSigned(cx + radius, cy, z);
  const ScreenPoint py = v.ProjectSigned(cx, cy + radius, z);
  const ArcEllipse ellipse{
      centre, {px.x - centre.x, px.y - centre.y}, {py.x - centre.x, py.y - centre.y}};

  // An arc whose whole ellipse stays more than 1000 pixels off the window has no vertex near it:
  // nothing of it is drawn, not even its end markers.
  // |b| + |c| is never below the true reach, and rounding keeps that order, so an arc near the
  // window by that bound is near it by the true reach too and needs no square root.
  const double room = kArcMargin - 1.0;
  const bool cull = ctx_.options.CullOffscreenChords && !step;
  const bool fits_limit =
      v.TargetWidth + kArcMargin < kFarScreenLimit && v.TargetHeight + kArcMargin < kFarScreenLimit;
  auto near_within = [&](double reach_x, double reach_y) {
    return centre.x - reach_x > -room && centre.x + reach_x < v.TargetWidth + room &&
           centre.y - reach_y > -room && centre.y + reach_y < v.TargetHeight + room;
  };
  auto beyond = [&](double reach_x, double reach_y) {
    const double pad_all = kArcMargin + 2.0;
    return centre.x + reach_x < -pad_all || centre.x - reach_x > v.TargetWidth + pad_all ||
           centre.y + reach_y < -pad_all || centre.y - reach_y > v.TargetHeight + pad_all;
  };
  const double bound_x = std::abs(ellipse.b.x) + std::abs(ellipse.c.x);
  const double bound_y = std::abs(ellipse.b.y) + std::abs(ellipse.c.y);
  bool all_near = cull && fits_limit && near_within(bound_x, bound_y);
  if (cull && !all_near) {
    // An arc beyond the margin by the bound is beyond it by the true reach: most arcs of a window
    // zoomed far in are, and need no square root either. The bound is widened by far more than
    // the last bit the square root may be off by.
    auto widened = [](double bound) { return bound * (1.0 + 1e-9) + 1.0; };
    if (beyond(widened(bound_x), widened(bound_y))) return;
    const double reach_x = std::hypot(ellipse.b.x, ellipse.c.x);
    const double reach_y = std::hypot(ellipse.b.y, ellipse.c.y);
    if (beyond(reach_x, reach_y)) return;
    all_near = fits_limit && near_within(reach_x, reach_y);
  }

  ArcAngles& angles = NextArcAngles(a0, a1);
  const double cos1 = angles.cos1, sin1 = angles.sin1;
  const Pixel first = whole(raw(angles.cos0, angles.sin0));

  double tolerance = ctx_.options.ArcDrawStep / scale;
  if (step && plot.FeedStepping) tolerance /= 15.0;
  double chords = 1.0;
  if (radius >= tolerance) {
    chords =
        platform::RoundHalfEven(std::abs(a0 - a1) / ChordTheta(angles, radius, tolerance) + 1.0);
  }
  if (ctx_.options.LineStyleDisplay) {
    const double attribute = ctx_.Current().Attribute.AsNumber();
    if (attribute > LineStyle::kThick && attribute < LineStyle::kDotted + 1.0)
      chords = platform::RoundHalfEven(chords / 2.0);
  }
  // A tolerance that gives no sensible chord count draws the arc as one chord.
  if (!std::isfinite(chords) || chords < 1.0) chords = 1.0;
  const long n = static_cast<long>(std::min(chords, 1e9));
  const double delta = (a0 - a1) / static_cast<double>(n);

  if (v.ShowEndpoints) StartMarker(*target, first, colour);

  ArcChordRun arc{.first = {ToInt(first.x), ToInt(first.y)},
                  .centre_x = ellipse.a.x,
                  .centre_y = ellipse.a.y,
                  .cos_x = ellipse.b.x,
                  .cos_y = ellipse.b.y,
                  .sin_x = ellipse.c.x,
                  .sin_y = ellipse.c.y,
                  .start = a0,
                  .step = delta,
                  .count = n,
                  .closes = false,
                  .end = {}};
  TakeTurns(angles, arc);
  // Most arcs of a fitted drawing lie wholly near the window with room to spare (a pixel for the
  // rounding, more than the carried cosines can drift): every vertex is then kept and none needs
  // the tests of the walk below, whose result is the same. The surface works the chords out, and
  // the last one on to the exact end, on its drawing thread if it has one.
  if (all_near) {
    Pixel last;
    arc.closes = ArcEnd(raw(cos1, sin1), last) && NearSurface(last);
    if (arc.closes) arc.end = {ToInt(last.x), ToInt(last.y)};
    if (&angles != &arc_scratch_ && ArcViewKept()) {
      DrawnArc& drawn = arc_drawn_[static_cast<std::size_t>(&angles - arc_memo_.data())];
      drawn.epoch = drawn_epoch_;
      drawn.inputs = inputs;
      drawn.run = arc;
    }
    target->ArcChords(arc, colour);
    if (arc.closes) EndMarker(*target, last, colour);
    return;
  }

  ArcChordWalk vertices(arc);
  // Most arcs walk all their vertices; only long ones work out which lie near the window.
  std::vector<std::pair<long, long>> near_ranges;
  const std::pair<long, long> all_vertices{0, n - 1};
  std::span<const std::pair<long, long>> ranges(&all_vertices, 1);
  if (ctx_.options.CullOffscreenChords && !step && n > 64) {
    const double pad = kArcMargin + 2.0;
    near_ranges = VertexRangesNear(ellipse, -pad, v.TargetWidth + pad, -pad, v.TargetHeight + pad,
                                   a0, delta, n);
    ranges = near_ranges;
  }

  // Consecutive chords go to the surface as one run; a backplot step waits between chords, so
  // then each goes alone.
  std::vector<SurfacePoint>& run = chord_run_;
  run.clear();
  auto flush = [&] {
    if (run.size() > 1) target->Lines(run, colour);
    run.clear();
  };
  Pixel previous = first;
  bool previous_near = NearSurface(previous);
  // Whether `previous` is the vertex just before vertex i: a chord of an arc far larger than the
  // window may cross it from one end off the margin to the other, but only between neighbours.
  bool joined = true;
  // Whether `previous` lies beyond the screen range, kept as it is rather than as a pixel.
  bool previous_far = false;
  if (const ScreenPoint start_raw = raw(angles.cos0, angles.sin0); beyond_screen(start_raw)) {
    previous = {start_raw.x, start_raw.y};
    previous_far = true;
  }
  std::size_t range = 0;
  long i = 0;
  while (i < n) {
    while (range < ranges.size() && i > ranges[range].second) ++range;
    if (!previous_near) {
      // Off the window nothing is drawn until a vertex or a chord comes near it again.
      if (range >= ranges.size()) break;
      if (i < ranges[range].first) {
        i = ranges[range].first;
        joined = false;
      }
    }
    const ArcVertex vertex = vertices.At(i);
    const ScreenPoint p{vertex.x, vertex.y};
    ++i;
    const bool far = beyond_screen(p);
    if (far || previous_far) [[unlikely]] {
      // A chord of an arc far larger than the window may reach beyond the screen range at one
      // end or both and still cross the window: it is cut to it as a line is, in an unlimited
      // view too, whose surface would step so long a chord off its true way.
      const Pixel q = far ? Pixel{p.x, p.y} : whole(p);
      if (joined && ChordNearSurface(previous, q)) {
        flush();
        CutChord(*target, previous, q, colour);
      }
      previous = q;
      previous_near = !far && NearSurface(q);
      previous_far = far;
      joined = true;
      continue;
    }
    const Pixel q = whole(p);
    if (previous_near || (joined && ChordNearSurface(previous, q))) {
      if (on_screen_steps) {
        ctx_.backplot.PlotStepWait(ToInt(q.x), ToInt(q.y));
        target->Line(ToInt(previous.x), ToInt(previous.y), ToInt(q.x), ToInt(q.y), colour);
      } else {
        if (run.empty()) run.push_back({ToInt(previous.x), ToInt(previous.y)});
        run.push_back({ToInt(q.x), ToInt(q.y)});
      }
    } else {
      flush();
    }
    previous = q;
    previous_near = NearSurface(previous);
    joined = true;
  }
  flush();
  FinishArc(*target, previous, joined && i == n, raw(cos1, sin1), step, colour);
}

void DrawingPrimitives::CutChord(DrawingSurface& target, const Pixel& a, const Pixel& b,
                                 ColourValue colour) {
  const LineEnds cut = CutToWindowCircle(a, b);
  if (cut.hit)
    target.Line(ToInt(cut.p1.x), ToInt(cut.p1.y), ToInt(cut.p2.x), ToInt(cut.p2.y), colour);
}

DrawingPrimitives::ArcAngles& DrawingPrimitives::NextArcAngles(double a0, double a1) {
  ArcAngles* angles = &arc_scratch_;
  if (arc_memo_on_ && arc_memo_next_ < kArcMemoSlots) {
    if (arc_memo_next_ == arc_memo_.size()) {
      arc_memo_.emplace_back();
      arc_drawn_.emplace_back();
    }
    // The arc drawn from it last is not this one, or it would have been drawn again.
    arc_drawn_[arc_memo_next_].epoch = 0;
    angles = &arc_memo_[arc_memo_next_++];
  }
  // Compared bit for bit: 0 and -0 have sines of different sign.
  if (SameBits(angles->a0, a0) && SameBits(angles->a1, a1)) return *angles;
  angles->a0 = a0;
  angles->a1 = a1;
  angles->cos0 = std::cos(a0);
  angles->sin0 = std::sin(a0);
  angles->cos1 = std::cos(a1);
  angles->sin1 = std::sin(a1);
  return *angles;
}

bool DrawingPrimitives::AskArcView() {
  const ViewState& v = ctx_.view;
  if (!arc_memo_on_ || v.Printing || v.Rotated() || ctx_.options.LineStyleDisplay ||
      ctx_.backplot.BackplotActive)
    return false;
  // A scale of 0 is put right by the drawing, which is left to do it.
  const float scale = v.Scale();
  if (scale == 0) return false;
  const ArcView now{.y_sign = v.YSign,
                    .width = v.TargetWidth,
                    .height = v.TargetHeight,
                    .scale = std::bit_cast<std::uint32_t>(scale),
                    .origin_x = Bits(v.OriginX()),
                    .origin_y = Bits(v.OriginY()),
                    .chord_step = Bits(ctx_.options.ArcDrawStep),
                    .cull = ctx_.options.CullOffscreenChords,
                    .big_screen = v.BigScreen};
  if (!(now == drawn_view_)) {
    drawn_view_ = now;
    ++drawn_epoch_;
  }
  return true;
}

bool DrawingPrimitives::DrawKeptArc(DrawingSurface& target, const ArcInputs& inputs,
                                    ColourValue colour) {
  if (arc_memo_next_ >= arc_memo_.size() || arc_memo_next_ >= kArcMemoSlots) return false;
  // The entries are read in order between the pixels of the elements drawn before them, which
  // push them out of the cache: one is asked for a few arcs ahead of its turn.
  if (arc_memo_next_ + kArcsAhead < arc_drawn_.size())
    platform::AskFor(arc_drawn_[arc_memo_next_ + kArcsAhead]);
  const DrawnArc& drawn = arc_drawn_[arc_memo_next_];
  if (drawn.epoch == 0 || !SameWords(drawn.inputs, inputs) || !ArcViewKept() ||
      drawn.epoch != drawn_epoch_)
    return false;
  ++arc_memo_next_;
  const ArcChordRun& run = drawn.run;
  const bool endpoints = ctx_.view.ShowEndpoints;
  auto pixel = [](SurfacePoint p) {
    return Pixel{static_cast<double>(p.x), static_cast<double>(p.y)};
  };
  if (endpoints) StartMarker(target, pixel(run.first), colour);
  target.ArcChords(run, colour);
  if (endpoints && run.closes) EndMarker(target, pixel(run.end), colour);
  return true;
}

void DrawingPrimitives::Skip(PassPlace count) {
  if (!arc_memo_on_) return;
  arc_memo_next_ += std::min(count.arcs, kArcMemoSlots - std::min(arc_memo_next_, kArcMemoSlots));
  if (arc_memo_.size() < arc_memo_next_) {
    arc_memo_.resize(arc_memo_next_);
    arc_drawn_.resize(arc_memo_next_);
  }
  turn_memo_next_ +=
      std::min(count.turns, kArcMemoSlots - std::min(turn_memo_next_, kArcMemoSlots));
  if (turn_memo_.size() < turn_memo_next_) turn_memo_.resize(turn_memo_next_);
}

DrawingPrimitives::CosSin DrawingPrimitives::PassCosSin(double angle) {
  if (!arc_memo_on_ || turn_memo_next_ >= kArcMemoSlots) return {std::cos(angle), std::sin(angle)};
  if (turn_memo_next_ == turn_memo_.size()) turn_memo_.emplace_back();
  AngleTurn& kept = turn_memo_[turn_memo_next_++];
  if (!SameBits(kept.angle, angle)) kept = {angle, {std::cos(angle), std::sin(angle)}};
  return kept.turn;
}

void DrawingPrimitives::TakeTurns(ArcAngles& angles, ArcChordRun& run) {
  if (!SameBits(angles.step, run.step)) {
    angles.step = run.step;
    angles.step_cos = std::cos(run.step);
    angles.step_sin = std::sin(run.step);
  }
  run.turns_known = true;
  run.start_cos = angles.cos0;
  run.start_sin = angles.sin0;
  run.step_cos = angles.step_cos;
  run.step_sin = angles.step_sin;
}

double DrawingPrimitives::ChordTheta(ArcAngles& angles, double radius, double tolerance) {
  ChordAngle& kept = angles.chord;
  if (radius == kept.radius && tolerance == kept.tolerance) return kept.theta;
  // Arcs of one radius come in runs (circles of a pattern, the marks of spline points), and the
  // chord angle depends on the radius and the tolerance alone.
  if (radius != chord_angle_.radius || tolerance != chord_angle_.tolerance) {
    const double k = radius - tolerance;
    chord_angle_ = {radius, tolerance, DirectionAngle(k, 2.0 * std::sqrt(radius * radius - k * k))};
  }
  kept = chord_angle_;
  return kept.theta;
}

bool DrawingPrimitives::ArcEnd(const ScreenPoint& last_raw, Pixel& last) const {
  const ViewState& v = ctx_.view;
  if (!v.Unlimited() &&
      (std::abs(last_raw.x) > kFarScreenLimit || std::abs(last_raw.y) > kFarScreenLimit))
    return false;
  last = {static_cast<double>(v.ClampCoord(last_raw.x)),
          static_cast<double>(v.ClampCoord(last_raw.y))};
  return true;
}

void DrawingPrimitives::StartMarker(DrawingSurface& target, const Pixel& first,
                                    ColourValue colour) {
  const ViewState& v = ctx_.view;
  if (!NearSurface(first)) return;
  if (v.Printing) {
    target.SetPenWidth(3 * v.PrinterPenWidth);
    MarkerDot(target, first, colour);
    target.SetPenWidth(v.PrinterPenWidth);
  } else {
    const int kept = target.PenWidth();
    target.SetPenWidth(ThickMarkers() ? 5 : 3);
    MarkerDot(target, first, colour);
    target.SetPenWidth(kept);
  }
}

void DrawingPrimitives::EndMarker(DrawingSurface& target, const Pixel& last, ColourValue colour) {
  const ViewState& v = ctx_.view;
  if (!v.ShowEndpoints) return;
  if (v.Printing) {
    target.SetPenWidth(3 * v.PrinterPenWidth);
    MarkerDot(target, last, colour);
    target.SetPenWidth(v.PrinterPenWidth);
  } else {
    target.SetPenWidth(ThickMarkers() ? 5 : 3);
    MarkerDot(target, last, colour);
    target.SetPenWidth(1);
  }
}

void DrawingPrimitives::FinishArc(DrawingSurface& target, const Pixel& previous, bool joined,
                                  const ScreenPoint& last_raw, bool step, ColourValue colour) {
  Pixel last;
  const bool in_range = ArcEnd(last_raw, last);
  const ViewState& v = ctx_.view;
  const bool previous_far =
      std::abs(previous.x) >= kFarScreenLimit || std::abs(previous.y) >= kFarScreenLimit;
  if (!in_range || previous_far) [[unlikely]] {
    // The last chord reaches beyond the screen range: cut to the window as a line is.
    const Pixel end = in_range ? last : Pixel{last_raw.x, last_raw.y};
    if (joined || NearSurface(end)) {
      if (ChordNearSurface(previous, end)) CutChord(target, previous, end, colour);
    }
    if (!in_range) return;
    if (NearSurface(last)) {
      target.Pixel(ToInt(last.x), ToInt(last.y), colour);
      EndMarker(target, last, colour);
    }
    if (step && !v.Printing) ctx_.backplot.PlotStepWait(ToInt(last.x), ToInt(last.y));
    return;
  }
  if (NearSurface(last)) {
    target.Line(ToInt(previous.x), ToInt(previous.y), ToInt(last.x), ToInt(last.y), colour);
    target.Pixel(ToInt(last.x), ToInt(last.y), colour);
    EndMarker(target, last, colour);
  } else if (joined && ChordNearSurface(previous, last)) {
    target.Line(ToInt(previous.x), ToInt(previous.y), ToInt(last.x), ToInt(last.y), colour);
  }
  if (step && !ctx_.view.Printing) ctx_.backplot.PlotStepWait(ToInt(last.x), ToInt(last.y));
}

void DrawingPrimitives::DrawPoint(double x, double y, double z, ColourValue& colour) {
  ViewState& v = ctx_.view;
  DrawingSurface* target = ctx_.Target();
  if (target == nullptr) return;
  double u = 4.0;
  if (v.Printing) {
    u = 32.0;
    if (ctx_.printer.monochrome) colour = kBlackColour;
  } else if (v.CurrentView == kThumbnailView) {
    u = 2.0;
  }
  const ScreenPoint p = v.Project(x, y, z);
  if (!v.Unlimited() && (std::abs(p.x) > kFarScreenLimit || std::abs(p.y) > kFarScreenLimit))
    return;
  const int sx = v.ClampCoord(p.x);
  const int sy = v.ClampCoord(p.y);
  if (sx < -u || sx > v.TargetWidth + u || sy < -u || sy > v.TargetHeight + u) return;

  if (ctx_.backplot.MachiningOutputOpen && !v.Printing) {
    target->Pixel(sx, sy, ctx_.FeedColour());
    return;
  }
  const int h = static_cast<int>(u);
  target->Line(sx - h + 1, sy, sx + h, sy, colour);
  target->Line(sx, sy + h - 1, sx, sy - h, colour);
  target->Pixel(sx, sy, target->Background());
}

void DrawingPrimitives::DrawMarker(double x, double y, double z, std::int16_t& colour_index) {
  if (colour_index == ColourIndex::kDisplay && !ctx_.render.Erasing) colour_index = 0;
  ColourValue colour = kBlackColour;
  if (colour_index == ColourIndex::kPick)
    colour = PickColour(ctx_.db.Layers.CurrentColour);
  else if (colour_index >= 0 && colour_index <= 15)
    colour = PaletteColour(colour_index);
  ctx_.TakeTargetSize();
  DrawPoint(x, y, z, colour);
}

}  // namespace marvane::tessmark
