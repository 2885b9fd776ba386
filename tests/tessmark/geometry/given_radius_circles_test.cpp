/*
 * Checks the circles and arcs built from a radius and two given things: lines, points or arcs.
 * Each test fills the inputs, and for some commands the pen position, then runs the builder
 * through one helper. With a usable radius the builder leaves candidate arcs in low store slots
 * for a later pick, and the tests read them back and check distances and touching points rather
 * than fixed coordinates. Other cases add a single circle directly or end in a message with the
 * drawing unchanged.
 */
#include "tessmark/geometry/given_radius_circles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/candidate_arcs.h"
#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark {
namespace {

using Code = ConstructionErrorCode;

// Allowance for rounding in lengths; candidate angles pass through degrees and back before the end
// points are compared.
constexpr double kEps = 1e-7;

struct PlaneLine {
  double x1, y1, x2, y2;
  LineForm Form() const { return MakeLineForm(x1, y1, x2, y2); }
  double Angle() const { return std::atan2(y2 - y1, x2 - x1); }
  // The expression is a true distance only while P and Q form a unit vector, which the comparisons
  // with radii depend on.
  double DistanceTo(double x, double y) const {
    const LineForm f = Form();
    return std::fabs(f.P * x - f.Q * y - f.R);
  }
};

// Centre, radius, then the start and end points worked out from the arc's angles.
struct ArcEnds {
  double cx, cy, r, sx, sy, ex, ey;
};

// One line far from the test shapes stands for an existing drawing, so a test can tell whether a
// build changed it.
struct GivenRadiusTest : testing::GeometryFixture, ::testing::Test {
  GivenRadiusTest() {
    drawing_element = Line(-500, -500, -490, -500);  // something in the drawing
    drawing_count = db.Store.Count;
  }

  // The command must be set before the build, since the database reads it through its hook.
  void Build(int code, double r) {
    command = code;
    BuildCircleOfGivenRadius(context, r, inputs);
  }

  // Candidates occupy slots 2 to CandidateCount + 1, so four of them are read from slots 2 to 5.
  // In an arc, D[1] and D[2] hold the centre, D[4] the radius, and D[5] and D[6] the start and end
  // angles in degrees.
  std::vector<ArcEnds> Candidates() {
    std::vector<ArcEnds> arcs;
    for (int slot = 2; slot <= context.CandidateCount + 1; ++slot) {
      const CurrentElement e = Load(slot);
      EXPECT_EQ(e.Type, ElementType::kArc);
      EXPECT_EQ(e.Layer, 10);
      const double s = e.D[5] * M_PI / 180, t = e.D[6] * M_PI / 180;
      arcs.push_back({e.D[1], e.D[2], e.D[4], e.D[1] + e.D[4] * std::cos(s),
                      e.D[2] + e.D[4] * std::sin(s), e.D[1] + e.D[4] * std::cos(t),
                      e.D[2] + e.D[4] * std::sin(t)});
    }
    return arcs;
  }

  void SetLines(const PlaneLine& first, const PlaneLine& second) {
    inputs.FirstLine = first.Form();
    inputs.FirstLineAngle = first.Angle();
    inputs.SecondLine = second.Form();
    inputs.SecondLineAngle = second.Angle();
  }

  // State while a pick is awaited: the saved count must still be that of the drawing without its
  // candidates.
  void ExpectShown() {
    EXPECT_EQ(context.PickStep, 3);
    EXPECT_TRUE(context.CandidatesShown);
    EXPECT_EQ(view.Prompts.back(), "Pick Arc Required");
    EXPECT_EQ(db.Store.SavedCount, drawing_count);
  }

  // Expects exactly one message since the view was last cleared. A failed ASSERT leaves only this
  // helper, so the calling test carries on.
  void ExpectError(const char* text) {
    ASSERT_EQ(view.Messages.size(), 1u);
    EXPECT_EQ(view.Messages[0].Text, text);
    EXPECT_EQ(context.CandidateCount, 0);
    EXPECT_EQ(db.Store.Count, drawing_count);
    EXPECT_EQ(context.PickStep, 1);
  }

