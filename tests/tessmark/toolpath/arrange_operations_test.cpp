/*
 * Checks the path of a toolpath file through the arrange step: loading splits it into one part
 * file per operation plus a row of editable values, and writing back joins the parts in row order
 * with the rows' values put in. Tests work on a copy in a folder of their own, because the write
 * replaces the file that was loaded. Parts are numbered from a given start and have to exist until
 * the write is done. Results are compared as bytes, as golden files, or record by record where the
 * spelling of a number may change.
 */
#include "tessmark/toolpath/arrange_operations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tessmark/toolpath/toolpath_reader.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(MARVANE_TEST_DATA) / "toolpath" / "arrange";

// Binary mode keeps CR LF as it stands on any platform, so files and parts can be compared byte
// for byte.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWhole(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A temp folder for the parts and a copy of a toolpath file beside it.
class ArrangeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("arrange-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died may have left a folder of the same name, and old parts in it would upset the
    // counts.
    fs::remove_all(root_);
    fs::create_directories(root_ / "Temp");
  }
  void TearDown() override {
    std::error_code ignored;
    // A test that takes away write access may stop before giving it back, and the folder could not
    // be emptied then. The error code overloads keep a failed clean-up from throwing.
    fs::permissions(root_, fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }
  fs::path Temp() const { return root_ / "Temp"; }
  fs::path Copy(const std::string& name) {
    const fs::path target = root_ / name;
    fs::copy_file(kData / name, target);
    return target;
  }
  // Numbers the parts from 1, so a second call in one test would reuse the part names of the
  // first. A failed load is reported but does not stop the test; callers check the row count
  // before they index.
  std::vector<OperationRow> Load(const fs::path& file, ArrangeLoadResult* result = nullptr) {
    std::vector<OperationRow> rows;
    const ArrangeLoadResult loaded = LoadToolpathFile(file, Temp(), 1, rows);
    EXPECT_EQ(loaded.Status, ArrangeLoadStatus::kLoaded) << loaded.Error;
    if (result != nullptr) *result = loaded;
    return rows;
  }
  fs::path root_;
};

// Text of n small operations, each with its own tool.
std::string Operations(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    // Tools run 2, 3, ... 7, 1 and then repeat: operation 1 has tool 2, operation 7 has tool 1 and
    // operation 8 has tool 2 again. Neighbours therefore never share a tool. The same number goes
    // into records 10 and 12, and the single move carries i as its X, so operations can be told
    // apart.
    const std::string tool = std::to_string(i % 7 + 1);
    text += "15\r\nop" + std::to_string(i) +
            "\r\n5\r\n6 0 0 0 50\r\n11\r\n0 6 10 1 4 5\r\n10\r\n1 1 2 " + tool +
            " 1 -1 1 3000 200 0 0 0 5 0 0 50 0 100\r\n1\r\n0 " + std::to_string(i) +
            " 0 -1 200\r\n12\r\n1 1 2 " + tool + " 1 -1 1 3000 200 0 0 0 5 0 0 50 0 100 5.165\r\n";
  }
  return text;
}

TEST_F(ArrangeFolder, LoadSplitsOperationsIntoPartsAndRows) {
  const fs::path file = Copy("three_ops.pst");
  ArrangeLoadResult loaded;
  const std::vector<OperationRow> rows = Load(file, &loaded);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(loaded.OperationCount, 3);
  EXPECT_EQ(loaded.LastPart, 3);
  ASSERT_TRUE(loaded.ProgramNumber.has_value());
  EXPECT_EQ(*loaded.ProgramNumber, 123.0);
  EXPECT_DOUBLE_EQ(loaded.Version, 5.165);
  EXPECT_EQ(loaded.LastTool, 5.0);

  const OperationRow& outline = rows[0];
  EXPECT_EQ(outline.Comment, "Outline cut");
  EXPECT_EQ(outline.ToolNumber, 3.0);
  EXPECT_EQ(outline.ToolType, 1);  // record 11 value 6 (5) - 4
  EXPECT_EQ(outline.Feed, 250.3);
  EXPECT_EQ(outline.ZFeed, 100.0);
  EXPECT_EQ(outline.Spindle, 3000.0);
  EXPECT_EQ(outline.Coolant, -1);
  EXPECT_EQ(outline.HomeZ, 50.0);
  EXPECT_EQ(rows[1].ToolType, 2);
  EXPECT_EQ(rows[1].Coolant, 0);
  EXPECT_EQ(rows[2].PartNumber, 3);
  EXPECT_EQ(rows[2].PartPath, PartFilePath(Temp(), 3));
  // Each part holds its operation's lines as they stood.
  const std::string whole = ReadWhole(file);
  std::string joined;
  for (int part = 1; part <= 3; ++part) joined += ReadWhole(PartFilePath(Temp(), part));
  EXPECT_EQ(joined, whole);

  // The result counts the parts removed. The folder itself must remain, since is_empty fails on a
  // path that does not exist.
  EXPECT_EQ(KillPaths(Temp()), 3);
  EXPECT_TRUE(fs::is_empty(Temp()));
}

