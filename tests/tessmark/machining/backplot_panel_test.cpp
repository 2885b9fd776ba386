// The backplot panel's course against a recording host whose plot runs a script of user actions
// while it "plots", as the message loop runs them while a real plot waits.

#include "tessmark/machining/backplot_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

// The tests script this host through `file` and `during_plot` and read it back through `calls`,
// which keeps order and number. Busy, menus, draw-move and abort are plain flags instead: they
// hold just the latest value, so they tell how a course left things, not how often it touched
// them.
class RecordingHost : public BackplotPanelHost {
 public:
  std::string ChooseFile() override {
    calls.push_back("choose");
    return file;
  }
  // Runs synchronously inside the panel's BackplotCommand, so an action that calls the panel
  // re-enters it while that outer call is still on the stack. The three `seen_` copies are taken
  // before the actions, so they hold what the panel had prepared, not what an action changed.
  PlotEnd Plot(const std::string& path) override {
    calls.push_back("plot " + path);
    seen_active = state->BackplotActive;
    seen_width = state->WidthDisplay;
    seen_tracing = state->FeedStepping;
    // The actions stay in the list, so a second plot with the same host runs them again. An action
    // must not add to `during_plot`, since growing the vector would invalidate this loop's
    // iterators.
    for (auto& action : during_plot) action();
    // The plot runs to its end unless a stop was posted.
    const bool stopped = state->BackplotKey == BackplotRequest::kStop || abort;
    // The button shown after the plot follows from this: a completed plot leaves kCancel, a
    // stopped one goes back to kBackplot.
    state->ToolpathShown = !stopped;
    return stopped ? PlotEnd::kStopped : PlotEnd::kCompleted;
  }
  void EndAnalyseMode() override {
    calls.push_back("end analyse");
    state->ToolpathShown = false;
  }
  // Nothing in this class lowers `abort` again, so once it is raised every later Plot on the same
  // host ends as kStopped.
  void SetAbort() override { abort = true; }
  void CancelCommand() override {
    calls.push_back("cancel");
    abort = true;
  }
  void SetBusy(bool b) override { busy = b; }
  void ShowPlotPanel() override { calls.push_back("show panel"); }
  void EndBackplotPanels() override { calls.push_back("end panels"); }
  void UnloadPanel() override { calls.push_back("unload"); }
  void EnableAnalyseMenus(bool enabled) override { menus = enabled; }
  void ShowDrawMove(bool pressed) override { draw_move_shown = pressed; }

  // Not owned. It must be set before Plot or EndAnalyseMode runs, as both write through it without
  // a check.
  BackplotState* state = nullptr;
  std::string file = "/jobs/plate.pst";
  std::vector<std::function<void()>> during_plot;
  std::vector<std::string> calls;
  bool seen_active = false, seen_width = false, seen_tracing = false;
  bool abort = false, busy = false, menus = true, draw_move_shown = false;
};

class BackplotPanelTest : public ::testing::Test {
 protected:
  // The pointer is set after all members are built, so it is still null while the panel's
  // constructor runs.
  BackplotPanelTest() { host.state = &state; }
  // Compares whole entries, so a plot is found only with its path, as "plot /jobs/plate.pst".
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(host.calls.begin(), host.calls.end(), call));
  }
  BackplotState state;
  RecordingHost host;
  // Holds on to `state` and `host`, so it has to stay declared after them: members are built in
  // declaration order and destroyed in reverse.
  BackplotPanel panel{state, host};
};

