/*
 * Turns small path files into toolpath records through ConvertPocketPaths and compares what was
 * written. A test sets inputs and hook answers in the fixture, writes the path files into a folder
 * of its own and calls Run, which converts, reads the record file back and splits it into pairs of
 * code and data. Most checks compare the sequence of codes first and then the data of single
 * records by index. Inputs, warnings and questions carry over from one Run to the next within a
 * test, while the records are replaced.
 */
#include "tessmark/machining/pocket_conversion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_io.h"
#include "tessmark/toolpath/toolpath_acceptance.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

// One record takes two lines in the file: the code, then its data.
struct Record {
  int code;
  std::string data;
};

class PocketConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name keep test programs running side by side out of each other's
    // folders; what an earlier process with the same number left is removed first.
    folder_ = fs::temp_directory_path() /
              ("pocket-conversion-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    in_.ExchangeFolder = folder_;
    in_.Clearance = 5;
    in_.RapidHeight = 2;
    in_.Depth = -3;
    in_.Safety = 0;
    in_.Passes = 1;
    // One pass of 5 spans the whole way from the rapid height 2 down to the depth -3. Tests with
    // three passes use 5/3 to span the same way.
    in_.DepthPerPass = 5;
    in_.ToolDiameter = 6;
    in_.FeedRateText = "200";
    in_.Panel.FeedRate = "200";
    in_.Panel.Diameter = "6";
    in_.Panel.ToolNumber = "3";
    // The hooks read blocked_ and answer_ when they are called, so a test can change either
    // between two runs without setting the hooks again.
    hooks_.LinkBlocked = [this](double, double, double, double) { return blocked_; };
    hooks_.ShowWarning = [this](const std::string& text, const std::string& title) {
      warnings_.push_back(title + ": " + text);
    };
    hooks_.AskYesNoCancel = [this](const std::string& text, const std::string&) {
      questions_.push_back(text);
      return answer_;
    };
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Path(std::string_view name, const std::string& text) {
    // Binary mode keeps the line ends exactly as the test spells them, and opening the file again
    // replaces its earlier content.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  PocketConversionResult Run() {
    RecordFile file;
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a result.
    EXPECT_TRUE(file.Open(folder_ / "Marvane V5.ln$"));
    PocketRecordWriter writer(file);
    writer.ZFeedRate = 50;
    PocketConversionResult result = ConvertPocketPaths(in_, writer, hooks_);
    std::string bytes;
    // The record file is still open here, so the records seen are those that have reached the file
    // by the time the conversion returns.
    platform::ReadWholeFile(folder_ / "Marvane V5.ln$", bytes);
    const auto lines = RecordFileLines(bytes);
    // Cleared even when the file cannot be split into lines, so that no test reads the records of
    // an earlier run.
    records_.clear();
    if (lines) {
      // Steps over pairs; a last code line without its data line is dropped.
      for (std::size_t i = 0; i + 1 < lines->size(); i += 2) {
        records_.push_back({std::stoi((*lines)[i]), (*lines)[i + 1]});
      }
    }
    return result;
  }

  std::string Codes() const {
    std::string codes;
    for (const Record& r : records_) codes += (codes.empty() ? "" : " ") + std::to_string(r.code);
    return codes;
  }
  std::vector<Record> Only(int code) const {
    std::vector<Record> found;
    for (const Record& r : records_) {
      if (r.code == code) found.push_back(r);
    }
    return found;
  }

  fs::path folder_;
  PocketConversionInputs in_;
  PocketConversionHooks hooks_;
  // Links count as blocked unless a test says otherwise, so by default the tool retracts between
  // cuts.
  bool blocked_ = true;
  PocketAnswer answer_ = PocketAnswer::kNo;
  std::vector<std::string> warnings_;
  std::vector<std::string> questions_;
  std::vector<Record> records_;
};

