#include "tessmark/shell/shutdown.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "platform/registry.h"
#include "tessmark/shell/main_window_layout.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() /
            ("marvane_shutdown_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }
  fs::path Make(const std::string& name) const {
    std::ofstream(path_ / name) << "x";
    return path_ / name;
  }

 private:
  fs::path path_;
};

class FakeDrawing : public ShutdownDrawing {
 public:
  bool Changed() const override { return changed; }
  SaveAnswer Ask(const std::string& text, const std::string& title) override {
    questions.emplace_back(text, title);
    const SaveAnswer a = answers.at(questions.size() - 1);
    return a;
  }
  void Save() override {
    ++saves;
    if (saves >= saves_needed) changed = false;
  }
  bool changed = true;
  int saves = 0;
  int saves_needed = 1;
  std::vector<SaveAnswer> answers;
  std::vector<std::pair<std::string, std::string>> questions;
};

class FakePrograms : public OutsideProgramTable {
 public:
  std::int64_t StartedProcess(int slot) const override {
    const auto it = started.find(slot);
    return it == started.end() ? 0 : it->second;
  }
  bool IsRunning(std::int64_t id) const override { return running.contains(id); }
  bool AskToClose(std::int64_t id) override {
    asked.push_back(id);
    return true;
  }
  std::map<int, std::int64_t> started;
  std::set<std::int64_t> running;
  std::vector<std::int64_t> asked;
};

class ShutdownTest : public ::testing::Test {
 protected:
  ShutdownTest() : registry(platform::UserSettingsStore(folder.path() / "settings.ini")) {
    steps.Drawing = &drawing;
    steps.Registry = &registry;
    steps.Programs = &programs;
    steps.Scratch = &scratch;
    steps.TempFolder = folder.path() / "temp";
    fs::create_directories(steps.TempFolder);
    steps.Text = [](int n) { return n == 857 ? std::string("Save Changes") : std::string("Exit"); };
    steps.YieldEvents = [this](double s) { waits.push_back(s); };
  }
  std::string Stored(const char* section, const char* key) const {
    return registry.Read(section, key);
  }

  TempFolder folder;
  settings::RegistrySettings registry;
  FakeDrawing drawing;
  FakePrograms programs;
  ScratchFiles scratch;
  ShutdownHooks steps;
  std::vector<double> waits;
  ShutdownValues values;
};

TEST_F(ShutdownTest, CancelKeepsRunningWithNothingWritten) {
  drawing.answers = {SaveAnswer::kCancel};
  programs.started[0] = 41;
  programs.running.insert(41);
  EXPECT_FALSE(RunShutdown(steps, values));
  EXPECT_EQ(drawing.questions[0], (std::pair<std::string, std::string>{"Save Changes", "Exit"}));
  EXPECT_EQ(Stored("Display", "Size"), "");
  EXPECT_TRUE(programs.asked.empty());
}

TEST_F(ShutdownTest, YesAsksAgainUntilTheSaveWent) {
  drawing.answers = {SaveAnswer::kYes, SaveAnswer::kYes, SaveAnswer::kNo};
  drawing.saves_needed = 2;
  EXPECT_TRUE(RunShutdown(steps, values));
  EXPECT_EQ(drawing.saves, 2);
  EXPECT_EQ(drawing.questions.size(), 2u);
}

TEST_F(ShutdownTest, SettingsWrittenBackMaximisedAsTheStandardPlace) {
  drawing.changed = false;
  values.DrawToolInUse = 0;
  values.Feedrate = "250";
  values.Grid = 2.5;
  values.WindowState = 2;
  values.Top = 1;
  // Every replacement of the settings file is a rename into the folder.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_MOVED_TO), 0);
  EXPECT_TRUE(RunShutdown(steps, values));
  alignas(inotify_event) char events[4096];
  const ssize_t bytes = ::read(watch, events, sizeof events);
  ::close(watch);
  int replacements = 0;
  for (ssize_t at = 0; at < bytes;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
    if (std::string(event->name) == "settings.ini") ++replacements;
    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  EXPECT_EQ(replacements, 1) << "the settings are written back in one replacement of the file";
  EXPECT_EQ(Stored("RidaRevoDuzo", "DrawToolInUse"), "1");
  EXPECT_EQ(Stored("RidaRevoDuzo", "Feedrate"), "250");
  EXPECT_EQ(Stored("RidaRevoDuzo", "Grid"), "2.5");
  EXPECT_EQ(Stored("Display", "Size"), "2");
  EXPECT_EQ(Stored("Display", "Top"), "510");
  EXPECT_EQ(Stored("Display", "Left"), "525");
  EXPECT_EQ(Stored("Display", "Width"), "9240");
  EXPECT_EQ(Stored("Display", "Height"), "6810");
  EXPECT_EQ(waits.back(), 0.2);
}

TEST_F(ShutdownTest, OnlyOwnRunningChildrenAreAskedToClose) {
  drawing.changed = false;
  programs.started = {{0, 41}, {3, 77}, {8, 90}};
  programs.running = {41, 90, 12345};
  RunShutdown(steps, values);
  EXPECT_EQ(programs.asked, (std::vector<std::int64_t>{41, 90}));
}

TEST_F(ShutdownTest, ScratchFilesOfTheSessionAndLeftoversGo) {
  drawing.changed = false;
  const fs::path& temp = steps.TempFolder;
  const fs::path made1 = folder.Make("temp/a.ln$");
  const fs::path made2 = folder.Make("temp/b.ln$");
  folder.Make("temp/c.ln$");
  folder.Make("temp/d.ln$");
  folder.Make("temp/x.rl$");
  folder.Make("temp/y.RL$");
  folder.Make("temp/z.dl$");
  folder.Make("temp/keep.geo");
  scratch.Record(made1);
  scratch.Record(made2);
  RunShutdown(steps, values);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp)) left.insert(entry.path().filename());
  // Both files this session made, the first leftover of the kind, every .rl$ and .dl$.
  EXPECT_EQ(left, (std::set<std::string>{"d.ln$", "keep.geo"}));
}

