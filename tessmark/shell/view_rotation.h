#pragma once
// The two view-rotation angles as the rotation dialog turns them: 5-degree steps that wrap at a
// full turn, four preset views, the view choice the main window shows after Set, and the three
// axis ends of the dialog's small axis picture. Angles are held in radians, as the views use them.

#include <array>
#include <string>

namespace marvane::tessmark {

inline constexpr double kSpinStepDegrees = 5;

double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);

// One spin step: +5 or -5 degrees (direction +1 or -1). A negative result is raised by a full
// turn; a result that reaches a full turn becomes 0.
double SpinAngle(double radians, int direction);

// The angle in whole degrees as the dialog's panels show it ("355").
std::string AngleText(double radians);

struct PresetView {
  const char* control;  // the dialog's button
  double turn_degrees;
  double tilt_degrees;
};
inline constexpr std::array<PresetView, 4> kPresetViews = {
    {{"btnXY", 0, 0}, {"btnZX", 0, 90}, {"btnZY", 270, 90}, {"btnISO", 315, 60}}};

// What the main window's XY and ISO buttons show after Set: the plan view only for both angles
// exactly 0, the isometric view only for exactly 315 and 60 degrees, neither for any other pair.
enum class RotationChoice { kPlan, kIsometric, kNeither };
RotationChoice ChoiceAfterSet(double turn, double tilt);

// The angles equal the preset exactly (a second press of its button applies the view).
bool AtPreset(const PresetView& preset, double turn, double tilt);

// The axis picture: unit axes 48 pixels long from the centre, screen y downward, each end
// rounded to whole pixels. The z axis has length 0 in the plan view.
struct GizmoPoint {
  int x = 0;
  int y = 0;
  bool operator==(const GizmoPoint&) const = default;
};
struct GizmoAxes {
  GizmoPoint centre, x_end, y_end, z_end;
};
inline constexpr int kGizmoAxisLength = 48;
GizmoAxes AxisPicture(int width, int height, double turn, double tilt);

}  // namespace marvane::tessmark
