#pragma once
// How far beyond its box a curve's reported places may lie, and which curves a search can
// therefore pass over. The solvers accept a place a little beyond a curve's range (a line's foot
// within the resolution of its range's ends, an arc's meeting within the resolution of its range
// in parameter), so the box alone does not hold every place they report. A ray count along a line,
// or the meetings of a whole line with a curve, report only places within the coincidence
// tolerance of the line: a curve whose grown box lies wholly to one side of the line, farther than
// that, answers nothing, and reading it can be left out without changing any answer.

#include <cmath>
#include <optional>

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// How far beyond its box a curve's reported places may lie: a line's range ends are taken at
// parameters within the resolution of the range's ends, and an arc's places are accepted within
// the resolution of its range in parameter, where the parameter moves the point at most
// chord (1 + b^2) per unit. None for an arc run into its complement, a collapsed arc or a curve of
// another kind, which have no such bound and are always read. Lengths are taken as |dx| + |dy|,
// never less than the true ones.
std::optional<double> CurveReachBeyondBox(const Curve& curve, double resolution);
// The reach of a line: inline, as nearest searches ask it of the lines they pass.
inline double LineReachBeyondBox(const LineSegment& line, double resolution) {
  return 4.0 * resolution *
         (std::abs(line.end.x - line.start.x) + std::abs(line.end.y - line.start.y));
}

// The box of centre and half sizes lies farther than the margin to one side of the line through q
// along the unit direction (cos, sin). A share of the distance is added for the rounding of the
// points the searches turn about q.
inline bool BoxClearOfLine(Point2D centre, Point2D half, Point2D q, double cos, double sin,
                           double margin) {
  const double dx = centre.x - q.x;
  const double dy = centre.y - q.y;
  const double across = dy * cos - dx * sin;
  const double spread = half.x * std::abs(sin) + half.y * std::abs(cos) + margin +
                        1e-12 * (std::abs(dx) + std::abs(dy) + half.x + half.y);
  return std::abs(across) > spread;
}

// The same for a box given by its bounds.
inline bool BoxClearOfLine(const Box2D& box, Point2D q, double cos, double sin, double margin) {
  const Point2D centre{0.5 * (box.xmin + box.xmax), 0.5 * (box.ymin + box.ymax)};
  const Point2D half{0.5 * (box.xmax - box.xmin), 0.5 * (box.ymax - box.ymin)};
  return BoxClearOfLine(centre, half, q, cos, sin, margin);
}

// The curve's reach, at the current tolerances, lies wholly to one side of the line through q
// along (cos, sin), farther than twice the coincidence tolerance.
bool CurveClearOfLine(const Curve& curve, Point2D q, double cos, double sin);

}  // namespace marvane::hollowmill
