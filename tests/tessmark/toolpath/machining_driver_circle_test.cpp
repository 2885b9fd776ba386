// Contours whose walls are round, read back from the written file: a circle drawn as one arc cut
// closed in passes at the tool's distance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "machining_driver_support.h"
#include "tessmark/toolpath/toolpath_writer.h"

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

}  // namespace
}  // namespace marvane::tessmark::driver_test
