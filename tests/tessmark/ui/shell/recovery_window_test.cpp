// The recovery copy as a user meets it: the running program keeps its unsaved drawing in a file of
// its own in the temp folder, brought up to date by its timer, removed by a save and by the end of
// the session; a copy that a session which died left behind is offered at the next start, and
// each answer of the offer does what its button says.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <optional>

#include "platform/process_stamp.h"
#include "tessmark/files/file_menu_commands.h"
#include "tessmark/files/session_recovery.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/files/file_menu_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/shell/recovery_wiring.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

const std::string kHead =
    "WINDOW##  0, 80, 0, 60, 0, 0, 2, 0 , 0 , 0 , 0 , 5.165\r\nELEMENTS 13 \r\n";
const std::string kLine = "LINE     0, 0, 0, 80, 0, 0, 3, 0, 1, 0\r\n";
const std::string kOtherLine = "LINE     10, 5, 0, 10, 45, 0, 3, 0, 1, 0\r\n";

// A process no system gives out: its session ended long ago.
const platform::ProcessStamp kEnded{0x7FFFFFF0, 77, ""};

// The first process of the system, which runs as long as the system does: another instance.
platform::ProcessStamp Running() {
  platform::ProcessStamp stamp{1, 0, ""};
  if (const auto stat = platform::ReadProcessStat(1)) stamp.start_ticks = stat->start_ticks;
  return stamp;
}

// Leaves a session's copy in the installation's recovery folder, as a session that wrote it and
// then stopped would.
SessionFiles LeaveCopy(const DataFolder& folder, const platform::ProcessStamp& owner,
                       const std::string& bytes) {
  SessionRecovery session(RecoveryFolderIn(folder.Temp()), owner);
  EXPECT_FALSE(session.Begin());
  EXPECT_FALSE(session.Keep(bytes));
  return session.Files();
}

int DrawingElements(frmMain& window) {
  return window.Session().Db.Store.Count - ElementStore::kEmptyCount;
}

// Clicks the button of that text in the box, or closes the box when `text` is empty; the box's
// text goes to `box_text`.
WindowAnswerer::Step Click(const std::string& text, std::string* box_text = nullptr) {
  return [text, box_text](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    if (box_text != nullptr) *box_text = box->text().toStdString();
    for (QAbstractButton* button : box->buttons()) {
      if (!text.empty() && button->text().toStdString() == text) {
        button->click();
        return;
      }
    }
    if (!text.empty()) ADD_FAILURE() << "no button " << text;
    box->close();
  };
}

TEST(RecoveryWindowTest, TheTimerKeepsUnsavedChangesAndASaveOrTheEndRemovesThem) {
  DataFolder folder("recovery-timer");
  std::optional<RunningProgram> run(std::in_place, folder);
  ASSERT_TRUE(run->opened);
  frmMain& window = run->Window();
  RecoveryWiring& recovery = *run->program.Recovery();
  const SessionFiles files = recovery.Session().Files();
  EXPECT_EQ(files.drawing.parent_path(), folder.Temp() / "Recovery");
  EXPECT_TRUE(fs::exists(files.marker));
  EXPECT_TRUE(recovery.Timer().isActive());
  EXPECT_EQ(recovery.Timer().intervalAsDuration(), kRecoveryInterval);

  // Nothing unsaved: nothing to keep.
  EXPECT_EQ(recovery.Tick(), RecoveryTick::kDropped);
  EXPECT_FALSE(fs::exists(files.drawing));

  DrawingDatabase& db = window.Session().Db;
  db.AddLine(0, 0, 0, 80, 0, 0);
  db.Flags.DrawingChanged = true;
  // The timer's own turn writes the copy; it goes back to its interval afterwards.
  recovery.Timer().start(1);
  ASSERT_TRUE(QTest::qWaitFor([&files]() { return fs::exists(files.drawing); }, 2000));
  DrawingWriter& writer = run->program.DrawingFiles().Writer();
  EXPECT_EQ(ReadWhole(files.drawing), writer.FormatDrawing());
  EXPECT_EQ(recovery.Timer().intervalAsDuration(), kRecoveryInterval);
  EXPECT_EQ(recovery.Tick(), RecoveryTick::kCurrent);

  // While a file is read into the drawing the store is half-changed: no copy is taken then.
  db.AddLine(10, 5, 0, 10, 45, 0);
  const std::string one_line = ReadWhole(files.drawing);
  db.Flags.ImportInProgress = true;
  EXPECT_EQ(recovery.Tick(), RecoveryTick::kBusy);
  EXPECT_EQ(ReadWhole(files.drawing), one_line);
  db.Flags.ImportInProgress = false;
  EXPECT_EQ(recovery.Tick(), RecoveryTick::kWritten);
  EXPECT_EQ(ReadWhole(files.drawing), writer.FormatDrawing());
  EXPECT_NE(ReadWhole(files.drawing), one_line);

  // File > Save under a name the user chose: the copy goes at once; the session goes on.
  const fs::path saved = folder.Geometry() / "PLATE.geo";
  run->program.FileMenu()->ChooseFileDialog = [&saved](const FileDialogRequest&) {
    return std::optional<FileChoice>(FileChoice{saved.string(), 1});
  };
  window.Dispatch().Dispatch("mnuFSave");
  QApplication::processEvents();
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(db.Flags.DrawingChanged);
  EXPECT_FALSE(fs::exists(files.drawing));
  EXPECT_TRUE(fs::exists(files.marker));

  // A change after the save is kept again; the normal end removes copy and marker.
  db.AddLine(0, 0, 0, 0, 60, 0);
  db.Flags.DrawingChanged = true;
  EXPECT_EQ(recovery.Tick(), RecoveryTick::kWritten);
  run.reset();
  EXPECT_FALSE(fs::exists(files.drawing));
  EXPECT_FALSE(fs::exists(files.marker));
  EXPECT_TRUE(fs::is_empty(folder.Temp() / "Recovery"));
}

