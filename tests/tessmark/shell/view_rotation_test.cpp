/*
 * Checks the view's two angles, which are kept in radians and changed in steps of 5 degrees, and
 * the small axis picture drawn from them. Angles are compared as rounded text where summed steps
 * may differ in the last bits, and exactly where the code must land on a preset.
 */
#include "tessmark/shell/view_rotation.h"

#include <gtest/gtest.h>

namespace marvane::tessmark {
namespace {

double Deg(double degrees) {
  return DegreesToRadians(degrees);
}

TEST(ViewRotationTest, SpinStepsWrapAtAFullTurn) {
  struct Case {
    double from_degrees;
    int direction;
    const char* shown;
  };
  const Case cases[] = {{0, -1, "355"}, {355, +1, "0"}, {90, +1, "95"},
                        {5, -1, "0"},   {0, +1, "5"},   {180, -1, "175"}};
  for (const Case& c : cases) {
    const double angle = SpinAngle(Deg(c.from_degrees), c.direction);
    EXPECT_EQ(AngleText(angle), c.shown) << c.from_degrees << " " << c.direction;
    EXPECT_GE(angle, 0);
    EXPECT_LT(angle, Deg(360));
  }
  // The text "0" would also hide a tiny remainder, so the wrap from 355 is checked once more for
  // an exact zero.
  EXPECT_EQ(SpinAngle(Deg(355), +1), 0.0);
}

TEST(ViewRotationTest, SeventyTwoStepsComeBackToZero) {
  double angle = 0;
  for (int i = 0; i < 72; ++i) angle = SpinAngle(angle, +1);
  EXPECT_EQ(angle, 0.0);
  for (int i = 0; i < 72; ++i) angle = SpinAngle(angle, -1);
  EXPECT_EQ(AngleText(angle), "0");
}

TEST(ViewRotationTest, SetShowsPlanOrIsometricOnlyForTheExactAngles) {
  EXPECT_EQ(ChoiceAfterSet(0, 0), RotationChoice::kPlan);
  EXPECT_EQ(ChoiceAfterSet(Deg(315), Deg(60)), RotationChoice::kIsometric);
  EXPECT_EQ(ChoiceAfterSet(Deg(270), Deg(90)), RotationChoice::kNeither);
  EXPECT_EQ(ChoiceAfterSet(Deg(315), Deg(55)), RotationChoice::kNeither);
  // Reached by spinning, the sums of rounded steps are not exactly the preset angles.
  double turn = 0;
  for (int i = 0; i < 9; ++i) turn = SpinAngle(turn, -1);
  double tilt = 0;
  for (int i = 0; i < 12; ++i) tilt = SpinAngle(tilt, +1);
  EXPECT_EQ(AngleText(turn), "315");
  EXPECT_EQ(AngleText(tilt), "60");
  // Nine steps back from 0 give 315 and twelve forward give 60, but rounding decides whether the
  // sums equal the presets. The test therefore asks for agreement with the exact comparison, not
  // for a fixed choice.
  EXPECT_EQ(ChoiceAfterSet(turn, tilt) == RotationChoice::kIsometric,
            turn == Deg(315) && tilt == Deg(60));
}

TEST(ViewRotationTest, AxisPictureFollowsTheProjection) {
  const GizmoAxes plan = AxisPicture(101, 80, 0, 0);
  // A width of 101 halves to 50. The axes are 48 pixels long and Y counts downwards, so the y axis
  // ends at 40 - 48 = -8, outside the picture and not clipped.
  EXPECT_EQ(plan.centre, (GizmoPoint{50, 40}));
  EXPECT_EQ(plan.x_end, (GizmoPoint{98, 40}));  // right
  EXPECT_EQ(plan.y_end, (GizmoPoint{50, -8}));  // up
  EXPECT_EQ(plan.z_end, plan.centre);           // no z axis
  const GizmoAxes tilted = AxisPicture(100, 100, 0, Deg(95));
  EXPECT_EQ(tilted.z_end, (GizmoPoint{50, 2}));  // 48 sin 95 rounds to 48
  const GizmoAxes side = AxisPicture(100, 100, 0, Deg(90));
  EXPECT_EQ(side.y_end, (GizmoPoint{50, 50}));  // the y axis points at the viewer
}

}  // namespace
}  // namespace marvane::tessmark
