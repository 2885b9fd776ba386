// Contours whose walls are round, read back from the written file: a circle drawn as one arc cut
// closed in passes at the tool's distance, and the lead into a closed contour that starts on an
// arc too tight for the lead's own arc, laid into the room the tool cuts in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "machining_driver_support.h"
#include "tessmark/toolpath/toolpath_writer.h"
#include "tests/tessmark/machining/toolpath_cuts.h"

namespace marvane::tessmark::driver_test {
namespace {

using P = OperationParams;

// A written move: its code, where it ends and, for an arc, its centre.
struct Move {
  int Code = 0;
  double X = 0, Y = 0, Z = 0;
  double CentreX = 0, CentreY = 0;
};

std::vector<Move> Moves(const std::vector<ToolpathRecord>& records) {
  std::vector<Move> moves;
  for (const ToolpathRecord& r : records) {
    if (r.Code < ToolpathCode::kRapid || r.Code > ToolpathCode::kAnticlockwiseArc) continue;
    const std::vector<std::string> f = SplitDataFields(r.Data);
    Move m;
    m.Code = r.Code;
    if (r.Code == ToolpathCode::kClockwiseArc || r.Code == ToolpathCode::kAnticlockwiseArc) {
      EXPECT_GE(f.size(), 7u) << r.Data;
      if (f.size() < 7) continue;
      m.X = FieldNumber(f[2]);
      m.Y = FieldNumber(f[3]);
      m.CentreX = FieldNumber(f[4]);
      m.CentreY = FieldNumber(f[5]);
      m.Z = FieldNumber(f[6]);
    } else {
      EXPECT_GE(f.size(), 4u) << r.Data;
      if (f.size() < 4) continue;
      m.X = FieldNumber(f[1]);
      m.Y = FieldNumber(f[2]);
      m.Z = FieldNumber(f[3]);
    }
    moves.push_back(m);
  }
  return moves;
}

// The circle of radius 10 about the origin as one arc from (10, 0), either way round.
std::vector<std::string> CircleChain(bool clockwise) {
  return {"9,10.0,0.0,0.0,3,0", clockwise ? "2,10.0,0.0,0.0,0.0,0.0,-10.0,360.0,0.0,3,0"
                                          : "2,10.0,0.0,0.0,0.0,0.0,10.0,0.0,360.0,3,0"};
}

// The open flag of the home record.
std::string OpenFlag(const std::vector<ToolpathRecord>& records) {
  for (const ToolpathRecord& r : records) {
    if (r.Code != 5) continue;
    const std::vector<std::string> f = SplitDataFields(r.Data);
    return f.size() > 1 ? f[1] : "";
  }
  return "";
}

// A circle drawn as one arc is closed: cut in passes, the tool goes round it pass after pass
// without lifting, and only leaves the work once, at the end. Every pass is the whole circle
// about the drawn centre at the tool's radius plus the allowance, inside or outside, either way
// round, sharp or rolled, entered with a lead or without; no move comes nearer the wall than that.
TEST_F(DriverTest, ACircleDrawnAsOneArcIsCutClosedInPassesAtTheToolsDistance) {
  struct Case {
    const char* Name;
    bool Clockwise;
    double Compensation;
    double Corner;
    double Lead;
    double Allowance;
    double Radius;  // of the cut
  };
  const Case cases[] = {
      {"inside, anticlockwise, rolled", false, CompensationCode::kLeft, CornerCode::kRoll, 0, 0, 7},
      {"inside, anticlockwise, sharp, lead, allowance", false, CompensationCode::kLeft,
       CornerCode::kSharp, 2, 0.5, 6.5},
      {"outside, anticlockwise, rolled, lead", false, CompensationCode::kRight, CornerCode::kRoll,
       2, 0, 13},
      {"outside, anticlockwise, sharp, allowance", false, CompensationCode::kRight,
       CornerCode::kSharp, 0, 0.5, 13.5},
      {"inside, clockwise, rolled, lead", true, CompensationCode::kRight, CornerCode::kRoll, 2, 0,
       7},
      {"inside, clockwise, sharp, allowance", true, CompensationCode::kRight, CornerCode::kSharp, 0,
       0.5, 6.5},
      {"outside, clockwise, sharp, lead, allowance", true, CompensationCode::kLeft,
       CornerCode::kSharp, 2, 0.5, 13.5},
  };
  // Rapid height 5, safety 1: the work's top is at 4; passes of 1 down to -2 at 3, 2 ... -2.
  const double top = 4;
  const std::vector<double> levels = {3, 2, 1, 0, -1, -2};
  session_.Params[P::kPeck] = 1;
  for (const Case& c : cases) {
    WriteChainFile("00001.CM$", CircleChain(c.Clockwise));
    session_.Params[P::kCompensation] = c.Compensation;
    session_.Params[P::kCorner] = c.Corner;
    session_.Params[P::kLead] = c.Lead;
    session_.Params[P::kEdgeAllowance] = c.Allowance;
    const std::vector<ToolpathRecord> records = Run();
    const std::string listing = Listing(records);
    EXPECT_EQ(OpenFlag(records), "0") << c.Name << "\n" << listing;
    const std::vector<Move> moves = Moves(records);
    ASSERT_FALSE(moves.empty()) << c.Name;
    const bool inside = c.Radius < 10;
    std::vector<double> circles;
    bool cut = false;
    int rapids_after_cut = 0;
    for (const Move& m : moves) {
      const bool arc =
          m.Code == ToolpathCode::kClockwiseArc || m.Code == ToolpathCode::kAnticlockwiseArc;
      if (cut && m.Code == ToolpathCode::kRapid) ++rapids_after_cut;
      cut = cut || m.Z < top;
      if (m.Z >= top) continue;
      // Nothing cut comes nearer the drawn wall than the tool's radius and the allowance.
      const double from_centre = std::hypot(m.X, m.Y);
      if (inside) {
        EXPECT_LE(from_centre, c.Radius + 1e-9) << c.Name << ": " << m.X << "," << m.Y;
      } else {
        EXPECT_GE(from_centre, c.Radius - 1e-9) << c.Name << ": " << m.X << "," << m.Y;
      }
      if (arc && m.CentreX == 0 && m.CentreY == 0) {
        EXPECT_NEAR(from_centre, c.Radius, 1e-9) << c.Name;
        EXPECT_EQ(m.Code,
                  c.Clockwise ? ToolpathCode::kClockwiseArc : ToolpathCode::kAnticlockwiseArc)
            << c.Name;
        circles.push_back(m.Z);
      }
    }
    EXPECT_EQ(circles, levels) << c.Name << "\n" << listing;
    // The one rapid after the work is entered takes the tool up at the end.
    EXPECT_EQ(rapids_after_cut, 1) << c.Name << "\n" << listing;
    EXPECT_EQ(moves.back().Code, ToolpathCode::kRapid) << c.Name;
  }
}

// A closed contour inside a wall of two half circles of radius 5 joined by lines 20 long (a slot),
// or inside a circle of radius 10 drawn as one arc, starts on an arc that is too tight for the
// lead's arc once offset by the tool: with the entry check the lead is a straight line square to
// the chain, and it comes in from the side the tool cuts on, into the slot or the bore, at the
// length asked, or as long as the room allows, and the exit goes back the same way. Either way
// round, the tool's radius never reaches into the wall.
TEST_F(DriverTest, AStraightLeadOntoAFirstArcComesFromTheRoomTheToolCutsIn) {
  struct Case {
    const char* Name;
    std::vector<std::string> Chain;
    double Spine;  // the wall lies the wall radius from the segment from the origin to (Spine, 0)
    double WallRadius;
    double Compensation;
    double Lead;
    double Length;  // of the entry
  };
  const std::vector<std::string> slot = {
      "9,0.0,5.0,0.0,3,0", "2,0.0,-5.0,0.0,0.0,0.0,5.0,90.0,270.0,3,0", "1,20.0,-5.0,0.0,3,0",
      "2,20.0,5.0,20.0,0.0,0.0,5.0,270.0,450.0,3,0", "1,0.0,5.0,0.0,3,0"};
  const std::vector<std::string> slot_clockwise = {
      "9,0.0,-5.0,0.0,3,0", "2,0.0,5.0,0.0,0.0,0.0,-5.0,270.0,90.0,3,0", "1,20.0,5.0,0.0,3,0",
      "2,20.0,-5.0,20.0,0.0,0.0,-5.0,90.0,-90.0,3,0", "1,0.0,-5.0,0.0,3,0"};
  const Case cases[] = {
      {"slot, anticlockwise, left", slot, 20, 5, CompensationCode::kLeft, 3, 3},
      {"slot, clockwise, right", slot_clockwise, 20, 5, CompensationCode::kRight, 3, 3},
      {"bore, anticlockwise, left", CircleChain(false), 0, 10, CompensationCode::kLeft, 8, 8},
      {"bore, clockwise, right", CircleChain(true), 0, 10, CompensationCode::kRight, 8, 8},
      // 16 would take the tool's centre across the bore to 9 from its centre, into the far wall:
      // the lead is halved until it fits.
      {"bore, lead longer than the room", CircleChain(false), 0, 10, CompensationCode::kLeft, 16,
       8},
  };
  const double tool_radius = 3;
  session_.Params[P::kCorner] = CornerCode::kSharp;
  session_.Context.EntryCheck = true;
  for (const Case& c : cases) {
    WriteChainFile("00001.CM$", c.Chain);
    session_.Params[P::kCompensation] = c.Compensation;
    session_.Params[P::kLead] = c.Lead;
    const std::vector<ToolpathRecord> records = Run();
    const std::string listing = Listing(records);
    const std::vector<Move> moves = Moves(records);
    // The plunge to the depth, then the entry to the chain's start.
    const auto plunge = std::find_if(moves.begin(), moves.end(), [](const Move& m) {
      return m.Code == ToolpathCode::kFeed && m.Z == -2;
    });
    ASSERT_TRUE(plunge != moves.end() && plunge + 1 != moves.end()) << c.Name << "\n" << listing;
    const Move& entry = *(plunge + 1);
    EXPECT_EQ(entry.Code, ToolpathCode::kFeed) << c.Name << "\n" << listing;
    const double length = std::hypot(entry.X - plunge->X, entry.Y - plunge->Y);
    EXPECT_NEAR(length, c.Length, 1e-9) << c.Name << "\n" << listing;
    // The exit ends where the entry began.
    const auto last_cut =
        std::find_if(moves.rbegin(), moves.rend(), [](const Move& m) { return m.Z == -2; });
    ASSERT_TRUE(last_cut != moves.rend()) << c.Name;
    EXPECT_NEAR(last_cut->X, plunge->X, 1e-9) << c.Name << "\n" << listing;
    EXPECT_NEAR(last_cut->Y, plunge->Y, 1e-9) << c.Name << "\n" << listing;
    for (const Move& m : moves) {
      if (m.Z != -2) continue;
      const double along = std::clamp(m.X, 0.0, c.Spine);
      const double room = c.WallRadius - std::hypot(m.X - along, m.Y);
      EXPECT_GE(room, tool_radius - 1e-9) << c.Name << ": " << m.X << "," << m.Y << "\n" << listing;
    }
  }
}

// Contours that start where the tool fits exactly, with no room beside the path for any lead: a
// bore a hair larger than the tool, and a rectangle whose corners are rounded to the tool's radius
// (its offset starts at a rounding's centre, hemmed in by two walls). Whatever lead is asked for,
// no move comes nearer a wall than the tool's radius; the tool still goes all the way round.
TEST_F(DriverTest, ALeadWithNoRoomBesideThePathIsLeftOut) {
  struct Case {
    const char* Name;
    std::vector<std::string> Chain;
    std::function<double(double, double)> Wall;  // distance from the wall, inside
    double ReachX, ReachY;                       // a point the cut passes through
  };
  const std::vector<std::string> rounded = {"9,3.0,0.0,0.0,3,0",
                                            "1,37.0,0.0,0.0,3,0",
                                            "2,40.0,3.0,37.0,3.0,0.0,3.0,270.0,360.0,3,0",
                                            "1,40.0,27.0,0.0,3,0",
                                            "2,37.0,30.0,37.0,27.0,0.0,3.0,0.0,90.0,3,0",
                                            "1,3.0,30.0,0.0,3,0",
                                            "2,0.0,27.0,3.0,27.0,0.0,3.0,90.0,180.0,3,0",
                                            "1,0.0,3.0,0.0,3,0",
                                            "2,3.0,0.0,3.0,3.0,0.0,3.0,180.0,270.0,3,0"};
  const Case cases[] = {
      {"bore",
       {"9,3.0001,0.0,0.0,3,0", "2,3.0001,0.0,0.0,0.0,0.0,3.0001,0.0,360.0,3,0"},
       [](double x, double y) { return 3.0001 - std::hypot(x, y); },
       -0.0001,
       0},
      {"rounded rectangle", rounded,
       [](double x, double y) { return 3 - cuts::BoxDistance(x, y, 3, 3, 37, 27); }, 37, 27},
  };
  const struct {
    const char* Name;
    double Lead;
    double Line;
  } leads[] = {{"radius", 2, 0}, {"radius and line", 2, 2}, {"line", -2, 2}};
  session_.Params[P::kCompensation] = CompensationCode::kLeft;
  session_.Context.EntryCheck = true;
  for (const Case& c : cases) {
    for (const auto& lead : leads) {
      const std::string what = std::string(c.Name) + ", " + lead.Name;
      WriteChainFile("00001.CM$", c.Chain);
      session_.Params[P::kLead] = lead.Lead;
      session_.Context.EntryLineLength = lead.Line;
      const std::vector<ToolpathRecord> records = Run();
      EXPECT_GE(cuts::LeastClearance(records, c.Wall), 3 - 1e-6) << what << "\n"
                                                                 << Listing(records);
      const double reach = cuts::LeastClearance(
          records, [&c](double x, double y) { return std::hypot(x - c.ReachX, y - c.ReachY); });
      EXPECT_LT(reach, 1e-6) << what << "\n" << Listing(records);
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark::driver_test
