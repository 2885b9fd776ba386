#pragma once
// What the Offset Chain window hands to the chain offset: the side gives the sign of the distance
// (left positive), Roll Corners the corner code, and the repetitions are a whole count.

namespace marvane::tessmark {

struct OffsetValues {
  static constexpr double kRolledCorners = 100011;
  static constexpr double kSharpCorners = 100010;

  double Distance = 0;
  double CornerCode = kSharpCorners;
  bool Fillet = false;
  int Repetitions = 0;
};

// The typed values as evaluated; a fillet has no side. A distance of 0 means nothing to do.
OffsetValues ReadOffsetValues(double typed_distance, double typed_repetitions, bool right,
                              bool roll_corners, bool fillet);

}  // namespace marvane::tessmark
