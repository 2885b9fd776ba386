/*
 * Drives the pocket dialog's logic without a window, on real exchange files, and checks the
 * controls, the files written back and the calls that reach the clearing engine. The fixture joins
 * a PocketDialogLogic to a JobView running on a counting engine, and to a host that records
 * messages and endings. A test first writes the boundary and options files, then opens the dialog,
 * edits texts and presses Enter, a button or a strategy. Typing a step leaves the files as they
 * were until a recompute rewrites them.
 */
#include "hollowmill/app/pocket_dialog_logic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"
#include "tests/hollowmill/app/exchange_folder_test.h"
#include "tests/hollowmill/app/preview_test_support.h"

namespace marvane::hollowmill {
namespace {

namespace fs = std::filesystem;

// A boundary square of side 40 on layer "0", as Tessmark writes it.
std::string SquareBoundary() {
  std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  // The first corner is repeated at the end so that c[i + 1] also closes the square: for i = 3 the
  // line runs from (0, 40) back to (0, 0).
  const double c[5][2] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    text += "  0\r\nLINE\r\n  8\r\n0\r\n 62\r\n7\r\n";
    text += " 10\r\n" + std::to_string(c[i][0]) + "\r\n 20\r\n" + std::to_string(c[i][1]) + "\r\n";
    text += " 11\r\n" + std::to_string(c[i + 1][0]) + "\r\n 21\r\n" + std::to_string(c[i + 1][1]) +
            "\r\n";
  }
  return text + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

// Keeps what the logic told its host. The result and exit code start at -1, which means not
// called, since 0 is a real dialog result. EndDialog and ExitProgram tear nothing down, so a test
// can go on using the dialog after them.
class RecordingHost : public PocketDialogHost {
 public:
  void ShowBoundaryError(const std::string& message) override {
    ++messages;
    last_message = message;
    // Runs before ShowBoundaryError returns, so a test can act while the message is still up.
    if (on_message) on_message();
  }
  void ShowWriteError(const std::string& message) override {
    ++write_errors;
    last_message = message;
  }
  void EndDialog(int result) override { ended = result; }
  void ExitProgram(int code) override { exit_code = code; }
  void Repaint() override { ++repaints; }
  int messages = 0;
  int write_errors = 0;
  std::string last_message;
  std::function<void()> on_message;
  int ended = -1;
  int exit_code = -1;
  int repaints = 0;
};

// Counts what the job asks of the engine; every call succeeds with one region.
class CountingEngine : public ClearingCalls {
 public:
  int RegionsFromCurves(const List<Curve>&, const List<Curve>&, double, double,
                        JobRegionList& out) override {
    // RegionOffset is left out of this count, so offset_runs tells how often the job started again
    // from the boundary curves.
    ++offset_runs;
    out.plain.emplace_back();
    return 1;
  }
  void RegionSetEdgeSide1(JobRegionList&) override {}
  bool RegionOffset(const JobRegionList& regions, std::size_t index, double,
                    JobRegionList& out) override {
    out.plain.push_back(regions.plain[index]);
    return true;
  }
  // The path is left untouched although the call reports 1. This is why the path files of a good
  // run hold empty text.
  int ProfileChains(const JobRegionList&, const JobProfileSettings&, JobToolPath&) override {
    ++profile_runs;
    return 1;
  }
  int PocketSpiral(JobRegionList&, JobPocketSettings& job, JobToolPath&) override {
    return Clear(job);
  }
  int PocketOneWay(JobRegionList&, JobPocketSettings& job, JobToolPath&) override {
    return Clear(job);
  }
  int PocketZigZag(JobRegionList&, JobPocketSettings& job, JobToolPath&) override {
    return Clear(job);
  }
  int UncutRegionsCompute(const JobRegionList&, const JobPocketSettings&, JobRegionList&) override {
    return 1;
  }
  std::size_t RegionCount(const JobRegionList& regions) override { return regions.plain.size(); }

  int offset_runs = 0;
  int profile_runs = 0;
  int pocket_runs = 0;
  JobPocketSettings last;

