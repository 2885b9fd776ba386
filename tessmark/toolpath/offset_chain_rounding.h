#pragma once
// Questions the chain offset asks about values rounded to 1 to 6 decimal places. Rounding moves a
// value by at most half a unit of the last place, so a value plainly clear of the boundary is
// answered without rounding it (which costs far more than the offset's own arithmetic); near the
// boundary it is rounded exactly as the answer requires.

#include <array>
#include <cmath>
#include <cstddef>

#include "platform/helper_routines.h"

namespace marvane::tessmark {

inline double OffsetPlaceUnit(int places) {
  constexpr std::array<double, 7> kUnits = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6};
  return kUnits[static_cast<std::size_t>(places)];
}

// Round(x, places) == 0.
using platform::RoundsToZero;

// Round(a, places) == Round(b, places).
inline bool RoundToSame(double a, double b, int places) {
  if (std::fabs(a - b) >= 2 * OffsetPlaceUnit(places)) return false;
  return platform::PBROUND(a, places) == platform::PBROUND(b, places);
}

// Round(x, places) >= bound, for a bound with no more than places decimals.
inline bool RoundsToAtLeast(double x, double bound, int places) {
  if (x >= bound) return true;
  if (x <= bound - 2 * OffsetPlaceUnit(places)) return false;
  return platform::PBROUND(x, places) >= bound;
}

// Degrees by which a sweep summed from rounded drawing angles may miss a whole turn: an arc whose
// sweep is that near a whole turn is a full circle, not a full circle and a sliver.
inline constexpr double kFullTurnNoise = 1e-9;

inline bool PassesFullTurn(double sweep) {
  return sweep > 360 + kFullTurnNoise;
}

}  // namespace marvane::tessmark
