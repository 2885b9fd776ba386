// The running window and the programs around it: the function bar, File > Macro and Points >
// Along Chain start fake outside programs (small scripts in the program folder), the poke tool
// drives "LoadShape" and "End" into the DataIn link, the Help menu answers, and the drawing
// window's captures land in the data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QXmlStreamReader>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/qt/process_launcher.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/shell/outside_programs.h"
#include "tessmark/shell/window_capture.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/on_screen_keyboard.h"
#include "tessmark/ui/shell/edit_and_close_wiring.h"
#include "tessmark/ui/shell/outside_wiring.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

template <typename Done>
bool Await(Done done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

void Wait(int ms) {
  Await([]() { return false; }, ms);
}

// A program of the program folder that logs "<pid> <arguments>" when it starts and "term <pid>"
// when asked to close, and otherwise runs until then.
void FakeProgram(const fs::path& file, const fs::path& log) {
  WriteWhole(file,
             // The trap is set before the start is logged: a test that sends TERM once it sees
             // the start must find it set, however slowly the shell goes on.
             "#!/bin/sh\n"
             "trap 'echo \"term $$\" >> \"" +
                 log.string() +
                 "\" 2>/dev/null; exit 0' TERM\n"
                 "echo \"$$ $*\" >> '" +
                 log.string() +
                 "'\n"
                 "while :; do sleep 0.05; done\n");
  fs::permissions(file, fs::perms::owner_all);
}

std::vector<std::string> LogLines(const fs::path& log) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWhole(log));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class OutsideWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A link folder of this test's own, so tests running side by side never take each other's
    // pokes; short, since a socket path has room for about 107 bytes.
    runtime_ = fs::temp_directory_path() / ("mow" + std::to_string(::getpid()));
    fs::remove_all(runtime_);
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_runtime_ = old;
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    for (std::int64_t id : started_) platform::AskProgramToClose(id);
    if (old_runtime_) {
      ::setenv("XDG_RUNTIME_DIR", old_runtime_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    fs::remove_all(runtime_, ignored);
  }
  // Programs the test started that the shutdown leaves running.
  void StopAtEnd(std::int64_t id) { started_.push_back(id); }

  // Runs the poke tool with the text; its exit status.
  int PokeTool(const std::string& text) {
    QProcess tool;
    tool.start(MARVANE_POKE_TOOL, {QString::fromStdString(text)});
    if (!tool.waitForStarted(5000)) return -1;
    Await([&tool]() { return tool.state() == QProcess::NotRunning; }, 10000);
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  }

  fs::path runtime_;
  std::optional<std::string> old_runtime_;
  std::vector<std::int64_t> started_;
};

int Elements(frmMain& window) {
  return window.Session().Db.Store.Count - ElementStore::kEmptyCount;
}

TEST_F(OutsideWindowTest, ThePokeToolLoadsTheShapeIntoTheRunningWindow) {
  DataFolder folder("poke-shape");
  const fs::path log = folder.root / "programs.log";
  FakeProgram(folder.root / "bin" / "Shapebook", log);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  ASSERT_TRUE(run.program.Outside()->Link().IsListening())
      << run.program.Outside()->Link().Problem();
  const QString title = window.windowTitle();

  // The Shape Wizard button of the function strip starts Shapebook.
  QTest::mouseClick(window.Button("tbButton(0)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbFunctionButton(5)"), Qt::LeftButton);
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 1; }));
  EXPECT_NE(LogLines(log)[0].find(" mil5"), std::string::npos);
  EXPECT_FALSE(window.Control("tbFunction")->isVisible());

  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "drawings" / "shape.mvn",
                folder.Temp() / "Shape.mvn");
  // Text after the bar never matters.
  EXPECT_EQ(PokeTool("LoadShape|C:\\Kestrane\\any text; rm -rf /"), 0);
  ASSERT_TRUE(Await([&]() { return Elements(window) == 3; }));
  EXPECT_EQ(window.Session().Db.Counters.Lines, 2);
  EXPECT_TRUE(window.Session().Db.Flags.DrawingChanged);
  // The shape joins the drawing: the window keeps its drawing's name.
  EXPECT_EQ(window.windowTitle(), title);
  // Shapebook, a child of ours, was asked to close.
  EXPECT_TRUE(Await([&]() { return LogLines(log).size() == 2; }));
  EXPECT_EQ(LogLines(log).back().rfind("term ", 0), 0u);
  EXPECT_EQ(run.program.Outside()->Programs().Slot(ProgramSlots::kShapebook), 0);
}