TEST_F(BackplotPanelTest, ChosenFileRunsTheButtonsThroughRunToCancel) {
  // These three start at values other than the expected ones, so the checks fail if the action
  // never runs.
  BackplotButtonState during = BackplotButtonState::kBackplot;
  DeleteButtonMode mode_during = DeleteButtonMode::kDelete;
  bool busy_during = false;
  host.during_plot.push_back([&] {
    during = panel.ButtonState();
    mode_during = panel.DeleteMode();
    busy_during = host.busy;
  });
  panel.BackplotCommand();
  EXPECT_EQ(during, BackplotButtonState::kRun);
  EXPECT_EQ(mode_during, DeleteButtonMode::kAuto);
  EXPECT_TRUE(busy_during);
  EXPECT_TRUE(host.seen_active);
  EXPECT_TRUE(host.seen_width);
  EXPECT_TRUE(host.seen_tracing);
  // A plot that reached its end stays shown.
  EXPECT_EQ(panel.ButtonState(), BackplotButtonState::kCancel);
  EXPECT_EQ(panel.DeleteMode(), DeleteButtonMode::kDelete);
  EXPECT_FALSE(state.BackplotActive);
  EXPECT_FALSE(host.busy);
  EXPECT_EQ(Count("plot /jobs/plate.pst"), 1);
  EXPECT_EQ(Count("end panels"), 1);

  // The next press only closes the shown plot; the one after asks for a file again.
  panel.BackplotCommand();
  // "choose" still counts 1 here, which shows that the second press ended before the file
  // question. The third press then raises it to 2 and plots the same path again.
  EXPECT_EQ(panel.ButtonState(), BackplotButtonState::kBackplot);
  EXPECT_FALSE(state.ToolpathShown);
  EXPECT_EQ(Count("choose"), 1);
  panel.BackplotCommand();
  EXPECT_EQ(Count("choose"), 2);
  EXPECT_EQ(Count("plot /jobs/plate.pst"), 2);
}

TEST_F(BackplotPanelTest, BackplotDuringAPlotGoesToTheNextOperationInsteadOfPlottingAgain) {
  int key = 0;
  // The inner press arrives while the outer BackplotCommand waits in Plot. The key is copied on
  // the spot, so the check does not depend on what the outer call does to the state afterwards.
  host.during_plot.push_back([&] {
    panel.BackplotCommand();
    key = state.BackplotKey;
  });
  panel.BackplotCommand();
  EXPECT_EQ(key, BackplotRequest::kNextOperation);
  EXPECT_EQ(Count("choose"), 1);
  EXPECT_EQ(Count("plot /jobs/plate.pst"), 1);
}

TEST_F(BackplotPanelTest, NoFileChosenPlotsNothing) {
  // An empty path is the chooser's answer for no choice. Checking the total of two calls also
  // rules out a shown or ended panel, not just a plot.
  host.file.clear();
  panel.BackplotCommand();
  EXPECT_EQ(Count("choose"), 1);
  EXPECT_EQ(host.calls.size(), 2u);  // analyse mode ended, the choice
  EXPECT_EQ(panel.ButtonState(), BackplotButtonState::kBackplot);
  EXPECT_FALSE(state.BackplotActive);
}

TEST_F(BackplotPanelTest, ClosingThePanelDuringAPlotStopsIt) {
  // Closing has to raise the host's abort, because that makes Plot report kStopped and brings the
  // button back to kBackplot rather than kCancel. FeedStepping is set beforehand so that the false
  // at the end is a visible change.
  host.during_plot.push_back([&] { panel.PanelClosed(); });
  state.FeedStepping = true;
  panel.BackplotCommand();
  EXPECT_TRUE(host.abort);
  EXPECT_EQ(panel.LastEnd(), PlotEnd::kStopped);
  EXPECT_EQ(panel.ButtonState(), BackplotButtonState::kBackplot);
  EXPECT_FALSE(state.FeedStepping);
  EXPECT_TRUE(host.menus);
}

TEST_F(BackplotPanelTest, AnotherCommandStopsARunningPlotAndUnloadsThePanel) {
  panel.StopBackplot();  // nothing runs: nothing happens
  EXPECT_TRUE(host.calls.empty());
  // The same call as above now meets a running plot: the panel is unloaded once, the plot ends as
  // stopped, and ReplotInProgress is still set after the outer command has returned.
  host.during_plot.push_back([&] { panel.StopBackplot(); });
  panel.BackplotCommand();
  EXPECT_EQ(Count("unload"), 1);
  EXPECT_EQ(panel.LastEnd(), PlotEnd::kStopped);
  EXPECT_TRUE(state.ReplotInProgress);
}