TEST_F(ArrangeFolder, ReorderWritesTheGolden) {
  const fs::path file = Copy("three_ops.pst");
  std::vector<OperationRow> rows = Load(file);
  ASSERT_EQ(rows.size(), 3u);
  // Finish first (its 14 becomes 10), then the holes with the same tool (their 10 becomes 14),
  // then the outline.
  const std::vector<OperationRow> order{rows[2], rows[1], rows[0]};
  const WriteBackResult written = WriteBack(order, 123, file);
  ASSERT_TRUE(written.Ok()) << written.Error;
  // The outline, written last here, has tool 3, so the last tool follows the new order and not the
  // order in the file.
  EXPECT_EQ(written.LastTool, 3.0);
  const fs::path golden = kData / "three_ops_reordered.pst";
  // With this variable set the output just written becomes the golden file, and the comparison
  // below then holds by construction.
  if (std::getenv("MARVANE_UPDATE_GOLDENS") != nullptr)
    fs::copy_file(file, golden, fs::copy_options::overwrite_existing);
  EXPECT_EQ(ReadWhole(file), ReadWhole(golden));
}

TEST_F(ArrangeFolder, UneditedRoundTripKeepsEveryValue) {
  const fs::path file = Copy("three_ops.pst");
  // Has to be read now, because WriteBack replaces this same file.
  const std::string before = ReadWhole(file);
  const std::vector<OperationRow> rows = Load(file);
  ASSERT_TRUE(WriteBack(rows, 123, file).Ok());
  const ToolpathReadResult old_records = ReadToolpathBytes(before);
  const ToolpathReadResult new_records = ReadToolpathFile(file);
  ASSERT_TRUE(new_records.Ok());
  ASSERT_EQ(old_records.Records.size(), new_records.Records.size());
  for (std::size_t i = 0; i < old_records.Records.size(); ++i) {
    const ToolpathRecord& was = old_records.Records[i];
    const ToolpathRecord& now = new_records.Records[i];
    EXPECT_EQ(was.Code, now.Code) << "record " << i;
    const std::vector<std::string> a = SplitDataFields(was.Data);
    const std::vector<std::string> b = SplitDataFields(now.Data);
    // Record 5 loses the element count; every value written is the value read.
    if (was.Code == 5) {
      EXPECT_EQ(b.size(), 5u);
    } else {
      EXPECT_EQ(a.size(), b.size()) << "record " << i << ": " << now.Data;
    }
    for (std::size_t f = 0; f < std::min(a.size(), b.size()); ++f) {
      // These records hold words, so they must match letter for letter. The other records are
      // compared as numbers, because a value such as 2.0 may come back as 2.
      if (was.Code == 15 || was.Code == 13 || was.Code == 4 || was.Code == 99) {
        EXPECT_EQ(a[f], b[f]);
      } else {
        EXPECT_EQ(FieldNumber(a[f]), FieldNumber(b[f])) << "record " << i << " field " << f;
      }
    }
  }
  // 250.3 is written as it was read, never widened through a single-precision value.
  EXPECT_NE(ReadWhole(file).find(" 250.3 "), std::string::npos);
  EXPECT_EQ(ReadWhole(file).find("250.30000"), std::string::npos);
}