// Each record begins where the one before ended: link to (10, 10), line to (20, 10), arc to (30,
// 20) about (30, 10), link to (40, 20), line to (40, 30).
constexpr const char* kClearing =
    "0, 0.000000, 0.000000, 10.000000, 10.000000\r\n"
    "4, 10.000000, 10.000000\r\n"
    "1, 10.000000, 10.000000, 20.000000, 10.000000\r\n"
    "2, 20.000000, 10.000000, 30.000000, 20.000000, 30.000000, 10.000000\r\n"
    "0, 30.000000, 20.000000, 40.000000, 20.000000\r\n"
    "1, 40.000000, 20.000000, 40.000000, 30.000000\r\n";

TEST_F(PocketConversionTest, BlockedLinksRetractWithPeckingExpanded) {
  Path(kPocketPathFile, kClearing);
  // The hook gives the collision answer, so the coordinates do not matter here, but the list must
  // not be empty: an empty one retracts at each link whatever the hook says.
  in_.Boundary = {{1, {0, 0, 0, 1, 1, 0}}};
  const PocketConversionResult result = Run();
  ASSERT_TRUE(result.Completed) << result.Error;
  // Header, entry, blocked first link, plunge, line, arc, blocked link, "LastFeed", the plunge
  // and the last line, up to C, end.
  EXPECT_EQ(Codes(), "15 5 11 10 0 0 0 0 1 1 2 0 0 99 0 1 1 0 12");
  EXPECT_EQ(records_[4].data, "0 0 0 5 0");
  // Above the first cut the tool moves at the clearance 5, drops to the rapid height 2 and then
  // plunges to -3. Indexes into records_ count from the header, so records 0 to 3 come before the
  // first move.
  EXPECT_EQ(records_[6].data, "0 10 10 5 0");
  EXPECT_EQ(records_[7].data, "0 10 10 2 0");
  EXPECT_EQ(records_[8].data, "0 10 10 -3 50") << "the plunge takes the Z feed";
  EXPECT_EQ(records_[9].data, "0 20 10 -3 200") << "the first cut takes the feed";
  EXPECT_EQ(records_[10].data, "0 0 30 20 30 10 -3 0");
  // The end record repeats the data of record 10 from the header and adds one field.
  EXPECT_EQ(records_[18].data, records_[3].data + " 2.265");
  EXPECT_FALSE(result.FinishCancelled);
}

TEST_F(PocketConversionTest, ClearLinksFeedAcrossAtDepth) {
  Path(kPocketPathFile, kClearing);
  in_.Boundary = {{1, {0, 0, 0, 1, 1, 0}}};
  blocked_ = false;
  ASSERT_TRUE(Run().Completed);
  EXPECT_EQ(Codes(), "15 5 11 10 0 1 1 2 1 99 1 0 12");
  // The link becomes a cutting move at depth -3 instead of a retract, and the second link does the
  // same from (30, 20) to (40, 20). The marker 99 still stands before the last line.
  EXPECT_EQ(records_[5].data, "0 10 10 -3 0");
  EXPECT_EQ(records_[8].data, "0 40 20 -3 0");
}

TEST_F(PocketConversionTest, EveryMoveIsDrawnFromHome) {
  Path(kPocketPathFile, kClearing);
  in_.HomeX = -10;
  in_.HomeZ = 1;
  std::vector<PlotElement> drawn;
  hooks_.DrawMove = [&drawn](const PlotElement& move) { drawn.push_back(move); };
  ASSERT_TRUE(Run().Completed);
  std::size_t moves = 0;
  // Codes 0 to 3 are the moves; the comparison adds 1 for each of them.
  for (const Record& r : records_) moves += r.code >= 0 && r.code <= 3;
  ASSERT_EQ(drawn.size(), moves + 1) << "the way from home, then every move written";
  EXPECT_EQ(drawn[0].D[1], -10);
  EXPECT_EQ(drawn[0].D[3], 5) << "home below the clearance is drawn from the clearance";
  EXPECT_TRUE(drawn[0].Dotted);
  int arcs = 0;
  for (const PlotElement& move : drawn) {
    if (move.Type != 2) continue;
    ++arcs;
    // The clockwise arc from (20, 10) to (30, 20) about (30, 10): anticlockwise from 90 to 180.
    EXPECT_NEAR(move.D[5], 90, 1e-9);
    EXPECT_NEAR(move.D[6], 180, 1e-9);
    EXPECT_NEAR(move.D[4], 10, 1e-9);
    EXPECT_FALSE(move.Dotted);
  }
  EXPECT_EQ(arcs, 1);
}