// Each toolbar button pressed while the plot waits, from the Delete button's word "Auto".
TEST_F(BackplotPanelTest, ToolbarButtonsPostTheirRequests) {
  // One button press and what must hold right after it: the posted key, the Delete button's mode
  // and whether accelerating is enabled. `cancelled` is compared with the host's abort once the
  // plot is over.
  struct Case {
    int tag;
    int key;
    DeleteButtonMode mode;
    bool accelerate;
    bool cancelled;
  };
  const Case cases[] = {
      {BackplotToolbarTag::kNextMove, BackplotRequest::kSingleStep, DeleteButtonMode::kAuto, false,
       false},
      {BackplotToolbarTag::kNextOperation, BackplotRequest::kNextOperation, DeleteButtonMode::kAuto,
       false, false},
      {BackplotToolbarTag::kAutomatic, BackplotRequest::kAutomatic, DeleteButtonMode::kSingle, true,
       false},
      {BackplotToolbarTag::kStop, BackplotRequest::kStop, DeleteButtonMode::kAuto, false, true},
  };
  // Each case gets its own state, host and panel, since a raised abort or a posted key would
  // otherwise carry over into the next one.
  for (const Case& c : cases) {
    BackplotState s;
    RecordingHost h;
    h.state = &s;
    BackplotPanel p(s, h);
    int key = 0;
    DeleteButtonMode mode = DeleteButtonMode::kDelete;
    bool accelerate = true;
    h.during_plot.push_back([&] {
      // Lowered first so that the check after the Next Move button proves the button raises it.
      s.Interactive = false;
      p.ToolbarButton(c.tag);
      key = s.BackplotKey;
      mode = p.DeleteMode();
      accelerate = p.AccelerateEnabled();
    });
    p.BackplotCommand();
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(accelerate, c.accelerate);
    EXPECT_EQ(h.abort, c.cancelled);
    if (c.tag == BackplotToolbarTag::kNextMove) {
      EXPECT_TRUE(s.Interactive);
    }
  }
}

TEST_F(BackplotPanelTest, DeleteButtonTogglesAutomaticAndSingleSteps) {
  // The false result tells the caller that the press was not used up by a plot.
  EXPECT_FALSE(panel.DeleteCommand());  // outside a plot it is the Delete command
  panel.BackPlotDelay = 0.4;
  std::vector<std::pair<int, DeleteButtonMode>> seen;
  host.during_plot.push_back([&] {
    // The mode names what the next press will do. A plot starts at kAuto, so the first press posts
    // kAutomatic and turns the mode to kSingle, the second posts kSingleStep and turns it back,
    // and the third repeats the first.
    for (int i = 0; i < 3; ++i) {
      panel.DeleteCommand();
      seen.emplace_back(state.BackplotKey, panel.DeleteMode());
    }
  });
  panel.BackplotCommand();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(BackplotRequest::kAutomatic, DeleteButtonMode::kSingle));
  EXPECT_EQ(seen[1], std::make_pair(BackplotRequest::kSingleStep, DeleteButtonMode::kAuto));
  EXPECT_EQ(seen[2], std::make_pair(BackplotRequest::kAutomatic, DeleteButtonMode::kSingle));
  // The delay set on the panel before the plot has to reach the state, where it is called
  // AutoDelay.
  EXPECT_DOUBLE_EQ(state.AutoDelay, 0.4);
}

TEST_F(BackplotPanelTest, PlotToEndAndDrawMovesSetTheTracing) {
  // Pressed during the plot but checked after it, so the request and both flags must survive the
  // end of the course.
  host.during_plot.push_back([&] { panel.AccelerateDown(); });
  panel.BackplotCommand();
  EXPECT_EQ(state.BackplotKey, BackplotRequest::kPlotToEnd);
  EXPECT_TRUE(state.PlotToEnd);
  EXPECT_TRUE(state.BackplotFast);
  EXPECT_FALSE(state.FeedStepping);
  EXPECT_FALSE(panel.AccelerateEnabled());

  // Pressed means tracing off. FeedStepping is already false from the accelerated plot, so the
  // second press, which releases the button, is the one that shows the change.
  panel.DrawMoveDown();
  EXPECT_TRUE(panel.DrawMovePressed());
  EXPECT_FALSE(state.FeedStepping);
  panel.DrawMoveDown();
  EXPECT_FALSE(panel.DrawMovePressed());
  EXPECT_TRUE(state.FeedStepping);
}