TEST(RecoveryWindowTest, ALeftCopyIsOfferedAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* tag;
    const char* button;  // empty: the box's close
    bool opened;
    bool kept;
  };
  const Case cases[] = {
      {"open", "Open", true, false},
      {"later", "Keep for Later", false, true},
      {"discard", "Discard", false, false},
      {"closed", "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    DataFolder folder(std::string("recovery-offer-") + c.tag);
    const SessionFiles left = LeaveCopy(folder, kEnded, kHead + kLine + kOtherLine);
    // Another instance that still runs: its copy is neither offered nor touched.
    const SessionFiles live = LeaveCopy(folder, Running(), kHead + kLine);

    {
      WindowAnswerer answers;
      std::string offer;
      answers.Then(Click(c.button, &offer));
      RunningProgram run(folder);
      ASSERT_TRUE(run.opened);
      EXPECT_TRUE(answers.Done());
      EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
      EXPECT_NE(offer.find("did not end normally"), std::string::npos) << offer;
      frmMain& window = run.Window();
      EXPECT_EQ(DrawingElements(window), c.opened ? 2 : 0);
      EXPECT_EQ(fs::exists(left.drawing), c.kept);
      EXPECT_EQ(fs::exists(left.marker), c.kept);
      EXPECT_EQ(ReadWhole(live.drawing), kHead + kLine);
      EXPECT_TRUE(fs::exists(live.marker));
      if (c.opened) {
        // Unnamed and changed: a save asks where it goes, and this session keeps it from now.
        EXPECT_TRUE(window.Session().Db.Flags.DrawingChanged);
        EXPECT_EQ(window.windowTitle().toStdString(), window.Session().Caption("New File"));
        const SessionFiles own = run.program.Recovery()->Session().Files();
        EXPECT_EQ(ReadWhole(own.drawing), run.program.DrawingFiles().Writer().FormatDrawing());
        const ElementRecord& second =
            window.Session().Db.Store[ElementStore::kFirstDrawingIndex + 1];
        EXPECT_DOUBLE_EQ(second.D[1], 10);
        EXPECT_DOUBLE_EQ(second.D[5], 45);
      }
    }
    // A copy kept for later is offered again at the next start.
    if (*c.button != '\0' && c.kept) {
      WindowAnswerer again;
      again.Then(Click("Discard"));
      RunningProgram run(folder);
      EXPECT_TRUE(again.Done());
      EXPECT_FALSE(fs::exists(left.drawing));
    }
  }
}

// A copy cut short (a power cut in the middle of a write the system did not finish) opens with
// what it holds and the reader's word; it stays for another look, since this session holds only
// part of it.
TEST(RecoveryWindowTest, ACopyCutShortOpensInPartAndStays) {
  DataFolder folder("recovery-cut");
  const std::string bytes = kHead + kLine + kOtherLine.substr(0, 17);
  const SessionFiles left = LeaveCopy(folder, kEnded, bytes);
  WindowAnswerer answers;
  answers.Then(Click("Open"));
  std::string word;
  answers.Then(Click("", &word));
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  EXPECT_TRUE(answers.Done());
  EXPECT_NE(word.find("it was cut short"), std::string::npos) << word;
  EXPECT_EQ(DrawingElements(run.Window()), 1);
  EXPECT_EQ(ReadWhole(left.drawing), bytes);
  EXPECT_TRUE(fs::exists(left.marker));
}

}  // namespace
}  // namespace marvane::tessmark::ui
