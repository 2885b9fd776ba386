#pragma once

// Our own build of the helper library routines that the programs call by their old names.
// All of them are plain functions without state; none throws.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace marvane::platform {

// The version PBABOUT reports. The programs refuse a library older than 1.21 (the shapes program
// 1.16), so this must stay at or above that.
inline constexpr double kHelperVersion = 1.3;

// The speed figure PBTIMER reports. The draw delay defaults are derived from it by division: at
// start-up 1000 / 40 = 25 ms on newer systems (1000 / 4 = 250 on older ones); at a user's login a
// tenth of it, 100 ms (the whole figure, 1000, on older ones, which selects the counted-loop
// delay). A fixed figure keeps the backplot animation the same on every machine.
inline constexpr std::int32_t kSpeedFigure = 1000;

// Square root of x; callers pass sums or differences of squares. A negative x, left by rounding in
// a difference of squares, gives 0 rather than not-a-number.
double PBFR(double x);

// Length of the vector (dx, dy), computed without overflow for large components.
double PBRAD(double dx, double dy);

// Direction of the vector (dx, dy) in radians, counter-clockwise from +x, from 0 up to below 2π
// (the zero vector gives 0).
double PBANG(double dx, double dy);

// x rounded to n decimal places (n below 0 counts as 0), on the exact decimal value of x, an exact
// half away from zero; the result is the double nearest to the rounded decimal, so values that
// round alike compare equal.
double PBROUND(double x, int n);

// PBROUND(x, places) == 0, the test that a rounded difference vanishes. A value plainly clear of
// half a unit of the last place is answered without rounding it, which costs far more than the
// question; inline, since the chain offset asks it for every pair of elements.
inline bool RoundsToZero(double x, int places) {
  constexpr double kUnits[15] = {1,    1e-1, 1e-2,  1e-3,  1e-4,  1e-5,  1e-6, 1e-7,
                                 1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14};
  if (places >= 0 && places < 15) {
    // Rounding moves a value by at most half a unit: at a unit or more it stays non-zero, at a
    // quarter unit or less it becomes 0.
    const double unit = kUnits[places];
    if (std::fabs(x) >= unit) return false;
    if (std::fabs(x) <= unit / 4) return true;
  }
  return PBROUND(x, places) == 0;
}

// Remainder of x divided by m with the sign of x (PBMOD(-30, 360) is -30); m of 0 gives x back.
double PBMOD(double x, double m);

// Degrees to radians and back, with π to full double precision.
double PBDEGTORAD(double degrees);
double PBRADTODEG(double radians);

// Turns a point into view coordinates for the view rotation angles a1 (the turn about z) and a2
// (the tilt), in radians: x becomes the view's horizontal coordinate, y its vertical one and z the
// depth toward the viewer:
//   h = x cos a1 − y sin a1
//   v = (x sin a1 + y cos a1) cos a2 + z sin a2
//   d = z cos a2 − (x sin a1 + y cos a1) sin a2
// So the unit x axis appears in direction (cos a1, sin a1 cos a2), y in (−sin a1, cos a1 cos a2)
// and z in (0, sin a2), as the rotation dialog's axis picture shows them: angles 0 and 90° give the
// ZX view (x across, z up), 270° and 90° the ZY view (y across, z up).
void PBDOROTATE(double& x, double& y, double& z, double a1, double a2);

// The text without the pattern: with two blanks each run of blanks becomes one blank; any other
// pattern is removed wherever it occurs (" " every blank, "\" every backslash). An empty pattern
// leaves the text as it is.
std::string PBREMOVE(std::string_view text, std::string_view pattern);

// The value of an arithmetic expression (see EvaluateExpression) with the expression variables.
// On success state becomes 0; on failure the result is 0 and state a code above 0: 1 syntax,
// 2 unknown name, 3 division by zero, 4 overflow, 5 invalid argument, 6 nesting too deep, 7 empty.
double PBRVAL(std::string_view expression, std::span<const double> variables, std::int16_t& state);

// Whether a file (not a folder) exists at a native path. Never throws.
bool PBEXIST(std::string_view nativePath);

// The fixed speed figure kSpeedFigure.
std::int32_t PBTIMER();

// The library version kHelperVersion; the argument is kept for the old call form and ignored.
double PBABOUT(std::int32_t zero = 0);

}  // namespace marvane::platform