TEST_F(BackplotPanelTest, AnAspectOtherThanOneStartsWithTracingOff) {
  // The aspect decides the button's first position: 1.0 leaves it released, 1.25 presses it. The
  // following plot then starts with FeedStepping false, where the first test sees it true.
  panel.PanelLoaded(1.0);
  EXPECT_FALSE(panel.DrawMovePressed());
  panel.PanelLoaded(1.25);
  EXPECT_TRUE(panel.DrawMovePressed());
  EXPECT_TRUE(host.draw_move_shown);
  panel.BackplotCommand();
  EXPECT_FALSE(host.seen_tracing);
}

TEST_F(BackplotPanelTest, KeysAndClicksPostRequests) {
  panel.Key(BackplotRequest::kStep);
  // The literal pins the value of kStep, so renumbering the constant fails here.
  EXPECT_EQ(state.BackplotKey, 32);
  EXPECT_EQ(state.StepLatch, 1);
  // Nothing consumes the latch while no plot runs, so it is cleared by hand before the click is
  // tried.
  state.StepLatch = 0;
  panel.Click(true);  // the plot does not wait: the click is not a step
  EXPECT_EQ(state.StepLatch, 0);
  state.BackplotWaiting = true;
  // False stands for the right button. While the plot waits, the click sets the latch to 2, where
  // a key sets it to 1.
  panel.Click(false);
  EXPECT_EQ(state.StepLatch, 2);
  EXPECT_EQ(state.BackplotKey, BackplotRequest::kRightClick);
}

TEST(AnimationRuleTest, DrawDelayGivesTheTimerAndTheWait) {
  struct Case {
    double delay;
    int interval;
    bool wait_for_tick;
    int rounds;
  };
  // Delays below 1000 become the timer interval, with 10 as the least: 5 and -3 give 10, 25 stays
  // 25. From 1000 on the wait is counted in loop rounds instead and the interval falls back to 10,
  // so 999 and 1000 mark the two sides of the switch.
  const Case cases[] = {{5, 10, true, 0},    {-3, 10, true, 0},       {25, 25, true, 0},
                        {999, 999, true, 0}, {1000, 10, false, 1000}, {2000, 10, false, 2000}};
  for (const Case& c : cases) {
    const AnimationRule rule = AnimationRuleFor(c.delay);
    EXPECT_EQ(rule.TimerInterval, c.interval) << c.delay;
    EXPECT_EQ(rule.WaitForTick, c.wait_for_tick) << c.delay;
    EXPECT_EQ(rule.LoopRounds, c.rounds) << c.delay;
  }
}

TEST(ToolAnimationTest, TicksShowTheThreeFramesInTurnAtThePosition) {
  ToolAnimation animation;
  animation.Pass(100, 50);
  EXPECT_TRUE(animation.MovePending);
  // The size 6.4 comes out as the whole number 6, and the frame is moved by it: left 100 - 6 = 94,
  // top 50 - 6 = 44.
  const int offset = ToolFrameOffset(true, 6.4, 0);
  EXPECT_EQ(offset, 6);
  ToolAnimation::Placement p = animation.Tick(6, offset);
  // Zero means that there is no earlier frame to hide on the first tick. That tick also clears
  // MovePending.
  EXPECT_EQ(p.Hidden, 0);
  EXPECT_EQ(p.Shown, 1);
  EXPECT_EQ(p.Left, 94);
  EXPECT_EQ(p.Top, 44);
  EXPECT_FALSE(animation.MovePending);
  std::vector<int> shown;
  // Frame 1 is already shown, so four more ticks give 2 and 3, then wrap to 1 and go on to 2.
  for (int i = 0; i < 4; ++i) shown.push_back(animation.Tick(6, offset).Shown);
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 1, 2}));
  // A side view puts the tip on the position.
  EXPECT_EQ(ToolFrameOffset(false, 10, 0.75), 57);
}

TEST(PanelPlaceTest, StoredPlaceIsKeptOnTheScreen) {
  struct Case {
    std::optional<std::string> top, left;
    int want_left, want_top;
  };
  // The screen is 1000 by 700 and the panel 200 by 200, so the centre is (1000 - 200) / 2 = 400
  // and (700 - 200) / 2 = 250, and the farthest place is 800 and 500. With only the top stored,
  // the left becomes 0 and is not centred. The inputs name the top first, the wanted values the
  // left.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 400, 250},  // centred
      {"100", "200", 200, 100},                // as stored
      {"5000", "9000", 800, 500},              // beyond the screen: at its edges
      {"-20", "abc", 0, 0},                    // negative or not a number
      {"30", std::nullopt, 0, 30},
  };
  for (const Case& c : cases) {
    const PanelPlace place = PlaceBackplotPanel(c.top, c.left, 1000, 700, 200, 200);
    EXPECT_EQ(place.Left, c.want_left);
    EXPECT_EQ(place.Top, c.want_top);
  }
}

