// The tool change between operations appended to one toolpath file, for every pair of kinds of
// operation: those the writer builds (profile milling, drilling) and those whose dialog writes
// its own records (the circular and rectangular standard pockets, the Drill Wizard, the C-axis
// output). The second operation starts with record 14 when it keeps the tool and with record 10
// when it changes it; the first operation of a new file always starts with record 10.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessmark/machining/dozovire_pages.h"
#include "tessmark/machining/drill_wizard.h"
#include "tessmark/machining/drilling_operation.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/machining/rotary_output.h"
#include "tessmark/machining/standard_pockets.h"
#include "tessmark/toolpath/toolpath_writer.h"
#include "tests/tessmark/machining/toolpath_cuts.h"
#include "tests/tessmark/toolpath/machining_to_toolpath_support.h"

namespace marvane::tessmark {
namespace {

enum class Kind { kProfile, kDrilling, kCircularPocket, kRectangularPocket, kWizard, kRotary };
constexpr Kind kKinds[] = {Kind::kProfile,           Kind::kDrilling, Kind::kCircularPocket,
                           Kind::kRectangularPocket, Kind::kWizard,   Kind::kRotary};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::kProfile:
      return "profile";
    case Kind::kDrilling:
      return "drilling";
    case Kind::kCircularPocket:
      return "circular pocket";
    case Kind::kRectangularPocket:
      return "rectangular pocket";
    case Kind::kWizard:
      return "Drill Wizard";
    case Kind::kRotary:
      return "C-axis";
  }
  return "";
}

class ToolContinuity : public driver_test::MachiningToToolpathFile {
 protected:
  void SetUp() override {
    MachiningToToolpathFile::SetUp();
    WriteChainFile("00001.CM$", driver_test::SquareChain(20));
  }

  // A new toolpath file, as choosing one leaves the state.
  void NewFile() {
    std::filesystem::remove(session_.ToolpathFile);
    selection_.ToolpathAppend = 0;
    session_.ToolpathAppend = false;
    session_.Context.PreviousToolNumber = 0;
  }

