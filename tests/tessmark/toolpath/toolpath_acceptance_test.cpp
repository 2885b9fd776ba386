/*
 * Runs AcceptToolpath on real files in a temporary folder and compares the toolpath file byte for
 * byte with what should be there. A test places records in the temp folder with Scratch, scripts
 * the answers, changes parameters or engine outcome, and calls Accept. The scripted host then
 * tells what was asked, shown and poked, while the ini file, the selection, the chain slots and
 * the drawing database show the lasting effects. State carries over from call to call within a
 * test: a written operation turns ToolpathAppend from 0 to 1, so the next one is appended.
 * RecordFileLines is checked by itself at the end.
 */
#include "tessmark/toolpath/toolpath_acceptance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings/main_ini.h"
#include "platform/file_io.h"
#include "platform/windows_paths.h"
#include "tessmark/toolpath/record_file.h"

namespace marvane::tessmark {
namespace {
namespace fs = std::filesystem;

// Answers questions from a script (text -> answers in turn; an unscripted question is No) and
// records everything the acceptance shows.
class ScriptedShell : public AcceptanceHost {
 public:
  // Keyed by the question's text alone, without its title, so one entry serves both "Machining
  // Start" and "Machining Continued".
  std::map<std::string, std::deque<bool>> Answers;
  // The answer to a request to lift write protection; while it is false a read-only toolpath file
  // stays as it is.
  bool AllowWrite = false;
  std::vector<std::string> Asked;  // "text|title"
  std::vector<std::string> Boxes;  // "text|title"
  std::vector<std::string> Statuses;
  std::vector<std::string> Pokes;
  std::vector<fs::path> Imports;
  int ChainsReleased = 0;
  int Redraws = 0;
  int Captions = 0;
  int Ends = 0;

  // Both kinds of question end in Answer and are recorded alike, so a test can't tell from Asked
  // which kind of window was used.
  bool AskBox(const std::string& text, const std::string& title) override {
    return Answer(text, title);
  }
  bool AskMessage(const std::string& text, const std::string& title) override {
    return Answer(text, title);
  }
  // The icon is not recorded, so no expectation can depend on it.
  void ShowBox(const std::string& text, const std::string& title, MessageIcon) override {
    Boxes.push_back(text + "|" + title);
  }
  void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
  bool AllowWriteAccess(const std::string&) override { return AllowWrite; }
  void RedrawAll() override { ++Redraws; }
  void ChainReleased() override { ++ChainsReleased; }
  void ShowPathCaption() override { ++Captions; }
  void ImportShapeDrawing(const fs::path& path) override { Imports.push_back(path); }
  void PokePostProcessor(const std::string& text) override { Pokes.push_back(text); }
  void EndOfCall() override { ++Ends; }

  // Compares the whole text in front of the first '|', so the title doesn't matter but a mere
  // beginning of the text is no match.
  bool WasAsked(std::string_view text) const {
    for (const std::string& asked : Asked) {
      if (asked.substr(0, asked.find('|')) == text) return true;
    }
    return false;
  }

