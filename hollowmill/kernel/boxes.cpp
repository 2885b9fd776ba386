/*
 * Forms boxes from points, a centre or two other boxes, and measures them by value; only the
 * inflating step changes its argument.
 */
#include "hollowmill/kernel/boxes.h"

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

Box2D BoxFromPoints(std::span<const Point2D> points) {
  // Starts at the first point because a default box would pull the origin into the bounds.
  Box2D box = BoxFromPoint(points.front());
  for (const Point2D& p : points.subspan(1)) BoxAddPoint(box, p);
  return box;
}

Box2D BoxFromCentre(const Point2D* centre, double w, double h) {
  const Point2D c = centre != nullptr ? *centre : Point2D{};
  // The absolute value keeps min <= max for a negative size.
  const double hw = std::abs(w) / 2.0;
  const double hh = std::abs(h) / 2.0;
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

Box2D BoxUnion(const Box2D& a, const Box2D& b) {
  Box2D box = a;
  BoxAddBox(box, b);
  return box;
}

void BoxInflate(Box2D& box, double m) {
  // A negative m shrinks the box; beyond half a side, min passes max.
  box.xmin -= m;
  box.ymin -= m;
  box.xmax += m;
  box.ymax += m;
}

Point2D BoxCentre(const Box2D& box) {
  return {(box.xmin + box.xmax) / 2.0, (box.ymin + box.ymax) / 2.0};
}

double BoxHalfPerimeter(const Box2D& box) {
  return BoxWidth(box) + BoxHeight(box);
}

}  // namespace marvane::hollowmill
