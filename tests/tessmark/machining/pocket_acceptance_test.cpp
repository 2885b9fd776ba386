/*
 * Copies pocket records into a toolpath file, and names and backs up the pocket's drawing, all
 * with real files in a scratch folder. The tests write their input through the fixture, make the
 * call and read the result back byte for byte, so line ends count. CopyPocketRecords and
 * KeepBackup return nothing on success and a value on failure, and the flag given to the copy
 * chooses between continuing the old file and replacing it.
 */
#include "tessmark/machining/pocket_acceptance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_io.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

class PocketAcceptanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("pocket-acceptance-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The owner's rights are restored first, since a folder that cannot be written to cannot be
    // emptied.
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(folder_);
  }
  void Write(const fs::path& path, const std::string& text) {
    // Binary mode keeps the line ends exactly as each test spells them.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path folder_;
};

TEST_F(PocketAcceptanceTest, RecordsReplaceOrContinueTheToolpathFile) {
  const fs::path records = folder_ / "Marvane V5.ln$";
  const fs::path pst = folder_ / "Plate.pst";
  // One line ends in a bare line feed on purpose: the copy must come out with a carriage return
  // and line feed on every line.
  Write(records, "15\r\ncomment\r\n1\n0 1 2 3 0\r\n");
  Write(pst, "15\r\nearlier\r\n");
  int calls = 0;
  EXPECT_EQ(CopyPocketRecords(records, pst, true, [&calls](int) { ++calls; }), std::nullopt);
  EXPECT_EQ(Read(pst), "15\r\nearlier\r\n15\r\ncomment\r\n1\r\n0 1 2 3 0\r\n");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(CopyPocketRecords(records, pst, false), std::nullopt);
  EXPECT_EQ(Read(pst), "15\r\ncomment\r\n1\r\n0 1 2 3 0\r\n");

  std::string many;
  // Progress is reported after every tenth record, not line: 25 records of two lines give calls at
  // 10 and 20 and none for the last five.
  for (int i = 0; i < 25; ++i) many += "1\r\n0 0 0 0 0\r\n";
  Write(records, many);
  std::vector<int> counts;
  EXPECT_EQ(CopyPocketRecords(records, pst, false, [&counts](int n) { counts.push_back(n); }),
            std::nullopt);
  EXPECT_EQ(counts, (std::vector<int>{10, 20}));
}

// An editor may save the toolpath without a line end after its last line: the pocket's records
// still start on a line of their own.
TEST_F(PocketAcceptanceTest, AppendingAfterALastLineWithoutItsLineEndKeepsEveryRecord) {
  const fs::path records = folder_ / "Marvane V5.ln$";
  const fs::path pst = folder_ / "Plate.pst";
  Write(records, "1\r\n0 1 2 3 0\r\n");
  // Only the missing line end is added, and the old text keeps its own style. A lone carriage
  // return already ends a line, so the third case gains nothing.
  for (const auto& [old, expected] :
       {std::pair<std::string, std::string>{"15\r\nearlier", "15\r\nearlier\r\n"},
        {"15\nearlier", "15\nearlier\r\n"},
        {"15\rearlier\r", "15\rearlier\r"}}) {
    Write(pst, old);
    EXPECT_EQ(CopyPocketRecords(records, pst, true), std::nullopt);
    EXPECT_EQ(Read(pst), expected + "1\r\n0 1 2 3 0\r\n");
  }
}

TEST_F(PocketAcceptanceTest, AFailedCopyLeavesTheToolpathFileAsItWas) {
  const fs::path pst = folder_ / "Plate.pst";
  Write(pst, "15\r\nearlier\r\n");
  // The last record lacks its line of values. The copy must notice this before it touches the
  // toolpath file, even when told to replace it.
  Write(folder_ / "half", "15\r\ncomment\r\n1\r\n");
  EXPECT_NE(CopyPocketRecords(folder_ / "half", pst, false), std::nullopt);
  EXPECT_NE(CopyPocketRecords(folder_ / "missing", pst, false), std::nullopt);
  Write(folder_ / "good", "1\r\n0 0 0 0 0\r\n");
  platform::SetReadOnly(pst);
  EXPECT_NE(CopyPocketRecords(folder_ / "good", pst, false), std::nullopt);
  platform::ClearReadOnly(pst);
  EXPECT_EQ(Read(pst), "15\r\nearlier\r\n");
}

TEST_F(PocketAcceptanceTest, DrawingIsNamedAfterTheToolpathAndAReplacedOneIsKept) {
  // Only the name without its extension is taken from the toolpath's path. Its folder is ignored,
  // and neither file has to exist.
  EXPECT_EQ(PocketDrawingPath(folder_, "/jobs/Mill Toolpath/Plate 2.pst"), folder_ / "Plate 2.Geo");
  const fs::path drawing = folder_ / "Plate.Geo";
  EXPECT_EQ(KeepBackup(drawing), std::nullopt) << "nothing to keep";
  EXPECT_FALSE(fs::exists(folder_ / "Plate.BAK"));
  Write(drawing, "first");
  // An older backup is overwritten, so only the latest drawing is kept. The drawing itself stays
  // in place, because it is copied and not moved.
  Write(folder_ / "Plate.BAK", "older");
  EXPECT_EQ(KeepBackup(drawing), std::nullopt);
  EXPECT_EQ(Read(folder_ / "Plate.BAK"), "first");
  EXPECT_EQ(Read(drawing), "first");
}

}  // namespace
}  // namespace marvane::tessmark