  // Circles touch from outside when their centres are the sum of the radii apart, and from inside
  // when they are the difference apart. For radii 5 and 4 that is 9 or 1.
  static bool TouchesCircle(const ArcEnds& a, double cx, double cy, double radius) {
    const double d = std::hypot(a.cx - cx, a.cy - cy);
    return std::fabs(d - (radius + a.r)) < kEps || std::fabs(d - std::fabs(radius - a.r)) < kEps;
  }
  static bool OnCircle(double x, double y, double cx, double cy, double radius) {
    return std::fabs(std::hypot(x - cx, y - cy) - radius) < kEps;
  }

  GivenRadiusInputs inputs;
  std::int32_t drawing_element = 0;
  std::int32_t drawing_count = 0;
};

TEST_F(GivenRadiusTest, TwoCrossingLinesGiveFourCandidates) {
  const PlaneLine first{0, 0, 10, 0};
  const PlaneLine second{0, -5, 6, 5};
  SetLines(first, second);
  Build(CommandCode::kCircleLineLine, 2);
  ExpectShown();
  const std::vector<ArcEnds> arcs = Candidates();
  ASSERT_EQ(arcs.size(), 4u);
  for (const ArcEnds& a : arcs) {
    EXPECT_NEAR(a.r, 2, kEps);
    EXPECT_NEAR(first.DistanceTo(a.cx, a.cy), 2, kEps);
    EXPECT_NEAR(second.DistanceTo(a.cx, a.cy), 2, kEps);
    // The arc runs between its touching points, one on each line.
    const bool start_first = first.DistanceTo(a.sx, a.sy) < kEps;
    EXPECT_TRUE(start_first
                    ? second.DistanceTo(a.ex, a.ey) < kEps
                    : first.DistanceTo(a.ex, a.ey) < kEps && second.DistanceTo(a.sx, a.sy) < kEps);
  }
  // One in each angle between the lines: four different centres.
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    for (std::size_t j = i + 1; j < arcs.size(); ++j) {
      // The lines cross at (3, 0) and the nearest two centres are about 4.6 apart, so a limit of 1
      // catches duplicates without depending on rounding.
      EXPECT_GT(std::hypot(arcs[i].cx - arcs[j].cx, arcs[i].cy - arcs[j].cy), 1);
    }
  }
}

TEST_F(GivenRadiusTest, ParallelLinesReportError1) {
  SetLines({0, 0, 10, 0}, {0, 5, 10, 5});
  Build(CommandCode::kCircleLineLine, 2);
  ExpectError("Parallel Lines");
}

// The points lie 6 apart. Radius 5 puts the centres at (3, 4) and (3, -4), while circles of radius
// 2.9 about the two points span only 5.8 and never meet.
TEST_F(GivenRadiusTest, TwoPointsTable) {
  const struct {
    const char* name;
    double x2;
    double r;
    std::size_t candidates;
    const char* error;
  } cases[] = {
      {"radius above half the distance", 6, 5, 2, nullptr},
      {"radius half the distance: two halves", 6, 3, 2, nullptr},
      {"radius below half the distance", 6, 2.9, 0, "Circles not intersecting"},
      {"the same point twice", 0, 3, 0, "Concentric circles"},
  };
  for (const auto& c : cases) {
    // Each row starts from a fresh store with its base line added again. The context is not
    // rebuilt, so an error row after a good one also shows that the candidate count and pick step
    // go back.
    db.InitialiseStore();
    drawing_count = Line(-500, -500, -490, -500);
    view.Messages.clear();
    inputs.FirstX = 0;
    inputs.FirstY = 0;
    context.Pen = {c.x2, 0, 0};
    Build(CommandCode::kCircleTwoPoints, c.r);
    if (c.error != nullptr) {
      ExpectError(c.error);
      continue;
    }
    ExpectShown();
    const std::vector<ArcEnds> arcs = Candidates();
    ASSERT_EQ(arcs.size(), c.candidates) << c.name;
    for (const ArcEnds& a : arcs) {
      EXPECT_TRUE(OnCircle(0, 0, a.cx, a.cy, c.r)) << c.name;
      EXPECT_TRUE(OnCircle(c.x2, 0, a.cx, a.cy, c.r)) << c.name;
    }
  }
}