 private:
  // Records the question before looking for an answer, so unscripted questions show up in Asked
  // too.
  bool Answer(const std::string& text, const std::string& title) {
    Asked.push_back(text + "|" + title);
    auto it = Answers.find(text);
    if (it == Answers.end() || it->second.empty()) return false;
    const bool answer = it->second.front();
    // The last answer stays in the queue: {true} says Yes every time, while {true, false} says Yes
    // once and No from then on.
    if (it->second.size() > 1) it->second.pop_front();
    return answer;
  }
};

// Binary mode keeps "\r\n" visible to the comparison. A file that can't be opened gives an empty
// string, so tests for absence use fs::exists instead.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The records as the file holds them: "code\r\ndata\r\n" for each.
std::string RecordFileText(const std::vector<std::pair<int, std::string>>& records) {
  // A record with empty data still takes two lines: {80, ""} becomes "80\r\n\r\n".
  std::string bytes;
  for (const auto& [code, data] : records) bytes += std::to_string(code) + "\r\n" + data + "\r\n";
  return bytes;
}

// One complete operation, opened by a 15 record and closed by a 12 record. It has no 81 or 80
// record, the two after which the drilling tests expect their markers.
const std::vector<std::pair<int, std::string>> kProfile = {
    {15, "Side"}, {5, "10 0 0 0 50"}, {1, "41 10 0 -2 300"}, {12, "1 0 5 3 1 -2 1"}};

// The 81 record stands for the first hole, so the loop adds one fewer than asked: Drill(5) has 0
// records at 10, 20, 30 and 40, and Drill(1) has none.
std::vector<std::pair<int, std::string>> Drill(int holes) {
  std::vector<std::pair<int, std::string>> records = {{15, "Holes"}, {81, "0 0 0 -5 0 100"}};
  for (int i = 1; i < holes; ++i) records.push_back({0, "0 " + std::to_string(i * 10) + " 0"});
  records.push_back({80, ""});
  records.push_back({12, "1 0 5 4 0 0 2"});
  return records;
}

// Gives each test its own folder tree, ini file, database and run, with defaults that a test
// overrides before it calls Accept.
class AcceptanceTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Process id and test name together keep test processes running at the same time out of each
    // other's folders.
    root_ = fs::temp_directory_path() /
            ("marvane_accept_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "temp");
    fs::create_directories(root_ / "jobs");
    // Built here and not with the other members because its path depends on root_. The run keeps a
    // pointer to it, so it has to stay alive until the test ends.
    ini_.emplace(root_ / "Marvane V5.INI");
    db_.InitialiseStore();
    chains_.Allocate(20);
    // A contour with left compensation is the case in which a nonzero edge allowance leads to a
    // repeat question; the drilling tests replace both values.
    params_[OperationParams::kOperationKind] = OperationKind::kContour;
    params_[OperationParams::kCompensation] = CompensationCode::kLeft;
    // Only the path is set. The file doesn't exist yet, so a test about an earlier job has to
    // write it first.
    run_.ToolpathFile = Pst().string();
    run_.TempFolder = root_ / "temp";
    run_.Ini = &*ini_;
    // More than one element, which lets a drilling repeat produce markers; the single hole test
    // lowers it to 1.
    outcome_.ChainElementCount = 5;
  }
  void TearDown() override {
    std::error_code ec;
    // A test may leave the toolpath file read-only, so access is restored before the folder is
    // removed. The error code keeps a file that was never written from raising an exception.
    fs::permissions(Pst(), fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }

  fs::path Pst() const { return root_ / "jobs" / "Plate.pst"; }
  // The record file survives an Accept, so a second call without a new Scratch processes the same
  // records again.
  void Scratch(const std::vector<std::pair<int, std::string>>& records) {
    WriteBytes(root_ / "temp" / std::string(kRecordFileName), RecordFileText(records));
  }
  AcceptanceResult Accept() { return AcceptToolpath(run_, shell_); }
  std::string ToolFileUsed() const { return ini_->Read("PostProcessor", "ToolFileUsed"); }

  fs::path root_;
  std::optional<settings::MainIni> ini_;
  OperationParams params_;
  MachiningContext context_;
  ToolpathSelectionState selection_;
  EngineOutcome outcome_;
  DrawingDatabase db_;
  ChainSlotTable chains_;
  // Refers to the members declared above it instead of copying them: a test can change params_ or
  // outcome_ right up to the call and read the results from the same objects afterwards.
  AcceptanceRun run_{params_, context_, selection_, outcome_, db_, chains_};
  ScriptedShell shell_;
};

// ToolpathAppend starts at 0, so the older job is replaced whole. Success sets it to 1, which
// changes the title of the next question and makes the second call add to the file.
TEST_F(AcceptanceTest, FirstOperationReplacesTheFileTheNextIsAppended) {
  WriteBytes(Pst(), "15\r\nan older job\r\n12\r\n0\r\n");
  Scratch(kProfile);
  shell_.Answers["Accept Toolpath"] = {true};

  AcceptanceResult result = Accept();
  EXPECT_TRUE(result.Accepted);
  EXPECT_TRUE(result.Written);
  EXPECT_EQ(ReadBytes(Pst()), RecordFileText(kProfile));
  EXPECT_EQ(selection_.ToolpathAppend, 1);
  EXPECT_EQ(ToolFileUsed(), Pst().string());
  EXPECT_TRUE(context_.SaveDialogSettings);
  EXPECT_EQ(shell_.Asked.front(), "Accept Toolpath|Machining Start");
  ASSERT_EQ(shell_.Pokes.size(), 1u);
  // The poke carries the path as it was given, behind a question mark, while the status text shows
  // it in capitals.
  EXPECT_EQ(shell_.Pokes[0], "?" + Pst().string());
  EXPECT_EQ(
      shell_.Statuses.back(), "Completed Output of [" + [&] {
        std::string upper = Pst().string();
        // The cast to unsigned char is needed because std::toupper is undefined for a negative
        // char, which a path with bytes above 127 can contain.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
      }() + "]");

  // Cleared so that front() is the first question of the second call. The scripted Yes is still in
  // its queue and answers again.
  shell_.Asked.clear();
  Accept();
  EXPECT_EQ(shell_.Asked.front(), "Accept Toolpath|Machining Continued");
  EXPECT_EQ(ReadBytes(Pst()), RecordFileText(kProfile) + RecordFileText(kProfile));
  EXPECT_EQ(shell_.Ends, 2);
}

// A file an editor saved without a line end after its last line: the appended operation starts
// on a line of its own, so neither the old last record nor the new records change.
TEST_F(AcceptanceTest, AppendingAfterALastLineWithoutItsLineEndKeepsEveryRecord) {
  // Tries three kinds of line end, each with the old file closed and unclosed. A lone "\r" counts
  // as a line end as well, so nothing is added after it.
  for (const std::string& line_end : {std::string("\r\n"), std::string("\n"), std::string("\r")}) {
    // Traced as a character code: 10 for the first two line ends, which both finish in "\n", and
    // 13 for the lone "\r".
    SCOPED_TRACE(static_cast<int>(line_end.back()));
    const std::string earlier = "15" + line_end + "an older job";
    for (const std::string& old : {earlier, earlier + line_end}) {
      WriteBytes(Pst(), old);
      Scratch(kProfile);
      selection_.ToolpathAppend = 1;
      shell_.Answers["Accept Toolpath"] = {true};
      ASSERT_TRUE(Accept().Written);
      // An old text finishing in 'b' is "an older job" without its line end. The one that gets
      // added is "\r\n", even where the file itself uses "\n" or "\r".
      const std::string expected =
          old + (old.back() == 'b' ? "\r\n" : "") + RecordFileText(kProfile);
      EXPECT_EQ(ReadBytes(Pst()), expected);
    }
  }
}

TEST_F(AcceptanceTest, CopyShowsItsProgressEveryTenRecords) {
  // One opening record, 23 moves and one closing record make 25, so progress is due after the 10th
  // and the 20th and the last five bring no further message.
  std::vector<std::pair<int, std::string>> records = {{15, "Long"}};
  for (int i = 0; i < 23; ++i) records.push_back({1, "0 " + std::to_string(i) + " 0 0 0"});
  records.push_back({12, "0"});
  Scratch(records);
  run_.ToolpathFile = (root_ / "jobs" / "p.pst").string();
  shell_.Answers["Accept Toolpath"] = {true};
  Accept();
  std::string upper = run_.ToolpathFile;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string prefix = "Processing File [" + upper + "] Line";
  std::vector<std::string> progress;
  // Other status texts, such as the completion message, lack this prefix and are left out; what
  // remains is the count of tens.
  for (const std::string& status : shell_.Statuses) {
    if (status.starts_with(prefix)) progress.push_back(status.substr(prefix.size()));
  }
  EXPECT_EQ(progress, (std::vector<std::string>{" 1", " 2"}));
  EXPECT_EQ(ReadBytes(root_ / "jobs" / "p.pst"), RecordFileText(records));
}

// No answer is scripted, so the acceptance question gets No. The tool remembered as last written
// goes from 7 back to the previous one, 4, and EndOfCall is still reached.
TEST_F(AcceptanceTest, RejectedOperationLeavesTheFileAndRestoresTheTool) {
  const std::string old = "15\r\nkept\r\n12\r\n0\r\n";
  WriteBytes(Pst(), old);
  ini_->Write("PostProcessor", "ToolFileUsed", "/jobs/earlier.pst");
  Scratch(kProfile);
  context_.PreviousToolNumber = 4;
  context_.LastWrittenTool = 7;

  AcceptanceResult result = Accept();
  EXPECT_FALSE(result.Accepted);
  EXPECT_EQ(ReadBytes(Pst()), old);
  EXPECT_EQ(context_.LastWrittenTool, 4);
  EXPECT_EQ(ToolFileUsed(), "/jobs/earlier.pst");
  EXPECT_EQ(shell_.Statuses, std::vector<std::string>{"Toolpath NOT saved!"});
  EXPECT_TRUE(shell_.Pokes.empty());
  EXPECT_EQ(selection_.ToolpathAppend, 0);
  EXPECT_EQ(shell_.Ends, 1);
}

// Every way the copy can fail leaves the old file byte for byte, the post processor pointed at
// the file it knew, and the next operation still replacing the file.
TEST_F(AcceptanceTest, FailedCopyLeavesTheOldFileAndToolFileUsed) {
  // The arrange step breaks one thing in an otherwise working setup, and box is the single message
  // expected, as "text|title".
  struct Case {
    const char* name;
    std::function<void(AcceptanceTest&)> arrange;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"read-only file kept read-only", [](AcceptanceTest& t) { platform::SetReadOnly(t.Pst()); },
       "Error 70 File NOT saved|Machining Error"},
      {"records without their last data line",
       [](AcceptanceTest& t) {
         // Three lines, so the 15 record is complete but 12 has no data line. Not even the
         // complete record may reach the toolpath file. Here the error number stands in the title,
         // not in the text.
         WriteBytes(t.root_ / "temp" / std::string(kRecordFileName), "15\r\nSide\r\n12\r\n");
       },
       "Input past end of file|Error 62"},
      {"no toolpath file chosen", [](AcceptanceTest& t) { t.run_.ToolpathFile.clear(); },
       "Error 52 File NOT saved|Machining Error"},
      {"no records at all",
       [](AcceptanceTest& t) { fs::remove(t.root_ / "temp" / std::string(kRecordFileName)); },
       "Error 53 File NOT saved|Machining Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = "15\r\nkept\r\n12\r\n0\r\n";
    std::error_code ec;
    // The read-only round would otherwise make the next WriteBytes fail. In the first round the
    // file isn't there yet, which the error code absorbs.
    fs::permissions(Pst(), fs::perms::owner_all, fs::perm_options::replace, ec);
    WriteBytes(Pst(), old);
    ini_->Write("PostProcessor", "ToolFileUsed", "/jobs/earlier.pst");
    selection_.ToolpathAppend = 0;
    // Set again in each round because one of the cases clears it.
    run_.ToolpathFile = Pst().string();
    Scratch(kProfile);
    // A new shell drops the answers and recordings of the round before. Accept passes shell_ anew
    // each time, so assigning to it is enough.
    shell_ = ScriptedShell();
    shell_.Answers["Accept Toolpath"] = {true};
    // Has to come last, since it undoes part of the setup just made.
    c.arrange(*this);

    AcceptanceResult result = Accept();
    // Accepted reports the user's Yes and Written the finished copy, so a failed copy gives true
    // and false.
    EXPECT_TRUE(result.Accepted);
    EXPECT_FALSE(result.Written);
    EXPECT_EQ(ReadBytes(Pst()), old);
    EXPECT_EQ(ToolFileUsed(), "/jobs/earlier.pst");
    EXPECT_EQ(selection_.ToolpathAppend, 0);
    EXPECT_EQ(shell_.Boxes, std::vector<std::string>{c.box});
    EXPECT_TRUE(shell_.Pokes.empty());
  }
}

// The same read-only file as in the failing case, but the host now allows write access, so the old
// content is replaced without any error box.
TEST_F(AcceptanceTest, ReadOnlyFileUnlockedByTheUserIsWritten) {
  WriteBytes(Pst(), "old");
  platform::SetReadOnly(Pst());
  Scratch(kProfile);
  shell_.Answers["Accept Toolpath"] = {true};
  shell_.AllowWrite = true;
  EXPECT_TRUE(Accept().Written);
  EXPECT_EQ(ReadBytes(Pst()), RecordFileText(kProfile));
}

// A missing target folder is not created on the way; the user gets error 76 and the disk stays as
// it was.
TEST_F(AcceptanceTest, MissingFolderIsReportedAndNothingWritten) {
  run_.ToolpathFile = (root_ / "no such folder" / "Plate.pst").string();
  Scratch(kProfile);
  shell_.Answers["Accept Toolpath"] = {true};
  EXPECT_FALSE(Accept().Written);
  EXPECT_EQ(shell_.Boxes, std::vector<std::string>{"Error 76 File NOT saved|Machining Error"});
  EXPECT_FALSE(fs::exists(root_ / "no such folder"));
}

// A warning of 1 or 2 swaps the plain question for its own text under the title "Machining Error".
// A collision flag of 3 adds a second question after it, while a flag of 1 refuses the operation
// without asking.
TEST_F(AcceptanceTest, QuestionFollowsTheEngineOutcome) {
  struct Case {
    const char* name;
    int offset_warning;
    int collision;
    bool dissolved;
    std::int16_t append;
    std::vector<std::string> asked;  // in order, before the later questions
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"plain", 0, 0, false, 0, {"Accept Toolpath|Machining Start"}, true},
      {"appending", 0, 0, false, 1, {"Accept Toolpath|Machining Continued"}, true},
      {"dissolved path", 0, 0, true, 0, {"[Path dissolved] Accept Toolpath|Machining Start"}, true},
      {"line-arc warning",
       1,
       0,
       false,
       0,
       {"Line Arc intersection Not found! Accept Toolpath|Machining Error"},
       true},
      {"arc warning",
       2,
       0,
       false,
       0,
       {"Arc intersection Not found! Accept Toolpath|Machining Error"},
       true},
      {"collision decides",
       1,
       3,
       false,
       0,
       {"Line Arc intersection Not found! Accept Toolpath|Machining Error",
        "Sweep Collision found! Accept Toolpath|Machining Error"},
       true},
      {"unchecked sweep is refused unasked", 0, 1, false, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch(kProfile);
    shell_ = ScriptedShell();
    // Every listed question gets a Yes, keyed by the part in front of '|'. The refused case lists
    // none.
    for (const std::string& asked : c.asked)
      shell_.Answers[asked.substr(0, asked.find('|'))] = {true};
    outcome_.OffsetWarning = c.offset_warning;
    outcome_.CollisionFlag = c.collision;
    outcome_.PathDissolved = c.dissolved;
    selection_.ToolpathAppend = c.append;

    EXPECT_EQ(Accept().Accepted, c.accepted);
    // Accepted operations go on to later questions, so just the first ones are compared. The min
    // keeps the range valid when fewer were asked than expected.
    const std::vector<std::string> first(
        shell_.Asked.begin(), shell_.Asked.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                         c.asked.size(), shell_.Asked.size())));
    EXPECT_EQ(first, c.asked);
    // The engine's flags are cleared after a refusal as well as after an acceptance, so they can't
    // influence the next operation.
    EXPECT_EQ(outcome_.OffsetWarning, 0);
    EXPECT_EQ(outcome_.CollisionFlag, 0);
    EXPECT_FALSE(outcome_.PathDissolved);
  }
}

