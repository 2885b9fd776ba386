#include "tessmark/geometry/dimension_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/helper_routines.h"
#include "tessmark/drawing/angle_dimension.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {

namespace {

constexpr double kTextRoom = 1.5;
constexpr double kNearEndShare = 0.8;

void SetLine(CurrentElement& e, double x1, double y1, double x2, double y2) {
  e.D[1] = x1;
  e.D[2] = y1;
  e.D[3] = 0;
  e.D[4] = x2;
  e.D[5] = y2;
  e.D[6] = 0;
}

DimensionMeasure TwoPoints(CurrentElement& e, const DimensionGeometryOptions& options) {
  const double x1 = e.D[1], y1 = e.D[2], x2 = e.D[3], y2 = e.D[4], tx = e.D[5], ty = e.D[6];
  // The renderer draws a dimension horizontal when the text point lies strictly between the
  // points across, vertical when strictly between them up and down; the pick line must lie where
  // the dimension is drawn. Only a text point that fits neither or both (never drawn when placed)
  // falls back to across, an end included.
  const bool across = tx > std::min(x1, x2) && tx < std::max(x1, x2);
  const bool up = ty > std::min(y1, y2) && ty < std::max(y1, y2);
  const bool horizontal = across != up ? across : (x1 <= tx && tx <= x2) || (x2 < tx && tx < x1);
  DimensionMeasure measure;
  measure.Value = horizontal ? std::fabs(x2 - x1) : std::fabs(y2 - y1);
  measure.Text = " " + FormatTrimmed(DimensionPattern(options.DecimalPlaces), measure.Value) + " ";

  // The far end of the dimension line along it, and the near one.
  double low = horizontal ? x1 : y1;
  double high = horizontal ? x2 : y2;
  const bool swapped = low > high;
  if (swapped) std::swap(low, high);
  if (options.ScaleDimensions && options.MeasureDimensionText && options.ViewScale > 0) {
    const TextExtent extent = options.MeasureDimensionText(measure.Text);
    const double room = kTextRoom * (horizontal ? extent.Width : extent.Height) / options.ViewScale;
    if (high - low < room) {
      high += room;
      low -= kNearEndShare * room;
    }
  }
  if (swapped) std::swap(low, high);
  if (horizontal) {
    SetLine(e, low, ty, high, ty);
  } else {
    SetLine(e, tx, low, tx, high);
  }
  return measure;
}

}  // namespace

DimensionMeasure DimensionGeometry(CurrentElement& e, const DimensionGeometryOptions& options) {
  const bool second_form = e.Colour >= ColourIndex::kSecondForm;
  const std::string pattern = DimensionPattern(options.DecimalPlaces);
  DimensionMeasure measure;
  if (e.Type == ElementType::kDimension && second_form) {
    const double r = e.D[4];
    const double theta = platform::PBANG(e.D[5] - e.D[1], e.D[6] - e.D[2]);
    const bool diameter = r < 0;
    measure.Value = diameter ? 2 * std::fabs(r) : std::fabs(r);
    measure.Text = (diameter ? "D" : "R") + FormatTrimmed(pattern, measure.Value);
    SetLine(e, e.D[1] + r * std::cos(theta), e.D[2] + r * std::sin(theta), e.D[5], e.D[6]);
    return measure;
  }
  if (e.Type == ElementType::kAngleDimension && second_form) {
    const double x = e.D[1], y = e.D[2], direction = e.D[3];
    const double tx = e.D[5], ty = e.D[6];
    const LineForm measured = MakeLineForm(x, y, x + std::cos(direction), y + std::sin(direction));
    const double across = direction + platform::PBDEGTORAD(90);
    const LineForm perpendicular =
        MakeLineForm(tx, ty, tx + std::cos(across), ty + std::sin(across));
    const IntersectionPoint foot = IntersectLines(measured, perpendicular, options.Tolerance);
    measure.Value = std::fabs(e.D[4]);
    measure.Text = "L" + FormatTrimmed(pattern, measure.Value);
    if (foot.Found()) {
      SetLine(e, foot.X, foot.Y, tx, ty);
    } else {
      SetLine(e, tx, ty, tx, ty);
    }
    return measure;
  }
  if (e.Type == ElementType::kAngleDimension) {
    const AngleSide side = AngleDimensionSide(e.D[3], e.D[4], e.D[5]);
    const double a1 = side.From, a2 = side.To;
    measure.Value = a2 - a1;
    measure.Text = " A" +
                   FormatTrimmed(DimensionPattern(options.DecimalPlaces - 1), measure.Value) +
                   "\u00B0 ";
    const double radius = std::fabs(e.D[5]);
    e.D[3] = 0;
    e.D[4] = radius;
    e.D[5] = a1;
    e.D[6] = a2;
    return measure;
  }
  if (e.Type == ElementType::kDimension) return TwoPoints(e, options);
  return measure;
}

void MeasureText(CurrentElement& e,
                 const std::function<TextExtent(const std::string& text, double height)>& measure,
                 double view_scale) {
  if (!measure || !(view_scale > 0)) return;
  const TextExtent extent = measure(e.Text, e.D[3]);
  e.D[4] = e.D[1] + extent.Width / view_scale;
  e.D[5] = e.D[2] + extent.Height / view_scale;
}

}  // namespace marvane::tessmark
