#pragma once
// Axis-aligned boxes. A box is valid when xmin <= xmax and ymin <= ymax; curves and loops carry one
// over their parameter range so that overlap pre-tests need no evaluation.

#include <span>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct Box2D {
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 0.0;
  double ymax = 0.0;
  bool operator==(const Box2D&) const = default;
};

// All four bounds at p.
Box2D BoxFromPoint(Point2D p);
// The bounds of the points; the span must not be empty.
Box2D BoxFromPoints(std::span<const Point2D> points);
// centre +- |w|/2, |h|/2; around the origin when no centre is given.
Box2D BoxFromCentre(const Point2D* centre, double w, double h);
void BoxAddPoint(Box2D& box, Point2D p);
void BoxAddBox(Box2D& box, const Box2D& other);
Box2D BoxUnion(const Box2D& a, const Box2D& b);
// Every side moved outwards by m.
void BoxInflate(Box2D& box, double m);
Point2D BoxCentre(const Box2D& box);
double BoxHalfPerimeter(const Box2D& box);
double BoxWidth(const Box2D& box);
double BoxHeight(const Box2D& box);

// False only when the boxes are apart by more than m on some axis.
bool BoxesOverlapWithin(const Box2D& a, const Box2D& b, double m);
// Touching, or apart by no more than the coincidence tolerance.
bool BoxesOverlap(const Box2D& a, const Box2D& b);
// Apart by no more than m plus the coincidence tolerance.
bool BoxesOverlapMargin(const Box2D& a, const Box2D& b, double m);
bool BoxContainsPoint(const Box2D& box, Point2D p, double m);

}  // namespace marvane::hollowmill
