/*
 * Exercises the path from pocket dialog values to a record file and back, and the import of region
 * files into a drawing. The fixture gives each test a fresh scratch folder, an open record file
 * and filled-in panel and dialog values; tests then write through a writer and read the result
 * back as code and data pairs. The writer keeps state between calls, such as the pending feed and
 * the last tool number, so the order of calls shapes the records. Later tests cover write
 * failures, file permissions and damaged region input.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/toolpath/pocket_writers.h"
#include "tessmark/toolpath/toolpath_reader.h"

namespace marvane::tessmark {
namespace {

class PocketWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running at the same time out of each
    // other's folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("toolpath_pocket_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    // A fatal failure here keeps the test body from running, so no test works on a file that never
    // opened.
    ASSERT_EQ(PrepareScratchFolder(folder_), "");
    ASSERT_TRUE(file_.Open(folder_ / kRecordFileName));
    panel_.ToolNumber = "3";
    panel_.Diameter = "6";
    panel_.SpindleSpeed = "2000";
    panel_.FeedRate = "400";
    panel_.ToolType = 2;
    // Negative on purpose: the header record carries it as 1.5, without the sign.
    panel_.SafetyDistance = -1.5;
    panel_.ProgramNumber = 7;
    dialog_.Comment = " Pocket one ";
    dialog_.HomeX = "0";
    dialog_.HomeY = "0";
    dialog_.HomeZ = "50";
    dialog_.Clearance = "25";
    dialog_.RapidHeight = "2";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::vector<ToolpathRecord> Records() {
    // The file must be closed before it is read back, so a test calls this once, after its last
    // write.
    file_.Close();
    const ToolpathReadResult read = ReadToolpathFile(folder_ / kRecordFileName);
    EXPECT_TRUE(read.Ok()) << read.Error;
    return read.Records;
  }

  std::filesystem::path folder_;
  RecordFile file_;
  PocketToolPanel panel_;
  PocketDialogTexts dialog_;
};

TEST_F(PocketWriterTest, HeaderMovesAndEnd) {
  PocketRecordWriter writer(file_);
  ASSERT_TRUE(writer.WritePocketHeader(2, -2.5, 10, 20, dialog_, panel_));
  // The pending feed serves one move only: the point after it carries 120, and the arc that
  // follows carries 0.
  writer.PendingFeed = "120";
  ASSERT_TRUE(writer.WritePocketPoint(1, 10, 20, -2.5));
  ASSERT_TRUE(writer.WritePocketArc(2, 20, 20, 15, 20, -2.5));
  ASSERT_TRUE(writer.WritePocketPoint(0, 0.5, 0, 2));
  ASSERT_TRUE(writer.WriteOperationEnd());
  const std::vector<ToolpathRecord> records = Records();
  // Record 10 and the closing record 12 share this text, and record 12 adds one more field. The
  // final 200 is the Z feed derived from the panel's 400.
  const std::string line = "7 0 1.5 3 2 -2.5  10  2000 400 1 10 20 2 0 0 50 0 200";
  const std::vector<ToolpathRecord> expected = {
      {15, "Pocket one"}, {5, "6 0 0 0 50"},       {11, "0 6 25 1 4 6"},
      {10, line},         {1, "0 10 20 -2.5 120"}, {2, "0 0 20 20 15 20 -2.5 0"},
      {0, "0 .5 0 2 0"},  {12, line + " 2.265"},
  };
  EXPECT_EQ(records, expected);
  EXPECT_EQ(writer.ZFeedRate, 200);  // half the panel feed, kept
}

TEST_F(PocketWriterTest, SecondHeaderWithTheSameToolIsRecord14) {
  PocketRecordWriter writer(file_);
  ASSERT_TRUE(writer.WritePocketHeader(1, -1, 0, 0, dialog_, panel_));
  ASSERT_TRUE(writer.WritePocketHeader(1, -1, 0, 0, dialog_, panel_));
  // Forgetting the last tool makes the third header open with record 10 again. Each header writes
  // four records, so the codes to compare sit at indexes 3, 7 and 11.
  writer.LastToolNumber = 0;
  ASSERT_TRUE(writer.WritePocketHeader(1, -1, 0, 0, dialog_, panel_));
  const std::vector<ToolpathRecord> records = Records();
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(records[3].Code, 10);
  EXPECT_EQ(records[7].Code, 14);
  EXPECT_EQ(records[11].Code, 10);
}

TEST_F(PocketWriterTest, RotationTurnsAboutTheCentre) {
  // A zero angle must leave the point exactly as it was, even with a centre far away, hence the
  // exact comparison.
  PocketRotation none{0, 55, -3};
  double x = 10, y = 0;
  none.Turn(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 0);
  PocketRotation quarter{M_PI / 2, 5, 5};
  x = 5;
  y = 5;
  quarter.Turn(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  // Ten to the right of the centre turns to ten above it, so positive angles run counterclockwise.
  // The cosine of M_PI / 2 is not exactly 0, hence the tolerance.
  x = 15;
  y = 5;
  quarter.Turn(x, y);
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_NEAR(y, 15, 1e-12);
}

TEST_F(PocketWriterTest, ArcEndingAtItsCentreWritesNothingAndKeepsTheFeed) {
  PocketRecordWriter writer(file_);
  writer.PendingFeed = "99";
  // End and centre coincide, so the arc has no radius. The call still reports success, since
  // skipping it is no failure, and the feed waits for the next real move.
  ASSERT_TRUE(writer.WritePocketArc(3, 4, 4, 4, 4, 0));
  EXPECT_EQ(writer.PendingFeed, "99");
  writer.PendingFeed = "";
  ASSERT_TRUE(writer.WritePocketPoint(1, 1, 1, 1));
  const std::vector<ToolpathRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Data, "0 1 1 1 0");
}

TEST_F(PocketWriterTest, ClosedOrFailingRecordFileStopsTheOperation) {
  PocketRecordWriter writer(file_);
  file_.Close();
  EXPECT_FALSE(writer.WritePocketHeader(1, -1, 0, 0, dialog_, panel_));
  EXPECT_FALSE(file_.Error().empty());
  EXPECT_FALSE(writer.WritePocketPoint(1, 0, 0, 0));
  // Closing reports the earlier failure too, so a caller that checks only the close still learns
  // of it.
  EXPECT_FALSE(file_.Close());

  // Linux offers this device, where every write fails for lack of space. The failure must show in
  // the very call that writes the record, not later when a buffer is flushed.
  if (std::filesystem::exists("/dev/full")) {
    RecordFile full;
    ASSERT_TRUE(full.Open("/dev/full", true));
    PocketRecordWriter to_full(full);
    EXPECT_FALSE(to_full.WritePocketPoint(1, 0, 0, 0));
    EXPECT_NE(full.Error().find("Cannot write"), std::string::npos);
    // After one failure every later record fails too: nothing half-written goes on.
    EXPECT_FALSE(to_full.WritePocketPoint(0, 0, 0, 0));
  }
  RecordFile nowhere;
  // Opening does not create missing parent folders.
  EXPECT_FALSE(nowhere.Open(folder_ / "missing" / "x.ln$"));
  EXPECT_FALSE(nowhere.Error().empty());
}

TEST_F(PocketWriterTest, ScratchFolderIsPrivate) {
  const std::filesystem::path made = folder_ / "temp";
  ASSERT_EQ(PrepareScratchFolder(made), "");
  struct stat info {};
  ASSERT_EQ(::stat(made.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: full access for the owner, none
  // for others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::ofstream(folder_ / "plain") << "x";
  // A plain file already at that path cannot serve as the folder, which is reported as a non-empty
  // message.
  EXPECT_NE(PrepareScratchFolder(folder_ / "plain"), "");
  ASSERT_EQ(::stat((folder_ / kRecordFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(PocketWriterTest, RegionLinesAndArcsBecomeDrawingElements) {
  std::ofstream(folder_ / kRegionFileName)
      << "11, 0.000000, 0.000000, 5.000000, 0.000000\r\n"
      << "2, 10.000000, 0.000000, 0.000000, 10.000000, 0.000000, 0.000000\r\n"
      << "3, 10.000000, 0.000000, 0.000000, 10.000000, 0.000000, 0.000000\r\n"
      << "4, 1, 2\r\nnonsense\r\n";
  DrawingDatabase db;
  // These differ from the 9 and 12 passed to the import, so the test can tell the elements' own
  // layer and colour from the current ones, which must come back unchanged.
  db.Layers.CurrentLayer = 2;
  db.Layers.CurrentColour = 5;
  const std::int32_t before = db.Store.Count;
  // Three of the five lines count; the one starting with 4 and the unreadable one are passed over
  // without ending the import.
  EXPECT_EQ(ReadRegion(db, folder_, 9, 12, -4), 3);
  EXPECT_EQ(db.Store.Count, before + 3);
  EXPECT_EQ(db.Layers.CurrentLayer, 2);
  EXPECT_EQ(db.Layers.CurrentColour, 5);
  ASSERT_TRUE(db.LoadElem(before + 1));
  EXPECT_EQ(db.Current.Type, ElementType::kLine);
  EXPECT_EQ(db.Current.D[3], -4);
  EXPECT_EQ(db.Current.Layer, 9);
  EXPECT_EQ(db.Current.Colour, 12);
  ASSERT_TRUE(db.LoadElem(before + 2));
  EXPECT_EQ(db.Current.Type, ElementType::kArc);
  EXPECT_NEAR(db.Current.D[4], 10, 1e-12);
  // Record 2 runs clockwise from (10, 0) to (0, 10), a sweep of 270 degrees. It is stored
  // counterclockwise with its ends exchanged, from 90 to 360, the end being 360 rather than 0.
  // Record 3 has the same points but runs counterclockwise, so it keeps 0 to 90.
  EXPECT_NEAR(db.Current.D[5], 90, 1e-9);
  EXPECT_NEAR(db.Current.D[6], 360, 1e-9);
  EXPECT_EQ(db.Current.D[3], -4);
  ASSERT_TRUE(db.LoadElem(before + 3));
  EXPECT_NEAR(db.Current.D[5], 0, 1e-9);
  EXPECT_NEAR(db.Current.D[6], 90, 1e-9);
  // A folder without a region file adds nothing and gives 0.
  EXPECT_EQ(ReadRegion(db, folder_ / "none", 9, 12, 0), 0);
}

// A region file cut short inside its last record (its end "2" of "20.000000") adds the records
// before it and warns; it never draws a line to where the lost digits would have put it.
TEST_F(PocketWriterTest, ARegionRecordCutShortIsLeftOutWithAWarning) {
  // The cut record has four fields where a whole one has five, and no line end.
  std::ofstream(folder_ / kRegionFileName) << "1, 0.000000, 0.000000, 20.000000, 0.000000\r\n"
                                           << "1, 20.000000, 0.000000, 2";
  DrawingDatabase db;
  std::vector<std::string> warnings;
  RegionImportHooks hooks;
  hooks.ShowWarning = [&warnings](const std::string& text, const std::string& title) {
    warnings.push_back(title + ": " + text);
  };
  const std::int32_t before = db.Store.Count;
  EXPECT_EQ(ReadRegion(db, folder_, 9, 12, 0, hooks), 1);
  EXPECT_EQ(db.Store.Count, before + 1);
  // Comparing the whole list also proves that the warning comes exactly once.
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "Machining Error: [Marvane Region.dat] ends inside its last record, "
                          "which is left out: the region may lack a piece."});
}

}  // namespace
}  // namespace marvane::tessmark