TEST_F(PocketConversionTest, EmptyBoundaryRetractsEveryLink) {
  Path(kPocketPathFile, kClearing);
  // The hook would call each link clear, yet the codes equal those of the blocked case: without a
  // boundary there is nothing to test against.
  blocked_ = false;
  ASSERT_TRUE(Run().Completed);
  EXPECT_EQ(Codes(), "15 5 11 10 0 0 0 0 1 1 2 0 0 99 0 1 1 0 12");
}

TEST_F(PocketConversionTest, PassesWithoutExpandedPeckingCarryMarkers) {
  Path(kPocketPathFile, kClearing);
  in_.ExpandPecking = false;
  in_.Passes = 3;
  in_.DepthPerPass = 5.0 / 3;
  ASSERT_TRUE(Run().Completed);
  // One pass: "Start C" before the first plunge, 20 at the later retract, 21 at its plunge; the
  // rapid height is passed on the way down only at the first move.
  EXPECT_EQ(Codes(), "15 5 11 10 0 0 0 13 1 1 2 20 0 0 99 21 1 1 13 0 12");
  // Splits the data of the header's record 10 at blanks, so that single fields can be compared.
  const std::vector<std::string> fields = [this] {
    std::istringstream line(records_[3].data);
    std::vector<std::string> out;
    for (std::string f; line >> f;) out.push_back(f);
    return out;
  }();
  ASSERT_GE(fields.size(), 6u);
  EXPECT_EQ(fields[4], "3") << "passes field keeps N";
  EXPECT_EQ(fields[5].substr(0, 6), "-1.666") << "depth per pass is negative";
  EXPECT_EQ(Only(13)[0].data, "Start C");
  EXPECT_EQ(Only(13)[1].data, "End C");
  // The way up from -3 to the clearance 5 is 8, followed by the height reached. The plunge mirrors
  // it: -8, down to -3, with the Z feed 50.
  EXPECT_EQ(Only(20)[0].data, "8 5");
  EXPECT_EQ(Only(21)[0].data, "-8 -3 50");
}

TEST_F(PocketConversionTest, ExpandedPeckingCutsEveryPass) {
  Path(kPocketPathFile, "1, 0, 0, 10, 0\r\n1, 10, 0, 10, 10\r\n");
  // Unlike the test before, the passes are written out here: three steps of 5/3 make up the 5 from
  // height 2 to -3, and the marker 99 comes once in each.
  in_.Passes = 3;
  in_.DepthPerPass = 5.0 / 3;
  ASSERT_TRUE(Run().Completed);
  EXPECT_EQ(Only(15).size(), 3u) << "the comment of the header and one for each later pass";
  EXPECT_EQ(Only(15)[1].data, "");
  EXPECT_EQ(Only(99).size(), 3u);
  EXPECT_EQ(records_.back().code, 12);
}