// True once the process is gone from the process table: ended and collected, not lingering.
bool Collected(std::int64_t id) {
  return !fs::exists("/proc/" + std::to_string(id));
}

// Outside programs that end are collected at once: Shapebook closed by "LoadShape|", and the NC
// editor ending by itself, whose id stays in its slot until the next request starts it again.
TEST_F(OutsideWindowTest, AnEndedProgramIsCollectedAtOnceAndAnEndedSlotKeepsItsId) {
  DataFolder folder("collected");
  const fs::path log = folder.root / "programs.log";
  FakeProgram(folder.root / "bin" / "Shapebook", log);
  FakeProgram(folder.root / "bin" / "Tessnote", log);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  OutsideWiring& outside = *run.program.Outside();

  QTest::mouseClick(window.Button("tbButton(0)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbFunctionButton(5)"), Qt::LeftButton);
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 1; }));
  const std::int64_t shapebook = outside.Programs().Slot(ProgramSlots::kShapebook);
  ASSERT_GT(shapebook, 0);
  StopAtEnd(shapebook);
  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "drawings" / "shape.mvn",
                folder.Temp() / "Shape.mvn");
  outside.Poked("DataIn", "LoadShape|");
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 2; }));
  EXPECT_EQ(LogLines(log).back(), "term " + std::to_string(shapebook));
  EXPECT_TRUE(Await([&]() { return Collected(shapebook); }, 3000)) << "Shapebook lingers";

  QTest::mouseClick(window.Button("tbButton(0)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbFunctionButton(3)"), Qt::LeftButton);
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 3; }));
  const std::int64_t notepad = outside.Programs().Slot(ProgramSlots::kNotePad);
  ASSERT_GT(notepad, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(notepad), SIGKILL), 0);
  EXPECT_TRUE(Await([&]() { return Collected(notepad); }, 3000)) << "the NC editor lingers";
  EXPECT_EQ(outside.Programs().Slot(ProgramSlots::kNotePad), notepad);
  // The next request finds it ended and starts it again.
  QTest::mouseClick(window.Button("tbButton(0)"), Qt::LeftButton);
  QTest::mouseClick(window.Button("tbFunctionButton(3)"), Qt::LeftButton);
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 4; }));
  const std::int64_t again = outside.Programs().Slot(ProgramSlots::kNotePad);
  StopAtEnd(again);
  EXPECT_NE(again, notepad);
  EXPECT_EQ(LogLines(log).back().rfind(std::to_string(again) + " ", 0), 0u);
}

TEST_F(OutsideWindowTest, PokesWaitUntilTheProgramIsIdle) {
  DataFolder folder("poke-idle");
  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "drawings" / "shape.mvn",
                folder.Temp() / "Shape.mvn");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  OutsideWiring& outside = *run.program.Outside();

  // During a redraw or backplot the busy flag is set.
  window.Session().Render.Context.guards.BusyFlag = true;
  outside.Poked("DataIn", "LoadShape|");
  Wait(300);
  EXPECT_EQ(Elements(window), 0);
  EXPECT_EQ(outside.Waiting(), 1u);
  window.Session().Render.Context.guards.BusyFlag = false;
  ASSERT_TRUE(Await([&]() { return Elements(window) == 3; }));

  // While a modal window is open, and for Points > Along Chain until its command ends.
  WindowAnswerer answerer;
  int elements_while_modal = -1;
  std::string about_text;
  answerer.Then([&](QWidget* modal) {
    about_text = static_cast<QMessageBox*>(modal)->text().toStdString();
    outside.Poked("DataIn", "LoadShape|");
    Wait(300);
    elements_while_modal = Elements(window);
    modal->close();
  });
  window.MenuAction("mnuHAbout")->trigger();
  ASSERT_TRUE(Await([&]() { return answerer.Done(); }));
  EXPECT_EQ(elements_while_modal, 3);
  ASSERT_TRUE(Await([&]() { return Elements(window) == 6; }));
  EXPECT_NE(about_text.find("\tPoints:0 Lines:2 Arcs:1\n"), std::string::npos) << about_text;
  EXPECT_EQ(answerer.Seen.size(), 1u);
  EXPECT_EQ(answerer.Seen[0].rfind("About: Marvane V5.165", 0), 0u) << answerer.Seen[0];
}

