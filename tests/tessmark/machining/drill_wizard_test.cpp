// The Drill Wizard's rules without its window: the tree of operations, the holes read from the
// chain files, the depth passes, the entry checks, the record file against golden files and the
// styles of "Wizard.INI".

#include "tessmark/machining/drill_wizard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/expression_evaluator.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

// A text the evaluator rejects becomes 0.0, so code given this function cannot tell a failed
// expression from a typed 0.
double Evaluate(const std::string& text) {
  const platform::EvaluationResult result = platform::EvaluateExpression(text);
  return result.ok() ? result.value : 0.0;
}

// Binary mode keeps the CR LF pairs, so comparisons against golden files are byte for byte. A file
// that cannot be opened yields an empty string, so a missing golden file shows up as a text
// mismatch.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Operations 1 to 3 start open and the others wait for the size they build on. Unticking a size
// must also untick and close what hangs on it, directly or through another size.
TEST(WizardTree, FinishSizesOpenTheirCountersinksTapsAndTheNextSize) {
  WizardOperations ops;
  for (int op = 1; op <= kWizardOperations; ++op) EXPECT_EQ(ops.Enabled(op), op <= 3) << op;
  ops.Tick(4, true);
  EXPECT_FALSE(ops.Ticked(4)) << "a size cannot be ticked before the one it builds on";
  // The ascending order matters: 4 is refused until 3 is ticked, as the check above shows, so a
  // shuffled list would lose ticks.
  for (const int op : {3, 4, 5, 6, 7, 8, 9, 10, 11}) ops.Tick(op, true);
  EXPECT_EQ(ops.InOrder(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // Dropping 4 takes 5, 7, 8, 10 and 11 with it, while 6 and 9 need only 3 and stay ticked.
  ops.Tick(4, false);
  EXPECT_EQ(ops.InOrder(), (std::vector<int>{3, 6, 9}));
  for (const int op : {5, 7, 8, 10, 11}) EXPECT_FALSE(ops.Enabled(op)) << op;
  ops.Tick(4, true);
  ops.Tick(5, true);
  // With 3, 4 and 5 ticked again, removing the lowest size has to clear the whole chain above it,
  // not just its direct followers.
  ops.Tick(3, false);
  EXPECT_TRUE(ops.InOrder().empty());
  for (int op = 4; op <= kWizardOperations; ++op) EXPECT_FALSE(ops.Enabled(op)) << op;
}

class WizardFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests running side by side out of each other's
    // folders.
    temp_ = fs::temp_directory_path() /
            ("drill_wizard_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left, since a stray chain
    // file would add holes.
    fs::remove_all(temp_);
    fs::create_directories(temp_);
  }
  void TearDown() override { fs::remove_all(temp_); }
  void WriteChain(const std::string& name, const std::string& records) {
    std::ofstream(temp_ / name, std::ios::binary) << records;
  }
  // Operation op with its values; tool, peck and the heights vary between cases.
  void Fill(int op, const std::string& tool, const std::string& peck, const std::string& comment) {
    // The tick obeys the tree's rules, so an operation whose base size is not ticked gets its
    // values but stays out of the run.
    ops_.Tick(op, true);
    params_[static_cast<std::size_t>(op)] = {comment, tool, "6",  "1500", "120", "0",  "0",
                                             "50",    "2",  "25", "5",    "-10", peck, "1"};
  }
  fs::path temp_;
  // Indexed by the operation number itself, so operation 1 is entry 1.
  WizardParameterTable params_;
  WizardOperations ops_;
};

TEST_F(WizardFiles, HolesComeFromEveryChainFileAndACircleGivesItsCentre) {
  WriteChain("00001.CM$", "9,10.0,20.0,0.0,3,0\r\n0,30.0,20.0,0.0,3,0\r\n");
  WriteChain("00002.CM$", "9,45.0,40.0,0.0,3,0\r\n2,45.0,40.0,40.0,40.0,0.0,5.0,0.0,360.0,3,0\r\n");
  const WizardHoles holes = ReadWizardHoles(temp_);
  EXPECT_TRUE(holes.HasHoles);
  // The second file's start point 45,40 lies on the circle of radius 5 about 40,40. It gives way
  // to the centre, which leaves three holes instead of four.
  EXPECT_EQ(holes.Points, (std::vector<std::pair<double, double>>{{10, 20}, {30, 20}, {40, 40}}));
  EXPECT_EQ(WizardCaption(holes), "Drill Wizard -  3 active Hole locations to Process");
}

TEST_F(WizardFiles, NoChainFileLeavesNothingToProcess) {
  const WizardHoles holes = ReadWizardHoles(temp_);
  EXPECT_FALSE(holes.HasHoles);
  EXPECT_EQ(WizardCaption(holes), "Drill Wizard - NO Active Chain; Cannot Process Toolpaths!");
}

TEST_F(WizardFiles, TooManyHolesKeepNoneSoNothingIsWrittenOverAHalfList) {
  std::string records = "9,0.0,0.0,0.0,3,0\r\n";
  // With the start record this makes one hole more than the limit. These records share one point,
  // so repeated points count towards the limit too.
  for (std::size_t i = 0; i < kMaxWizardHoles; ++i) records += "0,1.0,1.0,0.0,3,0\r\n";
  WriteChain("00001.CM$", records);
  const WizardHoles holes = ReadWizardHoles(temp_);
  EXPECT_TRUE(holes.Overflow);
  EXPECT_FALSE(holes.HasHoles);
  EXPECT_TRUE(holes.Points.empty());
}

TEST(WizardPasses, PassesAreNoDeeperThanThePeck) {
  // The travel is rapid less safety less depth: 5 - 2 + 10 = 13. A peck of 3 goes into it 4 whole
  // times, and one more pass makes 5 of 2.6. The extra pass comes even when the peck divides
  // evenly: 9 by 3 gives 4 passes of 2.25. The peck's sign is ignored. A peck of 0 gives no passes
  // and the whole travel as a negative step, and a travel of 0 still gives one pass.
  const struct {
    double rapid, safety, depth, peck;
    int passes;
    double step;
  } cases[] = {{5, 2, -10, 3, 5, 2.6},
               {5, 2, -10, 0, 0, -13},
               {5, 2, -10, -3, 5, 2.6},
               {5, 2, 3, 3, 1, 0},
               {2, 2, -9, 3, 4, 2.25}};
  for (const auto& c : cases) {
    const WizardDepthPasses passes = WizardPassesFor(c.rapid, c.safety, c.depth, c.peck);
    EXPECT_EQ(passes.Passes, c.passes) << c.depth << " by " << c.peck;
    EXPECT_DOUBLE_EQ(passes.Step, c.step) << c.depth << " by " << c.peck;
  }
}

TEST(WizardPasses, APeckTooSmallForAPassCountIsMarkedNotWrapped) {
  // The travel is 13 again. At 1/2048 the count is 13 * 2048 + 1 = 26625, which fits; at 1/4096 it
  // would be 53249, which does not. The last peck is the smallest positive double, and dividing by
  // it overflows to infinity, so the range has to be tested before any conversion to int.
  const struct {
    double peck;
    bool fits;
    int passes;
  } cases[] = {{1.0 / 2048, true, 26625},
               {1.0 / 4096, false, 0},
               {1e-12, false, 0},
               {-1e-12, false, 0},
               {5e-324, false, 0}};
  for (const auto& c : cases) {
    const WizardDepthPasses passes = WizardPassesFor(5, 2, -10, c.peck);
    // A count that does not fit comes back as 0, the same count a peck of 0 gives, so only this
    // flag tells the two apart.
    EXPECT_EQ(passes.Fits, c.fits) << c.peck;
    EXPECT_EQ(passes.Passes, c.passes) << c.peck;
    EXPECT_GE(passes.Passes, 0) << c.peck;
  }
}

TEST_F(WizardFiles, EntryChecksNameTheFirstOperationAtFault) {
  Fill(1, "1", "0", "Spot");
  Fill(3, "0", "0", "Finish");
  // Captures the fixture, so each call judges the entries as they stand then, and each step below
  // changes a value and asks again.
  const auto check = [this]() { return CheckWizardEntries(params_, ops_, Evaluate); };
  ASSERT_TRUE(check());
  EXPECT_EQ(check()->Operation, 3);
  EXPECT_EQ(check()->Text, "[1st Finish Size] Tool Number = 0");
  params_[3][WizardParam::kTool] = "4";
  // Operation 3 has just been put right, so the fault reported now must be the one made here.
  params_[1][WizardParam::kClearance] = "";
  ASSERT_TRUE(check());
  EXPECT_EQ(check()->Text, "Data missing in Operation [Centre Drill]");
  params_[1][WizardParam::kClearance] = "25";
  params_[1][WizardParam::kComment] = "";
  params_[1][WizardParam::kPeck] = "";
  EXPECT_FALSE(check()) << "the comment and the peck may be empty";
  // A depth above the rapid height less the safety would make the passes negative.
  params_[3][WizardParam::kDepth] = "4";
  // Rapid 5 less safety 2 leaves 3, and a depth of 4 lies above that.
  ASSERT_TRUE(check());
  EXPECT_EQ(check()->Operation, 3);
  EXPECT_NE(check()->Text.find("[1st Finish Size]"), std::string::npos);
  // A peck so small that the passes cannot be counted is refused as the other entries are.
  params_[3][WizardParam::kDepth] = "-10";
  // The travel of 13 would need some 1.3e13 passes.
  params_[1][WizardParam::kPeck] = "1e-12";
  ASSERT_TRUE(check());
  EXPECT_EQ(check()->Operation, 1);
  EXPECT_EQ(check()->Text,
            "Maximum Peck too small for the Machining Depth in Operation [Centre Drill]");
  params_[1][WizardParam::kPeck] = "0";
  EXPECT_FALSE(check());
}

// The record file of the operations over the holes, against its golden file. The toolpath file
// ended with tool 3.
TEST_F(WizardFiles, TheRecordFileMatchesItsGoldenFile) {
  struct Op {
    int op;
    const char* tool;
    const char* peck;
  };
  // The tool running beforehand is 3, so the cases cover a change of tool, two operations sharing
  // one tool, and a run with the index ticked.
  const struct {
    const char* golden;
    std::vector<Op> ops;
    std::size_t holes;
    bool index;
  } cases[] = {{"one_op_one_hole.ln$", {{1, "1", "0"}}, 1, false},
               {"two_ops_three_holes.ln$", {{1, "1", "0"}, {3, "4", "3"}}, 3, true},
               {"same_tool.ln$", {{1, "4", "0"}, {2, "4", "0"}}, 2, false},
               {"finish_and_tap.ln$", {{3, "4", "3"}, {9, "6", "1.25"}}, 2, false}};
  const std::vector<std::pair<double, double>> holes = {{10, 20}, {30, 20.5}, {-12.25, 40}};
  for (const auto& c : cases) {
    // One fixture serves all the cases, so ticks and values of the previous case must be cleared
    // or they would enter this one's records.
    params_ = WizardParameterTable();
    ops_ = WizardOperations();
    for (const Op& op : c.ops) {
      Fill(op.op, op.tool, op.peck, std::string("Op ") + kWizardCaptions[op.op]);
    }
    WizardLinkInputs inputs;
    inputs.Holes.assign(holes.begin(), holes.begin() + static_cast<long>(c.holes));
    inputs.ProgramNumber = "7";
    inputs.IndexTicked = c.index;
    inputs.IndexAngle = "90";
    inputs.RunningTool = 3;
    // The inputs are changed by this call: the index tick is cleared and the running tool becomes
    // the last operation's. They are therefore built afresh for each case.
    const auto records = MakeLink(params_, ops_, inputs, Evaluate);
    const fs::path written = temp_ / "Marvane V5.ln$";
    // The writer returns its error as text, and an empty text means success.
    ASSERT_EQ(WriteLinkFile(written, records), "");
    const fs::path golden = fs::path(MARVANE_TEST_DATA) / "toolpath" / "wizard" / c.golden;
    EXPECT_EQ(ReadWhole(written), ReadWhole(golden)) << c.golden;
    EXPECT_FALSE(inputs.IndexTicked) << "only the first operation writes the index";
    EXPECT_EQ(inputs.RunningTool, Evaluate(c.ops.back().tool));
  }
}

// A box may hold an expression; readers of the toolpath file take only a field's leading number,
// so "10/2" written as typed would read as 10. Plain numbers stay as typed.
TEST_F(WizardFiles, ExpressionsEnterTheRecordsAsTheirValues) {
  Fill(1, "1+2", "0", "c");
  params_[1][WizardParam::kRapid] = "10/2";
  params_[1][WizardParam::kDepth] = "-3-2";
  params_[1][WizardParam::kZFeed] = "2*60";
  params_[1][WizardParam::kClearance] = "25.000";
  WizardLinkInputs inputs;
  inputs.Holes = {{10, 20}};
  std::vector<std::string> written;
  for (const LinkRecord& r : MakeLink(params_, ops_, inputs, Evaluate)) {
    if (r.Code == "10" || r.Code == "81" || r.Code == "12")
      written.push_back(r.Code + ":" + r.Data);
  }
  // 10/2 appears as 5, -3-2 as -5 and 2*60 as 120, while 25.000 keeps its zeros. The -8 is the
  // undivided travel for a peck of 0: 5 - 2 + 5 = 8, taken downward.
  EXPECT_EQ(written,
            (std::vector<std::string>{"10:0 1 5 3 0 -8 2 1500 120 1 10 20 5 0 0 50 0 120",
                                      "81:0 10 20 -5 0 120 -8 0 0 0 2 25.000",
                                      "12:0 1 5 3 0 -8 2 1500 120 1 10 20 5 0 0 50 0 120 5.165"}));
}

TEST(WizardLink, BlanksLeaveAllButCommentsAndARepeatedRecordIsDropped) {
  LinkAssembler link;
  link.Add("15", "  my  comment ");
  // Blanks are removed first and underscores then become the separators, so "1 2.5" closes up to
  // 12.5. The next record comes out identical and is dropped.
  link.Add("0", "0_1 2.5_ -3_4");
  link.Add("0", "0_12.5_-3_4");
  // Empty data is no reason to drop a record.
  link.Add("80", "");
  EXPECT_EQ(link.Records(),
            (std::vector<LinkRecord>{{"15", "my  comment"}, {"0", "0 12.5 -3 4"}, {"80", ""}}));
}

TEST_F(WizardFiles, AStyleRoundTripsAndAnEmptyNameStoresTheSectionName) {
  const fs::path ini = temp_ / "Wizard.INI";
  WizardStyles styles(ini);
  EXPECT_EQ(styles.ListEntry(1), "Style  1");
  Fill(1, "1", "0", "Spot");
  Fill(3, "4", "3", "");
  ASSERT_TRUE(styles.Save(2, "", params_, ops_));
  EXPECT_EQ(styles.ListEntry(2), "Style: 2");
  ASSERT_EQ(styles.Find("Style: 2"), 2);
  EXPECT_FALSE(styles.Find("Style  1"));

  WizardParameterTable loaded;
  // Stale values and a stale tick are planted in operation 2, which the style does not hold, to
  // show that loading replaces the whole state and does not merge into it.
  loaded[2][WizardParam::kTool] = "left over";
  WizardOperations loaded_ops;
  loaded_ops.Tick(2, true);
  styles.Load(2, loaded, loaded_ops);
  EXPECT_EQ(loaded_ops.InOrder(), (std::vector<int>{1, 3}));
  EXPECT_EQ(loaded[1], params_[1]);
  EXPECT_EQ(loaded[3][WizardParam::kComment], "") << "an empty value stays empty";
  EXPECT_EQ(loaded[3][WizardParam::kPeck], "3");
  EXPECT_EQ(loaded[2][WizardParam::kTool], "");
  // Keys are found whatever blanks surround them.
  const std::string text = ReadWhole(ini);
  EXPECT_NE(text.find("1: 1=1"), std::string::npos) << text;
  EXPECT_NE(text.find("Alias=Style: 2"), std::string::npos) << text;
}

TEST_F(WizardFiles, HelpStartsTheViewerWithTheHelpFileAsOneArgument) {
  const fs::path folder = temp_ / "Program Files" / "Marvane; V5";
  fs::create_directories(folder);
  EXPECT_FALSE(WizardHelpCommand(folder));
  // The caller's text ends with the opening bracket; the function adds the folder and the closing
  // one.
  EXPECT_EQ(WizardHelpMissingText("The Help file is Missing from [", folder),
            "The Help file is Missing from [" + folder.string() + "]");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // command is asked for again.
  std::ofstream(folder / "MultiDrillWizard.chm") << "help";
  const auto help = WizardHelpCommand(folder);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->Program, "hh.exe");
  EXPECT_EQ(help->Arguments, (std::vector<std::string>{(folder / "MultiDrillWizard.chm").string()}))
      << "a folder with blanks and a semicolon stays one argument";
}

}  // namespace
}  // namespace marvane::tessmark