// Both questions are asked and the later one decides: Yes to the warning followed by No to the
// collision means no toolpath file is created.
TEST_F(AcceptanceTest, CollisionAnsweredNoOverridesAnAcceptedWarning) {
  Scratch(kProfile);
  outcome_.OffsetWarning = 1;
  outcome_.CollisionFlag = 3;
  shell_.Answers[std::string(kLineArcWarningText)] = {true};
  shell_.Answers[std::string(kSweepCollisionText)] = {false};
  EXPECT_FALSE(Accept().Accepted);
  EXPECT_FALSE(fs::exists(Pst()));
}

// Two drillings in a row. The first asks for a repeat and gets a 72 record after its 81 and a 70
// after its 80; the second gets 71 in place of 72, with the same closing 70.
TEST_F(AcceptanceTest, DrillingOnTheSamePointsWritesTheRepeatMarkers) {
  params_[OperationParams::kOperationKind] = OperationKind::kDrilling;
  params_[OperationParams::kCompensation] = CompensationCode::kOff;
  shell_.Answers["Accept Toolpath"] = {true};
  shell_.Answers["Repeat with the same Points"] = {true};

  Scratch(Drill(5));
  Accept();
  EXPECT_TRUE(context_.RepeatRequested);
  EXPECT_GE(shell_.Captions, 1);
  // The chains are still needed for the repeat, so the offer to undo them must not appear yet.
  EXPECT_FALSE(shell_.WasAsked("Undo Chain(s)"));
  std::string expected = RecordFileText({{15, "Holes"}, {81, "0 0 0 -5 0 100"}, {72, "0 0"}});
  for (int i = 1; i < 5; ++i)
    expected += RecordFileText({{0, "0 " + std::to_string(i * 10) + " 0"}});
  expected += RecordFileText({{80, ""}, {70, ""}, {12, "1 0 5 4 0 0 2"}});
  EXPECT_EQ(ReadBytes(Pst()), expected);

  // The next drilling on the same points.
  context_.RepeatRequested = false;
  // No ends the series after this drilling, yet its own records still get the markers left pending
  // by the first one.
  shell_.Answers["Repeat with the same Points"] = {false};
  Scratch(Drill(2));
  Accept();
  const std::string second = RecordFileText({{15, "Holes"},
                                             {81, "0 0 0 -5 0 100"},
                                             {71, "0 0 0 0 0 0 0 0"},
                                             {0, "0 10 0"},
                                             {80, ""},
                                             {70, ""},
                                             {12, "1 0 5 4 0 0 2"}});
  EXPECT_EQ(ReadBytes(Pst()), expected + second);
  // Not repeated again: the markers are dropped with the chains' question.
  EXPECT_TRUE(shell_.WasAsked("Undo Chain(s)"));
  EXPECT_TRUE(context_.RepeatMarkers[0].empty());
}

