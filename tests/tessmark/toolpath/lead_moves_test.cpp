#include "tessmark/toolpath/lead_moves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace marvane::tessmark {
namespace {

constexpr double kTight = 1e-9;

ChainElement ChainLine(double x1, double y1, double x2, double y2) {
  return {ChainElementKind::kLine, 0, {0, x1, y1, 0, x2, y2, 0, 0, 0}};
}

ChainElement ChainArc(double cx, double cy, double r, double from, double to) {
  ChainElement arc{ChainElementKind::kArc, 0, {0, 0, 0, cx, cy, 0, r, from, to}};
  const auto [x, y] = ArcEndPoint(arc);
  arc.D[1] = x;
  arc.D[2] = y;
  return arc;
}

void ExpectPoint(const LeadPoint& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.X, x, kTight) << what;
  EXPECT_NEAR(p.Y, y, kTight) << what;
}

TEST(LeadMoves, TangentsOfLinesAndArcs) {
  struct Case {
    const char* Name;
    ChainElement Element;
    double StartX, StartY, StartDirection;
    double EndX, EndY, EndDirection;
  };
  const Case cases[] = {
      {"line along X", ChainLine(1, 2, 5, 2), 1, 2, 0, 5, 2, 180},
      {"line down", ChainLine(3, 4, 3, 0), 3, 4, 270, 3, 0, 90},
      // Anticlockwise quarter from 0 to 90 degrees round the origin, radius 2: starts at (2, 0)
      // heading up, ends at (0, 2) and looks back down the arc (to the right).
      {"anticlockwise arc", ChainArc(0, 0, 2, 0, 90), 2, 0, 90, 0, 2, 0},
      // Clockwise quarter from 90 to 0 degrees: starts at (0, 2) heading right.
      {"clockwise arc", ChainArc(0, 0, -2, 90, 0), 0, 2, 360, 2, 0, 90},
  };
  for (const Case& c : cases) {
    ElementTangent start, end;
    ASSERT_TRUE(StartTangent(c.Element, start)) << c.Name;
    ASSERT_TRUE(EndTangent(c.Element, end)) << c.Name;
    ExpectPoint(start.Point, c.StartX, c.StartY, c.Name);
    ExpectPoint(end.Point, c.EndX, c.EndY, c.Name);
    EXPECT_NEAR(std::fmod(start.Direction - c.StartDirection + 720, 360), 0, 1e-9) << c.Name;
    EXPECT_NEAR(std::fmod(end.Direction - c.EndDirection + 720, 360), 0, 1e-9) << c.Name;
  }
  ElementTangent none;
  EXPECT_FALSE(StartTangent({ChainElementKind::kMove, 0, {}}, none));
  EXPECT_FALSE(EndTangent({ChainElementKind::kStart, 0, {}}, none));
}

// A chain that starts and ends on the axes, as a part drawn from the origin does: the lead points
// and centres beside lines along the axes are exact, in every direction and on either side, so a
// point on an axis is written "0" and not as a remainder such as "-2.4E-16".
TEST(LeadMoves, LeadsOfLinesAlongTheAxesLieExactlyOnThem) {
  struct Case {
    const char* Name;
    ChainElement Line;
  };
  const Case cases[] = {{"up from the origin", ChainLine(0, 0, 0, 20)},
                        {"down to the origin", ChainLine(0, 20, 0, 0)},
                        {"right from the origin", ChainLine(0, 0, 20, 0)},
                        {"left to the origin", ChainLine(20, 0, 0, 0)}};
  for (const Case& c : cases) {
    ElementTangent start, end;
    ASSERT_TRUE(StartTangent(c.Line, start));
    ASSERT_TRUE(EndTangent(c.Line, end));
    for (const double r : {2.0, -2.0}) {
      for (const bool straight : {false, true}) {
        const LeadIn in = ComputeLeadIn(start, r, 3, straight, 0);
        const LeadOut out = ComputeLeadOut(end, r, 3, straight, nullptr);
        SCOPED_TRACE(std::string(c.Name) + (r > 0 ? " left" : " right") +
                     (straight ? " straight" : " arc"));
        // Ends, radius and entry line are whole numbers, and so is every point of the leads.
        for (const LeadPoint& p : {in.Centre, in.P0, in.A, out.Centre, out.P1, out.Q}) {
          EXPECT_EQ(p.X, std::round(p.X));
          EXPECT_EQ(p.Y, std::round(p.Y));
        }
      }
    }
  }
}

