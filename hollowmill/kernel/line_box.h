#pragma once
// The box of a line over part of its range, worked out in place. Offsets make lines and cut them
// back by the ten thousand, each asking for its box, so the few operations stay inline at every
// place that makes or cuts a line instead of going through the dispatch over every kind of curve.
// It is the very box that dispatch gives a line.

#include <algorithm>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/line_segment.h"

namespace marvane::hollowmill {

// The box of the points at a and b, each worked out as the line's own evaluation gives it.
inline Box2D LineBoxOver(const LineSegment& line, double a, double b) {
  const Point2D p = (1.0 - a) * line.start + a * line.end;
  const Point2D q = (1.0 - b) * line.start + b * line.end;
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

}  // namespace marvane::hollowmill
