// The old-style pocket's rules without its window: the depth levels, the slots its fields give,
// and how often the driver runs.

#include "tessmark/machining/old_pocket.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/number_forms.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/toolpath/toolpath_records.h"
#include "tests/tessmark/machining/toolpath_cuts.h"

namespace marvane::tessmark {
namespace {

using P = OperationParams;

// Start, Count and Step belong together: Start plus Count times Step lands on the typed depth.
// With rapid 5, safety 0 and depth -5 the total is 10, and pecks of 2.5 give 4 levels from 5 down
// to -5. The step is negative because it goes down.
TEST(RoughLevels, LevelsAreWholeAndNoneDeeperThanThePeck) {
  const struct {
    double rapid, safety, depth, peck;
    int count;
    double step;
  } cases[] = {
      {2, 2, -10, 3, 4, -2.5},   // 3.33 rounds to 3 levels of 3.33, one more keeps them within 3
      {2, 2, -9, 3, 3, -3},      // exactly three pecks
      {5, 0, -5, 2.5, 4, -2.5},  // the total counts from the rapid height less the safety
      {2, 2, -1, 3, 1, -1},      // shallower than one peck: 0 levels round to one of the total
      {2, 2, -7.5, 3, 3, -2.5},  // 2.5 rounds to the even 2, whose 3.75 is too deep
  };
  for (const auto& c : cases) {
    const RoughLevels levels = RoughLevelsFor(c.rapid, c.safety, c.depth, c.peck);
    EXPECT_EQ(levels.Count, c.count) << c.depth << " by " << c.peck;
    EXPECT_DOUBLE_EQ(levels.Step, c.step) << c.depth << " by " << c.peck;
    EXPECT_DOUBLE_EQ(levels.Start, c.rapid - c.safety);
  }
}

// Holds one filled-in dialog for the tests to alter before calling Run. Rapid height and safety
// are both 2, so the levels start at 0, and depth -10 with a peck of 3 gives the four levels of
// 2.5 that the tests count on.
class RoughRun : public ::testing::Test {
 protected:
  RoughRun() {
    frame_.Panel = {"2", "6", "300", "1500"};
    frame_.SafetyText = "2";
    fields_.Data = {"10", "2", "-10", "3", "Pocket", "0", "0.5", "4", "3", "50", "45"};
    // With this off, the chains keep the direction they were drawn in, which suits a fixture that
    // writes no chain files.
    fields_.AutoSelect = false;
  }
  // Fills and runs, recording the depth and peck of every driver run.
  void Run() {
    // The fill has to come first, since the run takes its depth, peck and flags from the session.
    FillRoughOperation(fields_, frame_, session_);
    // The callback takes the driver's place, so no toolpath is made. It copies the values at once
    // because the same session is changed for the next level.
    RunRoughOperation(fields_, session_, [this](MachiningSession& s) {
      runs_.push_back({s.Params[P::kDepth], s.Params[P::kPeck], s.Context.MoreLevelsFollow,
                       s.Params[P::kOperationKind]});
    });
  }
  struct DriverRun {
    double depth, peck;
    bool more;
    double kind;
  };
  FrameInputs frame_;
  RoughFields fields_;
  MachiningSession session_;
  std::vector<DriverRun> runs_;
};

TEST_F(RoughRun, ProfileAtAllDepthsRunsTheDriverOncePerLevel) {
  Run();
  // An assertion that stops the test, because the loop indexes a table of four depths by the
  // number of runs.
  ASSERT_EQ(runs_.size(), 4u);
  const double depths[] = {-2.5, -5, -7.5, -10};
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    EXPECT_DOUBLE_EQ(runs_[i].depth, depths[i]);
    // Every level is a driver run of its own with a single pass, so the peck is 0. Left at 3, it
    // would divide a level that has already been divided.
    EXPECT_EQ(runs_[i].peck, 0);
    // True for all levels but the last, which tells the driver whether another run follows.
    EXPECT_EQ(runs_[i].more, i + 1 < runs_.size());
    EXPECT_EQ(runs_[i].kind, OperationKind::kRough);
  }
  // The fill switches ChainZMode on, as a later test shows, and the run must leave both flags off
  // so that they do not carry over into the next operation.
  EXPECT_FALSE(session_.Context.MultiLevelRun);
  EXPECT_FALSE(session_.Context.ChainZMode);
}

// Fine pecks over many levels: each level is the plain decimal of its share, none deeper than
// the depth typed, the last at it.
TEST_F(RoughRun, ManyLevelsAreCutAtPlainDecimals) {
  // With safety 2, rapid 6 starts the levels at 4, so depth -.3 is 4.3 down, or 43 pecks of .1,
  // and level 40 lies at 4 - 4 = 0. Rapid 2.3 starts at .3, so depth -4.3 gives 46 levels and
  // level 40 at -3.7. Since .1 has no exact binary form, plain arithmetic would leave a tiny
  // remainder in such levels.
  const struct {
    const char *rapid, *depth, *peck;
    int count;
    const char* some_level;  // level 40 of the run
  } cases[] = {
      {"6", "-.3", ".1", 43, "0"}, {"6", "-2.3", ".1", 63, "0"}, {"2.3", "-4.3", ".1", 46, "-3.7"}};
  for (const auto& c : cases) {
    fields_.Data[1] = c.rapid;
    fields_.Data[2] = c.depth;
    fields_.Data[3] = c.peck;
    // Run appends to the list, so the runs of the case before must go first.
    runs_.clear();
    Run();
    ASSERT_EQ(runs_.size(), static_cast<std::size_t>(c.count)) << c.depth;
    // No tolerance is allowed: a last level even one rounding step below the typed depth fails.
    for (const DriverRun& run : runs_) EXPECT_GE(run.depth, platform::Val(c.depth)) << c.depth;
    // Index 39 is level 40. Comparing the text catches a remainder that a comparison with
    // tolerance would let pass, such as a tiny number where 0 belongs.
    EXPECT_EQ(ShortForm(runs_[39].depth), c.some_level) << c.depth;
    EXPECT_EQ(ShortForm(runs_.back().depth), std::string(c.depth)) << c.depth;
  }
}

TEST_F(RoughRun, WithoutProfileAtAllDepthsOneRunKeepsThePeck) {
  // The driver gets the full depth and the typed peck together in one run, instead of one level at
  // a time with no peck.
  fields_.ProfileAllDepths = false;
  Run();
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].peck, 3);
  EXPECT_EQ(runs_[0].depth, -10);
}