// Both centres fall together at (3, 0), so the choice offered is between two half circles. The
// first point is not set here; the expected centre needs it to start at 0.
TEST_F(GivenRadiusTest, TwoPointsAtHalfTheDistanceGiveBothHalvesOfOneCircle) {
  context.Pen = {6, 0, 0};
  Build(CommandCode::kCircleTwoPoints, 3);
  const CurrentElement first = Load(2);
  const CurrentElement second = Load(3);
  EXPECT_NEAR(first.D[1], 3, kEps);
  EXPECT_NEAR(second.D[1], 3, kEps);
  EXPECT_NEAR(std::fmod(first.D[6] - first.D[5], 360), 180, 1e-6);
  // Adding 720 keeps the difference positive, because fmod keeps the sign of its first argument.
  // Starts of 180 and 0 give 540, which leaves 180, where the bare difference would give -180.
  EXPECT_NEAR(std::fmod(second.D[5] + 720 - first.D[5], 360), 180, 1e-6);
}

// Points (2, 2) and (8, 2) give centre (5, 2) and radius 3. The full circle is added at once, with
// no candidates, and the prompt returns to the first step.
TEST_F(GivenRadiusTest, TwoPointsWithZeroRadiusTakesThemAsDiameter) {
  inputs.FirstX = 2;
  inputs.FirstY = 2;
  context.Pen = {8, 2, 1};
  Build(CommandCode::kCircleTwoPoints, 0);
  EXPECT_EQ(db.Store.Count, drawing_count + 1);
  const CurrentElement circle = Load(db.Store.Count);
  EXPECT_EQ(circle.D[1], 5);
  EXPECT_EQ(circle.D[2], 2);
  EXPECT_EQ(circle.D[4], 3);
  EXPECT_EQ(circle.D[6] - circle.D[5], 360);
  EXPECT_EQ(view.Prompts.back(), "Pick First Point");
  EXPECT_EQ(context.PickStep, 1);
}

// A centre must lie 4 from the point and 9 or 1 from the origin. The point is 12 from the origin,
// so only 9 can be met, at two mirrored places near x = 8.7.
TEST_F(GivenRadiusTest, PointAndArcCandidatesTouchTheArcAndPassThePoint) {
  inputs.FirstX = 12;
  inputs.FirstY = 0;
  inputs.SecondArc = {0, 0, 5};
  Build(CommandCode::kCirclePointArc, 4);
  ExpectShown();
  const std::vector<ArcEnds> arcs = Candidates();
  ASSERT_GE(arcs.size(), 2u);
  for (const ArcEnds& a : arcs) {
    EXPECT_TRUE(OnCircle(12, 0, a.cx, a.cy, 4));
    EXPECT_TRUE(TouchesCircle(a, 0, 0, 5));
  }
  // No centre twice.
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    for (std::size_t j = i + 1; j < arcs.size(); ++j) {
      EXPECT_GT(std::hypot(arcs[i].cx - arcs[j].cx, arcs[i].cy - arcs[j].cy), 1e-5);
    }
  }
}

