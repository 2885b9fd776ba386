// What the wiring of the assembled program shows a user: a drawing opened with its font, axes,
// view and layer; the Geometry Error box of an arc too large; a save that leaves nothing to
// undelete into the compacted store; the scratch files removed at the close; the shutdown after a
// helper too old; the drawing window's keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sstream>

// The chain context's header goes before Qt's.
#include "platform/file_io.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/files/file_menu_commands.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/files/file_menu_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/shell/edit_and_close_wiring.h"
#include "tessmark/ui/shell/frm_options.h"
#include "tessmark/ui/shell/outside_wiring.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"
#include "tests/tessmark/ui/support/double_click.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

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

// A drawing read only in part, named on the command line, opens with the elements it could read,
// the reader's word on what is missing and the start-up caption; File > Save then asks for a name
// and never writes the loss over the file. Cut short: a copy or a download that stopped. Beyond
// the store: an element with a value the store cannot hold.
TEST(ProgramBehaviourTest, ADrawingReadOnlyInPartOpensUnnamedAndSaveLeavesIt) {
  const std::string head =
      "WINDOW##  0, 80, 0, 60, 0, 0, 2, 0 , 0 , 0 , 0 , 5.165\r\nELEMENTS 13 \r\n";
  const std::string line = "LINE     0, 0, 0, 80, 0, 0, 3, 0, 1, 0\r\n";
  struct Case {
    const char* tag;
    std::string bytes;
    // The reader's word after "<start>[<path>".
    const char* start;
    const char* word;
  };
  const Case cases[] = {
      {"cut-short", head + line + line + line.substr(0, 17), "Reading of ",
       "] stopped at line 5: the file ends inside that line: it was cut short. The drawing holds "
       "only the elements before that line."},
      {"beyond-store", head + line + "LINE     0, 0, 0, 80, 2E9, 0, 3, 0, 1, 0\r\n" + line,
       "1 element of ",
       "] left out, the first at line 4: a value lies beyond 900000000. The drawing holds only "
       "the other elements."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    DataFolder folder(c.tag);
    const fs::path drawing = folder.Geometry() / "BRACKET.Geo";
    WriteWhole(drawing, c.bytes);
    WindowAnswerer answers;
    std::string word;
    answers.Then([&word](QWidget* box) {
      word = static_cast<QMessageBox*>(box)->text().toStdString();
      box->close();
    });
    RunningProgram run(folder, drawing.string());
    ASSERT_TRUE(run.opened);
    frmMain& window = run.Window();
    EXPECT_EQ(word, c.start + ("[" + drawing.string()) + c.word);
    EXPECT_EQ(window.Session().Db.Store.Count - ElementStore::kEmptyCount, 2);
    EXPECT_EQ(window.windowTitle().toStdString(), window.Session().Caption("New File"));

    // Save asks for a name (the file dialog, in the setup style); cancelled, it writes nothing.
    window.Session().Settings.Style = true;
    answers.Then([](QWidget* dialog) { dialog->close(); });
    window.Dispatch().Dispatch("mnuFSave");
    QApplication::processEvents();
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    EXPECT_EQ(ReadWhole(drawing), c.bytes);
  }
}

// A main INI marked read only is read as any other. A write it refuses asks whether it may be
// made writable, at start-up (the computed draw delay) and later (the recent list of a dropped
// drawing); Yes writes it, No leaves it. A drawing named on the command line that is missing
// starts a new drawing under the start-up caption without a word.
TEST(ProgramBehaviourTest, AReadOnlyIniIsReadAndEveryWriteAsksToMakeItWritable) {
  DataFolder folder("read-only-ini");
  const fs::path ini = folder.root / "data" / "Marvane V5.INI";
  WriteWhole(ini, DataFolderIni(folder.root / "data", "RecentFiles=1\r\nFontName=Courier New\r\n"));
  ASSERT_TRUE(platform::SetReadOnly(ini));
  const std::string question = "File [" + ini.string() +
                               "] is Marked Read Only: Marvane V5 has been Denied Write Access "
                               "to file [" +
                               ini.string() + "]! Allow Write Access?";
  RunningProgram run(folder, (folder.Geometry() / "MISSING.Geo").string());
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  EXPECT_EQ(run.dialogs.asked, std::vector<std::string>{question});
  EXPECT_EQ(window.Session().Db.Style.FontName, "Courier New");
  EXPECT_FALSE(platform::IsReadOnly(ini));
  EXPECT_NE(ReadWhole(ini).find("DrawDelay=25\r\n"), std::string::npos);
  EXPECT_EQ(window.windowTitle().toStdString(), window.Session().Caption("New File"));

  const fs::path drawing = folder.Geometry() / "PLATE.Geo";
  WriteWhole(drawing, "LINE     0, 0, 0, 80, 0, 0, 3, 0, 1, 0\r\n");
  ASSERT_TRUE(platform::SetReadOnly(ini));
  const std::string before = ReadWhole(ini);
  run.dialogs.answer = false;
  run.program.FileMenu()->Commands().ImportDirect(drawing.string());
  EXPECT_EQ(run.dialogs.asked, (std::vector<std::string>{question, question}));
  EXPECT_EQ(ReadWhole(ini), before);
  run.dialogs.answer = true;
  window.Session().Db.Flags.DrawingChanged = false;
  // The drawing read before gives way to the new one.
  WindowAnswerer answers;
  answers.Then(
      [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
  run.program.FileMenu()->Commands().ImportDirect(drawing.string());
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(run.dialogs.asked.size(), 3u);
  EXPECT_NE(ReadWhole(ini).find("Recent=PLATE.Geo"), std::string::npos) << ReadWhole(ini);
}

// A toolpath file named on the command line opens as the File menu's Import opens it: its moves
// become elements, it is the current toolpath file, and the view is fitted to it; nothing says
// the file holds no drawing.
TEST(ProgramBehaviourTest, AToolpathFileNamedOnTheCommandLineIsPlottedAsItsImportPlotsIt) {
  DataFolder folder("command-line-toolpath");
  const fs::path toolpath = folder.root / "data" / "Mill Toolpath" / "contour.pst";
  // A profile round a 300 x 120 rectangle far from the origin, and one rapid to its start.
  WriteWhole(toolpath,
             "15\r\nOutline\r\n"
             "11\r\n0 6 10 0 0 6\r\n"
             "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 30 0 50\r\n"
             "0\r\n0 500 400 5 0\r\n"
             "1\r\n41 800 400 -1 100\r\n"
             "1\r\n41 800 520 -1 100\r\n"
             "1\r\n41 500 520 -1 100\r\n"
             "1\r\n41 500 400 -1 100\r\n"
             "12\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 30 0 50 5.165\r\n");
  WindowAnswerer answers;
  RunningProgram run(folder, "\"" + toolpath.string() + "\"");
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  DrawingDatabase& db = window.Session().Db;
  ASSERT_EQ(db.Store.Count - ElementStore::kEmptyCount, 5);
  int lines = 0;
  double low_x = 1e9, high_x = -1e9;
  for (auto i = ElementStore::kEmptyCount + 1; i <= db.Store.Count; ++i) {
    ASSERT_TRUE(db.LoadElem(i));
    if (db.Current.Type != ElementType::kLine) continue;
    ++lines;
    low_x = std::min({low_x, db.Current.D[1], db.Current.D[4]});
    high_x = std::max({high_x, db.Current.D[1], db.Current.D[4]});
  }
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(low_x, 500);
  EXPECT_EQ(high_x, 800);
  EXPECT_EQ(run.program.ToolpathFiles()->State().CurrentToolpathFile, toolpath.string());
  EXPECT_FALSE(window.Session().Backplot.ImportMode);
  EXPECT_FALSE(db.Flags.DrawingChanged);
  // Fitted already: fitting once more moves nothing.
  const ViewState fitted = window.Session().View;
  window.Dispatch().Dispatch("mnuWZoomFit");
  EXPECT_EQ(window.Session().View.ViewScale[kMainView], fitted.ViewScale[kMainView]);
  EXPECT_EQ(window.Session().View.ViewOriginX[kMainView], fitted.ViewOriginX[kMainView]);
  EXPECT_EQ(window.Session().View.ViewOriginY[kMainView], fitted.ViewOriginY[kMainView]);
}

// A DXF file of `lines` lines side by side.
std::string ManyLinesDxf(int lines) {
  std::string text = "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < lines; ++i) {
    const std::string x = std::to_string(i);
    text += "  0\nLINE\n  8\n0\n 10\n" + x + "\n 20\n0\n 30\n0\n 11\n" + x + "\n 21\n10\n 31\n0\n";
  }
  return text + "  0\nENDSEC\n  0\nEOF\n";
}

// Every yield of the event yielder turns the message loop, however fast the reading goes.
void YieldAtEveryTurn(frmMain& window) {
  EventYielder& yielder = window.Session().Yielder;
  EventPump* pump = yielder.Pump();
  yielder = EventYielder([seconds = 0.0]() mutable { return seconds += 2; });
  yielder.SetPump(pump);
}

// Imports `file` and runs `act` once, in the first turn of the message loop that comes while the
// read is past its first hundred elements (the import turns the loop before it reads as well, and
// the redraw of the view fitted to the first line takes its own Escape); false when none came.
bool ImportActingDuringTheRead(frmMain& window, FileMenuCommands& commands, const fs::path& file,
                               const std::function<void()>& act) {
  const DrawingDatabase& db = window.Session().Db;
  bool acted = false;
  // Ticks at every turn of the loop until it acts; it goes with the import, so no turn is left
  // queued.
  QTimer turns;
  turns.setInterval(0);
  QObject::connect(&turns, &QTimer::timeout, &window, [&]() {
    if (!commands.Reading() || db.Store.Count < ElementStore::kEmptyCount + 100) return;
    turns.stop();
    acted = true;
    act();
  });
  turns.start();
  commands.ImportDirect(file.string());
  turns.stop();
  return acted;
}

// A large import turns the message loop while it reads. In that turn the program shows the busy
// pointer over all its windows, a second file dropped or chosen (Import, New, a recent entry)
// does nothing, and Escape on the drawing window stops the reading: the lines read so far stay.
TEST(ProgramBehaviourTest, ALargeImportShowsTheBusyPointerRefusesASecondAndStopsAtEscape) {
  DataFolder folder("large-import");
  const fs::path large = folder.root / "data" / "LARGE.dxf";
  const fs::path other = folder.root / "data" / "OTHER.dxf";
  constexpr int kLines = 20000;
  WriteWhole(large, ManyLinesDxf(kLines));
  WriteWhole(other, ManyLinesDxf(3));
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  YieldAtEveryTurn(window);
  FileMenuCommands& commands = run.program.FileMenu()->Commands();
  WindowAnswerer answers;
  DrawingDatabase& db = window.Session().Db;

  struct Seen {
    bool turned = false;
    bool reading = false;
    Qt::CursorShape pointer = Qt::ArrowCursor;
    std::int32_t count_after_second = 0;
    std::int32_t count_before_second = 0;
  } seen;
  seen.turned = ImportActingDuringTheRead(window, commands, large, [&]() {
    seen.reading = commands.Reading();
    if (const QCursor* cursor = QApplication::overrideCursor()) seen.pointer = cursor->shape();
    seen.count_before_second = db.Store.Count;
    commands.ImportDirect(other.string());
    window.Dispatch().Dispatch("mnuFNew");
    window.Dispatch().Dispatch("mnuFImport");
    seen.count_after_second = db.Store.Count;
    QTest::keyClick(window.DrawWindow(), Qt::Key_Escape);
  });

  ASSERT_TRUE(seen.turned);
  EXPECT_TRUE(seen.reading);
  EXPECT_EQ(seen.pointer, Qt::WaitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(commands.Reading());
  EXPECT_EQ(seen.count_after_second, seen.count_before_second);
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  const std::int32_t lines = db.Store.Count - ElementStore::kEmptyCount;
  EXPECT_GT(lines, 0);
  EXPECT_LT(lines, kLines);
  EXPECT_NE(Prompt(window).rfind("Loaded File", 0), 0u) << Prompt(window);
  // Nothing was held up: the next read, in place of the lines read so far, runs to its end.
  window.Session().Db.Flags.DrawingChanged = false;
  answers.Then(
      [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
  commands.ImportDirect(other.string());
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(db.Store.Count - ElementStore::kEmptyCount, 3);
}

// A toolpath file opened turns the message loop while its moves become elements, as a drawing
// file's read does, with commands held: Escape on the drawing window stops it, the moves taken so
// far stay, and the current toolpath file stays as it was.
TEST(ProgramBehaviourTest, ALargeToolpathImportStopsAtEscape) {
  DataFolder folder("large-toolpath");
  const fs::path large = folder.root / "data" / "LARGE.pst";
  constexpr int kMoves = 2000;
  std::string text =
      "15\r\nRows\r\n11\r\n0 6 10 0 0 6\r\n"
      "10\r\n0 0 5 1 0 0 1 1000 100 0 0 0 0 0 0 5 0 50\r\n";
  for (int i = 1; i <= kMoves; ++i)
    text += "1\r\n41 " + std::to_string(i % 100) + " " + std::to_string(i / 100) + " -1 100\r\n";
  WriteWhole(large, text);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  YieldAtEveryTurn(window);
  FileMenuCommands& commands = run.program.FileMenu()->Commands();
  DrawingDatabase& db = window.Session().Db;
  bool reading = false;
  const bool escaped = ImportActingDuringTheRead(window, commands, large, [&]() {
    reading = commands.Reading();
    QTest::keyClick(window.DrawWindow(), Qt::Key_Escape);
  });
  ASSERT_TRUE(escaped);
  EXPECT_TRUE(reading);
  EXPECT_FALSE(commands.Reading());
  EXPECT_FALSE(window.Session().Backplot.ImportMode);
  const std::int32_t lines = db.Store.Count - ElementStore::kEmptyCount;
  EXPECT_GE(lines, 100);
  EXPECT_LT(lines, kMoves);
  EXPECT_NE(Prompt(window).rfind("Loaded File", 0), 0u) << Prompt(window);
  // A file not read whole does not become the file the machining commands add to.
  EXPECT_NE(run.program.ToolpathFiles()->State().CurrentToolpathFile, large.string());
}

// A shape another program hands over while a file is read waits for the read to end: it is read
// after it, not into the middle of it.
TEST(ProgramBehaviourTest, AShapeHandedOverDuringAReadWaitsForItsEnd) {
  DataFolder folder("shape-during-read");
  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "drawings" / "shape.mvn",
                folder.Temp() / "Shape.mvn");
  const fs::path large = folder.root / "data" / "LARGE.dxf";
  constexpr int kLines = 2000;
  WriteWhole(large, ManyLinesDxf(kLines));
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  YieldAtEveryTurn(window);
  FileMenuCommands& commands = run.program.FileMenu()->Commands();
  OutsideWiring& outside = *run.program.Outside();
  DrawingDatabase& db = window.Session().Db;
  std::size_t waiting = 0;
  std::int32_t before = 0, after = 0;
  const bool poked = ImportActingDuringTheRead(window, commands, large, [&]() {
    before = db.Store.Count;
    outside.Poked("DataIn", "LoadShape|");
    waiting = outside.Waiting();
    after = db.Store.Count;
  });
  ASSERT_TRUE(poked);
  EXPECT_EQ(waiting, 1u);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(QTest::qWaitFor([&]() { return outside.Waiting() == 0; }, 10000));
  EXPECT_EQ(db.Store.Count - ElementStore::kEmptyCount, kLines + 3);
}

// Menu entries, bar buttons and a close chosen while a file is read run nothing: the read goes on
// to its end with the window open, and the same entries run again once it has ended.
TEST(ProgramBehaviourTest, CommandsAndACloseChosenDuringAReadRunNothing) {
  DataFolder folder("commands-during-read");
  const fs::path large = folder.root / "data" / "LARGE.dxf";
  constexpr int kLines = 2000;
  WriteWhole(large, ManyLinesDxf(kLines));
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  YieldAtEveryTurn(window);
  FileMenuCommands& commands = run.program.FileMenu()->Commands();
  DrawingDatabase& db = window.Session().Db;
  WindowAnswerer answers;
  const bool chosen = ImportActingDuringTheRead(window, commands, large, [&window]() {
    window.MenuAction("mnuFExport")->trigger();
    window.MenuAction("mnuFPrint")->trigger();
    QTest::mouseClick(window.Button("cmdChain"), Qt::LeftButton);
    window.close();
  });
  ASSERT_TRUE(chosen);
  QTest::qWait(100);
  EXPECT_TRUE(answers.Seen.empty()) << answers.Seen.front();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Session().Command.nCommand, 0);
  EXPECT_EQ(db.Store.Count - ElementStore::kEmptyCount, kLines);

  std::string after;
  answers.Then([&after](QWidget* shown) {
    after = shown->windowTitle().toStdString();
    shown->close();
  });
  window.MenuAction("mnuFExport")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_FALSE(after.empty());
}

// Words read from a file and the file's own name reach the message boxes and the prompt line as
// they stand: text that looks like markup is shown, not obeyed.
TEST(ProgramBehaviourTest, FileTextInMessagesIsShownAsPlainText) {
  DataFolder folder("plain-text");
  const fs::path file = folder.root / "data" / "<b>PLATE.dxf";
  WriteWhole(file, "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n<h1>BIG\n0\n  0\nENDSEC\n  0\nEOF\n");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  WindowAnswerer answers;
  std::string text;
  Qt::TextFormat format = Qt::AutoText;
  answers.Then([&](QWidget* shown) {
    auto* box = static_cast<QMessageBox*>(shown);
    text = box->text().toStdString();
    format = box->textFormat();
    box->close();
  });
  run.program.FileMenu()->Commands().ImportDirect(file.string());
  EXPECT_TRUE(answers.Done());
  EXPECT_NE(text.find("<h1>BIG"), std::string::npos) << text;
  EXPECT_NE(text.find("<b>PLATE.dxf"), std::string::npos) << text;
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_NE(Prompt(window).find("<h1>BIG"), std::string::npos) << Prompt(window);
  EXPECT_EQ(window.MessageBox()->textFormat(), Qt::PlainText);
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
  testing::StartWithAutoFit(folder.root);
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

// The icon panel is the side panel of drawing mode and the tool panel that of machining mode; the
// toolpath, backplot, chain and layer buttons above them stay within reach in both. Moving the bar
// to the other side leaves machining mode with its panel, and the mode button enters it again.
TEST(ProgramBehaviourTest, TheSidePanelsFollowMachiningModeAndTheUpperButtonsStay) {
  DataFolder folder("side-panels");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  const auto shown = [&window](const char* name) { return window.Control(name)->isVisible(); };
  const auto state = [&]() {
    std::string s = std::string(shown("IconPanel") ? "icons" : "-") + " " +
                    (shown("ToolPanel") ? "tools" : "-") + " " + (shown("tbShow") ? "strip" : "-");
    for (const char* upper : {"cmdBackplot", "cmdChain", "cmdLayer", "LayerBox"}) {
      if (!shown(upper)) s += " no " + std::string(upper);
    }
    return s;
  };
  QAbstractButton* mode = window.Button("tbButton(10)");
  EXPECT_EQ(state(), "icons - -") << "start-up";
  QTest::mouseClick(mode, Qt::LeftButton);
  EXPECT_EQ(state(), "- tools strip") << "machining mode";
  EXPECT_TRUE(shown("imgTool"));
  EXPECT_TRUE(shown("pnlFeedrate"));
  // The Chain button works in machining mode too.
  QTest::mouseClick(window.Button("cmdChain"), Qt::LeftButton);
  EXPECT_EQ(Prompt(window), "Pick Start of Chain");
  QTest::keyClick(window.DrawWindow(), Qt::Key_Escape);
  QTest::mouseClick(mode, Qt::LeftButton);
  EXPECT_EQ(state(), "icons - -") << "drawing mode again";

  QTest::mouseClick(mode, Qt::LeftButton);
  ASSERT_EQ(state(), "- tools strip");
  QWidget* bar = window.Control("ButtonBar");
  const QPoint free_area(bar->width() / 2, window.Control("ColourBar")->y() - 3);
  ASSERT_EQ(bar->childAt(free_area), nullptr);
  testing::DoubleClick(bar, Qt::RightButton, {}, free_area);
  EXPECT_EQ(state(), "icons - -") << "the bar moved sides";
  QTest::mouseClick(mode, Qt::LeftButton);
  EXPECT_EQ(state(), "- tools strip") << "the mode button enters machining mode at once";
}

// Switching to the setup style in machining mode leaves that mode: the setup style has no mode
// button to leave it by.
TEST(ProgramBehaviourTest, TheSetupStyleChosenInMachiningModeShowsTheDrawingPanels) {
  DataFolder folder("side-panels-style");
  const fs::path ini = folder.root / "data" / "Marvane V5.INI";
  std::string text = ReadWhole(ini);
  text.replace(text.find("[Options]\r\n"), 11, "[Options]\r\nMarvaneV5=1\r\nMarvaneV5Style=0\r\n");
  WriteWhole(ini, text);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
  ASSERT_TRUE(window.Control("ToolPanel")->isVisible());

  WindowAnswerer answers;
  answers.Then([](QWidget* w) {
    auto* options = dynamic_cast<frmOptions*>(w);
    ASSERT_NE(options, nullptr) << w->windowTitle().toStdString();
    ASSERT_TRUE(options->Option(11)->isChecked()) << "the older style";
    options->Option(11)->setChecked(false);
    options->OkButton()->click();
  });
  window.MenuAction("mnuHSettings")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  ASSERT_TRUE(window.Session().Settings.Style);
  EXPECT_FALSE(window.Button("tbButton(10)")->isVisible());
  EXPECT_TRUE(window.Button("cmdToolpath")->isVisible());
  EXPECT_FALSE(window.Control("tbShow")->isVisible());
  EXPECT_FALSE(window.Control("ToolPanel")->isVisible());
  EXPECT_TRUE(window.Control("IconPanel")->isVisible());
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
