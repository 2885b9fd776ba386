/*
 * Builds the points that lead a pointed tool up a corner of an offset contour, and turns lists of
 * such points into file text and back. CornerTrail chooses the way: two lines go to LinesTrail,
 * which needs a single crossing, while a corner with an arc goes to SteppedTrail once the radius
 * and tangency tests pass. The stepped form moves both elements by a shrinking offset with Shift
 * and picks a crossing at each step. TrailEntryText writes the form that ReadTrailEntries reads,
 * so the two must change together. No state is kept between calls.
 */
#include "tessmark/toolpath/corner_trails.h"

#include <cmath>

#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {

namespace {

// A trail this many steps long is already far finer than any machine follows; a step that small
// can only come from a mistyped setting.
constexpr double kMostSteps = 100000;

double Round3(double x) {
  return platform::PBROUND(x, 3);
}

// An angle that is a half or a whole turn means the two elements touch: no corner.
double CornerAngle(double a) {
  // Rounded first so that the exact comparisons below work: 179.99999 becomes 180 and counts as no
  // corner.
  a = Round3(a);
  const double size = std::fabs(a);
  return size == 180 || size == 360 ? 0 : a;
}

// The element moved s to the left (a line sideways, an arc by changing its radius).
struct Shifted {
  // Arc tells which of the two forms is filled: Round when true, Line when false.
  bool Arc = false;
  LineForm Line;
  Circle Round;
};

// An anticlockwise arc has its centre on the left, so R 5 moved by 1 gets radius 4; a clockwise
// one with R -5 gets 6.
Shifted Shift(const TrailElement& e, double s) {
  Shifted shifted;
  shifted.Arc = e.Arc;
  if (e.Arc) {
    shifted.Round = {e.X1, e.Y1, std::fabs(e.R - s)};
    return shifted;
  }
  const double length = Distance(e.X1, e.Y1, e.X2, e.Y2);
  // The unit normal to the left of the line. A line without length has no direction, so it gets a
  // zero normal and stays where it is instead of dividing by zero.
  const double nx = length > 0 ? -(e.Y2 - e.Y1) / length : 0;
  const double ny = length > 0 ? (e.X2 - e.X1) / length : 0;
  shifted.Line = MakeLineForm(e.X1 + nx * s, e.Y1 + ny * s, e.X2 + nx * s, e.Y2 + ny * s);
  return shifted;
}

// At least one of the two must be an arc, which CornerTrail sees to by sending two lines
// elsewhere. Side 1 or -1 selects one of the two possible crossings.
IntersectionPoint Crossing(const Shifted& a, const Shifted& b, int side,
                           const ConstructionTolerance& tolerance) {
  if (!a.Arc) return IntersectLineCircle(a.Line, b.Round, side, tolerance);
  if (!b.Arc) return IntersectLineCircle(b.Line, a.Round, side, tolerance);
  return IntersectCircles(a.Round, b.Round, side, tolerance);
}

// The trail up a corner where at least one side is an arc: step by step the offset shrinks back
// to the unoffset elements while Z climbs from the depth to z0; each step's point is the crossing
// of the two shrunk elements nearer the point before.
std::vector<TrailPoint> SteppedTrail(const TrailElement& a, const TrailElement& b, double z0,
                                     double h, double jx, double jy, const TrailSettings& s) {
  const double length = std::sqrt(z0 * z0 + s.Depth * s.Depth + h * h);
  // A step of 0 or less gives no steps; the loop, with its divisions by n, is then skipped and the
  // trail holds joint points alone.
  double steps = s.Step > 0 ? std::nearbyint(length / s.Step) : 0;
  // The limits come before the cast because converting a double that is not finite or does not fit
  // into an int is undefined.
  if (!std::isfinite(steps) || steps < 0) steps = 0;
  if (steps > kMostSteps) steps = kMostSteps;
  const int n = static_cast<int>(steps);
  std::vector<TrailPoint> points;
  double z = s.Depth;
  TrailPoint previous{jx, jy, z};
  for (int k = 1; k <= n; ++k) {
    // Falls evenly to nothing at the last step: distance 4 in 4 steps gives offsets 3, 2, 1 and 0.
    const double offset = s.Distance - k * (s.Distance / n);
    z += std::fabs(s.Depth - z0) / n;
    const Shifted first = Shift(a, offset);
    const Shifted second = Shift(b, offset);
    const IntersectionPoint one = Crossing(first, second, 1, s.Tolerance);
    const IntersectionPoint two = Crossing(first, second, -1, s.Tolerance);
    // Without a crossing the climb ends early, and the points found so far are kept.
    if (!one.Found() && !two.Found()) break;
    // Taking the crossing nearer the previous point keeps the trail on one branch; the first step
    // measures from the joint.
    IntersectionPoint chosen = one;
    if (!one.Found() || (two.Found() && Distance(two.X, two.Y, previous.X, previous.Y) <=
                                            Distance(one.X, one.Y, previous.X, previous.Y))) {
      chosen = two;
    }
    previous = {chosen.X, chosen.Y, z};
    points.push_back(previous);
    if (s.DrawPoint) s.DrawPoint(previous);
  }
  std::vector<TrailPoint> trail = points;
  if (s.FollowCorner < 1) {
    trail.push_back({jx, jy, z});
  } else {
    // The top point is not repeated: points A, B, C give A, B, C, B, A and then the joint. The
    // signed index lets an empty or single-point list pass without a turn of the loop.
    for (int k = static_cast<int>(points.size()) - 2; k >= 0; --k) {
      trail.push_back(points[static_cast<std::size_t>(k)]);
    }
  }
  trail.push_back({jx, jy, s.Depth});
  return trail;
}

std::vector<TrailPoint> LinesTrail(const TrailElement& p, const TrailElement& n, double jx,
                                   double jy, double jz, const TrailSettings& s) {
  double in = DirectionDegrees(p.X2 - p.X1, p.Y2 - p.Y1);
  if (in == 0) in = 360;
  double out = DirectionDegrees(n.X2 - n.X1, n.Y2 - n.Y1);
  // The turn is measured towards the offset side. With a positive distance, 90 to 180 degrees
  // turns by 90 and can get a trail, while 90 to 0 becomes 90 to 360, a turn of 270, and is
  // rejected below.
  if (s.Distance < 0 && out > in) out -= 360;
  if (s.Distance > 0 && in > out) out += 360;
  const double turn = std::fabs(out - in);
  if (turn >= 180 || turn <= s.MinimumAngle) return {};
  const IntersectionPoint corner = IntersectLines(
      MakeLineForm(p.X1, p.Y1, p.X2, p.Y2), MakeLineForm(n.X1, n.Y1, n.X2, n.Y2), s.Tolerance);
  if (!corner.Found()) return {};
  // The offsets of two lines cross along a straight line, so the corner point alone describes the
  // climb.
  if (s.FollowCorner < 1) return {{corner.X, corner.Y, jz}, {jx, jy, jz}, {jx, jy, s.Depth}};
  return {{corner.X, corner.Y, jz}, {jx, jy, s.Depth}};
}

}  // namespace

