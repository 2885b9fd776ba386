#include "platform/helper_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>

#include "platform/number_forms.h"

namespace marvane::platform {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(HelperRoutinesTest, SquareRootDistanceAndDirection) {
  EXPECT_EQ(PBFR(16.0), 4.0);
  EXPECT_EQ(PBFR(1e-7), std::sqrt(1e-7));
  EXPECT_EQ(PBFR(-1e-18), 0.0);  // a difference of squares a hair below zero
  EXPECT_EQ(PBRAD(3.0, 4.0), 5.0);
  EXPECT_EQ(PBRAD(-3.0, -4.0), 5.0);
  EXPECT_EQ(PBRAD(1e200, 1e200), std::hypot(1e200, 1e200));

  struct Case {
    double dx;
    double dy;
    double angle;
  };
  const Case cases[] = {
      {1, 0, 0},       {0, 1, kPi / 2},      {-1, 0, kPi}, {0, -1, 3 * kPi / 2},
      {1, 1, kPi / 4}, {1, -1, 7 * kPi / 4}, {0, 0, 0},    {1, -0.0, 0},
      {-1, -0.0, kPi}, {-1, 1e-300, kPi},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(PBANG(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
  }
  // A direction a hair below +x stays below 2π.
  const double tiny = PBANG(1.0, -1e-20);
  EXPECT_GE(tiny, 0.0);
  EXPECT_LT(tiny, 2 * kPi);
  for (int degrees = 0; degrees < 360; ++degrees) {
    const double a = PBANG(std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180));
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * kPi);
  }
}

// The quick answers of RoundsToZero must agree with rounding: values around the half-unit
// boundary of every place count, a step or two of the last bit either side, both signs.
TEST(HelperRoutinesTest, RoundsToZeroAgreesWithRounding) {
  for (int places = -1; places <= 16; ++places) {
    const double unit = std::pow(10.0, -std::max(places, 0));
    for (const double base : {0.0, unit / 4, unit / 2, unit * 0.49999999, unit * 0.50000001, unit,
                              unit * 3 / 4, unit * 2, 1e-300, 1e300}) {
      double x = base;
      for (int step = 0; step < 3; ++step) {
        for (const double v : {x, -x, std::nextafter(x, 0.0), std::nextafter(x, 1e308)}) {
          EXPECT_EQ(RoundsToZero(v, places), PBROUND(v, places) == 0) << v << " " << places;
        }
        x = std::nextafter(x, 1e308);
      }
    }
  }
  EXPECT_FALSE(RoundsToZero(std::nan(""), 4));
  EXPECT_FALSE(RoundsToZero(-std::numeric_limits<double>::infinity(), 4));
}

TEST(HelperRoutinesTest, RoundingRemainderAndAngleUnits) {
  EXPECT_EQ(PBROUND(PBABOUT(0), 2), 1.3);
  EXPECT_GE(PBROUND(PBABOUT(0), 2), 1.21);
  EXPECT_EQ(PBROUND(1.23456, 3), 1.235);
  EXPECT_EQ(PBROUND(0.125, 2), 0.13);
  EXPECT_EQ(PBROUND(-0.125, 2), -0.13);
  EXPECT_EQ(PBROUND(2.675, 2), 2.67);
  EXPECT_EQ(PBROUND(0.1 + 0.2 - 0.3, 14), 0.0);  // rounding noise compares equal to 0
  EXPECT_EQ(PBROUND(0.1 + 0.2, 5), PBROUND(0.3, 5));
  EXPECT_EQ(PBROUND(2.5, -3), 3.0);  // n below 0 counts as 0
  EXPECT_EQ(PBROUND(1e300, 2), 1e300);
  EXPECT_TRUE(std::isnan(PBROUND(std::nan(""), 2)));

  EXPECT_EQ(PBMOD(370.0, 360.0), 10.0);
  EXPECT_EQ(PBMOD(720.0, 360.0), 0.0);
  EXPECT_EQ(PBMOD(-30.0, 360.0), -30.0);
  EXPECT_EQ(PBMOD(45.5, 360.0), 45.5);
  EXPECT_EQ(PBMOD(45.0, 0.0), 45.0);

  EXPECT_DOUBLE_EQ(PBDEGTORAD(180.0), kPi);
  EXPECT_DOUBLE_EQ(PBDEGTORAD(90.0), kPi / 2);
  EXPECT_DOUBLE_EQ(PBRADTODEG(kPi), 180.0);
  EXPECT_DOUBLE_EQ(PBRADTODEG(PBDEGTORAD(37.5)), 37.5);
}

struct RotationCase {
  const char* name;
  double turnDegrees;
  double tiltDegrees;
  std::array<double, 3> point;
  std::array<double, 3> view;
};

// The axes as the rotation dialog draws them: x in (cos a1, sin a1 cos a2), y in (-sin a1,
// cos a1 cos a2), z in (0, sin a2).
TEST(HelperRoutinesTest, ViewRotationShowsWhatTheViewsAreNamed) {
  const double h = std::sqrt(0.5);
  const RotationCase cases[] = {
      {"plan", 0, 0, {1, 2, 3}, {1, 2, 3}},
      {"ZX: x across, z up", 0, 90, {1, 2, 3}, {1, 3, -2}},
      {"ZY: y across, z up", 270, 90, {1, 2, 3}, {2, 3, 1}},
      {"turn only", 90, 0, {1, 0, 0}, {0, 1, 0}},
      {"ISO x axis", 315, 60, {1, 0, 0}, {h, -h * 0.5, h * std::sqrt(0.75)}},
      {"ISO y axis", 315, 60, {0, 1, 0}, {h, h * 0.5, -h * std::sqrt(0.75)}},
      {"ISO z axis", 315, 60, {0, 0, 1}, {0, std::sqrt(0.75), 0.5}},
  };
  for (const auto& c : cases) {
    double x = c.point[0];
    double y = c.point[1];
    double z = c.point[2];
    PBDOROTATE(x, y, z, PBDEGTORAD(c.turnDegrees), PBDEGTORAD(c.tiltDegrees));
    EXPECT_NEAR(x, c.view[0], 1e-12) << c.name;
    EXPECT_NEAR(y, c.view[1], 1e-12) << c.name;
    EXPECT_NEAR(z, c.view[2], 1e-12) << c.name;
  }
}

TEST(HelperRoutinesTest, ViewRotationKeepsLengthsAndAPlanePointsPolarTurn) {
  const double turn = PBDEGTORAD(35);
  const double tilt = PBDEGTORAD(50);
  double x = 3;
  double y = -4;
  double z = 0;
  PBDOROTATE(x, y, z, turn, tilt);
  EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 5.0, 1e-12);
  // The picking code undoes the tilt by dividing y by cos(tilt) and the turn by the polar angle.
  const double planeY = y / std::cos(tilt);
  const double r = PBRAD(x, planeY);
  const double a = PBANG(x, planeY) - turn;
  EXPECT_NEAR(r * std::cos(a), 3.0, 1e-12);
  EXPECT_NEAR(r * std::sin(a), -4.0, 1e-12);
}