TEST_F(PocketConversionTest, ReverseTurnsArcsAndEveryRunOfAFile) {
  Path(kPocketProfileFile,
       "1, 0, 0, 10, 0\r\n2, 10, 0, 20, 10, 20, 0\r\ntrailing piece without a line break");
  in_.ProfileOnly = true;
  in_.Reverse = true;
  in_.FinishAllowance = 0.5;
  in_.FinishAllowanceTyped = 0.5;
  ASSERT_TRUE(Run().Completed);
  // Run backwards, the clockwise arc from (10, 0) to (20, 10) is written with code 3 instead of 2
  // and ends at (10, 0), about the same centre (20, 0).
  const std::vector<Record> arcs = Only(3);
  ASSERT_EQ(arcs.size(), 2u) << "the profile runs twice, reversed both times";
  EXPECT_EQ(arcs[0].data.substr(0, 14), "0 0 10 0 20 0 ");
  EXPECT_EQ(arcs[1].data, arcs[0].data);
  EXPECT_TRUE(Only(2).empty());
  EXPECT_EQ(Only(14).size(), 1u);
  EXPECT_EQ(warnings_.size(), 1u) << "the piece cut short is told once";
  std::string kept;
  platform::ReadWholeFile(folder_ / kPocketProfileFile, kept);
  EXPECT_EQ(kept.substr(0, 5), "1, 0,") << "the file stays as Hollowmill wrote it";
}

// A path file cut short inside its last record (a copy or a disk that stopped) never sends the
// tool to where the lost part of the record leaves it: a line whose end is cut to "2" would
// otherwise cut across the pocket to X 2 at the Y of the record before. The record is left out
// and the user is told, forwards and reversed.
TEST_F(PocketConversionTest, ARecordCutShortIsLeftOutWithAWarning) {
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "forwards");
    // Warnings add up over runs, and the check below compares the whole list, so the second round
    // must start empty.
    warnings_.clear();
    Path(kPocketPathFile,
         "4, 10.000000, 10.000000\r\n"
         "1, 10.000000, 10.000000, 20.000000, 10.000000\r\n"
         "1, 20.000000, 10.000000, 2");
    in_.Reverse = reverse;
    ASSERT_TRUE(Run().Completed);
    for (const Record& move : Only(1)) {
      // A cut to X 2 would hold 2 as a field between blanks; the blanks keep 20 from matching.
      EXPECT_EQ(move.data.find(" 2 "), std::string::npos) << move.data;
    }
    EXPECT_EQ(warnings_, std::vector<std::string>{
                             "Machining Error: [Marvane Pocket.dat] ends inside its last record, "
                             "which is left out: the path may stop short."});
  }
}

TEST_F(PocketConversionTest, StartPointEntersWhenClearAndWarnsOnceWhenBlocked) {
  Path(kPocketPathFile, "1, 10, 10, 20, 10\r\n1, 20, 10, 20, 20\r\n");
  in_.StartPoint = std::make_pair(15.0, 15.0);
  in_.Boundary = {{1, {0, 0, 0, 1, 1, 0}}};
  blocked_ = false;
  ASSERT_TRUE(Run().Completed);
  EXPECT_EQ(records_[4].data, "0 15 15 5 0") << "entry over the start point";
  EXPECT_EQ(Codes(), "15 5 11 10 0 0 1 1 1 99 1 0 12");
  EXPECT_EQ(records_[6].data, "0 15 15 2 200") << "down to the top at the start point";
  EXPECT_EQ(records_[7].data, "0 10 10 -3 0") << "the ramp to the path's first point";
  EXPECT_TRUE(warnings_.empty());

  // With the way from the start point blocked, the entry goes back over the path's first point
  // (10, 10). Two passes show that the warning is not repeated for each pass.
  blocked_ = true;
  in_.Passes = 2;
  ASSERT_TRUE(Run().Completed);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], "Machining Error: Start Point Ignored - Collision Avoidance");
  EXPECT_EQ(records_[4].data, "0 10 10 5 0");
}