TEST(RecordChainScratchFilesTest, RecordsTheChainFilesOnceAndNothingElse) {
  TempFolder temp;
  for (const char* name : {"00001.CM$", "00017.cm$", "LastCh.M$$", "Shape.mvn", "00001.CM$.bak"}) {
    temp.Make(name);
  }
  ScratchFiles scratch;
  RecordChainScratchFiles(scratch, temp.path());
  RecordChainScratchFiles(scratch, temp.path());
  const std::vector<fs::path> expected = {temp.path() / "00001.CM$", temp.path() / "00017.cm$",
                                          temp.path() / "LastCh.M$$"};
  EXPECT_EQ(scratch.Files(), expected);
  // No temp folder, or one that is gone: nothing to record.
  ScratchFiles none;
  RecordChainScratchFiles(none, {});
  RecordChainScratchFiles(none, temp.path() / "missing");
  EXPECT_TRUE(none.Files().empty());
}

TEST(MainWindowLayoutTest, BothBarSides) {
  MainLayoutInput in;
  in.WindowWidth = 12000;
  in.WindowHeight = 9000;
  in.InnerWidth = 11880;
  in.InnerHeight = 8000;
  in.BarLeft = true;
  MainLayout left = ArrangeMainWindow(in);
  EXPECT_EQ(left.DrawWindow, (LayoutRect{1155, 0, 10725, 7715}));
  EXPECT_EQ(left.Button0Left, 0);
  EXPECT_EQ(left.Button10Left, 585);
  EXPECT_EQ(left.ShowLeft, 1170);
  EXPECT_FALSE(left.ResetToolBarPanels);
  EXPECT_EQ(left.MouseBox, (LayoutRect{9735, 435, 2145, 285}));
  EXPECT_EQ(left.MessageBox, (LayoutRect{0, 435, 9735, 285}));

  in.BarLeft = false;
  MainLayout right = ArrangeMainWindow(in);
  EXPECT_EQ(right.DrawWindow, (LayoutRect{0, 0, 10710, 7715}));
  EXPECT_EQ(right.Button10Left, 10710);
  EXPECT_EQ(right.Button0Left, 11295);
  EXPECT_EQ(right.ShowLeft, 10710 - 5640);
  EXPECT_EQ(right.FunctionLeft, 10710 - 4860);
  in.MachiningButtonVisible = false;
  EXPECT_EQ(ArrangeMainWindow(in).Button0Left, 10710);
}

TEST(MainWindowLayoutTest, MinimumSizeAndNarrowWindowsCloseTheStrip) {
  MainLayoutInput in;
  in.WindowWidth = 2000;
  in.WindowHeight = 5000;
  in.InnerWidth = 1900;
  in.InnerHeight = 4000;
  EXPECT_EQ(ArrangeMainWindow(in).WindowHeight, 7035);
  EXPECT_EQ(ArrangeMainWindow(in).WindowWidth, 2520);
  EXPECT_TRUE(ArrangeMainWindow(in).ResetToolBarPanels);
  in.MachiningButtonVisible = false;
  EXPECT_EQ(ArrangeMainWindow(in).WindowHeight, 7425);
  in.BarLeft = false;
  EXPECT_TRUE(ArrangeMainWindow(in).ResetToolBarPanels);
}

TEST(MainWindowLayoutTest, StripButtonsPackTowardsTheFixedButtons) {
  const std::vector<int> widths = {810, 810, 780};
  EXPECT_EQ(PackStripButtons(widths, 5640, true), (std::vector<int>{0, 810, 1620}));
  EXPECT_EQ(PackStripButtons(widths, 5640, false), (std::vector<int>{4830, 4020, 3240}));
}

TEST(MainWindowLayoutTest, RestoringFromMinimisedOnlyFocuses) {
  ResizeTracker tracker;
  using A = ResizeTracker::Action;
  EXPECT_EQ(tracker.OnResize(false), A::kArrangeAndRedraw);
  EXPECT_EQ(tracker.OnResize(true), A::kNothing);
  EXPECT_EQ(tracker.OnResize(false), A::kFocusDrawing);
  EXPECT_EQ(tracker.OnResize(false), A::kArrangeAndRedraw);
  tracker.Suppressed = true;
  EXPECT_EQ(tracker.OnResize(false), A::kNothing);
}

}  // namespace
}  // namespace marvane::tessmark