TEST_F(RoughRun, ThePostProcessorRepeatingThePassesGetsOneRun) {
  // Set before Run, so the value also has to survive the fill. It outweighs cutting the profile at
  // all depths, which is still on here and would otherwise give four runs.
  session_.Context.ExpandPecking = 0;
  Run();
  EXPECT_EQ(runs_.size(), 1u);
}

TEST_F(RoughRun, FieldsGiveTheRoughKindAndTheRasterValues) {
  fields_.Direction = CutDirection::kConventional;
  fields_.Island = RasterIslandStyle::kHop;
  fields_.Entry = EntryStyle::kLine;
  // Only the fill is called, because a run would switch ChainZMode off again before it could be
  // checked.
  FillRoughOperation(fields_, frame_, session_);
  EXPECT_EQ(session_.Params[P::kOperationKind], OperationKind::kRough);
  EXPECT_EQ(session_.Context.KindText, "10");
  EXPECT_EQ(session_.Context.DialogKind, 4);
  EXPECT_TRUE(session_.Context.RoughOperation);
  EXPECT_TRUE(session_.Context.ChainZMode);
  EXPECT_EQ(session_.Params[P::kCompensation], CompensationCode::kRight);
  EXPECT_EQ(session_.Params[P::kLead], -4) << "an entry line is written negative";
  // The stepover is typed as a percentage and kept as a fraction: 50 becomes 0.5.
  EXPECT_DOUBLE_EQ(session_.Context.StepoverFactor, 0.5);
  EXPECT_EQ(session_.PocketingAngle, 45);
  EXPECT_EQ(session_.IslandStyle, RasterIslandStyle::kHop);
  EXPECT_EQ(session_.Params[P::kEdgeAllowance], 0.5);

  // Filling the same session again without an entry must clear the -4 left in the lead slot. The
  // typed depth 0 becomes 1e-6 here too, so it is not read as a depth to be taken from the chain.
  fields_.Entry = EntryStyle::kNone;
  fields_.Data[RoughField::kDepth] = "0";
  FillRoughOperation(fields_, frame_, session_);
  EXPECT_EQ(session_.Params[P::kLead], 0);
  EXPECT_EQ(session_.Context.EntryLineLength, 0);
  EXPECT_EQ(session_.Params[P::kDepth], 1e-6);
}

