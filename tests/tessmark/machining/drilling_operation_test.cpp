// The drilling dialog's rules without its window: which boxes each cycle leaves usable, and the
// slots and context a drilling run takes from the fields.

#include "tessmark/machining/drilling_operation.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tessmark/geometry/chain_file.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using P = OperationParams;

TEST(DrillingCycles, EachCycleEnablesItsOwnBoxes) {
  const struct {
    int cycle;
    bool peck, dwell;
    const char* peck_label;
    const char* frame;
  } cases[] = {{0, false, false, "Maximum Peck", "G81"}, {1, false, true, "Maximum Peck", "G82"},
               {2, true, false, "Maximum Peck", "G83"},  {3, true, false, "Pitch", "G84"},
               {4, false, false, "Maximum Peck", "G85"}, {5, false, false, "Maximum Peck", "G86"},
               {6, true, false, "Maximum Peck", "G87"},  {8, false, true, "Maximum Peck", "G89"}};
  for (const auto& c : cases) {
    const DrillCycleControls controls = ControlsForCycle(c.cycle);
    EXPECT_EQ(controls.Peck, c.peck) << c.frame;
    EXPECT_EQ(controls.Dwell, c.dwell) << c.frame;
    EXPECT_EQ(controls.PeckLabel, c.peck_label) << c.frame;
    EXPECT_EQ(controls.FrameCaption, c.frame);
    EXPECT_EQ(controls.AnimationNumber, c.cycle + 1) << c.frame;
  }
}

TEST(DrillingCycles, AStoredCycleNamesAButtonOrFallsBackToG81) {
  const struct {
    const char* text;
    int cycle;
  } cases[] = {{"", 0}, {" 8", 8}, {"3", 3}, {"7", 0}, {"12", 0}, {"-1", 0}, {"2.9", 2}};
  for (const auto& c : cases) EXPECT_EQ(CycleFromText(c.text), c.cycle) << c.text;
}

class DrillingFill : public ::testing::Test {
 protected:
  DrillingFill() {
    frame_.Panel = {"5", "8", "200", "1200"};
    fields_.Data = {"10", "2", "-12", "4", "Holes", "0", "-2"};
  }
  FrameInputs frame_;
  DrillFields fields_;
  MachiningSession session_;
};

TEST_F(DrillingFill, PeckAndDwellComeOnlyFromTheBoxesTheCycleLeavesUsable) {
  const struct {
    int cycle;
    double peck, dwell;
  } cases[] = {{1, 0, 2}, {2, 4, 0}, {0, 0, 0}, {8, 0, 2}, {3, 4, 0}};
  for (const auto& c : cases) {
    fields_.Cycle = c.cycle;
    FillDrillOperation(fields_, frame_, session_);
    EXPECT_EQ(session_.Params[P::kPeck], c.peck) << c.cycle;
    EXPECT_EQ(session_.Params[P::kEdgeAllowance], c.dwell) << c.cycle;
    EXPECT_EQ(session_.Context.DrillCycle, c.cycle);
  }
}

// Depth, peck, heights and the tool panel typed with decimal commas reach their slots as typed:
// a depth read as 0 would drill 1e-6 deep, a peck read as 0 in one plunge.
TEST_F(DrillingFill, DecimalCommasReachTheirSlots) {
  fields_.Cycle = 2;
  fields_.Data = {"10,5", "2,5", "-12,5", "2,5", "Holes", "0", "0"};
  frame_.Panel = {"5", "6,5", "80,5", "1200"};
  FillDrillOperation(fields_, frame_, session_);
  EXPECT_EQ(session_.Params[P::kClearance], 10.5);
  EXPECT_EQ(session_.Params[P::kRapidHeight], 2.5);
  EXPECT_EQ(session_.Params[P::kDepth], -12.5);
  EXPECT_EQ(session_.Params[P::kPeck], 2.5);
  EXPECT_EQ(session_.Params[P::kToolDiameter], 6.5);
  EXPECT_EQ(session_.Params[P::kFeed], 80.5);
}