// A flood of messages while the program is busy: only the command words wait, and no more than a
// real sender could ever hand over; the rest is dropped with a note on stderr, and the ones that
// waited run in order once the program is idle.
TEST_F(OutsideWindowTest, AFloodOfPokesWaitsBoundedAndTheRestIsDroppedWithANote) {
  DataFolder folder("poke-flood");
  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "drawings" / "shape.mvn",
                folder.Temp() / "Shape.mvn");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  OutsideWiring& outside = *run.program.Outside();
  window.Session().Render.Context.guards.BusyFlag = true;
  const std::string tail(64 * 1024, 'x');
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 600; ++i) outside.Poked("DataIn", "LoadShape|" + tail);
  EXPECT_EQ(outside.Waiting(), OutsideWiring::kMostWaiting);
  window.Session().Render.Context.guards.BusyFlag = false;
  const int expected = 3 * static_cast<int>(OutsideWiring::kMostWaiting);
  ASSERT_TRUE(Await([&]() { return Elements(window) == expected; }, 20000)) << Elements(window);
  EXPECT_EQ(outside.Waiting(), 0u);
  const std::string noted = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(noted.find("Tessmark: DataIn: 64 messages wait already; later ones are dropped\n"),
            std::string::npos)
      << noted;
  EXPECT_NE(noted.find("Tessmark: DataIn: 536 messages were dropped\n"), std::string::npos)
      << noted;
}

TEST_F(OutsideWindowTest, AlongChainStartsThePointsProgramAndItsShapeWaitsForTheCommandToEnd) {
  DataFolder folder("along-chain");
  const fs::path log = folder.root / "programs.log";
  FakeProgram(folder.root / "bin" / "Dotwell32", log);
  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "drawings" / "shape.mvn",
                folder.Temp() / "Shape.mvn");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  OutsideWiring& outside = *run.program.Outside();
  // A chain in the drawing enables the entry; the points program works on the chains.
  window.Menus().Enable("mnuPAlongChain", true);
  window.MenuAction("mnuPAlongChain")->trigger();
  EXPECT_EQ(window.Session().Command.nCommand, CommandCode::kPointsProgram);
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 1; }));
  EXPECT_NE(LogLines(log)[0].find(" mil5 DozoVire"), std::string::npos) << LogLines(log)[0];

  EXPECT_EQ(PokeTool("LoadShape|"), 0);
  Wait(400);
  EXPECT_EQ(Elements(window), 0) << "the shape waits while the points command holds its chains";
  QTest::keyClick(window.DrawWindow(), Qt::Key_Escape);
  ASSERT_TRUE(Await([&]() { return Elements(window) == 3; }));
  EXPECT_EQ(outside.Waiting(), 0u);

  // The shutdown asks the points program, a child of ours, to close.
  run.program.EditAndClose()->AskOverride = [](const std::string&, const std::string&) {
    return SaveAnswer::kNo;
  };
  window.close();
  EXPECT_TRUE(Await([&]() { return LogLines(log).size() == 2; }));
  EXPECT_EQ(LogLines(log).back().rfind("term ", 0), 0u);
}

TEST_F(OutsideWindowTest, EndClosesThroughTheShutdownAndOtherWordsAreOnlyLogged) {
  DataFolder folder("poke-end");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  OutsideWiring& outside = *run.program.Outside();

  EXPECT_EQ(PokeTool("Delete|everything"), 0);
  ASSERT_TRUE(Await([&]() { return Prompt(window).find("ignored") != std::string::npos; }));
  EXPECT_EQ(Prompt(window), "DataIn: ignored \"Delete\" poked into DataIn");
  outside.Poked("Status", "End|");
  EXPECT_EQ(Prompt(window), "DataIn: ignored \"End\" poked into Status");
  outside.Poked("DataIn", "End");  // no bar: only the focus moves
  EXPECT_EQ(outside.Waiting(), 0u);
  EXPECT_TRUE(window.isVisible());

  window.Session().Db.Flags.DrawingChanged = true;
  std::vector<std::string> asked;
  run.program.EditAndClose()->AskOverride = [&asked](const std::string& text,
                                                     const std::string& title) {
    asked.push_back(title + ": " + text);
    return SaveAnswer::kNo;
  };
  EXPECT_EQ(PokeTool("End|"), 0);
  ASSERT_TRUE(Await([&]() { return !window.isVisible(); }));
  EXPECT_EQ(asked, std::vector<std::string>{"Exit: Save Changes"});
}

TEST_F(OutsideWindowTest, FunctionBarProgramsStartOnceAndAMissingOneSaysSo) {
  DataFolder folder("function-bar");
  const fs::path log = folder.root / "programs.log";
  FakeProgram(folder.root / "bin" / "Tessnote", log);
  RunningProgram run(folder);
  frmMain& window = run.Window();
  OutsideWiring& outside = *run.program.Outside();

  for (int click = 0; click < 2; ++click) {
    QTest::mouseClick(window.Button("tbButton(0)"), Qt::LeftButton);
    QTest::mouseClick(window.Button("tbFunctionButton(3)"), Qt::LeftButton);
  }
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 1; }));
  Wait(200);
  EXPECT_EQ(LogLines(log).size(), 1u) << "a running NotePad is not started again";
  const std::int64_t notepad = outside.Programs().Slot(ProgramSlots::kNotePad);
  StopAtEnd(notepad);
  EXPECT_EQ(LogLines(log)[0].rfind(std::to_string(notepad) + " ", 0), 0u);

  // The post processor and the terminal are missing: nothing is said. Shapebook: "not found".
  WindowAnswerer answerer;
  answerer.Then([](QWidget* modal) { modal->close(); });
  for (const char* button : {"tbFunctionButton(2)", "tbFunctionButton(4)", "tbFunctionButton(5)"}) {
    QTest::mouseClick(window.Button("tbButton(0)"), Qt::LeftButton);
    QTest::mouseClick(window.Button(button), Qt::LeftButton);
  }
  ASSERT_TRUE(Await([&]() { return answerer.Done(); }));
  Wait(100);
  const std::string bin = (folder.root / "bin").string();
  EXPECT_EQ(answerer.Seen,
            std::vector<std::string>{": [" + bin + "/Shapebook32.EXE mil5] not found"});
  EXPECT_TRUE(answerer.Unexpected.empty());

  // File > Macro starts the shape interpreter the same way.
  FakeProgram(folder.root / "bin" / "kestrane", log);
  window.MenuAction("mnuFMacro")->trigger();
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 2; }));
  EXPECT_NE(LogLines(log)[1].find(" mil5"), std::string::npos);
  StopAtEnd(outside.Programs().Slot(ProgramSlots::kShapeInterpreter));
}

TEST_F(OutsideWindowTest, HelpOpensItsFileOrSaysItIsMissingAndWebUpdateStartsTheBrowser) {
  DataFolder folder("help");
  const fs::path log = folder.root / "programs.log";
  FakeProgram(folder.root / "bin" / "Browser", log);
  WriteWhole(folder.root / "bin" / "tutor1.CHM", "help");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  OutsideWiring& outside = *run.program.Outside();
  std::vector<fs::path> opened;
  outside.OpenDocument = [&opened](const fs::path& file) {
    opened.push_back(file);
    return true;
  };

  WindowAnswerer answerer;
  answerer.Then([](QWidget* modal) { modal->close(); });
  window.MenuAction("mnuHContents")->trigger();
  ASSERT_TRUE(Await([&]() { return answerer.Done(); }));
  const std::string bin = (folder.root / "bin").string();
  EXPECT_EQ(answerer.Seen, std::vector<std::string>{
                               "Marvane 2000-V5 Mill Help.chm is Missing: The Help file is Missing "
                               "from [" +
                               bin + "]"});
  EXPECT_TRUE(opened.empty());

  window.MenuAction("mnuHGeometryTutorial")->trigger();
  EXPECT_EQ(opened, std::vector<fs::path>{folder.root / "bin" / "tutor1.CHM"});

  window.MenuAction("mnuHelpUpdate")->trigger();
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 1; }));
  EXPECT_NE(LogLines(log)[0].find("/V5Downloads.html|5.165|mill"), std::string::npos);
  const std::string pid = LogLines(log)[0].substr(0, LogLines(log)[0].find(' '));
  StopAtEnd(std::stoll(pid));
  EXPECT_EQ(answerer.Seen.size(), 1u);
}

TEST_F(OutsideWindowTest, CapturesAreWrittenUnderTheDrawingsNameAndNeverReplaceAnOlderOne) {
  DataFolder folder("capture");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  window.Session().Db.Flags.CurrentDrawingName = "C:\\Jobs\\Plate.GEO";
  DrawingView* view = window.DrawWindow();
  const fs::path bitmaps = folder.root / "data" / "Bitmaps";
  const fs::path metafiles = folder.root / "data" / "Metafiles";

  QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(fs::exists(bitmaps / "Plate.bmp"));
  ASSERT_TRUE(fs::exists(bitmaps / "Plate (2).bmp"));
  QImage picture;
  ASSERT_TRUE(picture.load(QString::fromStdString((bitmaps / "Plate.bmp").string()), "BMP"));
  EXPECT_EQ(picture.size(), view->Surface().Image().size());
  EXPECT_EQ(Prompt(window), "Saved [" + (bitmaps / "Plate (2).bmp").string() + "]");

  // Enter types the same code as Ctrl+M, and captures nothing.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_FALSE(fs::exists(metafiles));
  QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
  const fs::path svg = metafiles / "Plate.svg";
  ASSERT_TRUE(fs::exists(svg));
  QFile file(QString::fromStdString(svg.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), QStringLiteral("svg"));
  const QScreen* screen = view->screen();
  const CaptureFrame frame = FrameOf(
      0, 0, view->width(), view->height(), screen->physicalSize().width(),
      screen->physicalSize().height(), screen->geometry().width(), screen->geometry().height());
  const auto mm = [](long hundredths) {
    return QString::number(hundredths / 100) + "." +
           QString::number(100 + hundredths % 100).mid(1) + "mm";
  };
  EXPECT_EQ(xml.attributes().value("width").toString(), mm(frame.right));
  EXPECT_EQ(xml.attributes().value("height").toString(), mm(frame.bottom));
  bool image = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QStringLiteral("image")) image = true;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(image) << "the capture holds the view's picture";

  // A capture that cannot be written says so: here a file stands where its folder should be.
  fs::remove_all(bitmaps);
  WriteWhole(bitmaps, "not a folder");
  QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Prompt(window), "Capture not saved: cannot make the folder " + bitmaps.string());
  EXPECT_EQ(ReadWhole(bitmaps), "not a folder");
}

}  // namespace
}  // namespace marvane::tessmark::ui

namespace marvane::tessmark::ui {
namespace {

TEST_F(OutsideWindowTest, AFieldTakingTheFocusStartsTheConfiguredKeyboardOnce) {
  DataFolder folder("keyboard");
  const fs::path log = folder.root / "keyboard.log";
  FakeProgram(folder.root / "keyboard", log);
  RunningProgram run(folder);
  frmMain& window = run.Window();
  QDialog dialog(&window);
  auto* edit = new QLineEdit(&dialog);
  auto* combo = new QComboBox(&dialog);
  combo->move(0, 40);
  dialog.show();
  QApplication::setActiveWindow(&dialog);

  // No keyboard configured: nothing starts.
  edit->setFocus();
  Wait(200);
  EXPECT_FALSE(fs::exists(log));

  window.Session().Settings.Osk = 1;
  window.Session().Settings.OskPath = (folder.root / "keyboard").string();
  combo->setFocus();
  ASSERT_TRUE(Await([&]() { return LogLines(log).size() == 1; }));
  edit->setFocus();
  combo->setFocus();
  Wait(200);
  EXPECT_EQ(LogLines(log).size(), 1u) << "a keyboard of ours that runs is not started again";
  const std::int64_t keyboard = ShowKeyboard(window.Session());
  EXPECT_EQ(LogLines(log)[0].rfind(std::to_string(keyboard) + " ", 0), 0u);
  StopAtEnd(keyboard);
}

}  // namespace
}  // namespace marvane::tessmark::ui

namespace marvane::tessmark::ui {
namespace {

TEST_F(OutsideWindowTest, CancelAtTheSaveQuestionOfEndKeepsTheProgramAndThePokesAfterIt) {
  DataFolder folder("poke-end-cancel");
  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "drawings" / "shape.mvn",
                folder.Temp() / "Shape.mvn");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  OutsideWiring& outside = *run.program.Outside();
  window.Session().Db.Flags.DrawingChanged = true;
  int asked = 0;
  run.program.EditAndClose()->AskOverride = [&asked](const std::string&, const std::string&) {
    ++asked;
    return SaveAnswer::kCancel;
  };
  // Both arrive while a redraw runs, and run in order when it ends.
  window.Session().Render.Context.guards.BusyFlag = true;
  outside.Poked("DataIn", "End|");
  outside.Poked("DataIn", "LoadShape|");
  EXPECT_EQ(outside.Waiting(), 2u);
  window.Session().Render.Context.guards.BusyFlag = false;
  ASSERT_TRUE(Await([&]() { return Elements(window) == 3; }));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(outside.Waiting(), 0u);
}

// "LoadShape" adds the shape's elements to the drawing in the window and marks it changed; a shape
// without a view line leaves the drawing's name, caption, current layer and layer label as they
// were. A shape with nothing in it adds nothing and says nothing.
TEST_F(OutsideWindowTest, LoadShapeAddsToTheDrawingAndKeepsItsNameAndLayer) {
  DataFolder folder("shape-keeps");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  OutsideWiring& outside = *run.program.Outside();
  DrawingDatabase& db = window.Session().Db;
  const fs::path part = folder.root / "data" / "Bracket.Geo";
  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "drawings" / "shape.mvn", part);
  window.Loader().ImportDrawing(part.string());
  db.Layers.SetLayerName(4, "Clamps");
  db.Layers.CurrentLayer = 4;
  window.ShowCurrentLayer();
  const auto state = [&]() {
    return db.Flags.CurrentDrawingName + " | " + window.windowTitle().toStdString() + " | " +
           window.Button("LayerBox")->text().toStdString() + " | " +
           std::to_string(db.Layers.CurrentLayer);
  };
  const std::string before = state();
  ASSERT_NE(before.find("[Bracket]"), std::string::npos) << before;
  ASSERT_EQ(Elements(window), 3);

  struct Case {
    const char* shape;
    int elements;
  } cases[] = {
      {"", 3},
      {"LINE     0, 0, 0, 40, 0, 0, 5, 1, 1, 0\r\nLINE     40, 0, 0, 40, 20, 0, 5, 1, 1, 0\r\n", 5},
  };
  for (const Case& c : cases) {
    WriteWhole(folder.Temp() / "Shape.mvn", c.shape);
    db.Flags.DrawingChanged = false;
    WindowAnswerer boxes;
    outside.Poked("DataIn", "LoadShape|");
    ASSERT_TRUE(Await([&]() { return outside.Waiting() == 0u; }));
    Wait(300);
    EXPECT_TRUE(boxes.Seen.empty()) << c.shape << ": " << boxes.Seen.front();
    EXPECT_EQ(Elements(window), c.elements) << c.shape;
    EXPECT_EQ(state(), before) << c.shape;
    EXPECT_TRUE(db.Flags.DrawingChanged) << c.shape;
  }
}

}  // namespace
}  // namespace marvane::tessmark::ui