// A tapping cycle that follows a drilling takes over the pending markers, clears them, and is not
// asked about a further repeat.
TEST_F(AcceptanceTest, TappingUsesPendingMarkersOnceAndNeverOffersRepeat) {
  params_[OperationParams::kOperationKind] = OperationKind::kDrilling;
  params_[OperationParams::kCompensation] = CompensationCode::kOff;
  context_.TappingCycle = true;
  context_.RepeatRequested = true;  // the drilling before asked to repeat
  // Code and data of the record that goes after 81, then the code of the record that goes after
  // 80, whose data is empty.
  context_.RepeatMarkers = {"71", "0 0 0 0 0 0 0 0", "70"};
  selection_.ToolpathAppend = 1;
  // Appending to an existing but empty file must not put a line end in front of the first record.
  WriteBytes(Pst(), "");
  shell_.Answers["Accept Toolpath"] = {true};
  Scratch(Drill(1));

  Accept();
  EXPECT_FALSE(shell_.WasAsked("Repeat with the same Points"));
  EXPECT_EQ(ReadBytes(Pst()), RecordFileText({{15, "Holes"},
                                              {81, "0 0 0 -5 0 100"},
                                              {71, "0 0 0 0 0 0 0 0"},
                                              {80, ""},
                                              {70, ""},
                                              {12, "1 0 5 4 0 0 2"}}));
  for (const std::string& marker : context_.RepeatMarkers) EXPECT_TRUE(marker.empty());
}