std::vector<TrailPoint> CornerTrail(const TrailElement& p, const TrailElement& n, double jx,
                                    double jy, double jz, const TrailSettings& settings) {
  if (!p.Arc && !n.Arc) return LinesTrail(p, n, jx, jy, jz, settings);
  if (p.Arc && n.Arc) {
    // Compares the directions from both centres to the joint. Equal or opposite directions mean
    // that the circles are tangent there, which leaves no corner.
    const double a = CornerAngle(DirectionDegrees(jx - p.X1, jy - p.Y1) -
                                 DirectionDegrees(jx - n.X1, jy - n.Y1));
    if (settings.MinimumRadius >= std::fabs(p.R) || settings.MinimumRadius >= std::fabs(n.R) ||
        a == 0) {
      return {};
    }
    return SteppedTrail(p, n, p.Z, Distance(p.X2, p.Y2, jx, jy), jx, jy, settings);
  }
  const TrailElement& line = p.Arc ? n : p;
  const TrailElement& arc = p.Arc ? p : n;
  const double towards = DirectionDegrees(jx - arc.X1, jy - arc.Y1);
  // The direction to the joint less 90 degrees is the arc's tangent there. For a joint due east of
  // the centre it is -90; a line running north has the reversed direction 270, and the difference
  // of 360 counts as no corner.
  const double a =
      CornerAngle(DirectionDegrees(line.X1 - line.X2, line.Y1 - line.Y2) - (towards - 90));
  if (settings.MinimumRadius >= std::fabs(arc.R) || a == 0) return {};
  // The line's end at the corner: p's end, or n's start.
  const double cx = p.Arc ? line.X1 : line.X2;
  const double cy = p.Arc ? line.Y1 : line.Y2;
  return SteppedTrail(p, n, arc.Z, Distance(cx, cy, jx, jy), jx, jy, settings);
}

// A plain corner still gets its "0" entry, because entries are matched to corners by their order.
std::string TrailEntryText(const std::vector<TrailPoint>& trail) {
  if (trail.empty()) return "0\r\n";
  std::string text = std::to_string(trail.size()) + "\r\n";
  for (const TrailPoint& point : trail) {
    text += platform::StrForm(point.X) + "," + platform::StrForm(point.Y) + "," +
            platform::StrForm(point.Z) + "\r\n";
  }
  return text;
}

std::vector<std::vector<TrailPoint>> ReadTrailEntries(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = platform::FindLineBreak(text, at);
    if (end == std::string_view::npos) end = text.size();
    // Empty pieces between line breaks are dropped, so they count neither as count lines nor as
    // points.
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::vector<TrailPoint>> entries;
  std::size_t line = 0;
  while (line < lines.size()) {
    const std::string_view count_text = platform::TrimSpaces(lines[line]);
    // Digits alone are accepted, which rules out a sign, and at most nine of them, which keeps the
    // number small enough to convert.
    if (count_text.empty() ||
        count_text.find_first_not_of("0123456789") != std::string_view::npos ||
        count_text.size() > 9) {
      break;
    }
    const std::size_t count = static_cast<std::size_t>(platform::Val(count_text));
    // Tested before the reserve, so a wrong count cannot ask for more room than the text has
    // lines.
    if (count > lines.size() - line - 1) break;
    std::vector<TrailPoint> entry;
    entry.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
      const std::string_view point = lines[line + k];
      const std::size_t first = point.find(',');
      const std::size_t second =
          first == std::string_view::npos ? first : point.find(',', first + 1);
      // A point line with fewer than two commas ends the reading, and the entry it belongs to is
      // dropped whole.
      if (second == std::string_view::npos) return entries;
      entry.push_back({platform::Val(point.substr(0, first)),
                       platform::Val(point.substr(first + 1, second - first - 1)),
                       platform::Val(point.substr(second + 1))});
    }
    entries.push_back(std::move(entry));
    line += count + 1;
  }
  return entries;
}

}  // namespace marvane::tessmark