// Centres lie 8 from the first circle's centre and 7 from the second's. These distances add up to
// more than 12, so they meet at two places; the inside distances, 2 and 1, are too short to meet
// anything.
TEST_F(GivenRadiusTest, TwoArcsCandidatesTouchBoth) {
  inputs.FirstArc = {0, 0, 5};
  inputs.SecondArc = {12, 0, 4};
  Build(CommandCode::kCircleArcArc, 3);
  ExpectShown();
  const std::vector<ArcEnds> arcs = Candidates();
  ASSERT_GE(arcs.size(), 2u);
  for (const ArcEnds& a : arcs) {
    EXPECT_TRUE(TouchesCircle(a, 0, 0, 5));
    EXPECT_TRUE(TouchesCircle(a, 12, 0, 4));
    // Each end of the arc is a touching point on one of the circles.
    EXPECT_TRUE((OnCircle(a.sx, a.sy, 0, 0, 5) && OnCircle(a.ex, a.ey, 12, 0, 4)) ||
                (OnCircle(a.ex, a.ey, 0, 0, 5) && OnCircle(a.sx, a.sy, 12, 0, 4)));
  }
}

// Any centre 4 from (1, 1) would touch both circles, so the answers are endless and an error is
// expected instead of candidates.
TEST_F(GivenRadiusTest, ConcentricArcsAreNotPossible) {
  inputs.FirstArc = {1, 1, 5};
  inputs.SecondArc = {1, 1, 3};
  Build(CommandCode::kCircleArcArc, 1);
  ExpectError("Operation not possible");
}

TEST_F(GivenRadiusTest, LineAndArcCandidatesTouchBoth) {
  const PlaneLine line{-20, 2, 20, 2};
  // The one line fills both line inputs, so the test does not depend on which of them the builder
  // reads.
  SetLines(line, line);
  inputs.SecondArc = {0, 8, 3};
  Build(CommandCode::kCircleLineArc, 2);
  ExpectShown();
  const std::vector<ArcEnds> arcs = Candidates();
  ASSERT_GE(arcs.size(), 2u);
  for (const ArcEnds& a : arcs) {
    // Centres lie on y = 4 or y = 0, and 5 or 1 from (0, 8). Only (3, 4) and (-3, 4) satisfy both.
    EXPECT_NEAR(line.DistanceTo(a.cx, a.cy), 2, kEps);
    EXPECT_TRUE(TouchesCircle(a, 0, 8, 3));
    EXPECT_TRUE((line.DistanceTo(a.sx, a.sy) < kEps && OnCircle(a.ex, a.ey, 0, 8, 3)) ||
                (line.DistanceTo(a.ex, a.ey) < kEps && OnCircle(a.sx, a.sy, 0, 8, 3)))
        << a.cx << " " << a.cy;
  }
}

TEST_F(GivenRadiusTest, LineAndPointOnItGiveCandidatesOnBothSides) {
  const PlaneLine line{0, 0, 10, 0};
  SetLines(line, line);
  // This command takes its point as an arc of radius 0. As the point is on the line, the centres
  // are straight above and below it, at (4, 1.5) and (4, -1.5).
  inputs.SecondArc = {4, 0, 0};
  Build(CommandCode::kCircleLinePoint, 1.5);
  ExpectShown();
  const std::vector<ArcEnds> arcs = Candidates();
  ASSERT_EQ(arcs.size(), 2u);
  bool above = false, below = false;
  for (const ArcEnds& a : arcs) {
    EXPECT_NEAR(line.DistanceTo(a.cx, a.cy), 1.5, kEps);
    EXPECT_TRUE(OnCircle(4, 0, a.cx, a.cy, 1.5));
    above |= a.cy > 0;
    below |= a.cy < 0;
  }
  EXPECT_TRUE(above && below);
}

TEST_F(GivenRadiusTest, LineAndPointTooFarMisses) {
  const PlaneLine line{0, 0, 10, 0};
  SetLines(line, line);
  // Centres could only lie on y = 2 or y = -2, at least 8 from the point, while the radius is 2.
  inputs.SecondArc = {4, 10, 0};
  Build(CommandCode::kCircleLinePoint, 2);
  ExpectError("Line and Circle not intersecting");
}

