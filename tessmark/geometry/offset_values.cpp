/*
 * Turns the typed offset numbers and choices into the signed distance, corner code and count for
 * the chain offset.
 */
#include "tessmark/geometry/offset_values.h"

#include <cmath>

namespace marvane::tessmark {

OffsetValues ReadOffsetValues(double typed_distance, double typed_repetitions, bool right,
                              bool roll_corners, bool fillet) {
  OffsetValues values;
  values.Fillet = roll_corners && fillet;
  values.Distance = std::abs(typed_distance);
  if (right && !values.Fillet) values.Distance = -values.Distance;
  values.CornerCode = roll_corners ? OffsetValues::kRolledCorners : OffsetValues::kSharpCorners;
  // Rounds to the nearest whole number, halves upwards: 2.5 gives 3, and -2 gives 2.
  values.Repetitions = static_cast<int>(std::lround(std::abs(typed_repetitions)));
  return values;
}

}  // namespace marvane::tessmark
