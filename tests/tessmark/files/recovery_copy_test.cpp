/*
 * Checks that a recovery copy of a drawing goes to a name nothing else holds and disturbs neither
 * the files already there nor the drawing in memory. FreeRecoveryName picks the name, and
 * WriteRecoveryCopy saves through the side's writer and returns either a path or an error text.
 * The fixture gives each test its own temporary folder and a DrawingSide working in it.
 */
#include "tessmark/files/recovery_copy.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::DrawingSide;
using testing::DumpElements;
using testing::FillEveryType;
using testing::MakeTempFolder;
using testing::ReadText;
using testing::WriteText;

class RecoveryCopyTest : public ::testing::Test {
 protected:
  // The side is built from temp, so temp has to stay declared before it.
  RecoveryCopyTest() : temp(MakeTempFolder("recovery")), side(temp) {}
  ~RecoveryCopyTest() override { fs::remove_all(temp); }

  fs::path temp;
  DrawingSide side;
};

TEST_F(RecoveryCopyTest, TheFirstNameNoEntryHoldsIsChosen) {
  struct Case {
    std::vector<std::string> present;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "Recovered.geo"},
      {{"Recovered.geo"}, "Recovered 2.geo"},
      {{"Recovered.geo", "Recovered 2.geo"}, "Recovered 3.geo"},
      // A gap is filled: the name is free, and nothing is replaced.
      {{"Recovered 2.geo"}, "Recovered.geo"},
      // A folder of that name is taken as well.
      {{"Recovered.geo/"}, "Recovered 2.geo"},
  };
  for (const Case& c : cases) {
    const fs::path folder = temp / "names";
    // The folder is emptied for each case, since a name left from the case before would change
    // which one is free.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const std::string& name : c.present) {
      // A trailing slash in the table marks an entry to be made as a folder instead of a file.
      if (name.back() == '/') {
        fs::create_directories(folder / name);
      } else {
        WriteText(folder / name, "x");
      }
    }
    const std::optional<fs::path> chosen = FreeRecoveryName(folder);
    ASSERT_TRUE(chosen.has_value()) << c.expected;
    EXPECT_EQ(chosen->filename().string(), c.expected);
  }
}

TEST_F(RecoveryCopyTest, ALinkThatPointsNowhereIsNotWrittenThrough) {
  // The link's target does not exist, so a plain fs::exists, which follows links, would call the
  // name free. Writing to it would then create elsewhere.geo, so the link itself has to count as
  // taken.
  fs::create_symlink(temp / "elsewhere.geo", temp / "Recovered.geo");
  const std::optional<fs::path> chosen = FreeRecoveryName(temp);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->filename().string(), "Recovered 2.geo");
}

TEST_F(RecoveryCopyTest, TheCopyReadsBackAsTheDrawingAndLeavesTheStoreAsItWas) {
  FillEveryType(side);
  side.db.Flags.DrawingChanged = true;
  const std::string before = DumpElements(side.db);
  const std::int32_t count = side.db.Store.Count;
  // The first name is taken beforehand, so the copy must move on to "Recovered 2.geo" and leave
  // this text alone.
  WriteText(temp / "drawings" / "Recovered.geo", "the user's own");

  const RecoveryCopy copy = WriteRecoveryCopy(side.writer, temp / "drawings");
  ASSERT_TRUE(copy.error.empty()) << copy.error;
  EXPECT_EQ(copy.path, temp / "drawings" / "Recovered 2.geo");
  EXPECT_EQ(ReadText(temp / "drawings" / "Recovered.geo"), "the user's own");
  // The drawing still needs saving under its own name.
  EXPECT_TRUE(side.db.Flags.DrawingChanged);
  EXPECT_EQ(side.db.Store.Count, count);
  EXPECT_EQ(DumpElements(side.db), before);

  // A second side loads the copy into a store of its own, so the comparison rests on what the file
  // holds and not on what is still in memory.
  DrawingSide other(temp);
  other.reader.Load(copy.path.string(), LoadMode{});
  EXPECT_EQ(other.db.Store.Count, count);
  EXPECT_EQ(DumpElements(other.db), before);
  EXPECT_EQ(other.db.Layers.LayerName(3), "Holes and slots");
}

TEST_F(RecoveryCopyTest, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
  FillEveryType(side);
  // A path below a plain file cannot become a folder whatever rights the test runs with, so the
  // failure does not depend on permissions.
  WriteText(temp / "plain file", "x");
  const RecoveryCopy copy = WriteRecoveryCopy(side.writer, temp / "plain file" / "drawings");
  EXPECT_TRUE(copy.path.empty());
  EXPECT_NE(copy.error.find("plain file"), std::string::npos) << copy.error;
  EXPECT_EQ(ReadText(temp / "plain file"), "x");
}

}  // namespace
}  // namespace marvane::tessmark