// What cannot be drilled is refused while the dialog is open: a hole whose depth lies above the
// rapid height would be drilled upward from it, a peck finer than a file's passes allow is no
// peck at all (its box counts only for the cycles that peck), and a tap of pitch 0 has no feed
// per turn to follow.
TEST_F(DrillingFill, WhatCannotBeDrilledIsRefused) {
  const struct {
    int cycle;
    const char* rapid;
    const char* depth;
    const char* peck;
    const char* refusal;
  } cases[] = {{0, "2", "-12", "4", ""},
               {0, "2", "5", "4", "Machining Depth above Rapid Height"},
               {0, "0", "0", "4", ""},
               {0, "-4", "-3", "4", "Machining Depth above Rapid Height"},
               {2, "2", "-12", "1e-9", "Number outside Range"},
               {0, "2", "-12", "1e-9", ""},
               {2, "2", "-12", "0", ""},
               {3, "2", "-12", "1.25", ""},
               {3, "2", "-12", "0", "Thread Pitch must not be 0"},
               {3, "2", "-12", "-0", "Thread Pitch must not be 0"}};
  frame_.SafetyText = "2";
  for (const auto& c : cases) {
    fields_.Cycle = c.cycle;
    fields_.Data[DrillField::kRapid] = c.rapid;
    fields_.Data[DrillField::kDepth] = c.depth;
    fields_.Data[DrillField::kPeck] = c.peck;
    const ProfileFill fill = FillDrillOperation(fields_, frame_, session_);
    EXPECT_EQ(fill.Refusal.value_or(""), c.refusal) << c.cycle << " " << c.depth << " " << c.peck;
  }
}

TEST_F(DrillingFill, TappingIsItsOwnKindAndEveryCycleDrillsWithoutCompensation) {
  for (const int cycle : {3, 0}) {
    fields_.Cycle = cycle;
    FillDrillOperation(fields_, frame_, session_);
    const bool tapping = cycle == 3;
    EXPECT_EQ(session_.Context.TappingCycle, tapping);
    EXPECT_EQ(session_.Context.DialogKind, tapping ? 1 : 0);
    EXPECT_EQ(session_.Context.KindText, tapping ? "3" : "2");
    EXPECT_EQ(session_.Params[P::kOperationKind], OperationKind::kDrilling);
    EXPECT_EQ(session_.Params[P::kCompensation], CompensationCode::kOff);
    EXPECT_EQ(session_.Params[P::kCorner], CornerCode::kSharp);
    EXPECT_EQ(session_.Params[P::kLead], 0);
    EXPECT_EQ(session_.Params[P::kToolNumber], 5);
    EXPECT_EQ(session_.Params[P::kClearance], 10);
    EXPECT_EQ(session_.Params[P::kRapidHeight], 2);
    EXPECT_EQ(session_.Params[P::kDepth], -12);
    EXPECT_EQ(session_.Context.OperationComment, "Holes");
  }
}

TEST_F(DrillingFill, ARepeatOnTheSamePointsSurvivesTheNextFill) {
  session_.Context.RepeatRequested = true;
  session_.Context.RepeatMarkers = {"71", "0 0 0 0 0 0 0 0", "70"};
  session_.Context.MultiLevelRun = true;
  fields_.Data[DrillField::kDepth] = "0";
  FillDrillOperation(fields_, frame_, session_);
  EXPECT_TRUE(session_.Context.RepeatRequested);
  EXPECT_EQ(session_.Context.RepeatMarkers[0], "71");
  EXPECT_FALSE(session_.Context.MultiLevelRun);
  EXPECT_EQ(session_.Params[P::kDepth], 1e-6) << "a depth of 0 is not taken for the chain's";
}