TEST_F(PocketConversionTest, SlopeRampsBeforeLinesAndIsDroppedBeforeArcs) {
  Path(kPocketPathFile, "4, 0, 0\r\n1, 0, 0, 20, 0\r\n");
  in_.Slope = true;
  ASSERT_TRUE(Run().Completed);
  EXPECT_EQ(Codes(), "15 5 11 10 0 99 0 1 1 1 1 0 12") << "no record before the header";
  EXPECT_EQ(records_[7].data, "0 0 0 2 200");
  EXPECT_EQ(records_[8].data.substr(0, 6), "0 6 0 ") << "a tool diameter along the line";
  // Half of the pass of 5 above the depth -3 is -0.5. The tool goes from height 2 down along the
  // line to X 6 at -0.5, then back to X 0 at -3, and the cut starts from there.
  EXPECT_DOUBLE_EQ(std::stod(records_[8].data.substr(6)), -0.5) << "half a pass up";
  EXPECT_EQ(records_[9].data, "0 0 0 -3 50");

  Path(kPocketPathFile,
       "4, 0, 0\r\n2, 0, 0, 10, 10, 10, 0\r\n4, 0, 0\r\n2, 10, 10, 0, 0, 10, 0\r\n");
  ASSERT_TRUE(Run().Completed);
  // Two arcs give one warning. As the list also holds what the first run would have told, it shows
  // that the ramp before a line gave none.
  EXPECT_EQ(warnings_, std::vector<std::string>{"Machining Error: Slope Ignored - Arc Avoidance"});
}

TEST_F(PocketConversionTest, FinishQuestionAndEdgePasses) {
  Path(kPocketPathFile, "1, 0, 0, 10, 0\r\n");
  Path(kPocketEdgeFile, "1, 0, 0, 0, 10\r\n");
  Path(kPocketProfileFile, "1, 0, 0, 10, 10\r\n");
  in_.EdgeAllowance = 0.5;
  in_.Stepover = 3;
  in_.Edge = true;

  answer_ = PocketAnswer::kYes;
  PocketConversionResult result = Run();
  ASSERT_TRUE(result.Completed);
  // The wording is compared letter by letter, so the text in the conversion and the one here must
  // change together.
  EXPECT_EQ(questions_, std::vector<std::string>{"Finsh Pass using Edge Allowance"});
  EXPECT_EQ(result.EdgeAllowance, 0);
  EXPECT_EQ(Only(14).size(), 2u) << "before the edge pass and before the profile";

  questions_.clear();
  answer_ = PocketAnswer::kCancel;
  result = Run();
  // Cancel drops the profile pass but not the operation: it completes, and the single record 14
  // belongs to the edge pass.
  EXPECT_TRUE(result.Completed);
  EXPECT_TRUE(result.FinishCancelled);
  EXPECT_EQ(Only(14).size(), 1u);

  questions_.clear();
  // The answer is still kCancel, so a question asked here would show both in the list and in a
  // missing profile pass.
  in_.FinishAllowance = in_.FinishAllowanceTyped = 0.2;
  result = Run();
  EXPECT_TRUE(questions_.empty()) << "a finish allowance machines the profile without asking";
  EXPECT_EQ(Only(14).size(), 2u);
}

TEST_F(PocketConversionTest, RetractPointsCountOnlyWithMultiPockets) {
  // The record 5 lies at (10, 0), where the next line starts. Without multi pockets it has no
  // effect on the codes; with them the tool retracts there and plunges again before the second
  // line.
  Path(kPocketPathFile, "1, 0, 0, 10, 0\r\n5, 10, 0\r\n1, 10, 0, 10, 10\r\n");
  ASSERT_TRUE(Run().Completed);
  const std::string without = Codes();
  in_.AllowMultiPocket = true;
  ASSERT_TRUE(Run().Completed);
  EXPECT_NE(Codes(), without);
  EXPECT_EQ(Codes(), "15 5 11 10 0 0 1 1 0 99 0 1 1 0 12");
}

// A path file without a single move (as Hollowmill leaves one when the tool does not fit the
// pocket) gives no operation: an end record without its header would break the toolpath file.
TEST_F(PocketConversionTest, APathFileWithoutAMoveGivesNoOperation) {
  // An empty file, positions without a cut, a code that is not known, and a lone record cut short
  // all end in the same error.
  for (const char* paths :
       {"", "4, 10, 10\r\n5, 10, 10\r\n", "7, 1, 2, 3, 4\r\n", "1, 10.000000, 10.000000, 2"}) {
    SCOPED_TRACE(paths);
    Path(kPocketPathFile, paths);
    const PocketConversionResult result = Run();
    EXPECT_FALSE(result.Completed);
    EXPECT_EQ(result.Error, "[Marvane Pocket.dat] holds no path to machine");
    EXPECT_TRUE(Only(12).empty()) << Codes();
  }
  // The same inputs with one real line complete, so the paths alone caused the refusals above.
  Path(kPocketPathFile, "1, 10, 10, 20, 10\r\n");
  EXPECT_TRUE(Run().Completed);
}