// The file windows of the toolpath file selection, answered from a script.
class ScriptedSelectionShell : public ToolpathSelectionHost {
 public:
  void ShowMessageBox(const std::string&, const std::string&, MessageIcon) override {}
  DestroyAnswer AskDestroy(const std::string&, const std::string&) override {
    return DestroyAnswer::kCancel;
  }
  // Keeps the whole request for the test to inspect and fills in just the name, leaving the rest
  // of the answer at its defaults.
  ToolpathFileDialogAnswer AskFileName(const ToolpathFileDialogRequest& request) override {
    asked = request;
    ToolpathFileDialogAnswer answer;
    answer.FileName = file_answer;
    return answer;
  }
  JobListAnswer AskJobName(const JobListRequest& request) override {
    job_open = request.OpenForm;
    return JobListAnswer{job_answer, ""};
  }
  std::optional<std::string> AskValue(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  void SaveDrawingCopy(const std::string&, bool) override {}
  void SavePlaceholderThumbnail(const std::string&) override {}

  ToolpathFileDialogRequest asked;
  std::string file_answer;
  std::string job_answer;
  bool job_open = false;
};

TEST(ChooseBackplotFileTest, FileDialogAsksForAnExistingFileUnderItsTitle) {
  ToolpathSelectionState state;
  // Serves two checks: its folder must win over ToolpathFolder as the place where the window
  // opens, and the name itself must still be there after another file was chosen.
  state.ToolpathFileName = "/old/jobs/last.pst";
  ScriptedSelectionShell shell;
  shell.file_answer = "/jobs/older";
  ToolpathSelection selection(state, shell);
  // Selects the file window; the job list test below leaves this setting alone and is asked
  // through AskJobName.
  selection.Settings.FileDialogStyle = true;
  selection.Settings.PictureDialog = false;
  selection.Settings.ToolpathFolder = "/data/Mill Toolpath";
  EXPECT_EQ(ChooseBackplotFile(selection, kBackplotDialogTitle, kBackplotFilter),
            "/jobs/older.pst");
  EXPECT_TRUE(shell.asked.OpenForm);
  EXPECT_EQ(shell.asked.Title, "BackPlot Filename");
  EXPECT_NE(shell.asked.Filter.find("*.cnk"), std::string::npos);
  EXPECT_NE(shell.asked.Filter.find("*.lnk"), std::string::npos);
  // The folder of the last ".pst" chosen is where the window opens; the name comes back.
  EXPECT_EQ(shell.asked.InitialFolder, "/old/jobs/");
  EXPECT_EQ(state.ToolpathFileName, "/old/jobs/last.pst");

  // A name with its own ending comes back unchanged, while "/jobs/older" above gained ".pst". An
  // empty answer stays empty and gets no ending.
  shell.file_answer = "/jobs/old.lnk";
  EXPECT_EQ(ChooseBackplotFile(selection, kBackplotDialogTitle, kBackplotFilter), "/jobs/old.lnk");
  shell.file_answer.clear();
  EXPECT_EQ(ChooseBackplotFile(selection, kBackplotDialogTitle, kBackplotFilter), "");
}

TEST(ChooseBackplotFileTest, JobListNamesAJobInTheToolpathFolder) {
  ToolpathSelectionState state;
  ScriptedSelectionShell shell;
  shell.job_answer = "Plate";
  ToolpathSelection selection(state, shell);
  selection.Settings.ToolpathFolder = "/data/Mill Toolpath";
  // The bare job name is joined to the toolpath folder and given ".pst". The stored last file name
  // stays empty, so choosing a file to backplot does not touch it here either.
  EXPECT_EQ(ChooseBackplotFile(selection, kBackplotDialogTitle, kBackplotFilter),
            "/data/Mill Toolpath/Plate.pst");
  EXPECT_TRUE(shell.job_open);
  EXPECT_EQ(state.ToolpathFileName, "");
}

}  // namespace
}  // namespace marvane::tessmark
