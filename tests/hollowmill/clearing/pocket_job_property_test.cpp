// Whole pocket jobs on awkward shapes, driven and measured as the pocket window's job runs them
// (see pocket_job_check.h): the shapes are made here, whose walls, necks, islands, tools and steps
// lie at the edges of what the job must take.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/pocket_job_check.h"
#include "tests/hollowmill/clearing/random_outlines.h"

namespace marvane::hollowmill {
namespace {
// Apart from the names of the other tests of the same unity batch.
namespace job_sweep {

using testing::AllSettings;
using testing::CheckJob;
using testing::Curves;
using testing::ExpectSoundJob;
using testing::Findings;
using testing::JobOutcome;
using testing::RunJob;
using testing::Settings;
using testing::Strategy;
using testing::StrategyName;
using testing::Tool;

// ---- Shapes ----

void AddPolygon(Curves& curves, const std::vector<Point2D>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    curves.push_back(CurveNewLine(points[i], points[(i + 1) % points.size()]));
  }
}

void AddRectangle(Curves& curves, double x, double y, double w, double h) {
  AddPolygon(curves, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

// A circle as n short lines, as a polyline from another program brings it.
void AddLineCircle(Curves& curves, Point2D centre, double radius, int n) {
  std::vector<Point2D> points;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  AddPolygon(curves, points);
}

// Two square chambers side by side joined by a neck of the given width and length 10.
void AddTwoChambers(Curves& curves, double neck) {
  const double h = 0.5 * neck;
  AddPolygon(curves, {{0, 0},
                      {24, 0},
                      {24, 12 - h},
                      {34, 12 - h},
                      {34, 0},
                      {58, 0},
                      {58, 24},
                      {34, 24},
                      {34, 12 + h},
                      {24, 12 + h},
                      {24, 24},
                      {0, 24}});
}

// A round chamber of radius 12 with a slot of the given width out to the right, 20 long.
void AddKeyhole(Curves& curves, double width) {
  const double h = 0.5 * width;
  const double x = std::sqrt(144.0 - h * h);
  const Point2D a{x, h};
  const Point2D b{x, -h};
  curves.push_back(CurveNewArcCentreEnds({0, 0}, a, b, 1));
  curves.push_back(CurveNewLine(b, {x + 20, -h}));
  curves.push_back(CurveNewLine({x + 20, -h}, {x + 20, h}));
  curves.push_back(CurveNewLine({x + 20, h}, a));
}

// A comb: a bar 12 high with teeth 25 long, each as wide as the factor times the diameter.
void AddComb(Curves& curves, double diameter, const std::vector<double>& factors) {
  std::vector<Point2D> points{{0, 0}};
  double x = 0.0;
  for (const double f : factors) {
    const double w = f * diameter;
    points.push_back({x + 4.0, 0});
    points.push_back({x + 4.0, -25});
    points.push_back({x + 4.0 + w, -25});
    points.push_back({x + 4.0 + w, 0});
    x += 4.0 + w;
  }
  points.push_back({x + 4.0, 0});
  points.push_back({x + 4.0, 12});
  points.push_back({0, 12});
  AddPolygon(curves, points);
}

struct Shape {
  std::string name;
  std::function<Curves(std::mt19937&)> make;
  Tool tool;
  // False where the parallel strategies are not checked: islands nearly level across the passes at
  // some angle.
  bool parallel = true;
  // Whether the tool fits in anywhere, so that something must be cleared.
  bool fits = true;
  // Whether the job may say its uncut regions could not be worked out: beside a huge arc, whose
  // offset the tool's reach runs along closer than the kernel's own tolerances tell apart, the
  // parts at the corners are not settled there. It must never pass them off as reached.
  bool uncutMayFail = false;
};

// An 80 x 50 plate with a hole of diameter 16 whose edge lies `gap` from the right wall.
Curves HoleFromTheWall(double gap) {
  Curves c;
  AddRectangle(c, 0, 0, 80, 50);
  c.push_back(CurveNewCircle({80 - gap - 8, 27}, 8));
  return c;
}

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  const double r = 3.0;
  const double d = 2.0 * r;
  // Slots: narrower than, as wide as and just wider than the tool; the last two round-ended.
  for (const double w : {0.9 * d, d, d + 0.01, 1.01 * d, 1.5 * d}) {
    shapes.push_back({"slot " + std::to_string(w / d),
                      [w](std::mt19937&) {
                        Curves c;
                        AddRectangle(c, 0, 0, 60, w);
                        return c;
                      },
                      {r, 2.4},
                      true,
                      w > d});
  }
  for (const double w : {d + 0.01, 1.3 * d}) {
    shapes.push_back({"round slot " + std::to_string(w / d),
                      [w](std::mt19937&) {
                        Curves c;
                        const double h = 0.5 * w;
                        c.push_back(CurveNewLine({0, -h}, {50, -h}));
                        c.push_back(CurveNewArcCentreEnds({50, 0}, {50, -h}, {50, h}, 1));
                        c.push_back(CurveNewLine({50, h}, {0, h}));
                        c.push_back(CurveNewArcCentreEnds({0, 0}, {0, h}, {0, -h}, 1));
                        return c;
                      },
                      {r, 2.4}});
  }
  // Islands at gaps of 0 to 2 diameters from the wall and from each other.
  for (const double g : {0.0, 0.5, 1.0 - 1e-9, 1.0, 1.0 + 1e-9, 1.01, 2.0}) {
    shapes.push_back({"island from the wall " + std::to_string(g),
                      [g, d](std::mt19937&) { return HoleFromTheWall(g * d); },
                      {r, 2.4}});
    shapes.push_back({"islands apart " + std::to_string(g),
                      [g, d](std::mt19937& random) {
                        std::uniform_real_distribution<double> dy(3.0, 6.0);
                        Curves c;
                        AddRectangle(c, 0, 0, 90, 60);
                        // Offset across the passes so no two turning points lie level.
                        const double y = 30 + dy(random);
                        c.push_back(CurveNewCircle({30, 27}, 8));
                        const double dx = std::sqrt(std::pow(16 + g * d, 2) - std::pow(y - 27, 2));
                        c.push_back(CurveNewCircle({30 + dx, y}, 8));
                        return c;
                      },
                      {r, 2.4}});
    shapes.push_back({"square islands apart " + std::to_string(g),
                      [g, d](std::mt19937&) {
                        Curves c;
                        AddRectangle(c, 0, 0, 90, 60);
                        AddRectangle(c, 20, 20, 15, 15);
                        AddRectangle(c, 35 + g * d, 24, 12, 17);
                        return c;
                      },
                      {r, 2.4},
                      false});
  }
  // Necks between two chambers.
  for (const double f : {0.8, 1.0, 1.01, 1.5, 2.2}) {
    shapes.push_back({"two chambers " + std::to_string(f),
                      [f, d](std::mt19937&) {
                        Curves c;
                        AddTwoChambers(c, f * d);
                        return c;
                      },
                      {r, 2.4}});
    shapes.push_back({"keyhole " + std::to_string(f),
                      [f, d](std::mt19937&) {
                        Curves c;
                        AddKeyhole(c, f * d);
                        return c;
                      },
                      {r, 2.4}});
  }
  // Curves as many short lines, with an island the same way.
  shapes.push_back({"line circle with a line island",
                    [](std::mt19937&) {
                      Curves c;
                      AddLineCircle(c, {0, 0}, 30, 360);
                      AddLineCircle(c, {7, 3}, 6, 90);
                      return c;
                    },
                    {r, 2.4}});
  shapes.push_back({"line ellipse written to four decimals",
                    [](std::mt19937&) {
                      const auto written = [](double v) { return std::round(v * 1e4) / 1e4; };
                      std::vector<Point2D> points;
                      for (int i = 0; i < 300; ++i) {
                        const double a = 2.0 * std::numbers::pi * i / 300;
                        points.push_back({written(40 * std::cos(a)), written(18 * std::sin(a))});
                      }
                      Curves c;
                      AddPolygon(c, points);
                      return c;
                    },
                    {2.0, 1.5}});
  // A nearly straight arc of huge radius (about 150 m) for a side, and corners rounded by arcs far
  // smaller than the tool.
  shapes.push_back({"arc of huge radius",
                    [](std::mt19937&) {
                      Curves c;
                      c.push_back(CurveNewLine({0, 0}, {60, 0}));
                      c.push_back(CurveNewLine({60, 0}, {60, 40}));
                      c.push_back(CurveNewArcBulge({60, 40}, {0, 40}, 1e-4));
                      c.push_back(CurveNewLine({0, 40}, {0, 0}));
                      return c;
                    },
                    {r, 2.4},
                    true,
                    true,
                    true});
  shapes.push_back({"corners of tiny radius",
                    [](std::mt19937&) {
                      const double f = 0.05;
                      Curves c;
                      const Point2D corners[] = {{60, 0}, {60, 40}, {0, 40}, {0, 0}};
                      Point2D from{f, 0};
                      Point2D along{1, 0};
                      for (const Point2D& corner : corners) {
                        const Point2D before = corner - f * along;
                        along = {-along.y, along.x};
                        const Point2D after = corner + f * along;
                        c.push_back(CurveNewLine(from, before));
                        c.push_back(CurveNewArcCentreEnds(before + f * along, before, after, 1));
                        from = after;
                      }
                      return c;
                    },
                    {r, 2.4}});
  // Letters and a comb whose teeth range round the diameter.
  shapes.push_back({"L",
                    [](std::mt19937&) {
                      Curves c;
                      AddPolygon(c, {{0, 0}, {50, 0}, {50, 12}, {12, 12}, {12, 40}, {0, 40}});
                      return c;
                    },
                    {r, 2.4}});
  shapes.push_back(
      {"U",
       [](std::mt19937&) {
         Curves c;
         AddPolygon(c,
                    {{0, 0}, {40, 0}, {40, 35}, {29, 35}, {29, 11}, {11, 11}, {11, 35}, {0, 35}});
         return c;
       },
       {r, 2.4}});
  shapes.push_back(
      {"T",
       [](std::mt19937&) {
         Curves c;
         AddPolygon(c,
                    {{20, 0}, {30, 0}, {30, 30}, {50, 30}, {50, 40}, {0, 40}, {0, 30}, {20, 30}});
         return c;
       },
       {r, 2.4}});
  shapes.push_back({"comb",
                    [d](std::mt19937&) {
                      Curves c;
                      AddComb(c, d, {0.9, 1.0, 1.01, 1.2, 2.0, 3.0});
                      return c;
                    },
                    {r, 2.4}});
  // Smaller than the tool.
  shapes.push_back({"circle smaller than the tool",
                    [](std::mt19937&) {
                      Curves c;
                      c.push_back(CurveNewCircle({5, 5}, 2.5));
                      return c;
                    },
                    {r, 2.4},
                    true,
                    false});
  // Shrunk by the radius at the window's tolerances, the wider leaves a region below the area
  // tolerance: the tool goes down at its middle.
  for (const double hair : {0.02, 0.002}) {
    shapes.push_back({"square " + std::to_string(hair) + " larger than the tool",
                      [d, hair](std::mt19937&) {
                        Curves c;
                        AddRectangle(c, 0, 0, d + hair, d + hair);
                        return c;
                      },
                      {r, 2.4}});
  }
  // Tools and steps at the edges of what the window takes.
  const auto plate = [](std::mt19937&) {
    Curves c;
    AddRectangle(c, 0, 0, 9, 7);
    c.push_back(CurveNewCircle({5, 3.6}, 1.2));
    return c;
  };
  shapes.push_back({"plate at the step floor", plate, {0.6, kPocketStepFloor * 20}});
  shapes.push_back({"small plate with a tiny tool",
                    [](std::mt19937&) {
                      Curves c;
                      AddRectangle(c, 0, 0, 0.3, 0.2);
                      c.push_back(CurveNewCircle({0.15, 0.09}, 0.03));
                      return c;
                    },
                    {0.01, 0.008}});
  shapes.push_back({"plate, step of twice the diameter", plate, {1.0, 4.0}});
  shapes.push_back({"plate, no step", plate, {1.0, 32767.0}});
  // Steps between the radius and the diameter: rings and passes that far apart still reach every
  // point between them, and the last ring must reach the middle.
  for (const double step : {1.2 * r, 1.5 * r, 1.9 * r}) {
    for (const double radius : {13.0, 14.0, 15.5, 17.0}) {
      shapes.push_back(
          {"disc of radius " + std::to_string(radius) + ", step " + std::to_string(step),
           [radius](std::mt19937&) {
             Curves c;
             c.push_back(CurveNewCircle({0, 0}, radius));
             return c;
           },
           {r, step}});
    }
  }
  // Steps over the radius where a ring runs into a point or a neck: the next ring, a step in,
  // stands back from the point by far more than the step, and leaves the neck's middle, between the
  // rings, farther than the radius from both. Cut down from a pointed figure of two arcs and a
  // plate whose islands leave narrow channels, both drawn by other programs.
  for (const double step : {1.6 * r, 1.9 * r}) {
    shapes.push_back({"thin diamond, step " + std::to_string(step),
                      [](std::mt19937&) {
                        Curves c;
                        AddPolygon(c, {{0, 0}, {90, -9}, {180, 0}, {90, 9}});
                        return c;
                      },
                      {r, step}});
    // The pointed figure itself: a lens of two arcs 200 long and 20 high, whose rings end in
    // tips the next ring's rounded ends stand back from.
    shapes.push_back({"two-arc lens, step " + std::to_string(step),
                      [](std::mt19937&) {
                        Curves c;
                        c.push_back(CurveNewArcBulge({0, 0}, {200, 0}, 0.1));
                        c.push_back(CurveNewArcBulge({200, 0}, {0, 0}, 0.1));
                        return c;
                      },
                      {r, step}});
    shapes.push_back({"two chambers, a neck the step closes, step " + std::to_string(step),
                      [d](std::mt19937&) {
                        Curves c;
                        AddTwoChambers(c, 2.3 * d);
                        return c;
                      },
                      {r, step}});
  }
  // Grown by the tool radius, the hole crosses the wall moved in by it by a hair: a few coincidence
  // tolerances of the window's resolution, where the wall must still be cut round it.
  for (const double hair : {1e-3, 1e-4}) {
    shapes.push_back({"island crossing the wall by " + std::to_string(hair),
                      [hair, d](std::mt19937&) { return HoleFromTheWall(d - hair); },
                      {r, 2.4},
                      true,
                      true});
  }
  return shapes;
}

// ---- The sweep ----

class PocketJobShapes : public ::testing::TestWithParam<double> {};

// The sweep at both tolerance sets, its shapes dealt round eight shares so that no one test runs
// long under the sanitizers; each shape keeps its own seed.
constexpr int kSweepShares = 8;
class PocketJobShapeSweep : public ::testing::TestWithParam<std::tuple<double, int>> {};

TEST_P(PocketJobShapeSweep, KeepInsideCoverAndReportTheirUncutParts) {
  const auto [resolution, share] = GetParam();
  std::optional<TolerancesScope> scope;
  if (resolution > 0.0) scope.emplace(resolution);
  const std::vector<Shape> shapes = Shapes();
  for (std::size_t s = static_cast<std::size_t>(share); s < shapes.size(); s += kSweepShares) {
    const Shape& shape = shapes[s];
    for (const Settings& setting : AllSettings()) {
      if (setting.strategy != Strategy::kSpiral && !shape.parallel) continue;
      std::mt19937 random(static_cast<unsigned>(1000 + s));
      ExpectSoundJob(shape.name, shape.make(random), shape.tool, shape.fits, false, setting,
                     shape.uncutMayFail);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndShares, PocketJobShapeSweep,
                         ::testing::Combine(::testing::Values(0.0, 1e-5),
                                            ::testing::Range(0, kSweepShares)));

// A hole whose edge lies a hair closer to the wall than the tool's diameter, or a hair farther:
// grown by the tool radius it crosses the wall moved in by it, or passes it, by that hair. Every
// strategy clears the pocket and keeps the tool off the hole: the wall cut round it, or the two
// kept apart.
TEST_P(PocketJobShapes, KeepOffAHoleAHairFromADiameterOffTheWall) {
  std::optional<TolerancesScope> scope;
  if (GetParam() > 0.0) scope.emplace(GetParam());
  const Tool tool;
  const double diameter = 2.0 * tool.radius;
  for (const double hair : {1.0, 0.1, 0.01, 1e-3, 1e-4, 1e-5, 1e-6}) {
    for (const double side : {-1.0, 1.0}) {
      const double gap = diameter + side * hair;
      const Curves curves = HoleFromTheWall(gap);
      for (const Settings& setting : AllSettings()) {
        ExpectSoundJob("hole " + std::to_string(gap) + " from the wall", curves, tool, true, false,
                       setting);
      }
    }
  }
}

// The same hair in a round pocket, with the hole on the pocket's axis or at 45 degrees: the wall
// moved in and the hole grown are arcs, and on the axis the joints of both loops' half circles lie
// where the two come closest. Grown by the tool radius, the hole crosses the wall moved in, touches
// it within the tolerance or passes it: the centre region is the disc notched round the hole, or
// the hole is kept, and none cuts into the hole or the wall. Every strategy clears it at every
// angle, the parallel passes' cells parting at the touch where the hole meets the wall exactly (the
// hair of 0) or within the tolerance, and where the band between the two ends beside them when the
// hole passes the wall by more, at the right angle the band lying level with the passes. Where the
// hole crosses, the tool cannot pass between the hole and the wall, and two cusps stay uncut there:
// one against the wall, between it and the tool's reach from the notch's two corners, and one
// against the hole.
// Their areas were integrated over the circles to ten digits; the job reports both, or drops the
// one no larger than the radius times the coincidence tolerance.
class RoundPocketJob : public ::testing::TestWithParam<std::tuple<double, double>> {};

struct RoundPocketCusps {
  double hair;
  double wall;
  double hole;
};

constexpr RoundPocketCusps kRoundPocketCusps[] = {
    {0.0, 0.0, 0.0},
    {1e-2, 0.02282066709, 0.01037728839},
    {1e-3, 7.195926751e-4, 3.258152313e-4},
    {1e-4, 2.274909931e-5, 1.029586696e-5},
    {1e-5, 7.193694161e-7, 3.255607974e-7},
    {1e-6, 2.274839425e-8, 1.029506332e-8},
    {1e-7, 7.193671868e-10, 3.255582564e-10},
};

// The uncut area a job on the round pocket reports with the hole the hair closer than the
// diameter (side -1) or farther (side 1).
double RoundPocketUncutArea(const RoundPocketCusps& cusps, double side, double radius) {
  if (side > 0.0) return 0.0;
  const double dropped = radius * Tolerances().Coincidence();
  return (cusps.wall > dropped ? cusps.wall : 0.0) + (cusps.hole > dropped ? cusps.hole : 0.0);
}

TEST_P(RoundPocketJob, KeepsOffAHoleAHairFromADiameterOffTheWall) {
  const auto [resolution, degrees] = GetParam();
  std::optional<TolerancesScope> scope;
  if (resolution > 0.0) scope.emplace(resolution);
  const Tool tool;
  const double diameter = 2.0 * tool.radius;
  const double a = degrees * std::numbers::pi / 180.0;
  for (const RoundPocketCusps& cusps : kRoundPocketCusps) {
    for (const double side : {-1.0, 1.0}) {
      const double gap = diameter + side * cusps.hair;
      const double d = 40 - gap - 8;
      const double cusped = RoundPocketUncutArea(cusps, side, tool.radius);
      Curves curves;
      curves.push_back(CurveNewCircle({0, 0}, 40));
      curves.push_back(CurveNewCircle({d * std::cos(a), d * std::sin(a)}, 8));
      for (const Settings& setting : AllSettings()) {
        JobOutcome job;
        RunJob(curves, tool, setting, job);
        Findings findings;
        CheckJob(job, tool, true, false, findings);
        double uncut = 0.0;
        for (const Region* region : job.uncut) uncut += RegionArea(region);
        if (std::abs(uncut - cusped) > 1e-3 * cusped + 1e-12) {
          std::ostringstream text;
          text.precision(10);
          text << "uncut area " << uncut << ", the cusps " << cusped;
          findings.Note(text.str());
        }
        for (const std::string& fault : findings.faults) {
          ADD_FAILURE() << "hole " << gap << " from the wall, " << StrategyName(setting.strategy)
                        << " angle " << setting.angle << (setting.out ? " out" : "")
                        << (setting.overcut ? " overcut" : "") << ": " << fault;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndPlaces, RoundPocketJob,
                         ::testing::Combine(::testing::Values(0.0, 1e-5),
                                            ::testing::Values(0.0, 45.0)));

INSTANTIATE_TEST_SUITE_P(Resolutions, PocketJobShapes, ::testing::Values(0.0, 1e-5));

// Shapes whose offsets at the kernel's own tolerances are prone to come apart, pieces that do not
// close into loops. A job on them either says it failed or clears the pocket: a success that leaves
// part of the pocket uncut, and does not report it, is the fault.
struct BreakingShape {
  std::string name;
  std::function<Curves()> make;
  Tool tool;
  // Whether the offsets must hold together, so that the job clears the pocket.
  bool closes = false;
  // As Shape::uncutMayFail.
  bool uncutMayFail = false;
};

// An 80 x 36 ellipse as 500 lines, the corners jittered by up to 0.002.
void AddJitteredEllipse(Curves& curves) {
  AddPolygon(curves, testing::JitteredEllipseCorners(1000));
}

std::vector<BreakingShape> BreakingShapes() {
  std::vector<BreakingShape> shapes;
  shapes.push_back({"line ellipse with jittered points",
                    [] {
                      Curves c;
                      AddJitteredEllipse(c);
                      return c;
                    },
                    {2.0, 1.5}});
  // A second pocket that clears must not hide the first one's failure.
  for (const double x : {-80.0, 80.0}) {
    shapes.push_back({"jittered line ellipse and a square at " + std::to_string(x),
                      [x] {
                        Curves c;
                        AddJitteredEllipse(c);
                        AddRectangle(c, x - 10, -10, 20, 20);
                        return c;
                      },
                      {2.0, 1.5}});
  }
  // A top side of about 150 m radius and corners rounded far smaller than the tool: where the
  // offset of the top meets those of the sides, the pieces' ends lie apart by the rounding of the
  // huge arc.
  shapes.push_back(
      {"plate with an arc top and tiny round corners",
       [] {
         const double f = 0.05;
         Curves c;
         c.push_back(CurveNewLine({f, 0}, {60 - f, 0}));
         c.push_back(CurveNewArcCentreEnds({60 - f, f}, {60 - f, 0}, {60, f}, 1));
         c.push_back(CurveNewLine({60, f}, {60, 40 - f}));
         c.push_back(CurveNewArcCentreEnds({60 - f, 40 - f}, {60, 40 - f}, {60 - f, 40}, 1));
         c.push_back(CurveNewArcBulge({60 - f, 40}, {f, 40}, 1e-4));
         c.push_back(CurveNewArcCentreEnds({f, 40 - f}, {f, 40}, {0, 40 - f}, 1));
         c.push_back(CurveNewLine({0, 40 - f}, {0, f}));
         c.push_back(CurveNewArcCentreEnds({f, f}, {0, f}, {f, 0}, 1));
         return c;
       },
       {3.0, 2.4},
       true,
       true});
  return shapes;
}

TEST(PocketJobBreakdowns, FailOrClearThePocket) {
  for (const BreakingShape& shape : BreakingShapes()) {
    for (const Strategy strategy : {Strategy::kSpiral, Strategy::kZigZag, Strategy::kOneWay}) {
      JobOutcome job;
      RunJob(shape.make(), shape.tool, {strategy, 0.0, false, false}, job);
      // A broken shrink, or the clearing's own failure codes, as the pocket window reads them.
      const bool failed = !job.centresMade || (!job.centres.empty() &&
                                               (job.clearingCode == 0 || job.clearingCode == -4));
      if (failed) {
        if (shape.closes)
          ADD_FAILURE() << shape.name << ", " << StrategyName(strategy) << " failed";
        continue;
      }
      if (shape.uncutMayFail && job.uncutCode == 0) continue;
      Findings findings;
      CheckJob(job, shape.tool, true, false, findings);
      for (const std::string& fault : findings.faults) {
        ADD_FAILURE() << shape.name << ", " << StrategyName(strategy) << ": " << fault;
      }
    }
  }
}

// At the window's tolerances the offsets of the spiral's levels of a jittered line ellipse cross in
// clusters of nearly parallel lines at its ends, a hair apart; every strategy is sound all the
// same, the spiral's levels closing.
TEST(PocketJobBreakdowns, AJitteredEllipseAtTheWindowsTolerancesIsCleared) {
  TolerancesScope scope(1e-5);
  Curves curves;
  AddPolygon(curves, testing::JitteredEllipseCorners(7));
  for (const Settings& setting : AllSettings()) {
    ExpectSoundJob("jittered line ellipse", curves, {2.0, 1.5}, true, false, setting);
  }
}

// Squares nested three deep, 100 m across, with a step just short of the tool's diameter: the
// spiral's rings part into many branches, and the tool goes down in the pocket at the start of
// each, never at a point that no link was worked out for.
TEST(PocketJobNesting, SquaresInAHoleOfAnIslandAtALargeScaleAreEnteredInside) {
  Curves curves;
  AddRectangle(curves, 0, 0, 1e5, 1e5);
  AddRectangle(curves, 2e4, 2e4, 6e4, 6e4);
  AddRectangle(curves, 3.2e4, 3.2e4, 3.6e4, 3.6e4);
  for (const Tool& tool : {Tool{1500.0, 2900.0}, Tool{1000.0, 1800.0}}) {
    JobOutcome job;
    RunJob(curves, tool, {Strategy::kSpiral, 0.0, false, false}, job);
    ASSERT_EQ(job.clearingCode, 1) << "tool " << tool.radius;
    int downs = 0;
    for (const PathMove* move : job.clearing.moves) {
      if (move->kind != MoveKind::kPlunge && move->kind != MoveKind::kEnter) continue;
      const auto& point = std::get<MovePointData>(move->data);
      ASSERT_TRUE(point.has_point);
      ++downs;
      const Point2D p = point.point;
      EXPECT_TRUE(testing::InsideAny(job.pocket, p, true) &&
                  testing::DistanceToRegions(job.pocket, p) >= tool.radius - 1e-6)
          << "tool " << tool.radius << " goes down at (" << p.x << ", " << p.y << ")";
    }
    EXPECT_GT(downs, 1) << "tool " << tool.radius;
  }
}

// An island a tool's width from the wall above it and below it: the tool-centre region is two
// parts that touch at the island's top and bottom, with no turning point to cut the cells from.
// Every strategy clears both parts, round or straight-sided, alone or beside a free island.
TEST(PocketJobNesting, AnIslandTouchingTheWallAboveAndBelowInToolCentresIsCleared) {
  Curves round;
  AddRectangle(round, 0, 0, 120, 80);
  round.push_back(CurveNewCircle({60, 40}, 30));
  Curves diamond;
  AddRectangle(diamond, 0, 0, 120, 80);
  AddPolygon(diamond, {{60, 70}, {30, 40}, {60, 10}, {90, 40}});
  // Beside a free island, whose turning points cut the cells elsewhere.
  Curves beside;
  AddRectangle(beside, 0, 0, 160, 80);
  beside.push_back(CurveNewCircle({60, 40}, 30));
  beside.push_back(CurveNewCircle({130, 40}, 8));
  for (const Settings& setting : AllSettings()) {
    ExpectSoundJob("round island", round, {5.0, 9.0}, true, false, setting);
    ExpectSoundJob("diamond island", diamond, {5.0, 9.0}, true, false, setting);
    ExpectSoundJob("round island beside a free one", beside, {5.0, 9.0}, true, false, setting);
  }
}

}  // namespace job_sweep
}  // namespace
}  // namespace marvane::hollowmill