// Yes still sets RepeatRequested, but with one chain element the records are copied without any
// marker.
TEST_F(AcceptanceTest, SingleHoleRepeatSetsNoMarker) {
  params_[OperationParams::kOperationKind] = OperationKind::kDrilling;
  outcome_.ChainElementCount = 1;
  shell_.Answers["Accept Toolpath"] = {true};
  shell_.Answers["Repeat with the same Points"] = {true};
  Scratch(Drill(1));
  Accept();
  EXPECT_TRUE(context_.RepeatRequested);
  EXPECT_EQ(ReadBytes(Pst()), RecordFileText(Drill(1)));
}

// These records do contain 81 and 80, where markers would fit, but the operation is a contour. Its
// kind decides, so the pending markers stay out of the file.
TEST_F(AcceptanceTest, MarkersPendingForAnotherOperationAreDropped) {
  context_.RepeatMarkers = {"71", "0 0 0 0 0 0 0 0", "70"};
  shell_.Answers["Accept Toolpath"] = {true};
  Scratch({{15, ""}, {81, "x"}, {80, ""}, {12, "0"}});
  Accept();
  EXPECT_EQ(ReadBytes(Pst()), RecordFileText({{15, ""}, {81, "x"}, {80, ""}, {12, "0"}}));
}

// A Yes to the repeat ends the call early, before the chains' question and the poke. By then the
// file is written, so ToolFileUsed and ToolpathAppend are already up to date.
TEST_F(AcceptanceTest, EdgeAllowanceOffersARepeatInsteadOfTheRest) {
  params_[OperationParams::kEdgeAllowance] = 0.2;
  shell_.Answers["Accept Toolpath"] = {true};
  shell_.Answers["Repeat with a new Edge Allowance"] = {true};
  Scratch(kProfile);
  Accept();
  EXPECT_TRUE(context_.RepeatRequested);
  EXPECT_EQ(selection_.ToolpathAppend, 1);
  EXPECT_FALSE(shell_.WasAsked("Undo Chain(s)"));
  EXPECT_TRUE(shell_.Pokes.empty());
  EXPECT_EQ(ToolFileUsed(), Pst().string());

  // Without compensation the allowance is no reason to ask.
  shell_ = ScriptedShell();
  shell_.Answers["Accept Toolpath"] = {true};
  context_.RepeatRequested = false;
  params_[OperationParams::kCompensation] = CompensationCode::kOff;
  // Works on the records from the first half, which are still in the temp folder.
  Accept();
  EXPECT_FALSE(shell_.WasAsked("Repeat with a new Edge Allowance"));
  EXPECT_EQ(shell_.Pokes.size(), 1u);
}

