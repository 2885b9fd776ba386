// What the wiring of the assembled program shows a user: a drawing opened with its font, axes,
// view and layer; the Geometry Error box of an arc too large; a save that leaves nothing to
// undelete into the compacted store; the scratch files removed at the close; the shutdown after a
// helper too old; the drawing window's keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <sstream>

// The chain context's header goes before Qt's.
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/shell/edit_and_close_wiring.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

std::string Prompt(frmMain& window) {
  return window.MessageBox()->text().trimmed().toStdString();
}

// The fields of the saved drawing's view line, after "WINDOW## ".
std::vector<std::string> ViewLineFields(const std::string& file) {
  const std::string line = file.substr(0, file.find('\r'));
  std::vector<std::string> fields;
  std::istringstream in(line.substr(line.find(' ') + 1));
  for (std::string field; std::getline(in, field, ',');) {
    fields.push_back(QString::fromStdString(field).trimmed().toStdString());
  }
  return fields;
}

// Closes the next message box when it shows and keeps its title and text.
struct BoxCatcher {
  explicit BoxCatcher(QObject* context) {
    QTimer::singleShot(0, context, [this]() {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        title = box->windowTitle().toStdString();
        text = box->text().toStdString();
        icon = box->icon();
        box->accept();
      }
    });
  }
  std::string title;
  std::string text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

void SetAxes(frmMain& window, bool shown) {
  QAction* axis = window.MenuAction("mnuWAxis");
  if (axis->isChecked() != shown) axis->trigger();
  ASSERT_EQ(window.Session().Settings.AxesDisplay, shown);
}

TEST(ProgramBehaviourTest, ADrawingOpensWithItsFontAxesViewAndLayer) {
  DataFolder folder("open");
  const fs::path drawing = folder.Geometry() / "PLATE.Geo";
  {
    RunningProgram first(folder);
    frmMain& window = first.Window();
    DrawingDatabase& db = window.Session().Db;
    db.Style.FontName = "Courier New";
    db.Style.TextHeight = 7.5;
    db.Layers.SetLayerName(3, "Holes");
    db.Layers.SelectLayer(3);
    db.AddLine(0, 0, 0, 80, 0, 0);
    db.AddArc(40, 20, 0, 10, 0, 360);
    QTest::mouseClick(window.Button("optISO"), Qt::LeftButton);
    ASSERT_TRUE(window.Session().View.Rotated());
    SetAxes(window, true);
    first.program.DrawingFiles().RefreshOptions();
    // Written three times over: no question before replacing it.
    first.program.DrawingFiles().Context().flags.NoConfirm = true;
    first.program.DrawingFiles().Writer().SaveDrawing(drawing.string());
    // The view line records the shown axes as -1.
    const std::vector<std::string> fields = ViewLineFields(ReadWhole(drawing));
    ASSERT_EQ(fields.size(), 12u) << ReadWhole(drawing);
    EXPECT_EQ(fields[10], "-1");
    SetAxes(window, false);
    first.program.DrawingFiles().Writer().SaveDrawing(drawing.string());
    EXPECT_EQ(ViewLineFields(ReadWhole(drawing))[10], "0");
    SetAxes(window, true);
    first.program.DrawingFiles().Writer().SaveDrawing(drawing.string());
  }

  RunningProgram second(folder);
  frmMain& window = second.Window();
  TessmarkSession& session = window.Session();
  SetAxes(window, false);
  ASSERT_TRUE(window.Button("optXY")->isChecked());
  const std::string layer_caption = window.Button("LayerBox")->text().toStdString();
  ASSERT_NE(layer_caption, "Holes");
  window.Loader().ImportDrawing(drawing.string());
  QApplication::processEvents();

  EXPECT_EQ(session.Render.Text.ScreenFont().face, "Courier New");
  EXPECT_TRUE(window.MenuAction("mnuWAxis")->isChecked());
  EXPECT_TRUE(session.Settings.AxesDisplay);
  EXPECT_TRUE(window.Button("optISO")->isChecked());
  EXPECT_TRUE(window.MenuAction("mnuPopupISO")->isChecked());
  EXPECT_FALSE(window.MenuAction("mnuPopupXY")->isChecked());
  EXPECT_EQ(window.Button("LayerBox")->text().toStdString(), "Holes");
  // The buttons show the view the file kept; they do not choose it again.
  EXPECT_TRUE(session.View.Rotated());
}