 private:
  // Shared by the three strategies, so pocket_runs counts them together and last holds the
  // settings that really reached the engine.
  int Clear(const JobPocketSettings& job) {
    ++pocket_runs;
    last = job;
    return 1;
  }
};

// Declaration order matters: job_ and logic_ come last, so they are destroyed before the engine,
// window and host they use. They are optional because they are built in SetUp, once the base has
// done its own.
class PocketDialogLogicTest : public ExchangeFolderTest {
 protected:
  PocketDialogLogicTest() : ExchangeFolderTest("pocket_logic_") {}
  void SetUp() override {
    ExchangeFolderTest::SetUp();
    job_.emplace(gfx_, window_, ViewRect{0, 0, 600, 400}, folder_, engine_);
    logic_.emplace(folder_, host_, &*job_);
  }
  void OpenWith(std::string_view options) {
    // Both files must be there before Open: a missing boundary ends the dialog with status 99,
    // missing options end the program.
    Write(kBoundaryFileName, SquareBoundary());
    Write(kOptionsFileName, options);
    logic_->Open();
  }

  TolerancesScope tolerances_{1e-5};
  CountingEngine engine_;
  GfxContext gfx_;
  test::FixedWindow window_{600, 400};
  RecordingHost host_;
  std::optional<JobView> job_;
  std::optional<PocketDialogLogic> logic_;
};

// Lengths show four decimals, the angle one. The fifth field differs between the line read and the
// line written: 0.2 comes in as the finish allowance, 2 goes out as the dialog state. Overcut is
// offered because the step 4 is above the radius 3.175.
TEST_F(PocketDialogLogicTest, OpeningReadsTheFilesAndRunsTheSpiral) {
  OpenWith("6.35, 4, 45, 0.5, 0.2\r\n");
  const PocketControls& c = logic_->Controls();
  EXPECT_EQ(c.diameter, "6.3500");
  EXPECT_EQ(c.step, "4.0000");
  EXPECT_EQ(c.angle, "45.0");
  EXPECT_EQ(c.edge_allowance, "0.5000");
  EXPECT_EQ(c.finish_allowance, "0.2000");
  EXPECT_EQ(c.boundary_name, "Marvane Boundary.dat");
  EXPECT_TRUE(c.spiral && !c.zigzag && !c.unidirectional);
  EXPECT_TRUE(c.show_solid && c.climb && c.show_uncut);
  EXPECT_TRUE(c.out && c.out_enabled);
  EXPECT_TRUE(c.overcut_enabled);
  EXPECT_FALSE(c.angle_controls_enabled);
  EXPECT_EQ(logic_->State(), kDialogStateStrategy);
  EXPECT_FALSE(logic_->ReloadBoundary());
  EXPECT_FALSE(logic_->Dirty());
  EXPECT_EQ(Read(kOptionsFileName), "6.350000, 4.000000, 45.000000, 0.500000, 2\r\n");
  EXPECT_EQ(engine_.offset_runs, 2);   // finish allowance for the profile, edge for the rest
  EXPECT_EQ(engine_.profile_runs, 2);  // the profile and the edge pass
  EXPECT_EQ(engine_.pocket_runs, 1);
  EXPECT_DOUBLE_EQ(job_->ChainTolerance(), 1e-4);
  // The dialog is still running, so there is no result and no status file yet.
  EXPECT_EQ(host_.ended, -1);
  EXPECT_EQ(Read(kStatusFileName), "(missing)");
  for (auto name : {kProfileFileName, kEdgeFileName, kPocketFileName, kRegionFileName}) {
    EXPECT_EQ(Read(name), "") << name;
  }
}

// One dialog goes through the rows in turn, so a row sets its strategy, tick and texts itself. An
// edge allowance not above the finish allowance is raised to it: 0.2 against 0.5 becomes 0.5000,
// while an accepted 1 stays as typed. With the spiral, overcut needs a step above the radius: for
// diameter 6, a step of 3 clears and disables the tick, 3.001 keeps it.
TEST_F(PocketDialogLogicTest, RecomputeRules) {
  struct Case {
    const char* name;
    PocketStrategy strategy;
    bool overcut_before;
    std::string diameter, step, edge, finish;
    const char* options_line;
    const char* edge_text;
    bool overcut_enabled;
    bool overcut_ticked;
    // Step the engine gets, which can differ from the options line: a step or diameter of 0 writes
    // step 0 there but gives the job 32767.
    double job_step;
  };
  const Case cases[] = {
      {"edge below finish", PocketStrategy::kSpiral, false, "6", "4", "0.2", "0.5",
       "6.000000, 4.000000, 45.000000, 0.500000, 2\r\n", "0.5000", true, false, 4},
      {"edge equal to finish", PocketStrategy::kSpiral, false, "6", "4", "0.5", "0.5",
       "6.000000, 4.000000, 45.000000, 0.500000, 2\r\n", "0.5000", true, false, 4},
      {"step equal to radius", PocketStrategy::kSpiral, true, "6", "3", "1", "0",
       "6.000000, 3.000000, 45.000000, 1.000000, 2\r\n", "1", false, false, 3},
      {"step above radius", PocketStrategy::kSpiral, true, "6", "3.001", "1", "0",
       "6.000000, 3.001000, 45.000000, 1.000000, 2\r\n", "1", true, true, 3.001},
      {"zig-zag keeps the tick", PocketStrategy::kZigZag, true, "6", "4", "1", "0",
       "6.000000, 4.000000, 45.000000, 1.000000, 2\r\n", "1", false, true, 4},
      {"step 0", PocketStrategy::kSpiral, false, "6", "0", "1", "0",
       "6.000000, 0.000000, 45.000000, 1.000000, 2\r\n", "1", true, false, 32767},
      {"diameter 0", PocketStrategy::kSpiral, false, "0", "4", "1", "0",
       "0.000000, 0.000000, 45.000000, 1.000000, 2\r\n", "1", true, false, 32767},
      {"not a number", PocketStrategy::kSpiral, false, "abc", "4", "1", "0",
       "0.000000, 0.000000, 45.000000, 1.000000, 2\r\n", "1", true, false, 32767},
  };
  OpenWith("6, 4, 45, 1, 0\r\n");
  for (const Case& c : cases) {
    if (c.strategy == PocketStrategy::kZigZag) {
      logic_->SelectZigZag();
    } else {
      logic_->SelectSpiral();
    }
    // Choosing a strategy recomputes with the texts of the row before, which can clear the tick:
    // after the row with step 3, SelectSpiral still sees 3 against a radius of 3. So the tick is
    // set afterwards, in the controls and the job alike.
    logic_->Controls().overcut = c.overcut_before;
    job_->SetOverCut(c.overcut_before);
    logic_->SetDiameterText(c.diameter);
    logic_->SetStepText(c.step);
    logic_->SetEdgeAllowanceText(c.edge);
    logic_->Controls().finish_allowance = c.finish;
    logic_->OnEnter();
    const PocketControls& controls = logic_->Controls();
    EXPECT_EQ(Read(kOptionsFileName), c.options_line) << c.name;
    EXPECT_EQ(controls.edge_allowance, c.edge_text) << c.name;
    EXPECT_EQ(controls.overcut_enabled, c.overcut_enabled) << c.name;
    EXPECT_EQ(controls.overcut, c.overcut_ticked) << c.name;
    EXPECT_EQ(job_->OverCut(), c.overcut_ticked) << c.name;
    EXPECT_DOUBLE_EQ(engine_.last.step, c.job_step) << c.name;
    EXPECT_EQ(host_.ended, -1) << c.name;  // Enter never closes
  }
  EXPECT_EQ(Read(kStatusFileName), "(missing)");
}

// The step 4 is above the radius 3, so a small step cannot be what disables overcut in the zig-zag
// row. The spiral comes last because Open already chose it; placed first, it would change nothing.
TEST_F(PocketDialogLogicTest, StrategiesSetTheirControls) {
  OpenWith("6, 4, 30, 1, 0\r\n");
  struct Case {
    void (PocketDialogLogic::*select)();
    PocketStrategy strategy;
    bool out, angle, overcut_enabled;
  };
  const Case cases[] = {
      {&PocketDialogLogic::SelectZigZag, PocketStrategy::kZigZag, false, true, false},
      {&PocketDialogLogic::SelectUnidirectional, PocketStrategy::kUnidirectional, false, true,
       true},
      {&PocketDialogLogic::SelectSpiral, PocketStrategy::kSpiral, true, false, true},
  };
  for (const Case& c : cases) {
    (*logic_.*c.select)();
    const PocketControls& controls = logic_->Controls();
    EXPECT_EQ(logic_->Strategy(), c.strategy);
    EXPECT_EQ(controls.out, c.out);
    EXPECT_EQ(controls.out_enabled, c.out);
    EXPECT_EQ(job_->Out(), c.out);
    EXPECT_EQ(engine_.last.out, c.out);
    EXPECT_EQ(controls.angle_controls_enabled, c.angle);
    EXPECT_EQ(controls.overcut_enabled, c.overcut_enabled);
    EXPECT_TRUE(controls.climb_enabled);
    EXPECT_TRUE(controls.step_controls_enabled);
    EXPECT_EQ(controls.spiral + controls.zigzag + controls.unidirectional, 1);
  }
}

// The results fit a factor of 1.125 for the step and 5 degrees for the angle. Going down divides:
// 1 / 1.125 = 0.8888..., cut to 0.888 and not rounded to 0.889. The angle is not held at zero, so
// 2 - 5 shows -3.0.
TEST_F(PocketDialogLogicTest, StepAndAngleButtons) {
  OpenWith("6, 1, 45, 1, 0\r\n");
  struct Case {
    void (PocketDialogLogic::*press)();
    std::string start;
    bool angle;
    const char* result;
  };
  const Case cases[] = {
      {&PocketDialogLogic::OnStepPlus, "1", false, "1.125"},
      {&PocketDialogLogic::OnStepMinus, "1", false, "0.888"},
      {&PocketDialogLogic::OnStepMinus, "2.5", false, "2.222"},
      {&PocketDialogLogic::OnAnglePlus, "45", true, "50.0"},
      {&PocketDialogLogic::OnAngleMinus, "45", true, "40.0"},
      {&PocketDialogLogic::OnAngleMinus, "2", true, "-3.0"},
  };
  for (const Case& c : cases) {
    if (c.angle) {
      logic_->SetAngleText(c.start);
    } else {
      logic_->SetStepText(c.start);
    }
    (*logic_.*c.press)();
    EXPECT_EQ(c.angle ? logic_->Controls().angle : logic_->Controls().step, c.result) << c.start;
  }
  // Each press recomputes: the options line carries the new angle.
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 2.222000, -3.000000, 1.000000, 2\r\n");
}

// The edits marked false reuse the offsets and redo only the clearing. One dialog takes the edits
// in turn, so the counts are compared with those just before the edit. Climb stands ahead of out,
// because clearing out also unticks climb and would leave the climb row nothing to change.
TEST_F(PocketDialogLogicTest, OnlyDiameterEdgeClimbAndOutRecomputeTheOffsets) {
  OpenWith("6, 2, 45, 1, 0\r\n");
  struct Case {
    const char* name;
    std::function<void(PocketDialogLogic&)> act;
    bool offsets;
  };
  const Case cases[] = {
      {"step", [](PocketDialogLogic& l) { l.OnStepPlus(); }, false},
      {"angle", [](PocketDialogLogic& l) { l.OnAnglePlus(); }, false},
      {"show solid", [](PocketDialogLogic& l) { l.OnShowSolid(false); }, false},
      {"overcut", [](PocketDialogLogic& l) { l.OnOverCut(true); }, false},
      {"diameter",
       [](PocketDialogLogic& l) {
         l.SetDiameterText("8");
         l.OnEnter();
       },
       true},
      {"edge",
       [](PocketDialogLogic& l) {
         l.SetEdgeAllowanceText("2");
         l.OnEnter();
       },
       true},
      {"climb", [](PocketDialogLogic& l) { l.OnClimb(false); }, true},
      {"out", [](PocketDialogLogic& l) { l.OnOut(false); }, true},
  };
  for (const Case& c : cases) {
    const int offsets = engine_.offset_runs;
    const int pockets = engine_.pocket_runs;
    c.act(*logic_);
    EXPECT_EQ(engine_.offset_runs > offsets, c.offsets) << c.name;
    EXPECT_GT(engine_.pocket_runs, pockets) << c.name;
  }
}

// A recompute writes the held allowance back into the edge text. That must not count as an edit,
// or a step press would rebuild the offsets needlessly. The step goes from 2 to 2 * 1.125 = 2.25.
TEST_F(PocketDialogLogicTest, EdgeHeldAtTheFinishAllowanceDoesNotRedoTheOffsets) {
  OpenWith("6, 2, 45, 0.5, 0.5\r\n");
  EXPECT_EQ(logic_->Controls().edge_allowance, "0.5000");
  const int offsets = engine_.offset_runs;
  logic_->OnStepPlus();
  logic_->OnEnter();
  EXPECT_EQ(engine_.offset_runs, offsets);
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 2.250000, 45.000000, 0.500000, 2\r\n");
}

// The link works in one direction: ticking out again does not bring climb back, so the last run
// has out set and climb clear.
TEST_F(PocketDialogLogicTest, OutClearedUnticksClimbAndTickedLeavesIt) {
  OpenWith("6, 2, 45, 1, 0\r\n");
  ASSERT_TRUE(logic_->Controls().climb);
  logic_->OnOut(false);
  EXPECT_FALSE(logic_->Controls().climb);
  EXPECT_FALSE(job_->Climb());
  EXPECT_FALSE(job_->Out());
  logic_->OnOut(true);
  EXPECT_FALSE(logic_->Controls().climb);
  EXPECT_TRUE(job_->Out());
  EXPECT_TRUE(engine_.last.out);
  EXPECT_FALSE(engine_.last.climb);
}

// OK writes 0 and closing writes 97. Both can be tried on one dialog because the host does not
// tear it down, and the later status replaces the earlier one.
TEST_F(PocketDialogLogicTest, EndingsWriteTheirStatus) {
  OpenWith("6, 2, 45, 1, 0\r\n");
  logic_->OnOk();
  EXPECT_EQ(logic_->State(), kDialogStateAccepted);
  EXPECT_EQ(host_.ended, 0);
  EXPECT_EQ(Read(kStatusFileName), "0");
  // The options line keeps the state of the last recompute.
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 2.000000, 45.000000, 1.000000, 2\r\n");
  logic_->OnClosed();
  EXPECT_EQ(Read(kStatusFileName), "97");
}

// The dialog result is 0 here just as after OK, so it cannot tell the two endings apart; the state
// and the two files do. The good options line that was waiting is replaced, and the pocket file is
// not created.
TEST_F(PocketDialogLogicTest, MissingBoundaryEndsWithStatus99) {
  Write(kOptionsFileName, "6, 2, 45, 1, 0\r\n");
  logic_->Open();
  EXPECT_EQ(host_.messages, 1);
  EXPECT_EQ(host_.ended, 0);
  EXPECT_EQ(logic_->State(), kDialogStateNoBoundary);
  EXPECT_EQ(Read(kStatusFileName), "99");
  EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n");
  EXPECT_EQ(engine_.pocket_runs, 0);
  EXPECT_EQ(Read(kPocketFileName), "(missing)");
}

// Ends through ExitProgram(1), where a missing boundary goes through EndDialog.
TEST_F(PocketDialogLogicTest, MissingOptionsEndsTheProgram) {
  Write(kBoundaryFileName, SquareBoundary());
  logic_->Open();
  EXPECT_EQ(host_.exit_code, 1);
  EXPECT_TRUE(logic_->Exiting());
  EXPECT_EQ(engine_.pocket_runs, 0);
  // Tessmark is told to give up instead of waiting for files that never come.
  EXPECT_EQ(Read(kStatusFileName), "99");
  EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n");
}

// Files that are present but unusable end like a missing boundary, with one message naming the
// trouble. The cut row keeps its four complete lines and loses just the closing records, so whole
// entities are not enough. 1e400 is too large for a double and counts as not finite, like a
// written nan or inf.
TEST_F(PocketDialogLogicTest, UnusableBoundaryOrOptionsEndWithStatus99AndTheirOwnMessage) {
  const std::string whole = SquareBoundary();
  const struct {
    const char* name;
    std::string boundary;
    const char* options;
    const char* says;
  } cases[] = {
      {"cut short", whole.substr(0, whole.find("  0\r\nENDSEC")), "6, 2, 45, 1, 0\r\n",
       "without the closing ENDSEC and EOF"},
      {"junk", "junk\r\n", "6, 2, 45, 1, 0\r\n", "incomplete or damaged"},
      {"NaN coordinate",
       "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nCIRCLE\r\n  8\r\n0\r\n"
       " 10\r\nNaN\r\n 20\r\n0\r\n 40\r\n5\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
       "6, 2, 45, 1, 0\r\n", "not a finite coordinate"},
      {"no curve on layer 0",
       "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n", "6, 2, 45, 1, 0\r\n",
       "no pocket boundary"},
      {"nan option", whole, "nan, 2, 45, 1, 0\r\n", "tool diameter is not a finite"},
      {"inf option", whole, "6, inf, 45, 1, 0\r\n", "step is not a finite"},
      {"overflowing option", whole, "6, 2, 1e400, 1, 0\r\n", "angle is not a finite"},
  };
  for (const auto& c : cases) {
    // Cleared so that the checks below see this row's files and not the last row's. An absent file
    // is no error for fs::remove, and the options file is written anew before Open.
    for (auto name : {kStatusFileName, kPocketFileName, kProfileFileName, kEdgeFileName}) {
      fs::remove(ExchangePath(folder_, name));
    }
    // Fresh objects start the counters at zero and the dialog unopened; the fixture's own logic_
    // is not opened in this test.
    CountingEngine engine;
    JobView job(gfx_, window_, ViewRect{0, 0, 600, 400}, folder_, engine);
    RecordingHost host;
    PocketDialogLogic logic(folder_, host, &job);
    Write(kBoundaryFileName, c.boundary);
    Write(kOptionsFileName, c.options);
    logic.Open();
    EXPECT_EQ(host.messages, 1) << c.name;
    EXPECT_NE(host.last_message.find(c.says), std::string::npos)
        << c.name << ": " << host.last_message;
    EXPECT_EQ(host.ended, 0) << c.name;
    EXPECT_EQ(logic.State(), kDialogStateNoBoundary) << c.name;
    EXPECT_EQ(Read(kStatusFileName), "99") << c.name;
    // The bad option is neither shown nor written back.
    EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n") << c.name;
    EXPECT_EQ(logic.Controls().diameter, "") << c.name;
    EXPECT_EQ(engine.pocket_runs, 0) << c.name;
    for (auto name : {kPocketFileName, kProfileFileName, kEdgeFileName}) {
      EXPECT_EQ(Read(name), "(missing)") << c.name << " " << name;
    }
  }
}

// The hook closes the dialog from inside ShowBoundaryError, so OnClosed runs nested in Open. After
// Open has finished, the status must still be the 97 of the close.
TEST_F(PocketDialogLogicTest, CloseWhileTheBoundaryMessageIsOpenKeepsState99) {
  Write(kOptionsFileName, "6, 2, 45, 1, 0\r\n");
  host_.on_message = [this] { logic_->OnClosed(); };
  logic_->Open();
  EXPECT_EQ(host_.ended, 0);
  // The close is told as the close box tells it, and the options line still abandons the pocket.
  EXPECT_EQ(Read(kStatusFileName), "97");
  EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n");
}

// The floor itself is accepted: 0.001 passes and 0.0009 does not. A step of 0 passes too, as it
// stands for no step, while -1 is refused.
TEST_F(PocketDialogLogicTest, SpiralStepBelowTheFloorIsRefusedAndWritesNothing) {
  OpenWith("6, 2, 45, 1, 0\r\n");
  const std::string pocket = Read(kPocketFileName);
  const int runs = engine_.pocket_runs;
  const struct {
    const char* step;
    // The refused 0.0005 must stay last, because the checks after the loop work on the text it
    // leaves in the dialog.
    bool refused;
  } cases[] = {{"0.0009", true}, {"-1", true}, {"0.001", false}, {"0", false}, {"0.0005", true}};
  for (const auto& c : cases) {
    logic_->SetStepText(c.step);
    // Told while the step is typed, before anything is recomputed.
    EXPECT_EQ(logic_->Controls().edit_refusal.empty(), !c.refused) << c.step;
    EXPECT_EQ(logic_->Controls().ok_enabled, !c.refused) << c.step;
  }
  ASSERT_EQ(logic_->Controls().edit_refusal, kPocketStepRefusedMessage);
  logic_->OnEnter();
  EXPECT_EQ(engine_.pocket_runs, runs);
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 2.000000, 45.000000, 1.000000, 2\r\n");
  EXPECT_EQ(Read(kPocketFileName), pocket);
  logic_->OnOk();
  EXPECT_EQ(host_.ended, -1);
  EXPECT_EQ(Read(kStatusFileName), "(missing)");
  // The other strategies take fine steps.
  logic_->SelectZigZag();
  EXPECT_TRUE(logic_->Controls().ok_enabled);
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 0.000500, 45.000000, 1.000000, 2\r\n");
  // The refusal depends on strategy and step together, so the same 0.0005 is refused again once
  // the spiral is back.
  logic_->SelectSpiral();
  EXPECT_FALSE(logic_->Controls().ok_enabled);
  logic_->SetStepText("0.5");
  logic_->OnEnter();
  EXPECT_TRUE(logic_->Controls().edit_refusal.empty());
  logic_->OnOk();
  EXPECT_EQ(host_.ended, 0);
  EXPECT_EQ(Read(kStatusFileName), "0");
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 0.500000, 45.000000, 1.000000, 2\r\n");
}

// Unlike the step floor, this refusal does not depend on the strategy, so the rows mix spiral and
// zig-zag.
TEST_F(PocketDialogLogicTest, TypedNumbersThatAreNotFiniteAreRefusedAndWriteNothing) {
  OpenWith("6, 2, 45, 1, 0\r\n");
  const std::string options = Read(kOptionsFileName);
  const std::string pocket = Read(kPocketFileName);
  struct Case {
    void (PocketDialogLogic::*type)(std::string);
    const char* text;
    bool zigzag;
    const char* refusal;
  };
  const Case cases[] = {
      {&PocketDialogLogic::SetDiameterText, "nan", false,
       "The tool diameter is not a finite number."},
      {&PocketDialogLogic::SetDiameterText, "-inf", true,
       "The tool diameter is not a finite number."},
      {&PocketDialogLogic::SetStepText, "inf", true, "The step is not a finite number."},
      {&PocketDialogLogic::SetAngleText, "nan", true, "The angle is not a finite number."},
      {&PocketDialogLogic::SetEdgeAllowanceText, "1e400", false,
       "The edge allowance is not a finite number."},
      {&PocketDialogLogic::SetEdgeAllowanceText, "nan", true,
       "The edge allowance is not a finite number."},
  };
  for (const Case& c : cases) {
    if (c.zigzag) {
      logic_->SelectZigZag();
    } else {
      logic_->SelectSpiral();
    }
    // Taken after the strategy choice, which recomputes by itself.
    const int runs = engine_.pocket_runs;
    (*logic_.*c.type)(c.text);
    logic_->OnEnter();
    EXPECT_EQ(logic_->Controls().ShownRefusal(), c.refusal) << c.text;
    EXPECT_FALSE(logic_->Controls().ok_enabled) << c.text;
    EXPECT_EQ(engine_.pocket_runs, runs) << c.text;
    // Tessmark never reads a number that is not one; the last good files stay.
    EXPECT_EQ(Read(kOptionsFileName), options) << c.text;
    EXPECT_EQ(Read(kPocketFileName), pocket) << c.text;
    logic_->OnOk();
    EXPECT_EQ(host_.ended, -1) << c.text;
    (*logic_.*c.type)(c.type == &PocketDialogLogic::SetStepText ? "2" : "1");
    // Together with the call above, this restores 6, 2, 45 and 1 for the next row. The step has no
    // line of its own here, which is why the call above gives it 2 at once. Without the reset, the
    // next row's options line would not match the saved one.
    logic_->SetDiameterText("6");
    logic_->SetEdgeAllowanceText("1");
    logic_->SetAngleText("45");
    logic_->OnEnter();
    EXPECT_EQ(logic_->Controls().ShownRefusal(), "") << c.text;
    EXPECT_TRUE(logic_->Controls().ok_enabled) << c.text;
  }
}

// These diameters are finite, so unlike nan they are recomputed and written, and just OK is held
// back. Text without a number, such as abc, reads as 0.
TEST_F(PocketDialogLogicTest, AToolDiameterNotAboveZeroHoldsOkBackWithEveryStrategy) {
  OpenWith("6, 2, 45, 1, 0\r\n");
  struct Case {
    void (PocketDialogLogic::*select)();
    const char* diameter;
    const char* options_line;
  };
  // The values still go back as typed, a diameter of 0 with the step 0.
  const Case cases[] = {
      {&PocketDialogLogic::SelectSpiral, "-6", "-6.000000, 2.000000, 45.000000, 1.000000, 2\r\n"},
      {&PocketDialogLogic::SelectZigZag, "0", "0.000000, 0.000000, 45.000000, 1.000000, 2\r\n"},
      {&PocketDialogLogic::SelectUnidirectional, "-0.5",
       "-0.500000, 2.000000, 45.000000, 1.000000, 2\r\n"},
      {&PocketDialogLogic::SelectZigZag, "abc", "0.000000, 0.000000, 45.000000, 1.000000, 2\r\n"},
  };
  for (const Case& c : cases) {
    (*logic_.*c.select)();
    logic_->SetDiameterText(c.diameter);
    logic_->OnEnter();
    EXPECT_EQ(logic_->Controls().ShownRefusal(), kToolRefusedMessage) << c.diameter;
    EXPECT_FALSE(logic_->Controls().ok_enabled) << c.diameter;
    EXPECT_EQ(Read(kOptionsFileName), c.options_line) << c.diameter;
    logic_->OnOk();
    EXPECT_EQ(host_.ended, -1) << c.diameter;
    logic_->SetDiameterText("6");
    logic_->OnEnter();
    EXPECT_TRUE(logic_->Controls().ok_enabled) << c.diameter;
  }
}

TEST_F(PocketDialogLogicTest, FileThatCannotBeWrittenEndsWithAFailure) {
  // A folder in place of a path file cannot be replaced, whoever runs the test.
  fs::create_directories(ExchangePath(folder_, kPocketFileName));
  // The folder is already in the way here, so the first recompute, inside Open, is the one that
  // fails.
  OpenWith("6, 2, 45, 1, 0\r\n");
  EXPECT_EQ(host_.write_errors, 1);
  EXPECT_NE(host_.last_message.find(kWriteFailedMessage), std::string::npos);
  EXPECT_EQ(host_.exit_code, kExitWriteFailed);
  EXPECT_TRUE(logic_->Exiting());
  // What can still be written tells Tessmark to abandon the pocket.
  EXPECT_EQ(Read(kStatusFileName), "99");
  EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n");
  // Once the program is exiting, OK must not turn the 99 into a 0.
  logic_->OnOk();
  EXPECT_EQ(Read(kStatusFileName), "99");
}

}  // namespace
}  // namespace marvane::hollowmill
