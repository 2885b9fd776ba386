#pragma once
// The circle commands that take a radius: the circle is added at once when the construction has
// one answer, otherwise its solutions are offered as candidate arcs for the next click.

#include "tessmark/geometry/construction_context.h"
#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {

// What the clicks of the command gave before the radius was asked for. The current point (the
// second point) is the context's Pen.
struct GivenRadiusInputs {
  double FirstX = 0;  // the first point
  double FirstY = 0;
  Circle FirstArc;   // circles through two arcs: the first picked arc
  Circle SecondArc;  // the second picked arc; for line and point the point with radius 0
  LineForm FirstLine;
  double FirstLineAngle = 0;  // radians
  LineForm SecondLine;
  double SecondLineAngle = 0;
  double LastLoadedZ = 0;  // Z of the element loaded last
};

struct GivenRadiusTextNumbers {
  static constexpr int kBadSelectCase = 256;
  static constexpr int kPickArcRequired = 691;
  static constexpr int kPickCentrePoint = 696;
  static constexpr int kPickFirstLine = 713;
  static constexpr int kPickFirstPoint = 714;
  static constexpr int kZeroRadius = 1072;
};

// Builds the circle of the command in progress with radius |radius|. With a radius of 0 some
// commands build another circle instead: on two points as diameter, about the given point or arc
// centre touching the other element, or filling the gap between two arcs.
void BuildCircleOfGivenRadius(ConstructionContext& context, double radius,
                              const GivenRadiusInputs& inputs);

}  // namespace marvane::tessmark