// The lead onto a line from (10, 3) heading along X, and off a line ending at (10, 3) that came
// along X: the arc's centre lies on the lead side at the radius, the arc starts a quarter turn
// back, the approach point lies the entry line further out along the normal.
TEST(LeadMoves, LeadInAndOutPoints) {
  struct Case {
    const char* Name;
    double R, L;
    bool Straight;
    double Cx, Cy, P0x, P0y, Ax, Ay;
    double ExitCx, ExitCy, P1x, P1y, Qx, Qy;
  };
  const Case cases[] = {
      {"left", 2, 0, false, 10, 5, 8, 5, 8, 5, 10, 5, 12, 5, 12, 5},
      {"right", -2, 0, false, 10, 1, 8, 1, 8, 1, 10, 1, 12, 1, 12, 1},
      {"left with entry line", 2, 5, false, 10, 5, 8, 5, 8, 10, 10, 5, 12, 5, 12, 10},
      {"right with entry line", -2, 5, false, 10, 1, 8, 1, 8, -4, 10, 1, 12, 1, 12, -4},
      {"straight left", 5, 5, true, 10, 8, 10, 3, 10, 8, 10, 8, 10, 3, 10, 8},
      {"straight right", -5, 5, true, 10, -2, 10, 3, 10, -2, 10, -2, 10, 3, 10, -2},
  };
  for (const Case& c : cases) {
    const ElementTangent start{{10, 3}, 0};
    const LeadIn in = ComputeLeadIn(start, c.R, c.L, c.Straight, 0);
    ExpectPoint(in.S, 10, 3, c.Name);
    ExpectPoint(in.Centre, c.Cx, c.Cy, c.Name);
    ExpectPoint(in.P0, c.P0x, c.P0y, c.Name);
    ExpectPoint(in.A, c.Ax, c.Ay, c.Name);
    const ElementTangent end{{10, 3}, 180};
    const LeadOut out = ComputeLeadOut(end, c.R, c.L, c.Straight, nullptr);
    ExpectPoint(out.Centre, c.ExitCx, c.ExitCy, c.Name);
    ExpectPoint(out.P1, c.P1x, c.P1y, c.Name);
    ExpectPoint(out.Q, c.Qx, c.Qy, c.Name);
  }
}

// The drawn arcs run anticlockwise from ArcFrom to ArcTo and pass through both of their ends.
TEST(LeadMoves, DrawingAnglesJoinTheArcEnds) {
  for (const double r : {2.0, -2.0}) {
    for (const double theta : {0.0, 37.0, 90.0, 200.0, 315.0}) {
      const LeadIn in = ComputeLeadIn({{4, -1}, theta}, r, 0, false, 0);
      const auto at = [&](double a) {
        const double rad = a * M_PI / 180;
        return LeadPoint{in.Centre.X + std::fabs(r) * std::cos(rad),
                         in.Centre.Y + std::fabs(r) * std::sin(rad)};
      };
      EXPECT_NEAR(in.ArcTo - in.ArcFrom, 90, kTight);
      // Anticlockwise (r > 0) the arc ends at S; clockwise it starts at S in drawing order.
      ExpectPoint(at(r > 0 ? in.ArcTo : in.ArcFrom), 4, -1, "S");
      ExpectPoint(at(r > 0 ? in.ArcFrom : in.ArcTo), in.P0.X, in.P0.Y, "P0");
      const LeadOut out = ComputeLeadOut({{4, -1}, theta}, r, 0, false, nullptr);
      EXPECT_NEAR(out.ArcTo - out.ArcFrom, 90, kTight);
      const auto at_out = [&](double a) {
        const double rad = a * M_PI / 180;
        return LeadPoint{out.Centre.X + std::fabs(r) * std::cos(rad),
                         out.Centre.Y + std::fabs(r) * std::sin(rad)};
      };
      ExpectPoint(at_out(r > 0 ? out.ArcFrom : out.ArcTo), 4, -1, "E");
      ExpectPoint(at_out(r > 0 ? out.ArcTo : out.ArcFrom), out.P1.X, out.P1.Y, "P1");
    }
  }
}

TEST(LeadMoves, StraightExitEndsAtTheTurnedEntryCentre) {
  const ElementTangent start{{0, 0}, 0};
  const LeadIn in = ComputeLeadIn(start, 5, 5, true, 45);
  // Turned by 45 degrees: the centre lies 5 from S at 135 degrees.
  ExpectPoint(in.Centre, -5 / std::sqrt(2.0), 5 / std::sqrt(2.0), "turned centre");
  const LeadOut out = ComputeLeadOut({{0, 0}, 180}, 5, 5, true, &in.Centre);
  ExpectPoint(out.Q, in.Centre.X, in.Centre.Y, "exit end");
  // Turned the other way for a lead on the right.
  const LeadIn right = ComputeLeadIn(start, -5, 5, true, 45);
  ExpectPoint(right.Centre, -5 / std::sqrt(2.0), -5 / std::sqrt(2.0), "turned right");
}

