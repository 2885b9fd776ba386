#include "tessmark/shell/outside_programs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

// A desktop whose programs are names in a set; started programs run until `ended` holds them.
class FakeDesk : public ProgramDesk {
 public:
  std::optional<std::filesystem::path> Find(const std::string& windows_name) override {
    if (!present.contains(windows_name)) return std::nullopt;
    return std::filesystem::path("/programs") / windows_name;
  }
  std::optional<std::int64_t> Start(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments) override {
    if (refuse_start) return std::nullopt;
    starts.push_back({program.string(), arguments});
    return next_id++;
  }
  bool IsRunning(std::int64_t id) override { return id > 0 && !ended.contains(id); }
  void Raise(std::int64_t id) override { raised.push_back(id); }
  bool AskToClose(std::int64_t id) override {
    asked_to_close.push_back(id);
    return true;
  }
  void ShowNotFound(const std::string& text) override { messages.push_back(text); }
  void ClearPrompt() override { ++prompts_cleared; }
  void Started(int slot, std::int64_t id) override { recorded[slot] = id; }

  std::set<std::string> present;
  std::set<std::int64_t> ended;
  bool refuse_start = false;
  std::int64_t next_id = 100;
  std::vector<std::pair<std::string, std::vector<std::string>>> starts;
  std::vector<std::int64_t> raised;
  std::vector<std::int64_t> asked_to_close;
  std::vector<std::string> messages;
  std::map<int, std::int64_t> recorded;
  int prompts_cleared = 0;
};

class OutsideProgramsTest : public ::testing::Test {
 protected:
  FakeDesk desk;
  OutsidePrograms programs{desk, "/opt/marvane bin", "] not found"};
};

TEST_F(OutsideProgramsTest, ProgramsStartByNameWithTheirArgumentsAsTheyStand) {
  desk.present = {"Shapebook32.EXE", "KESTRANE.EXE", "Dotwell32.EXE", "Tessedit.exe"};
  programs.RunExternal(ShapebookCommand(), ProgramSlots::kShapebook);
  programs.RunExternal(ShapeInterpreterCommand(), ProgramSlots::kShapeInterpreter);
  programs.RunExternal(PointsProgramCommand(), ProgramSlots::kPointsProgram);
  programs.RunExternal(ToolpathEditorCommand("/jobs/a b; rm x/part.pst"),
                       ProgramSlots::kToolpathEditor);
  using Args = std::vector<std::string>;
  ASSERT_EQ(desk.starts.size(), 4u);
  EXPECT_EQ(desk.starts[0].second, Args{"mil5"});
  EXPECT_EQ(desk.starts[1].second, Args{"mil5"});
  EXPECT_EQ(desk.starts[2].second, (Args{"mil5", "DozoVire"}));
  EXPECT_EQ(desk.starts[3].second, (Args{"/jobs/a b; rm x/part.pst", "/Marvane V5"}));
  EXPECT_EQ(desk.recorded, (std::map<int, std::int64_t>{{1, 100}, {2, 101}, {4, 102}, {5, 103}}));
  EXPECT_EQ(desk.prompts_cleared, 4);
}

TEST_F(OutsideProgramsTest, ARunningChildIsBroughtForwardNotStartedAgain) {
  desk.present = {"Tessnote.exe"};
  EXPECT_EQ(programs.RunExternal(NotePadCommand(), ProgramSlots::kNotePad),
            OutsidePrograms::Outcome::kStarted);
  EXPECT_EQ(programs.RunExternal(NotePadCommand(), ProgramSlots::kNotePad),
            OutsidePrograms::Outcome::kAlreadyRunning);
  EXPECT_EQ(desk.starts.size(), 1u);
  EXPECT_EQ(desk.raised, std::vector<std::int64_t>{100});
  // Once it has ended, the next click starts it again.
  desk.ended.insert(100);
  EXPECT_EQ(programs.RunExternal(NotePadCommand(), ProgramSlots::kNotePad),
            OutsidePrograms::Outcome::kStarted);
  EXPECT_EQ(programs.Slot(ProgramSlots::kNotePad), 101);
  // Programs opened as documents are not the shutdown's to close.
  EXPECT_TRUE(desk.recorded.empty());
}

TEST_F(OutsideProgramsTest, AMissingProgramSaysNotFoundUnlessOpenedAsADocument) {
  struct Case {
    ProgramCommand command;
    int slot;
    bool present;
    std::vector<std::string> messages;
  } const cases[] = {
      {ShapebookCommand(), 1, false, {"[/opt/marvane bin/Shapebook32.EXE mil5] not found"}},
      {PointsProgramCommand(),
       4,
       false,
       {"[/opt/marvane bin/Dotwell32.EXE mil5 DozoVire] not found"}},
      {ShapebookCommand(), 1, true, {"[/opt/marvane bin/Shapebook32.EXE mil5] not found"}},
      {PostProcessorCommand(false, false), 8, false, {}},
      {TerminalCommand(), 6, true, {}},
  };
  for (const Case& c : cases) {
    FakeDesk fresh;
    if (c.present) fresh.present = {c.command.program};
    // Present but failing to start counts as not found too.
    fresh.refuse_start = c.present;
    OutsidePrograms run(fresh, "/opt/marvane bin", "] not found");
    run.RunExternal(c.command, c.slot);
    EXPECT_EQ(fresh.messages, c.messages) << c.command.Text();
    EXPECT_EQ(run.Slot(c.slot), 0) << c.command.Text();
  }
}

TEST(OutsideProgramsCommands, PostProcessorFollowsTheStyleAndTheSecondPost) {
  EXPECT_EQ(PostProcessorCommand(true, true).program, "Tesspost.exe");
  EXPECT_EQ(PostProcessorCommand(false, true).program, "Tesspost2.exe");
  EXPECT_EQ(PostProcessorCommand(false, false).program, "Tesspost.exe");
}

TEST_F(OutsideProgramsTest, LoadShapeAsksARunningShapebookToCloseAndEmptiesBothSlots) {
  desk.present = {"Shapebook32.EXE", "KESTRANE.EXE"};
  programs.CloseShapePrograms();  // never started: nothing to ask
  EXPECT_TRUE(desk.asked_to_close.empty());
  programs.RunExternal(ShapebookCommand(), ProgramSlots::kShapebook);
  programs.RunExternal(ShapeInterpreterCommand(), ProgramSlots::kShapeInterpreter);
  programs.CloseShapePrograms();
  EXPECT_EQ(desk.asked_to_close, std::vector<std::int64_t>{100});
  EXPECT_EQ(programs.Slot(ProgramSlots::kShapebook), 0);
  EXPECT_EQ(programs.Slot(ProgramSlots::kShapeInterpreter), 0);
  // A Shapebook that has ended is not signalled: its id may be someone else's by now.
  programs.RunExternal(ShapebookCommand(), ProgramSlots::kShapebook);
  desk.ended.insert(102);
  programs.CloseShapePrograms();
  EXPECT_EQ(desk.asked_to_close, std::vector<std::int64_t>{100});
}

TEST(DataInTest, OnlyTheTwoCommandWordsBeforeTheFirstBarCount) {
  const struct {
    const char* text;
    DataInKind kind;
  } cases[] = {
      {"LoadShape|", DataInKind::kLoadShape},
      {"LoadShape|C:\\any|thing", DataInKind::kLoadShape},
      {"End|", DataInKind::kEnd},
      {"End|LoadShape", DataInKind::kEnd},
      {"LoadShape", DataInKind::kFocusOnly},
      {"", DataInKind::kFocusOnly},
      {"loadshape|", DataInKind::kRefused},
      {"XLoadShapeX|", DataInKind::kRefused},
      {"Ending|", DataInKind::kRefused},
      {"|End", DataInKind::kRefused},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDataIn(c.text).kind, c.kind) << c.text;
  EXPECT_EQ(RefusedPokeText("DataIn", "rm\n-rf"), "DataIn: ignored \"rm?-rf\" poked into DataIn");
}

TEST(KeyboardTest, TheModeChoosesTheKeyboard) {
  EXPECT_EQ(KeyboardProgram(0, "/usr/bin/onboard"), std::nullopt);
  EXPECT_EQ(KeyboardProgram(1, "/usr/bin/onboard"), "/usr/bin/onboard");
  EXPECT_EQ(KeyboardProgram(1, ""), std::nullopt);
  EXPECT_EQ(KeyboardProgram(2, "/usr/bin/onboard"), "OSK.exe");
  EXPECT_EQ(KeyboardProgram(3, "/usr/bin/onboard"), std::nullopt);
}

}  // namespace
}  // namespace marvane::tessmark
