// The hand-rough dialog's rules without its window: the stored grid style, the grid handed to the
// drawing, the chain files that enable Ok and the retract choice, and the slots Ok fills.

#include "tessmark/machining/hand_rough_operation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using P = OperationParams;

// The stored form is a blank and one digit, but the reader also takes the bare digit. A number
// outside 0 to 2, text or an empty setting falls back to no grid, so a damaged setting never stops
// the dialog.
TEST(HandRoughGrid, StoredStylesReadBackAndAnythingElseIsNoGrid) {
  const struct {
    const char* stored;
    HandGridStyle style;
  } cases[] = {{" 0", HandGridStyle::kNone}, {" 1", HandGridStyle::kOrtho},
               {" 2", HandGridStyle::kSnap}, {"2", HandGridStyle::kSnap},
               {"", HandGridStyle::kNone},   {" 7", HandGridStyle::kNone},
               {"-1", HandGridStyle::kNone}, {"x", HandGridStyle::kNone}};
  for (const auto& c : cases) EXPECT_EQ(GridStyleFromStored(c.stored), c.style) << c.stored;
  for (HandGridStyle style : {HandGridStyle::kNone, HandGridStyle::kOrtho, HandGridStyle::kSnap}) {
    EXPECT_EQ(GridStyleFromStored(StoredGridStyle(style)), style);
  }
  // The round trip above would also pass if the style were written as "2", so the leading blank is
  // pinned by itself here.
  EXPECT_EQ(StoredGridStyle(HandGridStyle::kSnap), " 2");
}

TEST(HandRoughGrid, TheDrawingGetsTheStepsSize) {
  HandFields fields;
  fields.Grid = HandGridStyle::kOrtho;
  // The sign is dropped: "-2.5" reaches the drawing as a step of 2.5. Text that is no number,
  // tried further down, becomes 0.
  fields.GridText = "-2.5";
  const HandGrid grid = HandGridOf(fields);
  EXPECT_EQ(grid.Style, HandGridStyle::kOrtho);
  EXPECT_DOUBLE_EQ(grid.Step, 2.5);
  fields.GridText = "junk";
  EXPECT_DOUBLE_EQ(HandGridOf(fields).Step, 0) << "0 keeps the drawing's own spacing";
}

TEST(HandRoughActivation, OkNeedsAChainAndRetractASecond) {
  // The process id keeps test runs going on at the same time apart, and the folder is removed
  // first because an earlier run with the same id may have left chain files that would be counted.
  const fs::path temp = fs::temp_directory_path() / ("hand_rough_" + std::to_string(::getpid()));
  fs::remove_all(temp);
  fs::create_directories(temp);
  const HandEnablement none = HandActivation(temp);
  EXPECT_FALSE(none.Ok);
  EXPECT_FALSE(none.Retract);
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before HandActivation looks at the folder again. Each call sees the folder as it is then: no
  // chain, one, then two.
  std::ofstream(temp / "Chain 1.CM$") << "9,0,0,0,1,1\r\n1,10,0,0,1,1\r\n";
  EXPECT_TRUE(HandActivation(temp).Ok);
  EXPECT_FALSE(HandActivation(temp).Retract);
  std::ofstream(temp / "Chain 2.CM$") << "9,0,0,0,1,1\r\n1,10,0,0,1,1\r\n";
  EXPECT_TRUE(HandActivation(temp).Retract);
  fs::remove_all(temp);
}