TEST_F(AcceptanceTest, SetAsideAllowanceIsPutBackBeforeTheQuestion) {
  outcome_.SetAsideEdgeAllowance = 0.5;
  shell_.Answers["Accept Toolpath"] = {true};
  Scratch(kProfile);
  Accept();
  EXPECT_EQ(params_[OperationParams::kEdgeAllowance], 0.5);
  EXPECT_TRUE(shell_.WasAsked("Repeat with a new Edge Allowance"));
}

// Switching the update off suppresses the message to the post processor but not the ini entry.
TEST_F(AcceptanceTest, PokeOnlyWhenUpdateToolpathIsOnButToolFileUsedAlways) {
  run_.UpdateToolpath = false;
  shell_.Answers["Accept Toolpath"] = {true};
  Scratch(kProfile);
  Accept();
  EXPECT_TRUE(shell_.Pokes.empty());
  EXPECT_EQ(ToolFileUsed(), Pst().string());
}

// With RecordsReady at 1 the pocket's last tool, 6, becomes both the last written and the previous
// tool, and the call ends before the chains and the poke. The drawing is deleted before Accept
// returns, so a host has to read it during ImportShapeDrawing.
TEST_F(AcceptanceTest, StandardPocketReadsItsShapeDrawingAndEnds) {
  context_.RecordsReady = 1;
  outcome_.PocketLastTool = 6;
  WriteBytes(root_ / "temp" / "Shape.mvn", "drawing");
  shell_.Answers["Accept Toolpath"] = {true};
  Scratch(kProfile);
  Accept();
  EXPECT_EQ(context_.LastWrittenTool, 6);
  EXPECT_EQ(context_.PreviousToolNumber, 6);
  ASSERT_EQ(shell_.Imports.size(), 1u);
  EXPECT_EQ(shell_.Imports[0], root_ / "temp" / "Shape.mvn");
  EXPECT_FALSE(fs::exists(root_ / "temp" / "Shape.mvn"));
  EXPECT_FALSE(shell_.WasAsked("Undo Chain(s)"));
  EXPECT_TRUE(shell_.Pokes.empty());
}

