#include "tessmark/geometry/value_entry.h"

#include <cmath>

namespace marvane::tessmark {

std::int64_t RoundHalfEven(double value) {
  return static_cast<std::int64_t>(std::nearbyint(value));
}

void AddPointByValues(DrawingDatabase& db, double x, double y, double z, double z_level) {
  db.AddPoint(x, y, z_level != 0 ? z_level : z);
}

bool AddLineByValues(DrawingDatabase& db, ChainPoint& current, double x, double y, bool absolute) {
  const double ex = absolute ? x : current.X + x;
  const double ey = absolute ? y : current.Y + y;
  if (absolute && x == current.X && y == current.Y) return false;
  const std::int32_t before = db.Store.Count;
  db.AddLine(current.X, current.Y, 0, ex, ey, 0);
  current.X = ex;
  current.Y = ey;
  return db.Store.Count != before;
}

void AddCircleByValues(DrawingDatabase& db, double x, double y, double r, double start, double end,
                       double z_level) {
  const std::int32_t before = db.Store.Count;
  db.AddArc(x, y, 0, r, start, end);
  // The add routine puts every drawn arc at Z 0; the Z level lifts it afterwards.
  if (z_level != 0 && db.Store.Count != before) {
    db.Current.D[3] = z_level;
    db.SaveElem(db.Store.Count);
  }
}

bool DrawRectangle(DrawingDatabase& db, ChainPoint& current, const RectangleValues& values) {
  const double a = std::fabs(values.LengthX);
  const double b = std::fabs(values.LengthY);
  const double c = std::fabs(values.CornerRadius);
  if (a < 2 * c || b < 2 * c) return false;
  double x0 = values.X;
  double y0 = values.Y;
  switch (values.Datum) {
    case RectangleDatum::kLowerLeft:
      break;
    case RectangleDatum::kUpperLeft:
      y0 -= b;
      break;
    case RectangleDatum::kUpperRight:
      x0 -= a;
      y0 -= b;
      break;
    case RectangleDatum::kLowerRight:
      x0 -= a;
      break;
    case RectangleDatum::kCentre:
      x0 -= a / 2;
      y0 -= b / 2;
      break;
  }
  current = {x0 + a, y0 + b, 0};
  const bool sides_x = a > 2 * c;
  const bool sides_y = b > 2 * c;
  const bool corners = c != 0;
  if (sides_x) db.AddLine(x0 + c, y0, 0, x0 + a - c, y0, 0);
  if (corners) db.AddArc(x0 + a - c, y0 + c, 0, c, 270, 360);
  if (sides_y) db.AddLine(x0 + a, y0 + c, 0, x0 + a, y0 + b - c, 0);
  if (corners) db.AddArc(x0 + a - c, y0 + b - c, 0, c, 0, 90);
  if (sides_x) db.AddLine(x0 + a - c, y0 + b, 0, x0 + c, y0 + b, 0);
  if (corners) db.AddArc(x0 + c, y0 + b - c, 0, c, 90, 180);
  if (sides_y) db.AddLine(x0, y0 + b - c, 0, x0, y0 + c, 0);
  if (corners) db.AddArc(x0 + c, y0 + c, 0, c, 180, 270);
  return true;
}

}  // namespace marvane::tessmark
