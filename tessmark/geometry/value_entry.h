#pragma once
// Elements placed by typed values rather than picks: a point, a line from the current point to an
// end point given absolutely or as an increment, an arc from its centre, radius and angles, and a
// rectangle with optional rounded corners from a datum and two lengths. Each goes through the
// store's add routines, so refusals (zero-length line, zero or too large radius) are theirs.

#include <cstdint>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark {

// Rounds to the nearest whole number, a half to the even one.
std::int64_t RoundHalfEven(double value);

// A point at (x, y, z); a non-zero Z level replaces z.
void AddPointByValues(DrawingDatabase& db, double x, double y, double z, double z_level);

// A line from the current point to (x, y) (absolute) or to the current point plus (x, y)
// (incremental), at Z 0; the current point moves to its end. An absolute end equal to the current
// point adds nothing and leaves the current point. True when a line was added.
bool AddLineByValues(DrawingDatabase& db, ChainPoint& current, double x, double y, bool absolute);

// An arc from start to end degrees about (x, y); equal angles give a full circle. A non-zero Z
// level becomes the arc's Z.
void AddCircleByValues(DrawingDatabase& db, double x, double y, double r, double start, double end,
                       double z_level);

// The rectangle's datum: which corner (or the centre) the typed X and Y give.
enum class RectangleDatum : int {
  kLowerLeft = 0,
  kUpperLeft = 1,
  kUpperRight = 2,
  kLowerRight = 3,
  kCentre = 4
};

struct RectangleValues {
  RectangleDatum Datum = RectangleDatum::kCentre;
  double X = 0, Y = 0;
  double LengthX = 150, LengthY = 100;
  double CornerRadius = 0;
};

// Draws the rectangle anticlockwise from its bottom edge: a side only when it is longer than two
// corner radii, a corner arc only with a radius. The current point ends at the upper-right corner.
// False (nothing drawn, current point kept) when the radius is too large for a length.
bool DrawRectangle(DrawingDatabase& db, ChainPoint& current, const RectangleValues& values);

}  // namespace marvane::tessmark