// A file that gives no drawing (junk, or another kind of file named ".Geo") opens unnamed with a
// word, and File > Save cannot put an empty drawing in its place.
TEST(ProgramBehaviourTest, AFileOfNoDrawingOpensUnnamedAndSaveLeavesIt) {
  DataFolder folder("no-data");
  const fs::path junk = folder.Geometry() / "REPORT.Geo";
  const std::string bytes(200 * 1024, '\x7f');
  WriteWhole(junk, bytes);
  RunningProgram run(folder);
  frmMain& window = run.Window();
  BoxCatcher box(&window);
  window.Loader().ImportDrawing(junk.string());
  QApplication::processEvents();
  EXPECT_EQ(box.text, "File contains NO DATA!");
  EXPECT_EQ(window.windowTitle().toStdString().find("REPORT"), std::string::npos)
      << window.windowTitle().toStdString();
  // Save of the unnamed drawing asks for a name (the file dialog, in the setup style); cancelled,
  // it writes nothing.
  window.Session().Settings.Style = true;
  WindowAnswerer answers;
  answers.Then([](QWidget* dialog) { dialog->close(); });
  window.Dispatch().Dispatch("mnuFSave");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(ReadWhole(junk), bytes);
}

TEST(ProgramBehaviourTest, AnArcAboveTheLargestRadiusShowsTheGeometryErrorBox) {
  DataFolder folder("max-rad");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  DrawingDatabase& db = window.Session().Db;
  db.AddLine(0, 0, 0, 10, 0, 0);
  const std::int32_t count = db.Store.Count;
  window.Session().Command.nSelect = 2;
  window.Session().Command.SavedPrompt = "Pick Centre Point";
  BoxCatcher box(&window);
  db.AddArc(0, 0, 0, db.Options.MaximumRad * 2, 0, 360);
  EXPECT_EQ(box.title, "Geometry Error");
  EXPECT_EQ(box.text, "Radius Greater than Maximum Rad");
  EXPECT_EQ(box.icon, QMessageBox::Warning);
  EXPECT_EQ(db.Store.Count, count);
  // The command starts again at its first pick with its first prompt.
  EXPECT_EQ(window.Session().Command.nSelect, 1);
  EXPECT_EQ(Prompt(window), "Pick Centre Point");
}

TEST(ProgramBehaviourTest, ASaveLeavesNothingToUndeleteIntoTheCompactedStore) {
  DataFolder folder("undelete");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  TessmarkSession& session = window.Session();
  DrawingDatabase& db = session.Db;
  db.AddLine(0, 0, 0, 100, 0, 0);
  db.AddLine(100, 0, 0, 100, 60, 0);
  db.AddLine(100, 60, 0, 0, 60, 0);
  DeleteCommands& deletes = run.program.EditAndClose()->Deletes();
  session.Command.nCommand = CommandCode::kDelete;
  deletes.FoundElement = ElementStore::kFirstDrawingIndex;
  db.LoadElem(ElementStore::kFirstDrawingIndex);
  deletes.DeletePickedLine(1);
  session.Command.nCommand = 0;
  ASSERT_EQ(deletes.Deleted.Top(), 1);

  run.program.DrawingFiles().RefreshOptions();
  run.program.DrawingFiles().Writer().SaveDrawing((folder.Geometry() / "FRAME.Geo").string());
  EXPECT_EQ(deletes.Deleted.Top(), 0);
  EXPECT_EQ(deletes.LastDeleted, 0);
  EXPECT_EQ(run.program.DrawingFiles().Chains().State.LastDeletedChain, 0);
  // The two lines left keep their places: an undelete now brings nothing back over them.
  const std::int32_t count = db.Store.Count;
  const std::int32_t lines = db.Counters.Lines;
  deletes.UnDeleteKind(ElementType::kLine);
  EXPECT_EQ(db.Store.Count, count);
  EXPECT_EQ(db.Counters.Lines, lines);
  EXPECT_EQ(lines, 2);
}

TEST(ProgramBehaviourTest, TheCloseRemovesTheChainFilesOfTheRun) {
  DataFolder folder("scratch");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  ASSERT_TRUE(window.isVisible());
  // Chain files written while the program ran, and a file of the user's.
  for (const char* name : {"00001.CM$", "00002.CM$", "LastCh.M$$", "notes.txt"}) {
    WriteWhole(folder.Temp() / name, "x\r\n");
  }
  window.close();
  EXPECT_FALSE(window.isVisible());
  for (const char* name : {"00001.CM$", "00002.CM$", "LastCh.M$$"}) {
    EXPECT_FALSE(fs::exists(folder.Temp() / name)) << name;
  }
  EXPECT_TRUE(fs::exists(folder.Temp() / "notes.txt"));
  // The close wrote the window back.
  const settings::RegistrySettings stored(platform::UserSettingsStore(folder.Store()));
  EXPECT_EQ(stored.Read("Display", "Size"), "0");
}