  // Runs one operation of the kind with the tool as the dialog's Ok does, answering Yes to
  // "Accept Toolpath" (and No to every other question, so the chains stay).
  void Run(Kind kind, int tool) {
    const std::string number = std::to_string(tool);
    FrameInputs frame;
    frame.Panel = {number, "6", "300", "1000"};
    frame.SafetyText = "2";
    frame.ZFeedRate = 100;
    MachiningContext& c = session_.Context;
    switch (kind) {
      case Kind::kProfile: {
        ProfileFields fields;
        fields.Data = {"10", "5", "-2", "0", "profile", "0", "0", "0", "0"};
        fields.Entry = EntryStyle::kRadius;
        ASSERT_FALSE(FillProfileOperation(fields, frame, session_).Refusal);
        RunProfileOperation(fields, session_);
        break;
      }
      case Kind::kDrilling: {
        DrillFields fields;
        fields.Data = {"10", "2", "-12", "0", "holes", "0", "0"};
        FillDrillOperation(fields, frame, session_);
        RunDrillOperation(session_);
        break;
      }
      case Kind::kCircularPocket:
      case Kind::kRectangularPocket: {
        c.SlopeLevel.clear();
        c.RepeatMarkers = {};
        c.RepeatRequested = false;
        c.RoughOperation = false;
        c.SaveDialogSettings = false;
        PocketToolPanel panel;
        panel.ToolNumber = number;
        panel.Diameter = "6";
        panel.FeedRate = "300";
        panel.SafetyDistance = 2;
        RecordFile file;
        ASSERT_TRUE(file.Open(session_.RecordFilePath()));
        PocketRecordWriter writer(file);
        writer.LastToolNumber = c.PreviousToolNumber;
        writer.ZFeedRate = c.ZFeedRate;
        PocketOutcome out;
        if (kind == Kind::kCircularPocket) {
          CircularPocketInput in;
          in.PocketDiameter = 30;
          in.StepoverPercent = 50;
          in.Clearance = 10;
          in.Rapid = 5;
          in.Depth = -4;
          out = MakeCircularPocket(in, {}, panel, writer);
        } else {
          RectangularPocketInput in;
          in.XLength = 40;
          in.YLength = 30;
          in.CornerRadius = 5;
          in.StepoverPercent = 50;
          in.Clearance = 10;
          in.Rapid = 5;
          in.Depth = -4;
          out = MakeRectangularPocket(in, {}, panel, writer);
        }
        ASSERT_TRUE(file.Close());
        ASSERT_FALSE(out.Refusal);
        AcceptReadyRecords(session_, 1, writer.LastToolNumber);
        break;
      }
      case Kind::kWizard: {
        WizardParameterTable params;
        WizardOperations ops;
        ops.Tick(1, true);
        params[1] = {"centre", number, "6",  "1500", "120", "0", "0",
                     "50",     "2",    "25", "5",    "-10", "0", "1"};
        WizardLinkInputs inputs;
        inputs.Holes = {{10, 20}, {30, 20}};
        inputs.RunningTool = c.PreviousToolNumber;
        const auto records = MakeLink(params, ops, inputs,
                                      [](const std::string& text) { return EvaluateText(text); });
        ASSERT_EQ(WriteLinkFile(session_.RecordFilePath(), records), "");
        session_.Params[OperationParams::kOperationKind] = 0;
        c.SaveDialogSettings = false;
        AcceptReadyRecords(session_, 2, inputs.RunningTool);
        break;
      }
      case Kind::kRotary: {
        ChainArray chain = ReadAllChains(session_.TempFolder);
        RotaryJob job;
        job.Values.OutsideDiameter = 40;
        job.Values.Clearance = 30;
        job.Values.RapidHeight = 25;
        job.Values.Depth = 18;
        job.Tool.NumberText = number;
        job.Tool.Diameter = 6;
        job.Tool.FeedText = "300";
        job.LastToolNumber = session_.ToolpathAppend ? c.PreviousToolNumber : 0;
        job.ZFeedRate = c.ZFeedRate;
        const std::vector<ToolpathRecord> records = RotaryRecords(chain, job);
        ASSERT_EQ(WriteRotaryRecords(session_.RecordFilePath(), records), "");
        c.SaveDialogSettings = false;
        AcceptReadyRecords(session_, 3, job.LastToolNumber);
        break;
      }
    }
  }

  // The code of the operation record (10 or 14) of each operation in the toolpath file.
  std::vector<int> OperationStarts() {
    const ToolpathReadResult read = ReadToolpathFile(session_.ToolpathFile);
    EXPECT_TRUE(read.Ok()) << read.Error;
    std::vector<int> starts;
    for (const ToolpathOperation& op : SplitOperations(read.Records).Operations) {
      int start = -1;
      for (const ToolpathRecord& r : op.Records) {
        if (r.Code == ToolpathCode::kToolChangeStart || r.Code == ToolpathCode::kSameToolStart) {
          start = r.Code;
          break;
        }
      }
      starts.push_back(start);
    }
    return starts;
  }
};

TEST_F(ToolContinuity, EveryPairKeepsOrChangesTheToolAsItsToolNumbersSay) {
  for (const Kind first : kKinds) {
    for (const Kind second : kKinds) {
      for (const int second_tool : {4, 7}) {
        NewFile();
        Run(first, 4);
        Run(second, second_tool);
        const std::vector<int> want = {10, second_tool == 4 ? 14 : 10};
        EXPECT_EQ(OperationStarts(), want)
            << NameOf(first) << " with tool 4, then " << NameOf(second) << " with tool "
            << second_tool << "\n"
            << cuts::Listing(ReadToolpathFile(session_.ToolpathFile).Records);
      }
    }
  }
}

// A third operation still knows the tool after a dialog that wrote its own records.
TEST_F(ToolContinuity, TheToolCarriesOnThroughSeveralReadyOperations) {
  NewFile();
  for (const Kind kind : {Kind::kRectangularPocket, Kind::kRectangularPocket, Kind::kWizard,
                          Kind::kRotary, Kind::kCircularPocket, Kind::kDrilling}) {
    Run(kind, 10);
  }
  EXPECT_EQ(OperationStarts(), (std::vector<int>{10, 14, 14, 14, 14, 14}));
}

}  // namespace
}  // namespace marvane::tessmark