// The records of a hole list, each as its code followed by the X and Y it carries (for the cycle
// and the rapids to further holes).
std::vector<std::string> HoleList(const fs::path& records) {
  const ToolpathReadResult read = ReadToolpathFile(records);
  EXPECT_TRUE(read.Ok()) << read.Error;
  std::vector<std::string> holes;
  bool in_holes = false;
  for (const ToolpathRecord& r : read.Records) {
    if (r.Code == ToolpathCode::kDrillCycle) in_holes = true;
    if (!in_holes) continue;
    std::string entry = std::to_string(r.Code);
    if (r.Code == ToolpathCode::kDrillCycle || r.Code == ToolpathCode::kRapid) {
      const std::vector<std::string> f = SplitDataFields(r.Data);
      entry += " " + f.at(1) + " " + f.at(2);
    }
    holes.push_back(entry);
    if (r.Code == ToolpathCode::kHoleListEnd) break;
  }
  return holes;
}

// Points read from a chain file's block of points are drilled once each: the first hole by the
// drilling cycle record, the others by one rapid each, none twice.
TEST_F(DrillingFill, APointChainReadFromAChainBlockDrillsEachHoleOnce) {
  const fs::path temp = testing::MakeTempFolder("point_block");
  {
    testing::DrawingSide side(temp);
    side.reader.ReadBytes(
        "CHAIN 00001\r\nPOINT    10, 10, 0, 3, 0, 1, 0\r\nPOINT    30, 10, 0, 3, 0, 1, 0\r\n"
        "POINT    30, 40, 0, 3, 0, 1, 0\r\n",
        "holes.chn", LoadMode{});
  }
  session_.TempFolder = temp / "temp";
  session_.ToolpathFile = temp / "Holes.pst";
  FillDrillOperation(fields_, frame_, session_);
  RunDrillOperation(session_);
  EXPECT_EQ(HoleList(session_.RecordFilePath()),
            (std::vector<std::string>{"81 10.0 10.0", "0 30.0 10.0", "99", "0 30.0 40.0", "80"}));
  fs::remove_all(temp);
}

// Circles chained from a drawing are holes at their centres, as the Drill Wizard takes them: a
// circle drawn twice over is drilled once, a circle of two halves once, and no arc is cut inside
// the hole list (the controller would leave the drilling cycle for it).
TEST_F(DrillingFill, ChainedCirclesAreDrilledOnceAtTheirCentres) {
  const fs::path temp = testing::MakeTempFolder("circle_holes");
  const std::vector<std::string> chains = {
      "9,25.0,20.0,0.0,3,0\r\n2,25.0,20.0,20.0,20.0,0.0,5.0,0.0,360.0,3,0\r\n",
      "9,25.0,20.0,0.0,3,0\r\n2,25.0,20.0,20.0,20.0,0.0,5.0,0.0,360.0,3,0\r\n",
      "9,62.0,20.0,0.0,3,0\r\n2,58.0,20.0,60.0,20.0,0.0,2.0,0.0,180.0,3,0\r\n"
      "2,62.0,20.0,60.0,20.0,0.0,2.0,180.0,360.0,3,0\r\n",
      "9,70.0,50.0,0.0,3,0\r\n2,70.0,50.0,60.0,50.0,0.0,-10.0,0.0,360.0,3,0\r\n"};
  for (std::size_t i = 0; i < chains.size(); ++i) {
    std::ofstream(temp / ChainTempFileName(static_cast<int>(i) + 1), std::ios::binary) << chains[i];
  }
  session_.TempFolder = temp;
  session_.ToolpathFile = temp / "Circles.pst";
  FillDrillOperation(fields_, frame_, session_);
  RunDrillOperation(session_);
  EXPECT_EQ(HoleList(session_.RecordFilePath()),
            (std::vector<std::string>{"81 20.0 20.0", "0 60.0 20.0", "99", "0 60.0 50.0", "80"}));
  fs::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark
