/*
 * Checks how the user's choice of a toolpath file is turned into selection state. The naming and
 * caption helpers are tested on plain strings, and LastToolOfFile on a small file. In between,
 * NewToolPath is driven through scripted windows: it proposes a name, asks for a job or file name,
 * asks what to do with an existing file, and then sets the paths, the append flag and the tool
 * numbers and saves a drawing copy. EnsureToolpathFile builds on it and shows the caption. The
 * selection works on the fixture's state_, so repeated calls in a test continue from the choice
 * before.
 */
#include "tessmark/toolpath/toolpath_file_selection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {
namespace fs = std::filesystem;

TEST(ProposedToolpathName, Table) {
  struct Case {
    std::string toolpath;
    std::string drawing;
    bool mvn;
    std::string proposal;
  };
  // Folders are cut off at backslashes and slashes alike, and extensions match in either case.
  // With ".pst" the first match counts, so "a.pst.old.pst" gives "a", while "Plate.nc" has none
  // and keeps its full name.
  const std::vector<Case> cases = {
      // No toolpath yet: from the drawing's path.
      {"", "", true, "New File"},
      {"", "C:\\Parts\\Bracket.Geo", true, "Bracket"},
      {"", "/home/anne/parts/Bracket.GEO", true, "Bracket"},
      {"", "New File.Geo", true, "New File"},
      {"", "C:\\Parts\\Shape.mvn", true, "Shape"},
      {"", "C:\\Parts\\Shape.mvn", false, "Shape"},  // the last dot serves then
      {"", "C:\\a.b\\Part.dxf", true, "Part"},
      {"", "C:\\Parts\\Plate.geo.bak", true, "Plate"},  // the first ".geo" counts
      {"", "C:\\Parts\\NoDot", true, ""},
      {"", "C:\\Parts\\Odd.", true, ""},  // a dot as the last character is not looked at
      {"abc", "C:\\Parts\\Bracket.Geo", true, "Bracket"},  // shorter than five: no toolpath
      // A toolpath chosen before: its name without folders and from ".pst" on.
      {"C:\\Jobs\\Plate.pst", "C:\\Parts\\Bracket.Geo", true, "Plate"},
      {"/jobs/Plate.PST", "", true, "Plate"},
      {"/jobs/a.pst.old.pst", "", true, "a"},
      {"/jobs/Plate.nc", "", true, "Plate.nc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toolpath + " | " + c.drawing);
    // The last argument is the fallback, returned when neither a toolpath nor a drawing has a
    // name.
    EXPECT_EQ(ProposedToolpathName(c.toolpath, c.drawing, c.mvn, "New File"), c.proposal);
  }
}

TEST(PathCaption, StartOrContinue) {
  EXPECT_EQ(PathCaption(false, "C:\\Jobs\\Plate.pst", "Start", "Continue"),
            "Start [C:\\Jobs\\Plate.pst]");
  EXPECT_EQ(PathCaption(true, "/jobs/Plate.pst", "Start", "Continue"),
            "Continue [/jobs/Plate.pst]");
}

// Scripted windows: the dialogs answer what the test put in, and every call is recorded.
class ScriptedSelectionShell : public ToolpathSelectionHost {
 public:
  // An empty queue gives a default answer, which the selection takes as a cancelled dialog.
  std::deque<ToolpathFileDialogAnswer> FileAnswers;
  std::deque<JobListAnswer> JobAnswers;
  DestroyAnswer Destroy = DestroyAnswer::kCancel;
  bool PictureAvailable = true;
  // Empty means that no program number is installed, which leads to the single-value window.
  std::string IniNumber;
  std::optional<std::string> TypedNumber;
  // Without a value the arrange window reports no tool, and the tool is then read from the file.
  std::optional<double> ArrangeTool;

  std::vector<std::string> Boxes;
  std::vector<std::string> DestroyQuestions;
  std::vector<ToolpathFileDialogRequest> FileRequests;
  std::vector<JobListRequest> JobRequests;
  std::vector<std::string> DrawingCopies;  // "path|ask"
  std::vector<std::string> Placeholders;
  std::vector<std::string> StoredNumbers;
  std::vector<std::string> Captions;
  std::vector<std::string> ArrangeShown;
  std::vector<bool> SetupEnabled;
  int Included = 0;
  int ValueAsks = 0;

  void ShowMessageBox(const std::string& text, const std::string& title, MessageIcon) override {
    Boxes.push_back(text + "|" + title);
  }
  DestroyAnswer AskDestroy(const std::string& text, const std::string& title) override {
    DestroyQuestions.push_back(text + "|" + title);
    return Destroy;
  }
  bool PictureDialogAvailable() override { return PictureAvailable; }
  ToolpathFileDialogAnswer AskFileName(const ToolpathFileDialogRequest& request) override {
    FileRequests.push_back(request);
    // The request is stored before this check, so cancelled dialogs can be examined as well.
    if (FileAnswers.empty()) return {};
    ToolpathFileDialogAnswer answer = FileAnswers.front();
    FileAnswers.pop_front();
    return answer;
  }
  JobListAnswer AskJobName(const JobListRequest& request) override {
    JobRequests.push_back(request);
    if (JobAnswers.empty()) return {};
    JobListAnswer answer = JobAnswers.front();
    JobAnswers.pop_front();
    return answer;
  }
  // The prompt texts are ignored; tests look at how often the window came up.
  std::optional<std::string> AskValue(const std::string&, const std::string&,
                                      const std::string&) override {
    ++ValueAsks;
    return TypedNumber;
  }
  std::string IniProgramNumber() override { return IniNumber; }
  void StoreProgramNumber(const std::string& value) override { StoredNumbers.push_back(value); }
  void EnableSetupWindow(bool enabled) override { SetupEnabled.push_back(enabled); }
  void SaveDrawingCopy(const std::string& path, bool ask_replace) override {
    // The flag becomes part of the recorded text, so one comparison covers both the path and
    // whether replacing would be asked about.
    DrawingCopies.push_back(path + (ask_replace ? "|ask" : "|replace"));
  }
  void SavePlaceholderThumbnail(const std::string& path) override { Placeholders.push_back(path); }
  void IncludeAllOperations() override { ++Included; }
  std::optional<double> ShowArrangeWindow(const std::string& path) override {
    ArrangeShown.push_back(path);
    return ArrangeTool;
  }
  void SetPathCaption(const std::string& caption) override { Captions.push_back(caption); }
};

// Sets up toolpath and geometry folders that exist on disk, since the question about an existing
// file depends on what is really there.
class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("marvane_select_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Mill Toolpath");
    fs::create_directories(root_ / "Mill Geometry");
    selection_.Settings.ToolpathFolder = (root_ / "Mill Toolpath").string();
    selection_.Settings.GeometryFolder = (root_ / "Mill Geometry").string();
    // Serves for its name, "Bracket", which the dialogs propose as long as no toolpath is chosen.
    selection_.Settings.DrawingPath = "/parts/Bracket.Geo";
    // The selection writes the tool numbers through these pointers. They start at 9, so both a
    // reset to 0 and a tool read from a file can be noticed.
    selection_.LastWrittenTool = &last_tool_;
    selection_.PreviousToolNumber = &previous_tool_;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Toolpath(const std::string& name) const {
    return (root_ / "Mill Toolpath" / name).string();
  }
  std::string Geometry(const std::string& name) const {
    return (root_ / "Mill Geometry" / name).string();
  }
  void MakeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the test goes on.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path root_;
  ToolpathSelectionState state_;
  ScriptedSelectionShell shell_;
  // Works on state_ and shell_ themselves, so a test may assign a new value to state_ and the
  // selection sees it.
  ToolpathSelection selection_{state_, shell_};
  double last_tool_ = 9;
  double previous_tool_ = 9;
};

// With the default style the job list is used. The bare name "Plate" gets the toolpath folder and
// ".pst" for the toolpath, and the geometry folder and ".Geo" for the drawing copy. The text "120"
// is read as the number 120, and the previous tool drops from 9 to 0.
TEST_F(SelectionTest, JobNameBecomesAFileInTheToolpathFolder) {
  shell_.JobAnswers.push_back({"Plate", "120"});
  selection_.NewToolPath();

  ASSERT_EQ(shell_.JobRequests.size(), 1u);
  EXPECT_EQ(shell_.JobRequests[0].ProposedName, "Bracket");
  EXPECT_FALSE(shell_.JobRequests[0].OpenForm);
  EXPECT_TRUE(shell_.JobRequests[0].ShowProgramNumber);
  EXPECT_EQ(state_.CurrentToolpathFile, Toolpath("Plate.pst"));
  EXPECT_EQ(state_.ToolpathFileName, state_.CurrentToolpathFile);
  EXPECT_EQ(state_.ToolpathAppend, 0);
  EXPECT_EQ(state_.NumberForm, ProgramNumberForm::kJobList);
  EXPECT_EQ(selection_.ProgramNumber(), 120);
  EXPECT_EQ(previous_tool_, 0);
  EXPECT_EQ(shell_.DrawingCopies, std::vector<std::string>{Geometry("Plate.Geo") + "|ask"});
}

TEST_F(SelectionTest, FileDialogStyleTakesTheChosenPathAndItsFolder) {
  selection_.Settings.FileDialogStyle = true;
  fs::create_directories(root_ / "elsewhere");
  const std::string chosen = (root_ / "elsewhere" / "Plate.pst").string();
  // The fields are path, program number, error text and error number; 0 means no error.
  shell_.FileAnswers.push_back({chosen, "77", "", 0});
  selection_.NewToolPath();

  ASSERT_EQ(shell_.FileRequests.size(), 1u);
  const ToolpathFileDialogRequest& request = shell_.FileRequests[0];
  EXPECT_TRUE(request.PictureDialog);
  EXPECT_EQ(request.Title, "Save job");
  EXPECT_EQ(request.Filter, "Toolpath Files *.pst|*.pst|All files *.*|*.*");
  // Joining an empty name leaves a slash at the end, which is how the dialog gets its start
  // folder.
  EXPECT_EQ(request.InitialFolder, Toolpath(""));
  EXPECT_EQ(request.FileName, Toolpath("Bracket.pst"));
  EXPECT_EQ(request.DefaultExtension, "pst");
  EXPECT_TRUE(request.ProgramNumberEnabled);
  // The setup window is disabled while the dialog is open and enabled again afterwards.
  EXPECT_EQ(shell_.SetupEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(state_.CurrentToolpathFile, chosen);
  EXPECT_EQ(state_.NumberForm, ProgramNumberForm::kFileDialog);
  EXPECT_EQ(state_.ProgramNumberText, "77");

  // The next dialog starts in the folder of the file chosen and proposes its name.
  shell_.FileAnswers.push_back({});
  // Cancelled by its empty answer, but the recorded request shows that the folder outside the
  // settings was remembered.
  selection_.NewToolPath();
  EXPECT_EQ(shell_.FileRequests[1].InitialFolder, (root_ / "elsewhere").string() + "/");
  EXPECT_EQ(shell_.FileRequests[1].FileName, (root_ / "elsewhere" / "Plate.pst").string());
}

// Cancelling empties ToolpathFileName, which tells a caller that nothing was chosen, while the
// current file and its append state stay usable.
TEST_F(SelectionTest, CancelledDialogChangesNothing) {
  state_.CurrentToolpathFile = Toolpath("Old.pst");
  state_.ToolpathFileName = Toolpath("Old.pst");
  state_.ToolpathAppend = 1;
  selection_.NewToolPath();
  EXPECT_TRUE(state_.ToolpathFileName.empty());
  EXPECT_EQ(state_.CurrentToolpathFile, Toolpath("Old.pst"));
  EXPECT_EQ(state_.ToolpathAppend, 1);
  EXPECT_TRUE(shell_.DrawingCopies.empty());
}

// Refused before any window asks for a name, so even ToolpathFileName keeps its value, unlike
// after a cancelled dialog.
TEST_F(SelectionTest, EmptyDrawingNeedsGeometry) {
  selection_.Settings.DrawingEmpty = true;
  state_.ToolpathFileName = "kept name";
  selection_.NewToolPath();
  EXPECT_EQ(shell_.Boxes,
            std::vector<std::string>{"Need Geometry before machining|Geometry save Error"});
  EXPECT_EQ(state_.ToolpathFileName, "kept name");
  EXPECT_TRUE(shell_.JobRequests.empty());
}

// With no geometry to copy, a placeholder thumbnail is saved instead, in the "tmb" folder below
// the geometry and with its name in capitals.
TEST_F(SelectionTest, EmptyDrawingWithoutTheRequirementWritesOnlyThePlaceholder) {
  selection_.Settings.DrawingEmpty = true;
  selection_.Settings.GeometryRequired = false;
  shell_.JobAnswers.push_back({"Plate", "0"});
  selection_.NewToolPath();
  EXPECT_TRUE(shell_.DrawingCopies.empty());
  EXPECT_EQ(shell_.Placeholders, std::vector<std::string>{Geometry("tmb/PLATE.TMB")});
}

TEST_F(SelectionTest, ExistingFileAnsweredYesStartsAnew) {
  MakeFile(Toolpath("Plate.pst"), "15\r\n\r\n12\r\n1 0 5 3\r\n");
  shell_.JobAnswers.push_back({"Plate", "0"});
  shell_.Destroy = DestroyAnswer::kYes;
  selection_.NewToolPath();
  EXPECT_EQ(shell_.DestroyQuestions, std::vector<std::string>{"Destroy existing File|Machining [" +
                                                              Toolpath("Plate.pst") + "]"});
  EXPECT_EQ(state_.ToolpathAppend, 0);
  // Yes to the first question covers the drawing too, so its copy replaces an older one without
  // asking again.
  EXPECT_EQ(shell_.DrawingCopies, std::vector<std::string>{Geometry("Plate.Geo") + "|replace"});
  EXPECT_EQ(shell_.Included, 1);
  selection_.ShowPathCaption();
  EXPECT_EQ(shell_.Captions.back(), "Start [" + Toolpath("Plate.pst") + "]");
}

// The file holds two operations, with 3 and then -6 as the fourth number of their tool lines. The
// last one counts and its sign is dropped, so both tool numbers become 6. No drawing copy is made
// when appending.
TEST_F(SelectionTest, ExistingFileAnsweredNoAppendsWithTheFilesLastTool) {
  MakeFile(Toolpath("Plate.pst"),
           "15\r\nfirst\r\n10\r\n1 0 5 3 1 -2 1\r\n12\r\n1 0 5 3 1 -2 1 5.165\r\n"
           "15\r\nsecond\r\n14\r\n1 0 5 -6 1 -2 1\r\n12\r\n1 0 5 -6 1 -2 1 5.165\r\n");
  shell_.JobAnswers.push_back({"Plate", "0"});
  shell_.Destroy = DestroyAnswer::kNo;
  selection_.NewToolPath();
  EXPECT_EQ(state_.ToolpathAppend, 1);
  EXPECT_EQ(shell_.ArrangeShown, std::vector<std::string>{Toolpath("Plate.pst")});
  // Without the arrange window the file's own last operation gives the tool.
  EXPECT_EQ(last_tool_, 6);
  EXPECT_EQ(previous_tool_, 6);
  EXPECT_TRUE(shell_.DrawingCopies.empty());
  selection_.ShowPathCaption();
  EXPECT_EQ(shell_.Captions.back(), "Continue [" + Toolpath("Plate.pst") + "]");

  // The window's report wins when it gives one.
  shell_.JobAnswers.push_back({"Plate", "0"});
  // The file still says 6, so a result of 3 can only come from the window.
  shell_.ArrangeTool = 3;
  selection_.NewToolPath();
  EXPECT_EQ(last_tool_, 3);
}

// Cancelling here, after a name was given, puts back both paths and the append state; cancelling
// the name dialog itself would empty ToolpathFileName. The file has no content, so its existence
// alone is enough to raise the question.
TEST_F(SelectionTest, CancelAtTheReplaceQuestionKeepsTheWholeSelection) {
  MakeFile(Toolpath("Plate.pst"), "");
  state_.CurrentToolpathFile = Toolpath("Old.pst");
  state_.ToolpathFileName = Toolpath("Old.pst");
  state_.ToolpathAppend = 1;
  shell_.JobAnswers.push_back({"Plate", "0"});
  shell_.Destroy = DestroyAnswer::kCancel;
  selection_.NewToolPath();
  EXPECT_EQ(state_.CurrentToolpathFile, Toolpath("Old.pst"));
  EXPECT_EQ(state_.ToolpathFileName, Toolpath("Old.pst"));
  EXPECT_EQ(state_.ToolpathAppend, 1);
  EXPECT_TRUE(shell_.DrawingCopies.empty());

  // With nothing chosen before, nothing is chosen after.
  state_ = ToolpathSelectionState();
  // Destroy is still kCancel, so the same question is cancelled again, this time with empty paths
  // to go back to.
  shell_.JobAnswers.push_back({"Plate", "0"});
  selection_.NewToolPath();
  EXPECT_TRUE(state_.CurrentToolpathFile.empty());
  EXPECT_TRUE(state_.ToolpathFileName.empty());
}

// The missing dialog is reported once, and the plain file dialog takes over. That one returns no
// program number, so it comes from the installed value or, failing that, from the user.
TEST_F(SelectionTest, MissingPictureDialogFallsBackForTheRestOfTheRun) {
  selection_.Settings.FileDialogStyle = true;
  shell_.PictureAvailable = false;
  shell_.TypedNumber = "42";
  shell_.FileAnswers.push_back({Toolpath("Plate.pst"), "", "", 0});
  selection_.NewToolPath();
  EXPECT_EQ(shell_.Boxes,
            std::vector<std::string>{"Picture dialog not available|Missing - CMDLGD6.DLL"});
  ASSERT_EQ(shell_.FileRequests.size(), 1u);
  EXPECT_FALSE(shell_.FileRequests[0].PictureDialog);
  // No installed number: the single-value window asks for it.
  EXPECT_EQ(shell_.ValueAsks, 1);
  EXPECT_EQ(state_.ProgramNumberText, "42");

  // The dialog is available again, but the selection has remembered the fallback and neither
  // reports nor uses it.
  shell_.PictureAvailable = true;
  shell_.IniNumber = "500";
  shell_.FileAnswers.push_back({Toolpath("Other.pst"), "", "", 0});
  selection_.NewToolPath();
  EXPECT_EQ(shell_.Boxes.size(), 1u);  // asked once
  EXPECT_FALSE(shell_.FileRequests[1].PictureDialog);
  // The installed number is stored again through the host; the 42 typed in the first round was
  // not.
  EXPECT_EQ(shell_.StoredNumbers, std::vector<std::string>{"500"});
  EXPECT_EQ(state_.ProgramNumberText, "500");
  EXPECT_EQ(shell_.ValueAsks, 1);
}

// The dialog's own description becomes the text and its number the title. Afterwards the choice
// counts as cancelled.
TEST_F(SelectionTest, CommonDialogErrorShowsItsDescription) {
  selection_.Settings.FileDialogStyle = true;
  selection_.Settings.PictureDialog = false;
  shell_.FileAnswers.push_back({"", "", "Invalid folder", 20});
  state_.ToolpathFileName = "/jobs/kept.pst";
  selection_.NewToolPath();
  EXPECT_EQ(shell_.Boxes, std::vector<std::string>{"Invalid folder|Error 20"});
  EXPECT_TRUE(state_.ToolpathFileName.empty());
}

// Returns whether a file is chosen. While ToolpathAppend is 0 each call asks again, so the second
// one, with no answer left in the queue, is cancelled and returns false.
TEST_F(SelectionTest, EnsureAsksOnlyUntilTheFileHasAnOperation) {
  shell_.JobAnswers.push_back({"Plate", "0"});
  EXPECT_TRUE(selection_.EnsureToolpathFile());
  EXPECT_EQ(shell_.JobRequests.size(), 1u);
  EXPECT_EQ(shell_.Captions.back(), "Start [" + Toolpath("Plate.pst") + "]");
  // Still at "Start": asked again.
  EXPECT_FALSE(selection_.EnsureToolpathFile());
  EXPECT_EQ(shell_.JobRequests.size(), 2u);
  // Once continuing, only the caption.
  state_.CurrentToolpathFile = Toolpath("Plate.pst");
  // The cancelled call emptied this name, so it is set again before the continuing case.
  state_.ToolpathFileName = state_.CurrentToolpathFile;
  state_.ToolpathAppend = 1;
  EXPECT_TRUE(selection_.EnsureToolpathFile());
  EXPECT_EQ(shell_.JobRequests.size(), 2u);
  EXPECT_EQ(shell_.Captions.back(), "Continue [" + Toolpath("Plate.pst") + "]");
}

// With no drawing name, the fallback "New File" is proposed, and the job name given then names the
// drawing as well: the selection changes its own Settings.DrawingPath.
TEST_F(SelectionTest, JobBeforeAnyDrawingNameSavesTheDrawingUnderIt) {
  selection_.Settings.DrawingPath.clear();
  shell_.JobAnswers.push_back({"Plate", "0"});
  selection_.NewToolPath();
  ASSERT_FALSE(shell_.JobRequests.empty());
  EXPECT_EQ(shell_.JobRequests[0].ProposedName, "New File");
  EXPECT_EQ(selection_.Settings.DrawingPath, Geometry("Plate.Geo"));
  EXPECT_EQ(shell_.DrawingCopies.front(), Geometry("Plate.Geo") + "|ask");
}

TEST(LastToolOfFile, ReadsTheLastOperationLine) {
  const fs::path path =
      fs::temp_directory_path() / ("marvane_last_tool_" + std::to_string(::getpid()) + ".pst");
  // The tool is the fourth number of the 10 record, here 4. The 0 record after it also has a
  // fourth number, 3, which must not be taken for a tool.
  std::ofstream(path, std::ios::binary) << "15\r\n\r\n10\r\n1 0 5 4\r\n0\r\n0 1 2 3 0\r\n";
  EXPECT_EQ(LastToolOfFile(path.string()), 4);
  // Opening for output truncates the file, so the 10 record is gone and no tool can be found.
  std::ofstream(path, std::ios::binary) << "15\r\n\r\n0\r\n0 1 2 3 0\r\n";
  EXPECT_FALSE(LastToolOfFile(path.string()));
  // Removed before the last check, which expects a missing file to give no value instead of an
  // error.
  fs::remove(path);
  EXPECT_FALSE(LastToolOfFile(path.string()));
}

}  // namespace
}  // namespace marvane::tessmark
