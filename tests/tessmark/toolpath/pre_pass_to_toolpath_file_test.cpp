// Operations that need a pre-pass, all the way from their chain files to the toolpath file: the
// driver runs the engine's own raster fill, sweep build, revolve or taper set-up, the writer
// turns what they left into records, the acceptance copies them into the ".pst", and the
// toolpath reader reads the file back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "tests/tessmark/toolpath/machining_to_toolpath_support.h"

namespace marvane::tessmark::driver_test {
namespace {

using P = OperationParams;

class PrePassToToolpathFile : public MachiningToToolpathFile {
 protected:
  // Machines and reads the toolpath file back; the scratch files of the pre-passes are gone.
  std::vector<ToolpathRecord> MachineAndRead() {
    Machine();
    EXPECT_TRUE(messages_.empty()) << messages_.front().Title << ": " << messages_.front().Text;
    for (const char* scratch : {"Marvane V5.rf$", "Sweep.dl$", "sweep.dl$"}) {
      EXPECT_FALSE(std::filesystem::exists(folder_ / scratch)) << scratch;
    }
    if (!std::filesystem::exists(session_.ToolpathFile)) {
      ADD_FAILURE() << "no toolpath file";
      return {};
    }
    const ToolpathReadResult read = ReadToolpathFile(session_.ToolpathFile);
    EXPECT_TRUE(read.Ok()) << read.Error;
    EXPECT_EQ(CountOf(read.Records, 10), 1) << Listing(read.Records);
    EXPECT_EQ(CountOf(read.Records, 12), 1) << Listing(read.Records);
    EXPECT_EQ(read.Records.back().Code, 12);
    return read.Records;
  }

  // Compares the toolpath file with its golden file (MARVANE_UPDATE_GOLDEN writes it instead).
  void ExpectGoldenToolpath(const std::string& name) const {
    const std::filesystem::path golden =
        std::filesystem::path(MARVANE_TEST_DATA) / "toolpath" / "pre_pass" / (name + ".pst");
    std::string bytes;
    ASSERT_FALSE(platform::ReadWholeFile(session_.ToolpathFile, bytes));
    if (std::getenv("MARVANE_UPDATE_GOLDEN") != nullptr) {
      std::filesystem::create_directories(golden.parent_path());
      std::ofstream(golden, std::ios::binary) << bytes;
      return;
    }
    std::string expected;
    ASSERT_FALSE(platform::ReadWholeFile(golden, expected)) << golden;
    EXPECT_EQ(bytes, expected) << "golden " << name << ", written:\n"
                               << Listing(ReadToolpathBytes(bytes).Records);
  }