TEST_F(RoughRun, OkRefusesADepthAboveTheRapidHeightAndAPeckOutOfRange) {
  // Equal heights run and only a depth strictly above the rapid height is refused, so 0 over 0
  // passes and 0 over -1 does not. The peck of 1e-9 fails on the number of passes it would need.
  struct Case {
    const char* rapid;
    const char* depth;
    const char* peck;
    const char* refusal;  // nullptr: runs
  } cases[] = {
      {"2", "-10", "3", nullptr},
      {"2", "5", "3", "Machining Depth above Rapid Height"},
      {"-1", "0", "3", "Machining Depth above Rapid Height"},
      {"0", "0", "3", nullptr},
      {"2", "-10", "1e-9", "Number outside Range"},
  };
  for (const Case& c : cases) {
    // Each case changes a copy, so the three values set here are the only ones that differ from
    // the fixture's fields.
    RoughFields fields = fields_;
    fields.Data[RoughField::kRapid] = c.rapid;
    fields.Data[RoughField::kDepth] = c.depth;
    fields.Data[RoughField::kMaxPeck] = c.peck;
    MachiningSession session;
    const ProfileFill fill = FillRoughOperation(fields, frame_, session);
    EXPECT_EQ(fill.Refusal.value_or(""), c.refusal ? c.refusal : "")
        << "rapid " << c.rapid << " depth " << c.depth << " peck " << c.peck;
  }
}

// Twice the signed area of a chain file's outline: positive anticlockwise.
double SignedArea(const std::filesystem::path& folder, int slot) {
  ChainArray chain;
  chain.CurrentChainFile = ChainTempFileName(slot);
  ChainReadOptions read;
  read.TempFolder = folder;
  ReadChain(chain, read);
  double area = 0;
  // Entry 1 is only the start point, so the sum begins at 2. Each later entry adds the cross
  // product of its start (D[1], D[2]) and its end (D[4], D[5]). The 40 by 40 square gives 3200,
  // twice its area, and a negative sum when turned round. Arcs count as their chords, which is
  // enough for the sign, and the outline must be closed.
  for (int i = 2; i <= chain.Count; ++i)
    area += chain[i].D[1] * chain[i].D[5] - chain[i].D[4] * chain[i].D[2];
  return area;
}

// An anticlockwise square chain.
void WriteSquare(const std::filesystem::path& folder, int slot, double x0, double size) {
  // x0 and x1 serve for both axes, so the square lies on the diagonal. Its last point repeats the
  // first, which closes the outline for SignedArea.
  const double x1 = x0 + size;
  std::ofstream(folder / ChainTempFileName(slot), std::ios::binary)
      << ChainPointRecord(9, x0, x0, 0, 3, 0) << "\r\n"
      << ChainPointRecord(1, x1, x0, 0, 3, 0) << "\r\n"
      << ChainPointRecord(1, x1, x1, 0, 3, 0) << "\r\n"
      << ChainPointRecord(1, x0, x1, 0, 3, 0) << "\r\n"
      << ChainPointRecord(1, x0, x0, 0, 3, 0) << "\r\n";
}

TEST(RoughOrientation, TheOutlineAndItsIslandsTurnOppositeWaysForTheCutDirection) {
  const struct {
    CutDirection direction;
    bool auto_select;
    bool outline_anticlockwise, island_anticlockwise;
  } cases[] = {{CutDirection::kClimb, true, true, false},
               {CutDirection::kOff, true, true, false},
               {CutDirection::kConventional, true, false, true},
               {CutDirection::kConventional, false, true, true}};
  // Both squares are written anticlockwise, so a negative area means the chain was turned. Climb
  // and off turn only the island, conventional turns only the outline, and without automatic
  // selection neither is touched.
  for (const auto& c : cases) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rough_orient_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteSquare(folder, 1, 0, 40);
    // From 15 to 25, the second square lies wholly inside the first, which runs from 0 to 40, so
    // it counts as an island.
    WriteSquare(folder, 2, 15, 10);
    RoughFields fields;
    fields.Direction = c.direction;
    fields.AutoSelect = c.auto_select;
    MachiningSession session;
    session.TempFolder = folder;
    // The chain files themselves are rewritten, which is why the areas are read back from the
    // folder and the folder is made afresh for each case.
    OrientRoughChains(fields, session);
    EXPECT_EQ(SignedArea(folder, 1) > 0, c.outline_anticlockwise)
        << static_cast<int>(c.direction) << c.auto_select;
    EXPECT_EQ(SignedArea(folder, 2) > 0, c.island_anticlockwise)
        << static_cast<int>(c.direction) << c.auto_select;
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
}  // namespace marvane::tessmark