TEST(ProgramBehaviourTest, AHelperTooOldClosesThroughTheShutdownAndOneFailingEndsAtOnce) {
  struct Case {
    std::optional<double> version;
    HelperCheck expected;
    bool shutdown;
  };
  for (const Case& c :
       {Case{1.0, HelperCheck::kTooOld, true}, Case{std::nullopt, HelperCheck::kFailed, false}}) {
    DataFolder folder("helper");
    AnsweringDialogs dialogs;
    dialogs.answer = false;
    TessmarkProgram program(
        folder.Seams("", dialogs, c.version),
        settings::RegistrySettings(platform::UserSettingsStore(folder.Store())));
    // A chain file in the temp folder shows whether the shutdown ran.
    program.Window().Session().Paths.temp_folder = folder.Temp().string() + "/";
    WriteWhole(folder.Temp() / "00001.CM$", "x\r\n");
    EXPECT_EQ(program.CheckHelper(), c.expected);
    EXPECT_EQ(program.EditAndClose() != nullptr, c.shutdown);
    EXPECT_EQ(fs::exists(folder.Temp() / "00001.CM$"), !c.shutdown);
    EXPECT_FALSE(program.Window().isVisible());
    EXPECT_FALSE(dialogs.asked.empty());
    // Nothing was read yet, so nothing is written back over what the user stored.
    const settings::RegistrySettings stored(platform::UserSettingsStore(folder.Store()));
    EXPECT_EQ(stored.Read("Display", "Size"), "");
    EXPECT_EQ(stored.Read("RidaRevoDuzo", "Feedrate"), "");
  }
}

// AutoFit starts on; switched off it is off at the next start, and switched on again it is on.
TEST(ProgramBehaviourTest, AutoFitKeepsItsSettingFromOneStartToTheNext) {
  DataFolder folder("autofit-kept");
  const auto checked = [](RunningProgram& run) {
    return run.Window().MenuAction("mnuWAutoFit")->isChecked();
  };
  {
    RunningProgram run(folder);
    ASSERT_TRUE(run.opened);
    EXPECT_TRUE(checked(run));
    run.Window().MenuAction("mnuWAutoFit")->trigger();
    EXPECT_FALSE(checked(run));
  }
  {
    RunningProgram run(folder);
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(checked(run));
    run.Window().MenuAction("mnuWAutoFit")->trigger();
    EXPECT_TRUE(checked(run));
  }
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  EXPECT_TRUE(checked(run));
}

TEST(ProgramBehaviourTest, TheDrawingWindowKeysRunTheirCommands) {
  DataFolder folder("keys");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  TessmarkSession& session = window.Session();
  DrawingView* view = window.DrawWindow();
  session.Db.AddLine(0, 0, 0, 400, 0, 0);
  session.Db.AddPoint(10, 10, 0);
  session.Db.AddPoint(20, 10, 0);

  // F fits the drawing, H halves it, W goes back.
  QTest::keyClick(view, Qt::Key_F);
  const float fitted = session.View.ViewScale[kMainView];
  QTest::keyClick(view, Qt::Key_H);
  EXPECT_LT(session.View.ViewScale[kMainView], fitted);
  QTest::keyClick(view, Qt::Key_W);
  EXPECT_FLOAT_EQ(session.View.ViewScale[kMainView], fitted);
  // E and Ctrl+E switch the end points, A the axes.
  const bool endpoints = window.MenuAction("mnuWEndpoints")->isChecked();
  QTest::keyClick(view, Qt::Key_E);
  EXPECT_NE(window.MenuAction("mnuWEndpoints")->isChecked(), endpoints);
  QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(window.MenuAction("mnuWEndpoints")->isChecked(), endpoints);
  const bool axes = session.Settings.AxesDisplay;
  QTest::keyClick(view, Qt::Key_A);
  EXPECT_NE(session.Settings.AxesDisplay, axes);
  // Ctrl+A while P-Delete waits deletes every point.
  session.Command.nCommand = 5112;
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(session.Db.Counters.Points, 0);
  session.Command.nCommand = 0;
  // Ctrl+B captures the view under the drawing's name.
  QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
  const std::string saved =
      "Saved [" + (folder.root / "data" / "Bitmaps" / "New File.bmp").string() + "]";
  EXPECT_EQ(Prompt(window), saved);
  // Insert is Oops, which has nothing to take back here and leaves the prompt alone.
  QTest::keyClick(view, Qt::Key_Insert);
  EXPECT_EQ(Prompt(window), saved);
  // N and Y answer the message window.
  QTest::keyClick(view, Qt::Key_N);
  EXPECT_EQ(session.Command.MessageAnswer, 7);
  QTest::keyClick(view, Qt::Key_Y);
  EXPECT_EQ(session.Command.MessageAnswer, 6);
}

}  // namespace
}  // namespace marvane::tessmark::ui