TEST(HandRoughFill, OkFillsAnUncompensatedContourWithSharpCorners) {
  HandFields fields;
  // The first four entries are clearance 10, rapid height 5, depth and peck. The depth is a letter
  // instead of a number, and the peck is typed negative to show that it is stored as 2.
  fields.Data = {"10", "5", "z", "-2", "roughing", "90"};
  fields.RetractOn = false;
  fields.Home = {"1", "2", "3"};
  FrameInputs frame;
  frame.Panel = {"0", "6", "0", "1000"};
  frame.SafetyText = "2";
  frame.ZFeedRate = 150;
  MachiningSession session;
  // These slots start at 7 so that the zeros expected below prove the fill clears them. From a
  // fresh session they could be 0 without being touched.
  session.Params[P::kLead] = 7;
  session.Params[P::kEdgeAllowance] = 7;
  EXPECT_TRUE(FillHandOperation(fields, frame, session).ToolNumberReplaced)
      << "tool 0 is machined as tool 1";
  const OperationParams& p = session.Params;
  EXPECT_EQ(p[P::kCompensation], CompensationCode::kOff);
  EXPECT_EQ(p[P::kCorner], CornerCode::kSharp);
  EXPECT_EQ(p[P::kCoolant], CoolantCode::kOn);
  EXPECT_EQ(p[P::kToolNumber], 1);
  EXPECT_EQ(p[P::kFeed], 150) << "a feed of 0 is the Z feed";
  EXPECT_EQ(p[P::kClearance], 10);
  EXPECT_EQ(p[P::kRapidHeight], 5);
  EXPECT_EQ(p[P::kDepth], 0) << "Z: the depth comes from the chain";
  EXPECT_EQ(p[P::kPeck], 2);
  EXPECT_EQ(p[P::kLead], 0);
  EXPECT_EQ(p[P::kEdgeAllowance], 0);
  EXPECT_EQ(p[P::kHomeZ], 3);
  EXPECT_EQ(p[P::kOperationKind], OperationKind::kContour);
  EXPECT_EQ(session.Context.RetractMode, 0);
  EXPECT_EQ(session.Context.EntryLineLength, 0);
  EXPECT_EQ(session.Context.KindText, "1");
  EXPECT_EQ(session.Context.OperationComment, "roughing");
  EXPECT_FALSE(session.Context.HandRoughRun) << "set only while the driver runs";

  // The same session is filled again, so values from the first fill must be replaced. Depth 0 in
  // the slot already means "take it from the chain", so a typed 0 is stored as 1e-6 to keep the
  // two apart.
  fields.Data[HandField::kDepth] = "0";
  fields.RetractOn = true;
  frame.Panel.Number = "4";
  EXPECT_FALSE(FillHandOperation(fields, frame, session).ToolNumberReplaced);
  EXPECT_EQ(session.Params[P::kDepth], 1e-6) << "a typed 0 is not taken for Z";
  EXPECT_EQ(session.Context.RetractMode, 4);
}

// The hand-drawn path is cut at the typed depth from the rapid height down: a depth above the
// rapid height would feed the tool upward, and a peck that needs more passes than a file holds
// cannot be written.
TEST(HandRoughFill, OkRefusesADepthAboveTheRapidHeightAndAPeckOutOfRange) {
  // The limit is compared strictly: rapid 0 with depth 0 runs, while depth 0 over rapid -1 is
  // refused because 0 lies above -1. A peck of 0 is accepted, but 1e-9 down to -10 would take some
  // ten thousand million passes. A depth of "z" has no typed number to compare.
  struct Case {
    const char* rapid;
    const char* depth;
    const char* peck;
    const char* refusal;  // nullptr: runs
  } cases[] = {
      {"5", "-2", "1", nullptr},
      {"5", "8", "1", "Machining Depth above Rapid Height"},
      {"-1", "0", "0", "Machining Depth above Rapid Height"},
      {"0", "0", "0", nullptr},
      {"5", "z", "1", nullptr},  // the depth comes from the chain
      {"5", "-10", "1e-9", "Number outside Range"},
  };
  for (const Case& c : cases) {
    HandFields fields;
    fields.Data = {"10", c.rapid, c.depth, c.peck, "", "0"};
    FrameInputs frame;
    frame.Panel = {"1", "6", "0", "1000"};
    frame.SafetyText = "2";
    MachiningSession session;
    const ProfileFill fill = FillHandOperation(fields, frame, session);
    // No refusal is turned into empty text on both sides, so cases that run and cases that are
    // refused share one comparison.
    EXPECT_EQ(fill.Refusal.value_or(""), c.refusal ? c.refusal : "")
        << "rapid " << c.rapid << " depth " << c.depth << " peck " << c.peck;
  }
}

}  // namespace
}  // namespace marvane::tessmark