TEST_F(GivenRadiusTest, ZeroRadiusAlternatives) {
  // Two arcs: the circle filling the gap along the line of centres.
  inputs.FirstArc = {0, 0, 2};
  inputs.SecondArc = {10, 0, 4};
  inputs.LastLoadedZ = 1;
  Build(CommandCode::kCircleArcArc, 0);
  CurrentElement circle = Load(db.Store.Count);
  // The gap runs from x = 2 to x = 6, which gives centre 4 and radius 2.
  EXPECT_EQ(circle.D[1], 4);
  EXPECT_EQ(circle.D[4], 2);

  // Line and arc: about the arc's centre, touching the line.
  const PlaneLine line{0, 0, 10, 0};
  SetLines(line, line);
  inputs.SecondArc = {3, -7, 2};
  Build(CommandCode::kCircleLineArc, 0);
  circle = Load(db.Store.Count);
  EXPECT_EQ(circle.D[1], 3);
  EXPECT_EQ(circle.D[2], -7);
  EXPECT_NEAR(circle.D[4], 7, kEps);
  EXPECT_EQ(view.Prompts.back(), "Pick First Line");

  // Point and arc: about the point, its distance to the arc's centre less the arc's radius.
  inputs.FirstX = 0;
  inputs.FirstY = 9;
  inputs.SecondArc = {0, 0, 4};
  Build(CommandCode::kCirclePointArc, 0);
  circle = Load(db.Store.Count);
  EXPECT_EQ(circle.D[2], 9);
  EXPECT_EQ(circle.D[4], 5);

  // Two lines: a beep and nothing else.
  const std::int32_t count = db.Store.Count;
  Build(CommandCode::kCircleLineLine, 0);
  EXPECT_EQ(db.Store.Count, count);
  // The count covers the whole test, so the three builds before this one must not have beeped.
  EXPECT_EQ(view.Beeps, 1);
}

TEST_F(GivenRadiusTest, CircleByCentre) {
  context.Pen = {3, 4, 0};
  // A negative radius is taken by its size, so -2 gives a circle of radius 2.
  Build(CommandCode::kCircleCentrePoint, -2);
  const CurrentElement circle = Load(db.Store.Count);
  EXPECT_EQ(circle.D[1], 3);
  EXPECT_EQ(circle.D[4], 2);
  EXPECT_EQ(view.Prompts.back(), "Pick Centre Point");

  const std::int32_t count = db.Store.Count;
  Build(CommandCode::kCircleCentrePoint, 0);
  EXPECT_EQ(db.Store.Count, count);
  // A single message in total also shows that the first build raised none.
  ASSERT_EQ(view.Messages.size(), 1u);
  EXPECT_EQ(view.Messages[0].Text, "Zero Radius not allowed");
  EXPECT_EQ(view.Messages[0].Title, "Geometry Error");

  // Above the largest radius: construction error 11.
  db.Options.MaximumRad = 100;
  Build(CommandCode::kCircleCentrePoint, 101);
  EXPECT_EQ(db.Store.Count, count);
  EXPECT_EQ(context.State, Code::kRadiusTooLarge);
  EXPECT_EQ(view.Messages.back().Text, "Radius Greater than Maximum Rad");
}

TEST_F(GivenRadiusTest, UnknownCommand) {
  Build(5999, 3);
  ASSERT_EQ(view.Messages.size(), 1u);
  EXPECT_EQ(view.Messages[0].Text, "BAD SELECT CASE in SINGLE 5");
}

// Accepting one of the four arcs adds just that one to the drawing, and the line drawn beforehand
// keeps its index and type.
TEST_F(GivenRadiusTest, PickedCandidateJoinsTheDrawing) {
  SetLines({0, 0, 10, 0}, {0, 0, 0, 10});
  Build(CommandCode::kCircleLineLine, 1);
  ASSERT_EQ(context.CandidateCount, 4);
  ASSERT_TRUE(AcceptCandidate(context, 3));
  EXPECT_EQ(db.Store.Count, drawing_count + 1);
  EXPECT_EQ(Load(db.Store.Count).D[4], 1);
  EXPECT_EQ(Load(drawing_element).Type, ElementType::kLine);
}

}  // namespace
}  // namespace marvane::tessmark
