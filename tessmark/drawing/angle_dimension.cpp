#include "tessmark/drawing/angle_dimension.h"

#include <cmath>

namespace marvane::tessmark {

AngleSide AngleDimensionSide(double first, double second, double radius) {
  AngleSide side{first, second};
  if (radius < 0) side = {second, first};
  // An end below the start runs on through 360; whole turns past the first are one turn.
  if (side.To < side.From || side.To - side.From > 360) {
    const double run = std::fmod(side.To - side.From, 360.0);
    side.To = side.From + (run <= 0 ? run + 360 : run);
  }
  return side;
}

}  // namespace marvane::tessmark