TEST(HelperRoutinesTest, RemovePatterns) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {" 1 2  3 ", " ", "123"}, {"C:\\a\\b", "\\", "C:ab"}, {"  10   20 30  ", "  ", " 10 20 30 "},
      {"a   b", "  ", "a b"},   {"abc", "", "abc"},         {"", " ", ""},
      {"x--y--z", "--", "xyz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PBREMOVE(c.text, c.pattern), c.expected)
        << '"' << c.text << "\" / \"" << c.pattern << '"';
  }
}

TEST(HelperRoutinesTest, ExpressionValueAndState) {
  const std::array<double, 12> variables{3.14159265358979, 25.0};
  std::int16_t state = 9;  // a state left over from an earlier construction
  EXPECT_EQ(PBRVAL("2*3", variables, state), 6.0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(PBRVAL("V1/5", variables, state), 5.0);
  EXPECT_EQ(PBRVAL("V0", variables, state), 3.14159265358979);

  struct Case {
    const char* text;
    std::int16_t state;
  };
  const std::string deep(300, '(');
  const Case faults[] = {{"2*", 1},      {"foo", 2},        {"1/0", 3}, {"1E400", 4},
                         {"Sqr(-1)", 5}, {deep.c_str(), 6}, {"", 7}};
  for (const auto& c : faults) {
    state = 0;
    EXPECT_EQ(PBRVAL(c.text, variables, state), 0.0) << c.text;
    EXPECT_EQ(state, c.state) << c.text;
  }
}

TEST(HelperRoutinesTest, FileExistsTimerAndVersion) {
  const auto folder = std::filesystem::temp_directory_path() / "marvane_helper_routines_test";
  std::filesystem::create_directories(folder);
  const auto file = folder / "Tesspost2.Exe";
  std::ofstream(file) << "x";
  EXPECT_TRUE(PBEXIST(file.string()));
  EXPECT_FALSE(PBEXIST((folder / "tesspost2.exe").string()));  // native paths are taken as they are
  EXPECT_FALSE(PBEXIST(folder.string()));                      // a folder is not a file
  EXPECT_FALSE(PBEXIST(""));
  EXPECT_FALSE(PBEXIST(std::string("bad\0name", 8)));
  std::filesystem::remove_all(folder);

  EXPECT_EQ(PBTIMER(), 1000);
  EXPECT_EQ(PBTIMER() / 40, 25);
  EXPECT_GE(PBABOUT(0), 1.21);
  EXPECT_EQ(PBABOUT(), kHelperVersion);
}

}  // namespace
}  // namespace marvane::platform