// With RecordsReady at 2 an earlier repeat request is withdrawn and the allowance of 0.3 raises no
// question, but the chains and the poke are still handled.
TEST_F(AcceptanceTest, RecordsOfTheWizardGoOnToTheChainsAndThePoke) {
  context_.RecordsReady = 2;
  context_.RepeatRequested = true;
  params_[OperationParams::kEdgeAllowance] = 0.3;
  shell_.Answers["Accept Toolpath"] = {true};
  Scratch(kProfile);
  Accept();
  EXPECT_FALSE(context_.RepeatRequested);
  EXPECT_FALSE(shell_.WasAsked("Repeat with a new Edge Allowance"));
  EXPECT_TRUE(shell_.WasAsked("Undo Chain(s)"));
  EXPECT_EQ(shell_.Pokes.size(), 1u);
}

// Adds a small drawing with one element for each case that releasing the chains must tell apart.
class ReleaseTest : public AcceptanceTest {
 protected:
  void SetUp() override {
    // Has to run first, because it prepares the store that the elements below are added to.
    AcceptanceTest::SetUp();
    Scratch(kProfile);
    shell_.Answers["Accept Toolpath"] = {true};
    shell_.Answers["Undo Chain(s)"] = {true};
    db_.AddLine(0, 0, 0, 10, 0, 0);  // 11: a chain member
    db_.Store[11].Group = 3;
    db_.AddLine(10, 0, 0, 10, 10, 0);  // 12: deleted later, with a stale group word
    db_.Store[12].Group = 4;
    // The type word holds type and layer together, so the deleted form of type 1 is packed with
    // layer 2.
    db_.Store[12].TypeLayer = static_cast<std::int16_t>(PackTypeLayer(DeletedTypeOf(1), 2));
    db_.AddPathLine(0, 0, 0, 5, 5, 1);  // 13: the hand-rough path
    db_.AddArc(0, 0, 0, 5, 0, 90);      // 14: free arc
  }
};