// The side check on a closed chain that starts on an arc of radius 2 round (0, 0), with the lead
// radius given (positive: on the left); the chain start read from the file lies off the offset
// start. A lead arc too large for the arc's inside becomes a straight entry from the side the
// tool cuts on: the left with compensation left, the right with compensation right.
TEST(LeadMoves, SideCheckOnAFirstArc) {
  struct Case {
    const char* Name;
    double ArcRadius;
    double Lead;
    bool EntryCheck;
    bool CompensationLeft;
    bool Roll;
    double Expected;
    bool Straight;
  };
  const Case cases[] = {
      {"equal radius, roll corners keep the arc", 2, 2, true, true, true, 2, false},
      {"equal radius, sharp corners enter straight from the left", 2, 2, true, true, false, 2,
       true},
      {"larger lead inside an anticlockwise arc, left", 2, 3, true, true, true, 3, true},
      {"larger lead outside an anticlockwise arc, right", 2, -3, true, false, true, -3, false},
      {"larger lead given on the left, outside an anticlockwise arc cut right", 2, 3, true, false,
       true, 3, false},
      {"larger lead inside a clockwise arc, right", -2, -3, true, false, true, -3, true},
      {"larger lead given on the left, inside a clockwise arc cut right", -2, 3, true, false, true,
       -3, true},
      {"larger lead outside a clockwise arc, left", -2, 3, true, true, true, 3, false},
      {"smaller lead keeps it", 2, 1, true, true, false, 1, false},
      {"no entry check keeps it", 2, 3, false, true, true, 3, false},
  };
  for (const Case& c : cases) {
    const ChainElement first =
        c.ArcRadius > 0 ? ChainArc(0, 0, c.ArcRadius, 0, 90) : ChainArc(0, 0, c.ArcRadius, 90, 0);
    const ChainElement last = ChainLine(5, 5, 2, 0);
    LeadSideInput input;
    input.First = &first;
    input.Last = &last;
    input.Radius = c.Lead;
    input.EntryCheck = c.EntryCheck;
    input.CompensationLeft = c.CompensationLeft;
    input.RollCorners = c.Roll;
    // The chain start lies on the normal of the first element's start, so the corner test
    // leaves the side alone.
    const auto [sx, sy] = ArcStartPoint(first);
    input.ChainStartX = sx + (c.CompensationLeft ? -1 : 1);
    input.ChainStartY = sy;
    const LeadSide side = CheckLeadSide(input);
    EXPECT_EQ(side.Radius, c.Expected) << c.Name;
    EXPECT_EQ(side.Straight, c.Straight) << c.Name;
    EXPECT_EQ(side.TurnAngle, 0) << c.Name;
  }
}

// A start at a corner: the offset start lies off the normal of the first element, so the lead
// becomes a straight entry turned halfway between the two edges.
TEST(LeadMoves, SideCheckAtACorner) {
  const ChainElement first = ChainLine(3, 3, 17, 3);
  const ChainElement last = ChainLine(3, 17, 3, 3);
  LeadSideInput input;
  input.First = &first;
  input.Last = &last;
  input.Radius = 2;
  input.EntryCheck = true;
  input.CompensationLeft = true;
  input.RollCorners = true;
  input.ChainStartX = 0;
  input.ChainStartY = 0;
  const LeadSide side = CheckLeadSide(input);
  EXPECT_EQ(side.Radius, -2);
  EXPECT_TRUE(side.Straight);
  // Reversed directions 180 (first) and 90 (last): half the difference is 45, plus 180 on the
  // left.
  EXPECT_DOUBLE_EQ(side.TurnAngle, 225);
  input.EntryCheck = false;
  EXPECT_EQ(CheckLeadSide(input).Radius, 2);
  EXPECT_FALSE(CheckLeadSide(input).Straight);
}

// The same corner cut on the right: the lead's radius is negative from the start, and the
// check still asks for the straight entry, turned without the half turn of the left side.
TEST(LeadMoves, SideCheckAtACornerOnTheRight) {
  const ChainElement first = ChainLine(3, -3, 17, -3);
  const ChainElement last = ChainLine(3, -17, 3, -3);
  LeadSideInput input;
  input.First = &first;
  input.Last = &last;
  input.Radius = -2;
  input.EntryCheck = true;
  input.CompensationLeft = false;
  input.RollCorners = false;
  input.ChainStartX = 0;
  input.ChainStartY = 0;
  const LeadSide side = CheckLeadSide(input);
  EXPECT_EQ(side.Radius, -2);
  EXPECT_TRUE(side.Straight);
  EXPECT_DOUBLE_EQ(side.TurnAngle, -45);
}

}  // namespace
}  // namespace marvane::tessmark