TEST_F(ArrangeFolder, FeedEditsReachMovesAndZFeedReachesPlunges) {
  const fs::path file = Copy("three_ops.pst");
  std::vector<OperationRow> rows = Load(file);
  rows[0].Feed = 333;
  rows[0].ZFeed = 44;
  rows[0].Spindle = 5000;
  rows[0].Coolant = 0;
  rows[0].Comment = "Edited";
  rows[0].HomeX = 7.5;
  rows[1].ZFeed = 0;
  rows[1].Feed = 90;
  // The program number 9 given here turns up as the first value of records 10 and 12 in the list
  // below, and HomeX 7.5 turns up in records 5, 10 and 12.
  ASSERT_TRUE(WriteBack(rows, 9, file).Ok());
  const ToolpathOperations ops = SplitOperations(ReadToolpathFile(file).Records);
  ASSERT_EQ(ops.Operations.size(), 3u);
  std::vector<std::string> outline;
  for (const ToolpathRecord& r : ops.Operations[0].Records) {
    outline.push_back(std::to_string(r.Code) + ":" + r.Data);
  }
  // The first cutting move goes from Z 5 to Z -2 and so takes the Z feed 44. The next one stays at
  // Z -2 and takes the feed 333, as does the arc after it.
  const std::vector<std::string> expected{
      "15:Edited",
      "5:6 0 7.5 0 50",
      "11:41 6 10 1 4 5",
      "10:9 1 2 3 1 -2 1 5000 333 0 0 0 5 7.5 0 50 0 44",
      "0:41 0 0 10 0",
      "0:0 0 0 5 0",
      "1:0 0 0 -2 44",    // a plunge: Z changed
      "1:0 40 0 -2 333",  // the cut at that depth
      "3:0 0 40 20 40 10 -2 333",
      "1:0 0 20 -2 0",  // an unchanged feed stays 0
      "99:LastFeed",
      "4:Comp.Off",
      "0:0 0 20 5 0",
      "12:9 1 2 3 1 -2 1 5000 333 0 0 0 5 7.5 0 50 0 44 5.165#"};
  EXPECT_EQ(outline, expected);
  // A drill cycle takes the feed when the Z feed is 0.
  for (const ToolpathRecord& r : ops.Operations[1].Records) {
    // The sixth value of the cycle is its feed. With a Z feed of 0 it becomes the row's feed, 90.
    if (r.Code == 81) {
      EXPECT_EQ(r.Data, "0 10 10 -5 0 90 -5 -2 0 0 5 10");
    }
  }
}

TEST_F(ArrangeFolder, OperationLimitGoesToTheOutsideEditor) {
  // The pair sits on both sides of the limit: 169 operations load, 170 do not. The refused file is
  // still counted in full, but it leaves no rows behind.
  for (const auto& [count, status] :
       {std::pair{169, ArrangeLoadStatus::kLoaded}, std::pair{170, ArrangeLoadStatus::kTooMany}}) {
    const fs::path file = root_ / ("many" + std::to_string(count) + ".pst");
    WriteWhole(file, Operations(count));
    std::vector<OperationRow> rows;
    const ArrangeLoadResult loaded = LoadToolpathFile(file, Temp(), 1, rows);
    EXPECT_EQ(loaded.Status, status) << count;
    EXPECT_EQ(loaded.OperationCount, count);
    EXPECT_EQ(rows.size(), status == ArrangeLoadStatus::kLoaded ? 169u : 0u);
    // Both rounds number their parts from 1 in the same folder, so the first round's parts go
    // before the second starts.
    KillPaths(Temp());
  }
}