namespace marvane::tessmark {
namespace {

// An outline whose wide arc comes down beside its straight side into a spike a tenth of a degree
// wide, as outlines drawn elsewhere meet: no tool enters the spike, and its outline's offset
// cannot be made whole there. Cut as an old-style pocket, nothing goes outside the outline
// round the spike's tip, below the outline's lowest point: the offset that would is reported
// dissolved instead of cut.
TEST(RoughPocket, NothingIsCutOutsideASpikeTheOffsetCannotFollow) {
  const std::filesystem::path temp =
      std::filesystem::temp_directory_path() / ("rough_spike_" + std::to_string(::getpid()));
  std::filesystem::remove_all(temp);
  std::filesystem::create_directories(temp);
  std::ofstream(temp / ChainTempFileName(1), std::ios::binary)
      << "9,67.330451400569,51.336469923266,0.0,3,0\r\n"
         "1,49.572004213128,75.469909993186,0.0,3,0\r\n"
         "1,23.2207876676,62.698447466711,0.0,3,0\r\n"
         "1,36.408802531194,40.010814100564,0.0,3,0\r\n"
         "2,68.549533384591,24.331059228411,48.226197591946,23.453097835123,0.0,"
         "-20.342290774363,125.515800842664,2.473620748295,3,0\r\n"
         "1,67.330451400569,51.336469923266,0.0,3,0\r\n";
  RoughFields fields;
  fields.Data = {"10", "2", "-3", "0", "Spike", "0", "0", "0", "0", "30", "0"};
  fields.Entry = EntryStyle::kNone;
  FrameInputs frame;
  frame.Panel = {"2", "2", "300", "1000"};
  frame.SafetyText = "2";
  MachiningSession session;
  session.TempFolder = temp;
  session.ToolpathFile = temp / "Spike.pst";
  bool dissolved = false;
  // The hook must be in place before the run, as it is the only way the test learns that the
  // offset was given up.
  session.Hooks.AcceptToolpath = [&dissolved](const ToolpathHandOff& hand_off) {
    dissolved = hand_off.PathDissolved;
  };
  // A refused fill would leave nothing to cut, and the test would then be judging an operation
  // that never ran.
  ASSERT_FALSE(FillRoughOperation(fields, frame, session).Refusal);
  // No callback is passed this time, so the real driver writes the records that are read back
  // below.
  RunRoughOperation(fields, session);
  const ToolpathReadResult read = ReadToolpathFile(session.RecordFilePath());
  ASSERT_TRUE(read.Ok()) << read.Error;
  // The Y of the spike's tip, where the arc ends and the straight side begins. It is the lowest
  // point of the outline.
  const double lowest = 24.331059228411;
  // Stays at this huge value if no span goes below Z 0, which is how the end of the test tells an
  // empty cut from a real one.
  double least_y = 1e300;
  for (const cuts::Span& s : cuts::FeedSpans(read.Records)) {
    // A span counts as cutting if either end is below Z 0, so plunges and ramps are included.
    if (s.Ez >= 0 && s.Sz >= 0) continue;
    // An arc can dip lower than both its ends, so 65 points from start to end are checked instead
    // of the ends alone.
    for (int i = 0; i <= 64; ++i) {
      double x = 0, y = 0, dx = 0, dy = 0;
      s.At(i / 64.0, x, y, dx, dy);
      least_y = std::min(least_y, y);
    }
  }
  // Either result is accepted, but not silence: what is cut must stay at or above the tip, and if
  // nothing is cut the run must have reported the path dissolved.
  if (least_y < 1e300) {
    EXPECT_GE(least_y, lowest) << cuts::Listing(read.Records);
  } else {
    EXPECT_TRUE(dissolved) << "nothing cut and nothing reported";
  }
  std::filesystem::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark
