#pragma once
// The side of the vertex that an angle dimension measures. An angle dimension keeps two angles
// and a radius whose sign chooses the side: a positive radius runs anticlockwise from the first
// angle to the second, a negative one clockwise. Drawing, picking and window selection all take
// the side from here, so the value shown is the angle of the arc drawn.

namespace marvane::tessmark {

// The measured side as an anticlockwise run from From to To in degrees; To - From is the value,
// above 0 and at most 360 unless the two angles are equal (then 0).
struct AngleSide {
  double From = 0;
  double To = 0;
};

AngleSide AngleDimensionSide(double first, double second, double radius);

}  // namespace marvane::tessmark
