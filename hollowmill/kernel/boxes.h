#pragma once
// Axis-aligned boxes. A box is valid when xmin <= xmax and ymin <= ymax; curves and loops carry one
// over their parameter range so that overlap pre-tests need no evaluation.

#include <algorithm>
#include <cmath>
#include <span>

#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct Box2D {
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 0.0;
  double ymax = 0.0;
  bool operator==(const Box2D&) const = default;
};

// All four bounds at p; inline, as every box of an arc, a piece or a loop starts from one.
inline Box2D BoxFromPoint(Point2D p) {
  return {p.x, p.y, p.x, p.y};
}
// The bounds of the points; the span must not be empty.
Box2D BoxFromPoints(std::span<const Point2D> points);
// centre +- |w|/2, |h|/2; around the origin when no centre is given.
Box2D BoxFromCentre(const Point2D* centre, double w, double h);
// Inline, like the overlap tests below: the crossing search and the box trees call them for every
// edge and pair.
inline void BoxAddPoint(Box2D& box, Point2D p) {
  box.xmin = std::min(box.xmin, p.x);
  box.ymin = std::min(box.ymin, p.y);
  box.xmax = std::max(box.xmax, p.x);
  box.ymax = std::max(box.ymax, p.y);
}
inline void BoxAddBox(Box2D& box, const Box2D& other) {
  box.xmin = std::min(box.xmin, other.xmin);
  box.ymin = std::min(box.ymin, other.ymin);
  box.xmax = std::max(box.xmax, other.xmax);
  box.ymax = std::max(box.ymax, other.ymax);
}
Box2D BoxUnion(const Box2D& a, const Box2D& b);
// Every side moved outwards by m.
void BoxInflate(Box2D& box, double m);
Point2D BoxCentre(const Box2D& box);
double BoxHalfPerimeter(const Box2D& box);
// Inline: the booleans ask them of every curve a ray passes near.
inline double BoxWidth(const Box2D& box) {
  return std::abs(box.xmax - box.xmin);
}
inline double BoxHeight(const Box2D& box) {
  return std::abs(box.ymax - box.ymin);
}
// An index over boxes answers only when every side is a number: one NaN or infinity would make
// its cells meaningless. Inline, as the indexes ask it of every box they take.
inline bool BoxIsFinite(const Box2D& box) {
  return std::isfinite(box.xmin) && std::isfinite(box.xmax) && std::isfinite(box.ymin) &&
         std::isfinite(box.ymax);
}

// False only when the boxes are apart by more than m on some axis.
inline bool BoxesOverlapWithin(const Box2D& a, const Box2D& b, double m) {
  return !(b.xmin - m > a.xmax || a.xmin - m > b.xmax || b.ymin - m > a.ymax ||
           a.ymin - m > b.ymax);
}
// Touching, or apart by no more than the coincidence tolerance.
inline bool BoxesOverlap(const Box2D& a, const Box2D& b) {
  return BoxesOverlapWithin(a, b, Tolerances().Coincidence());
}
// Apart by no more than m plus the coincidence tolerance.
inline bool BoxesOverlapMargin(const Box2D& a, const Box2D& b, double m) {
  return BoxesOverlapWithin(a, b, m + Tolerances().Coincidence());
}
// Every side within m of the same side of the other box: what a curve or loop lying wholly on
// another shares with it.
inline bool BoxesAlikeWithin(const Box2D& a, const Box2D& b, double m) {
  return std::abs(a.xmin - b.xmin) <= m && std::abs(a.ymin - b.ymin) <= m &&
         std::abs(a.xmax - b.xmax) <= m && std::abs(a.ymax - b.ymax) <= m;
}
inline bool BoxContainsPoint(const Box2D& box, Point2D p, double m) {
  return box.xmin - m <= p.x && p.x <= box.xmax + m && box.ymin - m <= p.y && p.y <= box.ymax + m;
}

}  // namespace marvane::hollowmill