  // The X, Y and Z of a move record's data ("comp x y z feed").
  static std::vector<double> Move(const ToolpathRecord& r) {
    std::vector<double> values;
    std::istringstream in(r.Data);
    std::string field;
    while (in >> field) values.push_back(platform::Val(field));
    if (values.size() < 4) return {};
    return {values[1], values[2], values[3]};
  }
};

// A rectangle 100 x 50 whose first side runs along X, tool 10 at 70 %: passes parallel to X,
// the first 0.001 inside the offset side, then every 7, alternating in direction.
TEST_F(PrePassToToolpathFile, RasterFillOfARectangle) {
  WriteChainFile("00001.CM$",
                 {"9,0,0,0,3,0", "1,100,0,0,3,0", "1,100,50,0,3,0", "1,0,50,0,3,0", "1,0,0,0,3,0"});
  session_.Params[P::kToolDiameter] = 10;
  session_.Params[P::kOperationKind] = OperationKind::kRough;
  session_.Context.RoughOperation = true;
  session_.Context.ExpandPecking = 0;
  const auto records = MachineAndRead();

  // A pass is a feed across the offset rectangle (x 5 to 95) at the depth; the scan angle of 0
  // is taken as 1e-5 degrees, so a pass climbs by a hair over its length.
  std::vector<double> pass_ys;
  std::vector<int> directions;
  double x = 0, y = 0;
  for (const ToolpathRecord& r : records) {
    const auto m = r.Code <= 1 ? Move(r) : std::vector<double>{};
    if (m.empty()) continue;
    // The raster ends where the tool lifts for the contour that follows it.
    if (r.Code == 0 && !pass_ys.empty()) break;
    if (r.Code == 1 && m[2] == -2 && std::fabs(m[0] - x) > 89 && std::fabs(m[1] - y) < 0.01) {
      pass_ys.push_back(y);
      directions.push_back(m[0] > x ? 1 : -1);
    }
    x = m[0];
    y = m[1];
  }
  ASSERT_EQ(pass_ys.size(), 6u) << Listing(records);
  EXPECT_NEAR(pass_ys[0], 5.001, 1e-4);
  for (std::size_t i = 1; i < pass_ys.size(); ++i) {
    EXPECT_NEAR(pass_ys[i] - pass_ys[i - 1], 7, 1e-3) << i;
    EXPECT_NE(directions[i], directions[i - 1]) << i;
  }
  EXPECT_LE(pass_ys.back(), 45);
  ExpectGoldenToolpath("raster_rectangle");
}

// A sweep of a straight profile 9 long with a row step of 3: four rows, each the path square cut
// once at its own level, in one operation.
TEST_F(PrePassToToolpathFile, SweepCutsThePathOncePerRow) {
  WriteChainFile("00001.CM$", {"9,0,0,0,3,0", "1,0,9,0,3,0"});
  WriteChainFile("00002.CM$", SquareChain(40));
  session_.Params[P::kOperationKind] = OperationKind::kSweep;
  session_.Params[P::kPeck] = 3;
  session_.Context.ExpandPecking = 0;
  std::vector<std::string> asked;
  session_.Hooks.AskValue = [&](const std::string& caption, const std::string& label,
                                const std::string& proposed) -> std::optional<double> {
    asked.push_back(caption + "|" + label + "|" + proposed);
    return 3;
  };
  // The section of each row is drawn in the group colour: a line from the row before.
  int section_lines = 0;
  db_.Hooks.DrawElement = [&](CurrentElement& e, std::int16_t colour) {
    if (colour == ColourIndex::kGroup && e.Type == ElementType::kLine) ++section_lines;
  };
  const auto records = MachineAndRead();
  EXPECT_EQ(asked, std::vector<std::string>{"Sweep|Ball Radius |3"});
  EXPECT_EQ(section_lines, 3);

  std::set<double> levels;
  for (const ToolpathRecord& r : records) {
    if (r.Code != 1) continue;
    const auto m = Move(r);
    if (!m.empty()) levels.insert(platform::PBROUND(m[2], 4));
  }
  EXPECT_EQ(levels.size(), 4u) << Listing(records);
  // The rows rise with the profile: the lowest is the ball radius below the path's level.
  EXPECT_NEAR(*levels.begin(), -3.00001, 1e-4);
  EXPECT_EQ(session_.Params[P::kOperationKind], OperationKind::kSweep);
  EXPECT_EQ(session_.Params[P::kEdgeAllowance], 0);
  EXPECT_EQ(session_.Driver.SweepRows, 0);
}

// A revolve turns the profile's samples about the centre line into the raster file, which the
// writer turns into one operation of the toolpath file.
TEST_F(PrePassToToolpathFile, RevolveWritesItsMovesAsOneOperation) {
  WriteChainFile("00001.CM$", {"9,0,0,0,3,0", "1,10,0,0,3,0"});
  WriteChainFile("00002.CM$", {"9,0,5,0,3,0", "1,10,5,0,3,0"});
  session_.Params[P::kOperationKind] = OperationKind::kSweep;
  session_.Params[P::kPeck] = 5;
  session_.Params[P::kDepth] = -4;
  session_.Context.SweepMode = true;
  session_.SweepPage.RevolveStartAngle = 0;
  session_.SweepPage.RevolveEndAngle = 180;
  const auto records = MachineAndRead();
  int moves = 0;
  for (const ToolpathRecord& r : records) moves += r.Code == 1 ? 1 : 0;
  EXPECT_GT(moves, 4) << Listing(records);
  // The revolve's record 10 marks its operation kind as 8.
  for (const ToolpathRecord& r : records) {
    if (r.Code == 10) {
      EXPECT_TRUE(r.Data.find(" 8 ") != std::string::npos) << r.Data;
    }
  }
  EXPECT_FALSE(session_.Context.SweepMode);
  EXPECT_EQ(session_.Params[P::kDepth], -4);
  EXPECT_EQ(session_.Params[P::kPeck], 5);
}

// A tapered wall, no tool diameter, taper 45 degrees, from Z 0 to the depth -2: the wall is
// offset by 2, and at each square corner (a turn above the minimum angle) the tool climbs to the
// sharp unoffset corner and comes back down.
TEST_F(PrePassToToolpathFile, TaperClimbsEveryCornerOfTheOffsetWall) {
  WriteChainFile("00001.CM$", SquareChain(40));
  session_.Params[P::kOperationKind] = OperationKind::kTrail;
  session_.Params[P::kToolDiameter] = 0;
  session_.Params[P::kPeck] = 45;
  session_.Params[P::kEdgeAllowance] = 10;
  session_.Context.ExpandPecking = 0;
  const auto records = MachineAndRead();

  int corners_reached = 0;
  std::set<std::pair<double, double>> wall;
  for (const ToolpathRecord& r : records) {
    if (r.Code != 1) continue;
    const auto m = Move(r);
    if (m.empty()) continue;
    const bool sharp = (m[0] == 0 || m[0] == 40) && (m[1] == 0 || m[1] == 40);
    if (sharp) {
      ++corners_reached;
      EXPECT_EQ(m[2], 0) << r.Data;
    } else if (m[2] == -2) {
      wall.insert({platform::PBROUND(m[0], 4), platform::PBROUND(m[1], 4)});
    }
  }
  EXPECT_EQ(corners_reached, 4) << Listing(records);
  for (const auto& [x, y] : wall) {
    EXPECT_TRUE((x == 2 || x == 38) && (y == 2 || y == 38)) << x << " " << y;
  }
  ExpectGoldenToolpath("taper_square");
}

// With a minimum angle above the corners' turn, the corners get no trail.
TEST_F(PrePassToToolpathFile, TaperCornersBelowTheMinimumAngleStayPlain) {
  WriteChainFile("00001.CM$", SquareChain(40));
  session_.Params[P::kOperationKind] = OperationKind::kTrail;
  session_.Params[P::kToolDiameter] = 0;
  session_.Params[P::kPeck] = 45;
  session_.Params[P::kEdgeAllowance] = 100;
  session_.Context.ExpandPecking = 0;
  const auto records = MachineAndRead();
  for (const ToolpathRecord& r : records) {
    const auto m = r.Code == 1 ? Move(r) : std::vector<double>{};
    if (!m.empty()) {
      EXPECT_NE(m[2], 0) << Listing(records);
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark::driver_test

namespace marvane::tessmark::driver_test {
namespace {

// A pocket entered at its slope point: with "SlopeInPocket" on the plunge there stops at the
// slope level (the rapid height less the safety distance) and the raster ramps down from it;
// with it off the plunge goes to the depth.
TEST_F(PrePassToToolpathFile, SlopeInPocketPlungesToTheSlopeLevel) {
  struct Case {
    int SlopeInPocket;
    const char* PlungeZ;
  };
  for (const Case c : {Case{1, "4"}, Case{0, "-2"}}) {
    WriteChainFile("00001.CM$", {"9,50,25,0,9928,0", "0,0,0,0,3,0", "1,100,0,0,3,0",
                                 "1,100,50,0,3,0", "1,0,50,0,3,0", "1,0,0,0,3,0"});
    session_.Params[P::kToolDiameter] = 10;
    session_.Params[P::kOperationKind] = OperationKind::kRough;
    session_.Context.RoughOperation = true;
    session_.Context.ExpandPecking = 1;
    session_.Context.SlopeLevel.clear();
    session_.Options.SlopeInPocket = c.SlopeInPocket;
    std::filesystem::remove(session_.ToolpathFile);
    selection_.ToolpathAppend = 0;
    session_.ToolpathAppend = false;
    const auto records = MachineAndRead();
    std::string plunge;
    for (const ToolpathRecord& r : records) {
      if (r.Code == 1) {
        plunge = r.Data;
        break;
      }
    }
    EXPECT_EQ(plunge, std::string("0 50.0 25.0 ") + c.PlungeZ + " 100") << Listing(records);
  }
}

}  // namespace
}  // namespace marvane::tessmark::driver_test

namespace marvane::tessmark::driver_test {
namespace {

// A tool wider than its ball cuts with a flat beside the ball, on the side away from a profile
// that rises straight up. With the sides swapped ("Swap") the flat reaches into the profile and
// the operation is handed over marked as colliding; a ball as wide as the tool has no flat.
TEST_F(DriverTest, SweepRowsTestTheToolsFlatAgainstTheProfile) {
  struct Case {
    double Diameter;
    bool Swap;
    int Collision;
  };
  for (const Case c : {Case{10, false, 0}, Case{10, true, 3}, Case{6, true, 0}}) {
    session_.SweepPage.SwapSides = c.Swap;
    WriteChainFile("00001.CM$", {"9,0,0,0,3,0", "1,0,9,0,3,0"});
    WriteChainFile("00002.CM$", SquareChain(40));
    session_.Params[P::kOperationKind] = OperationKind::kSweep;
    session_.Params[P::kToolDiameter] = c.Diameter;
    session_.Params[P::kPeck] = 3;
    session_.Context.ExpandPecking = 0;
    session_.Hooks.AskValue = [](const std::string&, const std::string&,
                                 const std::string&) -> std::optional<double> { return 3; };
    hand_offs_ = 0;
    const auto records = Run();
    ASSERT_EQ(hand_offs_, 1) << c.Diameter;
    EXPECT_EQ(last_hand_off_.CollisionFlag, c.Collision) << c.Diameter << " " << c.Swap << "\n"
                                                         << Listing(records);
  }
}

}  // namespace
}  // namespace marvane::tessmark::driver_test

namespace marvane::tessmark::driver_test {
namespace {

// A revolve without compensation and without retracts goes the no-offset way; it too writes its
// moves and gives back the depth, the row step and the revolve switch.
TEST_F(PrePassToToolpathFile, RevolveWithoutCompensationGivesBackWhatItSetAside) {
  WriteChainFile("00001.CM$", {"9,0,0,0,3,0", "1,10,0,0,3,0"});
  WriteChainFile("00002.CM$", {"9,0,5,0,3,0", "1,10,5,0,3,0"});
  session_.Params[P::kOperationKind] = OperationKind::kSweep;
  session_.Params[P::kCompensation] = CompensationCode::kOff;
  session_.Params[P::kPeck] = 5;
  session_.Params[P::kDepth] = -4;
  session_.Context.RetractMode = 0;
  session_.Context.SweepMode = true;
  session_.SweepPage.RevolveEndAngle = 90;
  const auto records = MachineAndRead();
  EXPECT_GT(CountOf(records, 1), 4) << Listing(records);
  EXPECT_FALSE(session_.Context.SweepMode);
  EXPECT_EQ(session_.Params[P::kDepth], -4);
  EXPECT_EQ(session_.Params[P::kPeck], 5);
}

}  // namespace
}  // namespace marvane::tessmark::driver_test