TEST_F(ReleaseTest, UndoChainsReleasesFilesSlotsAndGroupWords) {
  for (int slot : {1, 3}) {
    // Chain files are named by slot number in five digits, so slot 3 belongs to 00003.CM$.
    WriteBytes(root_ / "temp" / (std::string(slot == 1 ? "00001" : "00003") + ".CM$"), "9,0,0\r\n");
    chains_.SetField1(slot, 12.5);
  }
  WriteBytes(root_ / "temp" / "00002.cm$", "9,0,0\r\n");  // written in another case
  Accept();
  EXPECT_TRUE(platform::ListFolder(root_ / "temp", "*.CM$").empty());
  EXPECT_FALSE(chains_.AnyInUse());
  // One release for each of the three files, although just two slots were filled; the lower-case
  // name counts too.
  EXPECT_EQ(shell_.ChainsReleased, 3);
  // The chain member loses its group, 3 becoming 0, whereas the path line gets a marking group and
  // stays in the drawing. Nothing was removed, so no redraw follows.
  EXPECT_EQ(db_.Store[11].Group, 0);
  EXPECT_EQ(db_.Store[13].Group, kReleasedPathGroup);
  EXPECT_EQ(db_.Store.TypeAt(13), ElementType::kPathLine);
  EXPECT_EQ(shell_.Redraws, 0);
  EXPECT_FALSE(shell_.WasAsked("Remove Hand Rough"));
}

TEST_F(ReleaseTest, RemoveHandRoughTouchesOnlyToolPathLines) {
  context_.HandRoughRun = true;
  shell_.Answers["Remove Hand Rough"] = {true};
  // Copied by value, so the later comparison is with the state before the call.
  const ElementRecord deleted_before = db_.Store[12];
  const ElementRecord arc_before = db_.Store[14];

  Accept();
  // Removal changes the type to its deleted form; the element keeps its place, so the other
  // indexes remain valid.
  EXPECT_EQ(db_.Store.TypeAt(13), DeletedTypeOf(ElementType::kPathLine));
  EXPECT_EQ(db_.Store.TypeAt(11), ElementType::kLine);
  EXPECT_EQ(db_.Store.TypeAt(14), ElementType::kArc);
  // The deleted element is left exactly as it was, stale group word and all.
  EXPECT_EQ(db_.Store[12].TypeLayer, deleted_before.TypeLayer);
  EXPECT_EQ(db_.Store[12].Group, deleted_before.Group);
  EXPECT_EQ(db_.Store[12].D, deleted_before.D);
  EXPECT_EQ(db_.Store[14].D, arc_before.D);
  EXPECT_EQ(db_.Store[14].Colour, arc_before.Colour);
  EXPECT_EQ(shell_.Redraws, 1);
  int asked = 0;
  for (const std::string& question : shell_.Asked)
    asked += question.starts_with("Remove Hand Rough");
  EXPECT_EQ(asked, 1);
}

// After a No the path line keeps its type and gets the same group mark as in a run without hand
// roughing.
TEST_F(ReleaseTest, KeepingTheHandRoughPathOnlyMarksIt) {
  context_.HandRoughRun = true;
  shell_.Answers["Remove Hand Rough"] = {false};
  Accept();
  EXPECT_EQ(db_.Store.TypeAt(13), ElementType::kPathLine);
  EXPECT_EQ(db_.Store[13].Group, kReleasedPathGroup);
  EXPECT_EQ(shell_.Redraws, 0);
}

TEST(RecordFileLines, KeepsBytesAndNeedsEveryDataLine) {
  // Both "\r\n" and a lone "\n" end a line, while double spaces, trailing spaces and bytes above
  // 127 come through unchanged.
  EXPECT_EQ(RecordFileLines("15\r\nA  b \r\n12\n\xe9\r\n"),
            (std::vector<std::string>{"15", "A  b ", "12", "\xe9"}));
  // Empty input is a valid list of no lines, not a failure.
  EXPECT_EQ(RecordFileLines(""), std::vector<std::string>{});
  EXPECT_EQ(RecordFileLines("15\r\n\r\n"), (std::vector<std::string>{"15", ""}));
  // An odd number of lines means a code without its data, and then there is no result at all.
  EXPECT_FALSE(RecordFileLines("15\r\nx\r\n12"));
}

}  // namespace
}  // namespace marvane::tessmark