TEST_F(ArrangeFolder, DecimalCommasAreRepairedInThePartsOnly) {
  const fs::path file = root_ / "commas.pst";
  const std::string text =
      "15\r\nCut 1,5 mm\r\n5\r\n6 0 0 0 50\r\n11\r\n0 6 10 1 4 5\r\n10\r\n1 1 2 3 1 -1,5 1 3000 "
      "250,5 0 0 0 5 0 0 50 0 100,25\r\n1\r\n0 12,5 0 -1,5 250,5\r\n12\r\n1 1 2 3 1 -1,5 1 3000 "
      "250,5 0 0 0 5 0 0 50 0 100,25 5,165\r\n";
  WriteWhole(file, text);
  ArrangeLoadResult loaded;
  const std::vector<OperationRow> rows = Load(file, &loaded);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(loaded.Repaired);
  EXPECT_EQ(rows[0].Feed, 250.5);
  EXPECT_EQ(rows[0].ZFeed, 100.25);
  EXPECT_EQ(rows[0].Comment, "Cut 1,5 mm");  // a comment keeps its commas
  EXPECT_EQ(ReadWhole(file), text);          // nothing is written before OK
  ASSERT_TRUE(WriteBack(rows, 1, file).Ok());
  const std::string written = ReadWhole(file);
  // The move had a feed of 250,5 in the file. It goes down to Z -1.5, so it is written with the Z
  // feed, 100.25, and with points in place of commas.
  EXPECT_NE(written.find("1\r\n0 12.5 0 -1.5 100.25\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("Cut 1,5 mm"), std::string::npos);
}

TEST_F(ArrangeFolder, FailedWritesLeaveTheOldFile) {
  const fs::path file = Copy("three_ops.pst");
  const std::string before = ReadWhole(file);
  std::vector<OperationRow> rows = Load(file);

  // A part gone from the temp folder: nothing is written.
  fs::remove(rows[1].PartPath);
  WriteBackResult missing = WriteBack(rows, 1, file);
  EXPECT_EQ(missing.Error, kMissingPartText);
  EXPECT_EQ(missing.ErrorTitle, kMissingPartTitle);
  EXPECT_EQ(ReadWhole(file), before);

  // A folder that cannot take the new file.
  rows.erase(rows.begin() + 1);
  // Root may write to a folder whatever its permission bits say, so the refusal cannot be provoked
  // when the tests run as root. The row with the missing part was dropped above, which leaves the
  // folder as the one cause of failure.
  if (::geteuid() != 0) {
    fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec);
    const WriteBackResult refused = WriteBack(rows, 1, file);
    fs::permissions(root_, fs::perms::owner_all);
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(ReadWhole(file), before);
  }
}

TEST_F(ArrangeFolder, AddedFilesNumberTheirPartsOnAndAppendRows) {
  const fs::path file = Copy("three_ops.pst");
  std::vector<OperationRow> rows = Load(file);
  rows[0].Feed = 999;  // an edit made before the addition stays
  const fs::path more = root_ / "more.pst";
  WriteWhole(more, Operations(2));
  // Parts 1 to 3 belong to the first file and are still needed for the write, so the added file
  // starts at 4. Starting at 1 again would replace them.
  const ArrangeLoadResult added = LoadToolpathFile(more, Temp(), 4, rows);
  ASSERT_EQ(added.Status, ArrangeLoadStatus::kLoaded);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].Feed, 999.0);
  EXPECT_EQ(rows[3].PartNumber, 4);
  EXPECT_EQ(rows[4].PartPath, PartFilePath(Temp(), 5));
  EXPECT_EQ(rows[4].Comment, "op2");
  ASSERT_TRUE(WriteBack(rows, 123, file).Ok());
  EXPECT_EQ(SplitOperations(ReadToolpathFile(file).Records).Operations.size(), 5u);
}