TEST_F(PocketConversionTest, MissingFileAndWriteFailure) {
  EXPECT_EQ(Run().Error, "[Marvane Pocket.dat] holds no path to machine")
      << "a file that cannot be read contributes no move";

  Path(kPocketPathFile, kClearing);
  // Never opened, so writing to it fails. The conversion must then report an error instead of
  // claiming to be complete.
  RecordFile closed;
  PocketRecordWriter writer(closed);
  const PocketConversionResult result = ConvertPocketPaths(in_, writer, hooks_);
  EXPECT_FALSE(result.Completed);
  EXPECT_FALSE(result.Error.empty());
}

TEST_F(PocketConversionTest, UnknownAndHugeCodesAreIgnored) {
  // 1e30 does not fit an int, and converting such a value is undefined in C++, so the code must be
  // checked before it is converted. A 12 in a path file is not the 12 that ends an operation and
  // leaves no record of its own.
  Path(kPocketPathFile, "1e30, 1, 2, 3, 4\r\n-7e30, 1\r\n12, 1, 1\r\n1, 0, 0, 5, 0\r\n");
  ASSERT_TRUE(Run().Completed);
  EXPECT_EQ(Codes(), "15 5 11 10 0 99 0 1 1 0 12");
}

TEST_F(PocketConversionTest, AbortStopsWithoutTheEnd) {
  Path(kPocketPathFile, kClearing);
  hooks_.AbortRequested = [] { return true; };
  const PocketConversionResult result = Run();
  EXPECT_TRUE(result.Aborted);
  EXPECT_FALSE(result.Completed);
  EXPECT_TRUE(Only(12).empty());
}

// A blank line in a path file (one added by hand or by an editor) holds no move: read as a rapid
// link with the values of the line before, it would send the tool back along that line when the
// path runs reversed, or place "LastFeed" before no move when it ends the file. Blank lines change
// none of the records, forwards or reversed.
TEST_F(PocketConversionTest, BlankLinesWriteTheSameRecordsAsWithout) {
  std::string spaced;
  std::istringstream lines(kClearing);
  // getline leaves the carriage return on the line, so the first line feed restores the original
  // break. An empty line and one of a blank and a tab follow.
  for (std::string line; std::getline(lines, line);) spaced += line + "\n\r\n \t\r\n";
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "forwards");
    in_.Reverse = reverse;
    Path(kPocketPathFile, kClearing);
    ASSERT_TRUE(Run().Completed);
    // A copy, since the next Run replaces records_.
    const std::vector<Record> plain = records_;
    Path(kPocketPathFile, spaced);
    ASSERT_TRUE(Run().Completed);
    ASSERT_EQ(records_.size(), plain.size()) << Codes();
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(records_[i].code, plain[i].code) << i;
      EXPECT_EQ(records_[i].data, plain[i].data) << i;
    }
  }
}

// Both kinds of line break are accepted. The piece without a break is dropped before the order is
// turned, so reversing gives b, a and not c, b, a.
TEST(PocketPathLinesTest, ForwardAndReversed) {
  // Every record ends with its line break: a piece after the last one is a record cut short.
  EXPECT_EQ(PocketPathLines("a\r\nb\r\nc", false), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(PocketPathLines("a\nb\n", false), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(PocketPathLines("a\r\nb\r\nc", true), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(PocketPathLines("a\nb\n", true), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(PocketPathLines("", true).empty());
}

}  // namespace
}  // namespace marvane::tessmark
