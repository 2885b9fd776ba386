/*
 * Plain arithmetic for the rotation dialog: angles go in and come out in radians, and degrees
 * appear only in steps, presets and labels. Preset checks compare exactly, so an angle matches
 * when it comes from the same DegreesToRadians call; one reached by adding 5-degree steps may
 * differ in the last bits.
 */
#include "tessmark/shell/view_rotation.h"

#include <cmath>
#include <numbers>

namespace marvane::tessmark {

double DegreesToRadians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

double RadiansToDegrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

double SpinAngle(double radians, int direction) {
  double angle = radians + (direction >= 0 ? 1 : -1) * DegreesToRadians(kSpinStepDegrees);
  // Only a downward step can need this: from 0 it gives -5 degrees, raised to 355.
  if (direction < 0 && angle < 0) angle += DegreesToRadians(360);
  // Seventy-two steps of a rounded radian may miss a full turn by a hair; the panel would still
  // show 360 there, so the turn counts as complete within a millionth of a degree.
  if (RadiansToDegrees(angle) >= 360 - 1e-6) angle = 0;
  return angle;
}

std::string AngleText(double radians) {
  const double degrees = std::round(RadiansToDegrees(radians));
  return std::to_string(static_cast<long long>(degrees == 0 ? 0 : degrees));
}

bool AtPreset(const PresetView& preset, double turn, double tilt) {
  return turn == DegreesToRadians(preset.turn_degrees) &&
         tilt == DegreesToRadians(preset.tilt_degrees);
}

RotationChoice ChoiceAfterSet(double turn, double tilt) {
  if (turn == 0 && tilt == 0) return RotationChoice::kPlan;
  // Entry 3 must stay the isometric preset; reordering the table would change the view recognised
  // here.
  if (AtPreset(kPresetViews[3], turn, tilt)) return RotationChoice::kIsometric;
  return RotationChoice::kNeither;
}

GizmoAxes AxisPicture(int width, int height, double turn, double tilt) {
  GizmoAxes axes;
  axes.centre = {width / 2, height / 2};
  const auto end = [&axes](double dx, double dy) {
    return GizmoPoint{axes.centre.x + static_cast<int>(std::lround(dx)),
                      axes.centre.y + static_cast<int>(std::lround(dy))};
  };
  const double n = kGizmoAxisLength;
  const double quarter = std::numbers::pi / 2;
  // Screen y grows downward, hence the minus signs. At turn 315 and tilt 60 the x axis ends 34
  // pixels right of the centre and 17 below it.
  axes.x_end = end(n * std::cos(turn), -n * std::sin(turn) * std::cos(tilt));
  axes.y_end = end(n * std::cos(turn + quarter), -n * std::sin(turn + quarter) * std::cos(tilt));
  axes.z_end = end(0, -n * std::sin(tilt));
  return axes;
}

}  // namespace marvane::tessmark