TEST_F(ArrangeFolder, NoRowsLeftDeletesTheFile) {
  const fs::path file = Copy("three_ops.pst");
  // An empty list means that the user removed every operation; the file is deleted rather than
  // left without records.
  const WriteBackResult written = WriteBack({}, 1, file);
  EXPECT_TRUE(written.Deleted);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(ArrangeFolder, RepeatMarkersGoAfterTheFirstDrillCycle) {
  const fs::path file = root_ / "repeat.pst";
  const std::string op =
      "15\r\nDrill\r\n5\r\n8 1 0 0 50\r\n11\r\n0 8 10 1 4 6\r\n10\r\n1 1 2 5 0 0 2 1500 80 0 0 0 "
      "5 0 0 50 0 60\r\n81\r\n0 1 1 -5 0 80 -5 -2 0 0 5 10\r\n72\r\n0 "
      "0\r\n80\r\n\r\n70\r\n\r\n12\r\n1 1 "
      "2 5 0 0 2 1500 80 0 0 0 5 0 0 50 0 60 5.165\r\n";
  WriteWhole(file, op);
  const std::vector<OperationRow> rows = Load(file);
  ASSERT_TRUE(WriteBack(rows, 1, file).Ok());
  // Of the records after the drill cycle, 72 and 70 must be gone, while 80 stays with its empty
  // data line and is followed directly by the end record.
  const std::string written = ReadWhole(file);
  EXPECT_EQ(written.find("72\r\n"), std::string::npos);
  EXPECT_EQ(written.find("70\r\n"), std::string::npos);
  EXPECT_NE(written.find("80\r\n\r\n12\r\n"), std::string::npos);
}

// The tool numbers of the operation records (10, 12, 14) and the number of moves, in file order.
struct OperationTrace {
  std::vector<double> Tools;
  int Moves = 0;
  bool operator==(const OperationTrace&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to show a trace in a failure
// message.
void PrintTo(const OperationTrace& trace, std::ostream* out) {
  *out << "tools";
  for (const double tool : trace.Tools) *out << ' ' << tool;
  *out << ", " << trace.Moves << " moves";
}

OperationTrace TraceOf(const std::string& text) {
  OperationTrace trace;
  for (const ToolpathRecord& r : ReadToolpathBytes(text).Records) {
    if (r.Code == 10 || r.Code == 12 || r.Code == 14) {
      // The tool number is the fourth value. Using at() makes a record that is too short fail the
      // test instead of reading past its end.
      trace.Tools.push_back(FieldNumber(SplitDataFields(r.Data).at(3)));
    }
    if (r.Code >= 0 && r.Code <= 3) ++trace.Moves;
  }
  return trace;
}

// Files that do not split neatly at a comment right after each operation end: an unedited round
// trip must still keep every operation with its own tool and moves.
TEST_F(ArrangeFolder, UntidyFilesKeepEveryOperationWithItsOwnValues) {
  const std::string two = Operations(2);
  const std::size_t second = two.find("15\r\nop2");
  const std::string first_op = two.substr(0, second), second_op = two.substr(second);
  const std::string three = Operations(3);
  // Cuts off the end record of the third operation. Its trace is 2 2 3 3 4 with three moves: two
  // tool entries for each whole operation and one for the last. The round trip must not lose that
  // operation.
  const std::string cut_short = three.substr(0, three.rfind("12\r\n"));
  const struct {
    const char* name;
    std::string text;
    std::size_t rows;
  } cases[] = {
      {"last operation cut short", cut_short, 3},
      {"stray record between operations", first_op + "77\r\nodd\r\n" + second_op, 2},
      {"blank lines between operations", first_op + "\r\n\r\n" + second_op, 2},
      {"operation without a comment", first_op + second_op.substr(second_op.find("5\r\n")), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root_ / "untidy.pst";
    WriteWhole(file, c.text);
    const std::vector<OperationRow> rows = Load(file);
    EXPECT_EQ(rows.size(), c.rows);
    ASSERT_TRUE(WriteBack(rows, 1, file).Ok());
    EXPECT_EQ(TraceOf(ReadWhole(file)), TraceOf(c.text));
    KillPaths(Temp());
  }
}

TEST(ArrangeValues, DataValuesAndCommaRepair) {
  // Six values are asked for and five words are there. A word that is no number counts as 0, a
  // trailing # is ignored, and the missing sixth value is filled with 0.
  const std::vector<double> v = DataValues("  1 2.5  x -3 5.165# ", 6);
  EXPECT_EQ(v, (std::vector<double>{1, 2.5, 0, -3, 5.165, 0}));
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"0 1,5 -2,25 0", "0 1.5 -2.25 0"},
               {"1 2 5,165#", "1 2 5.165#"},
               {"Start C", "Start C"},
               {"Cut 1,5", "Cut 1,5"},
               {"1E-05 2,5E+3", "1E-05 2.5E+3"}};
  // A line with words in it is left alone, so "Cut 1,5" keeps its comma. The E of an exponent does
  // not count as a word: 2,5E+3 becomes 2.5E+3.
  for (const auto& c : cases) EXPECT_EQ(RepairDecimalCommas(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace marvane::tessmark
