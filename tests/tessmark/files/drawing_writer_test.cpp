/*
 * Saves small drawings into a fresh temporary folder and checks what reaches the disk, the user
 * and the database. Elements go into the store of a DrawingSide, its writer saves them by path,
 * and the tests then look at the file's text, the recorded questions and boxes, the DrawingChanged
 * flag and the store, which a save may alter. Flags, options and the shell's answer must be set
 * before SaveDrawing. The first drawing element sits at store index 11, so a Count of 11 means one
 * element.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/file_io.h"
#include "tessmark/drawing/command_code.h"
#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::DrawingSide;
using testing::Element;
using testing::MakeTempFolder;
using testing::ReadText;
using testing::WriteText;

// Points XDG_DATA_HOME into the temporary folder, so that replaced backups land in a trash the
// tests can read and not in the user's own. temp is declared before side because side is built
// from it.
class DrawingWriterTest : public ::testing::Test {
 protected:
  DrawingWriterTest() : temp(MakeTempFolder("writer")), side(temp) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, since setenv may overwrite or move the text getenv points to; had_xdg keeps
    // an unset variable apart from an empty one.
    saved_xdg = old != nullptr ? old : "";
    had_xdg = old != nullptr;
    ::setenv("XDG_DATA_HOME", (temp / "xdg").c_str(), 1);
  }
  ~DrawingWriterTest() override {
    if (had_xdg) {
      ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    fs::permissions(temp, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(temp);
  }

  void AddLine(double length) { side.Add(Element(ElementType::kLine, {0, 0, 0, length, 0, 0})); }

  fs::path temp;
  DrawingSide side;
  std::string saved_xdg;
  bool had_xdg = false;
};

TEST_F(DrawingWriterTest, PstNamesAreNeverWritten) {
  AddLine(10);
  for (const char* name : {"job.pst", "JOB.PST", "job.Pst"}) {
    side.writer.SaveDrawing((temp / name).string());
    EXPECT_FALSE(fs::exists(temp / name)) << name;
  }
  EXPECT_TRUE(side.messages.boxes.empty());
  EXPECT_TRUE(side.shell.questions.empty());
}

// Saving over part.geo moves its old content to part.BAK, and the part.BAK already there makes
// room by going to the trash. The recording shell agrees to the replace unless a test sets its
// answer to false.
TEST_F(DrawingWriterTest, ReplacingKeepsABackupAndSendsTheOlderBackupToTheTrash) {
  WriteText(temp / "part.geo", "old drawing\r\n");
  WriteText(temp / "part.BAK", "older backup\r\n");
  AddLine(10);
  side.writer.SaveDrawing((temp / "part.geo").string());

  ASSERT_EQ(side.shell.questions.size(), 1u);
  EXPECT_EQ(side.shell.questions[0],
            "File [" + (temp / "part.geo").string() + "] Exists: Replace File?");
  EXPECT_EQ(ReadText(temp / "part.BAK"), "old drawing\r\n");
  EXPECT_NE(ReadText(temp / "part.geo").find("LINE     0,  0,  0,  10,"), std::string::npos);
  const fs::path trash = temp / "xdg" / "Trash";
  EXPECT_EQ(ReadText(trash / "files" / "part.BAK"), "older backup\r\n");
  const std::string info = ReadText(trash / "info" / "part.BAK.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u);
  EXPECT_NE(info.find("part.BAK\nDeletionDate="), std::string::npos);

  // A second replace: the trash keeps both backups under different names.
  side.writer.SaveDrawing((temp / "part.geo").string());
  // By now part.BAK holds the first drawing replaced, and that is what goes to the trash. The name
  // part.BAK is taken there, hence part.2.BAK.
  EXPECT_TRUE(fs::exists(trash / "files" / "part.2.BAK"));
  EXPECT_FALSE(side.db.Flags.DrawingChanged);
}

// A No must stop the save before the disk is touched: no backup appears, and the drawing still
// counts as changed.
TEST_F(DrawingWriterTest, NoToReplaceChangesNothing) {
  WriteText(temp / "part.geo", "old drawing\r\n");
  AddLine(10);
  side.shell.answer = false;
  side.writer.SaveDrawing((temp / "part.geo").string());
  EXPECT_EQ(ReadText(temp / "part.geo"), "old drawing\r\n");
  EXPECT_FALSE(fs::exists(temp / "part.BAK"));
  EXPECT_TRUE(side.db.Flags.DrawingChanged);
}

TEST_F(DrawingWriterTest, FileSaveOfANamedDrawingAsksNothing) {
  WriteText(temp / "part.geo", "old drawing\r\n");
  AddLine(10);
  side.ctx.flags.NoConfirm = true;
  side.ctx.flags.DrawingNamed = true;
  side.writer.SaveDrawing((temp / "part.geo").string());
  EXPECT_TRUE(side.shell.questions.empty());
  EXPECT_NE(ReadText(temp / "part.geo"), "old drawing\r\n");
}

TEST_F(DrawingWriterTest, AReadOnlyFileLeftAloneKeepsItsContent) {
  WriteText(temp / "part.geo", "old drawing\r\n");
  ASSERT_TRUE(platform::SetReadOnly(temp / "part.geo"));
  AddLine(10);
  side.writer.SaveDrawing((temp / "part.geo").string());  // the read-only question says No
  EXPECT_EQ(ReadText(temp / "part.geo"), "old drawing\r\n");
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_EQ(side.messages.boxes[0].rfind("Error 70: ", 0), 0u);
  EXPECT_TRUE(side.db.Flags.DrawingChanged);
  // One element, still in place at index 11: a refused save drops nothing from the store.
  EXPECT_EQ(side.db.Store.Count, 11);
  platform::ClearReadOnly(temp / "part.geo");
}

TEST_F(DrawingWriterTest, AnEmptyDrawingGivesAnEmptyFileAndStaysChanged) {
  side.writer.SaveDrawing((temp / "empty.geo").string());
  EXPECT_TRUE(fs::exists(temp / "empty.geo"));
  EXPECT_EQ(ReadText(temp / "empty.geo"), "");
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_EQ(side.messages.boxes[0], "Information: No Layers Visible! File contains NO DATA!");
  // Nothing was added here, so the flag was set from the start; a save without data does not clear
  // it.
  EXPECT_TRUE(side.db.Flags.DrawingChanged);
}

TEST_F(DrawingWriterTest, OnlyToolPathArcsGiveAHeaderAndNoRecords) {
  side.Add(Element(ElementType::kPathArc, {0, 0, 0, 5, 0, 90}));
  side.writer.SaveDrawing((temp / "arcs.geo").string());
  const std::string text = ReadText(temp / "arcs.geo");
  EXPECT_EQ(text.rfind("WINDOW## ", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  EXPECT_EQ(side.messages.boxes.size(), 1u);
}

// A full circle is an arc whose angles lie 360 degrees apart. With the option on, 30 to 390 is
// written as 0 to 360, while 30 to 100 is no full circle and keeps its angles.
TEST_F(DrawingWriterTest, ZeroCirclesWritesFullCirclesFromZero) {
  struct Case {
    bool option;
    double start, end;
    const char* written;
  };
  const Case cases[] = {
      {true, 30, 390, " 0,  360,"},
      {true, 0, 360, " 0,  360,"},
      {false, 30, 390, " 30,  390,"},
      {true, 30, 100, " 30,  100,"},
  };
  for (const Case& c : cases) {
    DrawingSide other(temp);
    other.ctx.options.ZeroCircles = c.option;
    other.Add(Element(ElementType::kArc, {0, 0, 0, 5, c.start, c.end}));
    other.writer.SaveDrawing((temp / "circle.geo").string());
    EXPECT_NE(ReadText(temp / "circle.geo").find(std::string("5, ") + c.written), std::string::npos)
        << c.start << " " << c.option;
    // The save turns the stored circle too: where the expected text begins with 0, the start angle
    // in D[5] must be 0, else the case's own start.
    const double start = std::string(c.written).find(" 0,") == 0 ? 0 : c.start;
    EXPECT_EQ(other.db.Store[11].D[5], start);
    fs::remove(temp / "circle.geo");
  }
}

TEST_F(DrawingWriterTest, DeletedElementsLeaveFileAndStore) {
  AddLine(1);
  AddLine(2);
  AddLine(3);
  side.db.Store[12].TypeLayer = PackTypeLayer(DeletedTypeOf(ElementType::kLine), 0);
  side.writer.SaveDrawing((temp / "a.geo").string());
  const std::string text = ReadText(temp / "a.geo");
  EXPECT_EQ(text.find(" 2,  0,  0, 3"), std::string::npos);
  // The number counts the ten slots before the drawing as well: 10 + 2 lines left = 12. The line
  // of length 3 moves from index 13 into the gap at 12.
  EXPECT_NE(text.find("ELEMENTS 12 "), std::string::npos);
  EXPECT_EQ(side.db.Store.Count, 12);
  EXPECT_EQ(side.db.Store[11].D[4], 1);
  EXPECT_EQ(side.db.Store[12].D[4], 3);
}

TEST_F(DrawingWriterTest, TheCompanionSaveLeavesTheStoreAsItWas) {
  AddLine(1);
  AddLine(2);
  side.db.Store[11].TypeLayer = PackTypeLayer(DeletedTypeOf(ElementType::kLine), 0);
  side.ctx.flags.CompanionSave = true;
  side.writer.SaveDrawing((temp / "job.geo").string());
  // An ordinary save would close the gap and leave a Count of 11; a companion save keeps the
  // record marked as deleted and reports no completed save.
  EXPECT_EQ(side.db.Store.Count, 12);
  EXPECT_LT(side.db.Store.TypeAt(11), 0);
  EXPECT_TRUE(side.db.Flags.DrawingChanged);
  EXPECT_TRUE(side.shell.status.empty() ||
              side.shell.status.back().find("completed") == std::string::npos);
}

TEST_F(DrawingWriterTest, LayerNamesWithCommasAndTextsWithLineBreaksReadBackWhole) {
  side.db.Layers.SetLayerName(0, "Outer, inner");
  side.db.Layers.SetLayerName(1, "Holes");
  CurrentElement text = Element(ElementType::kText, {0, 0, 0, 0, 0, 0});
  text.Text = "first\nsecond";
  side.Add(text);
  AddLine(5);
  side.writer.SaveDrawing((temp / "a.geo").string());

  DrawingSide other(temp);
  other.reader.Load((temp / "a.geo").string(), LoadMode{});
  // A comma parts the fields of a record and a line break ends it, so both are replaced by blanks.
  // The comma's blank and the one after it make two.
  EXPECT_EQ(other.db.Layers.LayerName(0), "Outer  inner");
  EXPECT_EQ(other.db.Layers.LayerName(1), "Holes");
  ASSERT_EQ(other.db.Store.Count, 12);
  EXPECT_EQ(other.db.Store[11].Attribute.AsText(), "first second");
  EXPECT_EQ(other.db.Store.TypeAt(12), ElementType::kLine);
}

TEST_F(DrawingWriterTest, ChainSaveCommandExportsChainsInstead) {
  class ChainSaveShell : public testing::RecordingFileShell {
   public:
    int CommandCode() const override { return CommandCode::kSaveChains; }
    void ExportChains(const std::string& path) override { exported = path; }
    std::string exported;
  } shell;
  side.ctx.shell = &shell;
  AddLine(1);
  side.writer.SaveDrawing((temp / "chains.chn").string());
  EXPECT_EQ(shell.exported, (temp / "chains.chn").string());
  EXPECT_FALSE(fs::exists(temp / "chains.chn"));
}

TEST(BackupNames, ExtensionReplaced) {
  EXPECT_EQ(BackupName("/a/part.geo"), "/a/part.BAK");
  // The dot belongs to the folder, so the name has no extension to replace and .BAK is appended.
  EXPECT_EQ(BackupName("/a.b/part"), "/a.b/part.BAK");
  EXPECT_EQ(BackupName("C:\\Jobs\\x.mvn"), "C:\\Jobs\\x.BAK");
}

}  // namespace
}  // namespace marvane::tessmark
