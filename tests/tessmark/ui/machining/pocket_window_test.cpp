// The pocket in the running program: a rectangle with two islands is chained, the machining bar's
// pocket button opens the pocket dialog, its Ok starts Hollowmill in the exchange folder, and the
// paths Hollowmill leaves become records in the toolpath file; a Hollowmill that ends without a
// result, or is stopped by Escape, leaves the drawing and the toolpath file as they were.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "platform/text_helpers.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/machining/pocket_exchange.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/machining/frm_new_pocket.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/pocket_wiring.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui::testing {
namespace {

using machining_test::Child;

using machining_test::TypeIntoBox;

using machining_test::NameJob;

void Answer(QWidget* window, QMessageBox::StandardButton which) {
  auto* box = qobject_cast<QMessageBox*>(window);
  ASSERT_NE(box, nullptr) << window->windowTitle().toStdString();
  ASSERT_NE(box->button(which), nullptr) << box->text().toStdString();
  box->button(which)->click();
}

std::string BoxText(QWidget* window) {
  auto* box = qobject_cast<QMessageBox*>(window);
  return box != nullptr ? box->text().toStdString() : window->windowTitle().toStdString();
}

class PocketWindow : public ::testing::Test {
 protected:
  PocketWindow() : folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("MARVANE_HOLLOWMILL_CLICKS");
    fs::create_directories(Extra());
  }
  void TearDown() override {
    run.reset();
    ::unsetenv("MARVANE_HOLLOWMILL_CLICKS");
  }

  fs::path Data() const { return folder.root / "data"; }
  fs::path Extra() const { return Data() / "MarvaneExtra$"; }
  fs::path Pst() const { return Data() / "Mill Toolpath" / "Plate.pst"; }

  // The Hollowmill built beside this test, where the hand-off looks for it.
  void InstallHollowmill() {
    fs::create_symlink(MARVANE_HOLLOWMILL_PROGRAM, Extra() / "Hollowmill");
  }
  // A stand-in that ends as the script says, in the folder it was started in.
  void InstallStandIn(const std::string& script) {
    WriteWhole(Extra() / "Hollowmill", "#!/bin/sh\n" + script + "\n");
    fs::permissions(Extra() / "Hollowmill", fs::perms::owner_all);
  }

  // A stand-in that leaves these answers in the exchange folder as Hollowmill would: the path
  // file, the status "0", and the options line when one is given.
  void InstallAnswer(const std::string& paths, const std::string& options = "") {
    const fs::path answer = folder.root / "answer";
    fs::create_directories(answer);
    if (!options.empty()) WriteWhole(answer / std::string(kPocketOptionsFile), options);
    WriteWhole(answer / std::string(kPocketPathFile), paths);
    WriteWhole(answer / std::string(kPocketStatusFile), "0\r\n");
    InstallStandIn("cp '" + answer.string() + "'/* .");
  }

  void Start() {
    run = std::make_unique<RunningProgram>(folder);
    ASSERT_TRUE(run->opened);
    ViewState& view = Window().Session().View;
    view.ViewScale[kMainView] = 2.0f;
    view.ViewOriginX[kMainView] = 100;
    view.ViewOriginY[kMainView] = 500;
    view.PickAperture[kMainView] = 4.0f;
    run->program.CommandEngine()->Engine().Options.MouseBounce = 0;
  }
  frmMain& Window() { return run->Window(); }

  void Click(double x, double y) {
    DrawingView* draw = Window().DrawWindow();
    const QPoint at(static_cast<int>(100 + 2 * x), static_cast<int>(500 - 2 * y));
    for (QEvent::Type type :
         {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      const Qt::MouseButtons held =
          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(type, QPointF(at), draw->mapToGlobal(QPointF(at)), button, held,
                        Qt::NoModifier);
      QApplication::sendEvent(draw, &event);
    }
  }

  void ChainRectangle(double x0, double y0, double x1, double y1) {
    DrawingDatabase& db = Window().Session().Db;
    db.AddLine(x0, y0, 0, x1, y0, 0);
    db.AddLine(x1, y0, 0, x1, y1, 0);
    db.AddLine(x1, y1, 0, x0, y1, 0);
    db.AddLine(x0, y1, 0, x0, y0, 0);
    Window().Shell().UpdateMenusByCounts();
    QApplication::processEvents();
    Window().Dispatch().Dispatch("cmdChain");
    Click(x0 + (x1 - x0) / 4, y0);
    Window().Dispatch().Dispatch("cmdChain");
  }

  // A plate 100 x 60 with two square islands, all chained; the tool panel holds a 6 mm tool.
  void ChainPocket() {
    ChainRectangle(0, 0, 100, 60);
    ChainRectangle(20, 20, 35, 40);
    ChainRectangle(60, 20, 75, 40);
    ASSERT_TRUE(fs::exists(ChainTempFilePath(Data() / "Temp", 1)))
        << Window().Session().Command.PromptText;
    ASSERT_TRUE(fs::exists(ChainTempFilePath(Data() / "Temp", 3)));
    Child<QLabel>(&Window(), "pnlDiameter")->setText("6.0");
    Child<QLabel>(&Window(), "pnlFeedrate")->setText("300");
    Child<QLabel>(&Window(), "pnlToolNumber")->setText("4");
    QTest::mouseClick(Window().Button("tbButton(10)"), Qt::LeftButton);
  }

  // The job named, the dialog filled and its Ok pressed.
  void FillAndGo(WindowAnswerer& answers, const char* edge = "0") {
    answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
    if (fs::exists(Pst())) {
      answers.Then([](QWidget* question) { Answer(question, QMessageBox::Yes); });
    }
    answers.Then([edge](QWidget* dialog) {
      ASSERT_NE(dynamic_cast<frmNewPocket*>(dialog), nullptr)
          << dialog->windowTitle().toStdString();
      EXPECT_TRUE(Child<QPushButton>(dialog, "cmdGO")->isEnabled()) << "chains exist";
      EXPECT_EQ(Child<QLineEdit>(dialog, "txtData(6)")->text(), "3.0")
          << "the stepover starts at half the tool";
      TypeIntoBox(dialog, "txtData(0)", "10");
      TypeIntoBox(dialog, "txtData(1)", "2");
      TypeIntoBox(dialog, "txtData(2)", "-3");
      TypeIntoBox(dialog, "txtData(4)", edge);
      TypeIntoBox(dialog, "txtData(8)", "0");
      QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
    });
  }

  void Pocket(WindowAnswerer& answers, int wait_ms = 60000) {
    QTest::mouseClick(Window().Button("tbButton(4)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, wait_ms));
    QApplication::processEvents();
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }

  DataFolder folder;
  std::unique_ptr<RunningProgram> run;
};

TEST_F(PocketWindow, HollowmillsOkPutsThePocketIntoTheToolpathFile) {
  InstallHollowmill();
  ::setenv("MARVANE_HOLLOWMILL_CLICKS", "okButton", 1);
  Start();
  ChainPocket();
  WindowAnswerer answers;
  FillAndGo(answers);
  std::string accept_title;
  // The converted paths are drawn on the tool-path layer as they are written: the user sees the
  // clearing and its rapids before accepting it.
  int feed_shown = 0, rapid_shown = 0;
  answers.Then([&](QWidget* question) {
    accept_title = question->windowTitle().toStdString();
    EXPECT_EQ(BoxText(question), "Accept Toolpath");
    feed_shown = machining_test::ShownPixels(Window(), ColourIndex::kFeed);
    rapid_shown = machining_test::ShownPixels(Window(), ColourIndex::kRapid);
    Answer(question, QMessageBox::Yes);
  });
  answers.Then([](QWidget* question) {
    EXPECT_EQ(BoxText(question), "Undo Chain(s)");
    Answer(question, QMessageBox::No);
  });
  Pocket(answers);
  EXPECT_EQ(accept_title, "Machining Machining Start");
  EXPECT_GT(feed_shown, 200);
  EXPECT_GT(rapid_shown, 5);

  ASSERT_TRUE(fs::exists(Pst())) << Window().Session().Command.PromptText;
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  int headers = 0, feeds = 0, ends = 0;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code == 10) {
      ++headers;
      EXPECT_NE(record.Data.find(" 10 "), std::string::npos) << record.Data;
    }
    feeds += record.Code == 1 || record.Code == 2 || record.Code == 3;
    ends += record.Code == 12;
  }
  EXPECT_EQ(headers, 1) << ReadWhole(Pst());
  EXPECT_EQ(ends, 1);
  EXPECT_GT(feeds, 10) << ReadWhole(Pst());
  EXPECT_EQ(Window().Session().Command.PromptText,
            "Completed Output of [" + platform::AsciiUpperCopy(Pst().string()) + "]");
  // The exchange is cleaned, the drawing saved under the job's name, the texts remembered.
  EXPECT_FALSE(fs::exists(Extra() / std::string(kPocketBoundaryFile)));
  EXPECT_FALSE(fs::exists(Extra() / std::string(kPocketPathFile)));
  EXPECT_TRUE(fs::exists(Data() / "Mill Geometry" / "Plate.Geo"));
  EXPECT_EQ(Window().Session().Ini->Read("PostProcessor", "ToolFileUsed"), Pst().string());
  // Hollowmill kept the diameter: the tool library is left alone.
  const std::string material = run->program.Machining()->ToolDialog().Material();
  EXPECT_EQ(Window().Session().Ini->Read("MillMaterial-" + material, "Diameter4"), "");
  EXPECT_EQ(Child<QLabel>(&Window(), "pnlDiameter")->text(), "6.0");
}

// A plate 100 x 40 with a clamp bar across it (x 45 to 55) on the visible layer "Clamps":
// Hollowmill clears the parts on either side and joins them with a rapid link from the right part
// to the left one, far from the plate's walls but straight across the bar. With Retract off the
// tool stays down on links that are clear; whatever it does at the cutting depth stays off the
// bar: it crosses over it at clearance height.
TEST_F(PocketWindow, TheToolNeverCutsThroughAClampAcrossThePocket) {
  InstallAnswer(
      "4, 78.250000, 20.000000\r\n"
      "1, 78.250000, 20.000000, 97.000000, 20.000000\r\n"
      "1, 97.000000, 20.000000, 97.000000, 8.000000\r\n"
      "1, 97.000000, 8.000000, 60.000000, 8.000000\r\n"
      "0, 60.000000, 8.000000, 21.750000, 20.000000\r\n"
      "1, 21.750000, 20.000000, 3.000000, 20.000000\r\n"
      "1, 3.000000, 20.000000, 3.000000, 32.000000\r\n",
      "6.000000, 3.000000, 45.000000, 0.000000, 0\r\n");
  Start();
  DrawingDatabase& db = Window().Session().Db;
  db.Layers.SetLayerName(2, "Clamps");
  db.Layers.SetVisible(2, true);
  db.Layers.CurrentLayer = 2;
  db.AddLine(45, -5, 0, 55, -5, 0);
  db.AddLine(55, -5, 0, 55, 45, 0);
  db.AddLine(55, 45, 0, 45, 45, 0);
  db.AddLine(45, 45, 0, 45, -5, 0);
  db.Layers.CurrentLayer = 0;
  ChainRectangle(0, 0, 100, 40);
  ASSERT_TRUE(fs::exists(ChainTempFilePath(Data() / "Temp", 1)))
      << Window().Session().Command.PromptText;
  Child<QLabel>(&Window(), "pnlDiameter")->setText("6.0");
  Child<QLabel>(&Window(), "pnlFeedrate")->setText("300");
  Child<QLabel>(&Window(), "pnlToolNumber")->setText("4");
  QTest::mouseClick(Window().Button("tbButton(10)"), Qt::LeftButton);
  WindowAnswerer answers;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* dialog) {
    TypeIntoBox(dialog, "txtData(0)", "10");
    TypeIntoBox(dialog, "txtData(1)", "2");
    TypeIntoBox(dialog, "txtData(2)", "-3");
    TypeIntoBox(dialog, "txtData(4)", "0");
    // Not retracting on every link: the tool stays down wherever the way is clear.
    Child<QCheckBox>(dialog, "chkStayDown")->click();
    EXPECT_FALSE(Child<QCheckBox>(dialog, "chkStayDown")->isChecked());
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  answers.Then([](QWidget* question) {
    EXPECT_EQ(BoxText(question), "Accept Toolpath");
    Answer(question, QMessageBox::Yes);
  });
  answers.Then([](QWidget* question) { Answer(question, QMessageBox::No); });
  Pocket(answers, 10000);

  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  // Every straight move at depth, from where the tool was to the record's point.
  double x = 0, y = 0, z = 0;
  int cuts_left = 0, cuts_right = 0;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code != 0 && record.Code != 1) continue;
    std::istringstream fields(record.Data);
    double unused = 0, nx = 0, ny = 0, nz = 0;
    fields >> unused >> nx >> ny >> nz;
    if (record.Code == 1 && z == -3 && nz == -3) {
      // The tool's edge, 3 from its centre, keeps off the bar from 45 to 55.
      EXPECT_FALSE(std::max(x, nx) > 42 && std::min(x, nx) < 58)
          << "cut at depth from " << x << "," << y << " to " << nx << "," << ny;
      cuts_left += std::max(x, nx) < 45;
      cuts_right += std::min(x, nx) > 55;
    }
    x = nx;
    y = ny;
    z = nz;
  }
  EXPECT_EQ(cuts_left, 2) << ReadWhole(Pst());
  EXPECT_EQ(cuts_right, 3);
}

TEST_F(PocketWindow, SelectPointTakesTheHomePointFromAPickAndTheDialogComesBack) {
  InstallStandIn("exit 0");
  Start();
  ChainPocket();
  WindowAnswerer answers;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmNewPocket*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdSelect"), Qt::LeftButton);
  });
  Pocket(answers, 10000);
  EXPECT_TRUE(run->program.Machining()->HomePickPending);
  EXPECT_EQ(std::string(platform::TrimSpaces(Window().Session().Command.PromptText)), "Pick Point");

  // A pick near the plate's far corner snaps to it; the dialog comes back with the point.
  std::vector<std::string> home_shown;
  answers.Then([&home_shown](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmNewPocket*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    for (const char* name : {"HomeX", "HomeY", "HomeZ"}) {
      home_shown.push_back(Child<QLineEdit>(dialog, name)->text().toStdString());
    }
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdStop"), Qt::LeftButton);
  });
  Click(99, 59);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(home_shown, (std::vector<std::string>{"100.0", "60.0", "0.0"}));
  EXPECT_FALSE(run->program.Machining()->HomePickPending);
  EXPECT_EQ(Window().Session().Command.nCommand, 0);
}

TEST_F(PocketWindow, HollowmillEndingWithoutAResultLeavesEverythingAsItWas) {
  // Ends as Escape ends Hollowmill: no status file and no paths; an earlier run's files are
  // there, and must not be taken for this run's.
  InstallStandIn("exit 0");
  WriteWhole(Extra() / std::string(kPocketStatusFile), "0\r\n");
  WriteWhole(Extra() / std::string(kPocketPathFile), "1, 0, 0, 10, 0\r\n");
  WriteWhole(Pst(), "15\r\nearlier\r\n");
  Start();
  ChainPocket();
  const std::int32_t elements = Window().Session().Db.Store.Count;
  WindowAnswerer answers;
  FillAndGo(answers);
  Pocket(answers, 10000);
  EXPECT_EQ(ReadWhole(Pst()), "15\r\nearlier\r\n");
  EXPECT_EQ(Window().Session().Db.Store.Count, elements);
  EXPECT_EQ(Window().Session().Command.PromptText, "Toolpath NOT saved!");
  EXPECT_TRUE(fs::exists(ChainTempFilePath(Data() / "Temp", 1))) << "the chains stay";
}

// Hollowmill ends with its Ok but leaves a path file without a move (a tool too large for the
// pocket): nothing is offered and the toolpath file keeps what it held.
TEST_F(PocketWindow, APathFileWithoutAMoveIsReportedAndNothingIsOffered) {
  InstallAnswer("4, 10.000000, 10.000000\r\n");
  WriteWhole(Pst(), "15\r\nearlier\r\n");
  Start();
  ChainPocket();
  WindowAnswerer answers;
  FillAndGo(answers);
  std::string report;
  answers.Then([&report](QWidget* box) {
    report = BoxText(box);
    box->close();
  });
  Pocket(answers, 10000);
  EXPECT_EQ(report, "File NOT saved: [Marvane Pocket.dat] holds no path to machine");
  EXPECT_EQ(ReadWhole(Pst()), "15\r\nearlier\r\n");
  EXPECT_TRUE(fs::exists(ChainTempFilePath(Data() / "Temp", 1))) << "the chains stay";
}

// A path file that ends inside its last record (the end of "2" lost from "20.000000") is machined
// without that record, with a word before the toolpath is offered: no move goes to X 2.
TEST_F(PocketWindow, APathFileCutShortIsToldAndItsLastRecordNotMachined) {
  InstallAnswer(
      "4, 10.000000, 10.000000\r\n"
      "1, 10.000000, 10.000000, 90.000000, 10.000000\r\n"
      "1, 90.000000, 10.000000, 2");
  Start();
  ChainPocket();
  WindowAnswerer answers;
  FillAndGo(answers);
  std::string warning;
  answers.Then([&warning](QWidget* box) {
    warning = BoxText(box);
    box->close();
  });
  answers.Then([](QWidget* question) {
    EXPECT_EQ(BoxText(question), "Accept Toolpath");
    Answer(question, QMessageBox::Yes);
  });
  answers.Then([](QWidget* question) { Answer(question, QMessageBox::No); });
  Pocket(answers, 10000);
  EXPECT_EQ(warning,
            "[Marvane Pocket.dat] ends inside its last record, which is left out: the path may "
            "stop short.");
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code != 0 && record.Code != 1) continue;
    std::istringstream fields(record.Data);
    double unused = 0, x = 0;
    fields >> unused >> x;
    EXPECT_NE(x, 2) << record.Data;
  }
}

TEST_F(PocketWindow, EscapeWhileHollowmillRunsClosesItAndReadsNothing) {
  InstallHollowmill();
  WriteWhole(Pst(), "15\r\nearlier\r\n");
  Start();
  ChainPocket();
  WindowAnswerer answers;
  FillAndGo(answers);
  // Escape once Hollowmill is up: it has rewritten the options after its first computation.
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [this, &watch]() {
    if (ReadWhole(Extra() / std::string(kPocketOptionsFile)).find("000000") == std::string::npos) {
      return;
    }
    watch.stop();
    QTest::keyClick(&Window(), Qt::Key_Escape);
  });
  watch.start();
  Pocket(answers, 60000);
  EXPECT_TRUE(QTest::qWaitFor([&watch] { return !watch.isActive(); }, 60000));
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return fs::exists(Extra() / std::string(kPocketStatusFile)); }, 10000));
  EXPECT_EQ(ReadWhole(Extra() / std::string(kPocketStatusFile)).substr(0, 2), "97");
  EXPECT_EQ(ReadWhole(Pst()), "15\r\nearlier\r\n");
  EXPECT_TRUE(fs::exists(Extra() / std::string(kPocketBoundaryFile))) << "nothing is cleaned";
}

TEST_F(PocketWindow, StatusFilesAskOrReport) {
  InstallStandIn("printf '99\\r\\n' > 'Marvane Error.dat'");
  Start();
  ChainPocket();
  WindowAnswerer answers;
  FillAndGo(answers);
  std::string report;
  answers.Then([&report](QWidget* box) {
    report = BoxText(box);
    qobject_cast<QMessageBox*>(box)->accept();
  });
  Pocket(answers, 10000);
  EXPECT_EQ(report, "Pocket Boundary Error");
  EXPECT_FALSE(fs::exists(Extra() / std::string(kPocketBoundaryFile))) << "cleaned after 99";
  EXPECT_FALSE(fs::exists(Pst()));

  InstallStandIn("printf '97\\r\\n' > 'Marvane Error.dat'");
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  // The drawing was saved under the job's name when the job was first named.
  answers.Then([](QWidget* question) {
    EXPECT_EQ(question->windowTitle().toStdString().substr(0, 6), "File [");
    Answer(question, QMessageBox::Yes);
  });
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmNewPocket*>(dialog), nullptr) << BoxText(dialog);
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  std::string question;
  answers.Then([&question](QWidget* box) {
    question = BoxText(box);
    Answer(box, QMessageBox::Yes);
  });
  Pocket(answers, 10000);
  EXPECT_EQ(question, "Abandon Pocket");
  EXPECT_FALSE(fs::exists(Extra() / std::string(kPocketOptionsFile)));
  EXPECT_FALSE(fs::exists(Pst()));
}

TEST_F(PocketWindow, BoundaryAndOptionsFilesAreWrittenForHollowmill) {
  // The stand-in keeps copies of what it was given.
  InstallStandIn("cp 'Marvane Boundary.dat' boundary.copy; cp 'Marvane Options.dat' options.copy");
  Start();
  ChainPocket();
  WindowAnswerer answers;
  FillAndGo(answers, "0.2");
  Pocket(answers, 10000);
  const std::string boundary = ReadWhole(Extra() / "boundary.copy");
  const std::string header = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n";
  EXPECT_EQ(boundary.substr(0, header.size()), header);
  std::size_t lines = 0;
  for (std::size_t at = boundary.find("LINE\r\n"); at != std::string::npos;
       at = boundary.find("LINE\r\n", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 12u);
  EXPECT_EQ(ReadWhole(Extra() / "options.copy"), "6.0, 3.0, 45.0, 0.2, 0.0\r\n");
}

// Hollowmill's answer laid out beforehand: its options with another diameter and stepover,
// clearing and profile paths, an uncut region and the Ok status.
void WriteAnswer(const fs::path& folder) {
  fs::create_directories(folder);
  WriteWhole(folder / std::string(kPocketOptionsFile),
             "8.000000, 2.000000, 30.000000, 0.200000, 2\r\n");
  WriteWhole(folder / std::string(kPocketPathFile),
             "0, 10.000000, 10.000000, 10.000000, 10.000000\r\n"
             "1, 10.000000, 10.000000, 90.000000, 10.000000\r\n"
             "1, 90.000000, 10.000000, 90.000000, 50.000000\r\n");
  WriteWhole(folder / std::string(kPocketProfileFile),
             "1, 4.000000, 4.000000, 96.000000, 4.000000\r\n");
  WriteWhole(folder / std::string(kPocketRegionFile),
             "1, 1.000000, 1.000000, 3.000000, 1.000000\r\n");
  WriteWhole(folder / std::string(kPocketStatusFile), "0\r\n");
}

TEST_F(PocketWindow, AcceptanceTakesHollowmillsValuesReleasesChainsAndLoadsRegions) {
  WriteAnswer(folder.root / "answer");
  InstallStandIn("cp '" + (folder.root / "answer").string() + "'/* .");
  Start();
  ChainPocket();
  const std::int32_t elements = Window().Session().Db.Store.Count;
  WindowAnswerer answers;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* dialog) {
    TypeIntoBox(dialog, "txtData(2)", "-3");
    TypeIntoBox(dialog, "txtData(4)", "0.5");
    Child<QCheckBox>(dialog, "chkRegion")->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdGO"), Qt::LeftButton);
  });
  std::vector<std::string> asked;
  const auto answer = [&asked](QMessageBox::StandardButton which) {
    return [&asked, which](QWidget* box) {
      asked.push_back(BoxText(box));
      Answer(box, which);
    };
  };
  answers.Then(answer(QMessageBox::No));   // the finish pass
  answers.Then(answer(QMessageBox::Yes));  // accept
  answers.Then(answer(QMessageBox::No));   // repeat
  answers.Then(answer(QMessageBox::Yes));  // undo chains
  Pocket(answers, 10000);
  EXPECT_EQ(asked, (std::vector<std::string>{"Finsh Pass using Edge Allowance", "Accept Toolpath",
                                             "Repeat with a new Edge Allowance", "Undo Chain(s)"}));

  // Hollowmill's diameter, stepover and angle come back into the panel, dialog and library.
  frmNewPocket& dialog = run->program.Machining()->Pocket().Dialog();
  EXPECT_EQ(Child<QLabel>(&Window(), "pnlDiameter")->text(), "8.0");
  EXPECT_EQ(dialog.Text(PocketField::kStepover), "2.0");
  EXPECT_EQ(dialog.Text(PocketField::kEdge), "0.2");
  EXPECT_EQ(dialog.AngleText(), "30.0");
  const std::string material = run->program.Machining()->ToolDialog().Material();
  EXPECT_EQ(Window().Session().Ini->Read("MillMaterial-" + material, "Diameter4"), "8.0");
  EXPECT_EQ(run->program.Machining()->ToolDialog().findChild<QLineEdit*>("Text1(3)")->text(),
            "8.0");
  // The chains are released, the region is on layer 9 at the depth.
  EXPECT_FALSE(fs::exists(ChainTempFilePath(Data() / "Temp", 1)));
  DrawingDatabase& db = Window().Session().Db;
  ASSERT_EQ(db.Store.Count, elements + 1);
  ASSERT_TRUE(db.LoadElem(db.Store.Count));
  EXPECT_EQ(db.Current.Layer, 9);
  EXPECT_EQ(db.Current.D[3], -3);
  ASSERT_TRUE(db.LoadElem(elements));
  EXPECT_EQ(db.Current.Group, 0);
  // The texts are remembered.
  const std::string pst = ReadWhole(Pst());
  EXPECT_NE(pst.find("\r\n12\r\n"), std::string::npos) << pst;
  settings::RegistrySettings stored{platform::UserSettingsStore(folder.Store())};
  EXPECT_EQ(stored.Read("RidaRevoDuzo", "RoughNew2"), "-3");
  EXPECT_EQ(stored.Read("RidaRevoDuzo", "RoughNew6"), "2.0");
  EXPECT_EQ(stored.Read("RidaRevoDuzo", "RoughNewAngle"), "30.0");
  EXPECT_EQ(stored.Read("RidaRevoDuzo", "Finish8"), "0");
}

TEST_F(PocketWindow, RepeatShowsTheDialogWithoutAStepoverAndKeepsTheExchange) {
  WriteAnswer(folder.root / "answer");
  InstallStandIn("cp '" + (folder.root / "answer").string() + "'/* .");
  Start();
  ChainPocket();
  WindowAnswerer answers;
  FillAndGo(answers, "0.5");
  answers.Then([](QWidget* box) { Answer(box, QMessageBox::No); });   // the finish pass
  answers.Then([](QWidget* box) { Answer(box, QMessageBox::Yes); });  // accept
  answers.Then([](QWidget* box) {
    EXPECT_EQ(BoxText(box), "Repeat with a new Edge Allowance");
    Answer(box, QMessageBox::Yes);
  });
  std::string stepover;
  answers.Then([&stepover](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmNewPocket*>(dialog), nullptr) << BoxText(dialog);
    stepover = Child<QLineEdit>(dialog, "txtData(6)")->text().toStdString();
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdStop"), Qt::LeftButton);
  });
  Pocket(answers, 10000);
  EXPECT_EQ(stepover, "0");
  EXPECT_TRUE(fs::exists(Extra() / std::string(kPocketPathFile)));
  EXPECT_TRUE(fs::exists(Pst()));
}

TEST_F(PocketWindow, DialogInterlocksAndLoadsItsSettings) {
  InstallStandIn("exit 0");
  WriteWhole(folder.root / "data" / "Marvane V5.INI",
             ReadWhole(folder.root / "data" / "Marvane V5.INI") + "ExpandPecking=0\r\n");
  Start();
  ChainPocket();
  WindowAnswerer answers;
  answers.Then([](QWidget* window) { NameJob(window, "Plate"); });
  answers.Then([](QWidget* dialog) {
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtData(7)")->text(), "") << "no program comment yet";
    auto* slope = Child<QCheckBox>(dialog, "chkSlope");
    EXPECT_FALSE(slope->isEnabled());
    EXPECT_FALSE(slope->isChecked());
    TypeIntoBox(dialog, "txtData(4)", "0.5");
    auto* profile = Child<QCheckBox>(dialog, "chkProfile");
    auto* edge = Child<QCheckBox>(dialog, "chkEdge");
    profile->click();
    EXPECT_FALSE(edge->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtData(4)")->text(), "0");
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtData(6)")->text(), "0");
    EXPECT_FALSE(Child<QLineEdit>(dialog, "txtData(6)")->isEnabled());
    profile->click();
    EXPECT_TRUE(edge->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtData(4)")->text(), "0.5");
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtData(6)")->text(), "3.0");
    edge->click();
    EXPECT_FALSE(profile->isEnabled());
    // A finish allowance above the edge allowance carries it up when the box is left.
    TypeIntoBox(dialog, "txtData(8)", "0.7");
    Child<QLineEdit>(dialog, "txtData(0)")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtData(4)")->text(), "0.7");
    // Typed with a decimal comma, the values compare as the numbers the pocket is cut with.
    TypeIntoBox(dialog, "txtData(8)", "0,9");
    Child<QLineEdit>(dialog, "txtData(0)")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtData(4)")->text(), "0,9");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdStop"), Qt::LeftButton);
  });
  Pocket(answers, 10000);
}

TEST(PocketDialogTexts, LanguageFileTextsReplaceTheCaptions) {
  const fs::path store =
      fs::temp_directory_path() / ("pocket-dialog-texts-" + std::to_string(::getpid()) + ".ini");
  settings::RegistrySettings registry{platform::UserSettingsStore(store)};
  frmNewPocket dialog(registry, 8, true, nullptr);
  EXPECT_EQ(dialog.Text(PocketField::kStepover), "4.0") << "half the tool's diameter";
  EXPECT_EQ(dialog.Text(PocketField::kClearance), "0");
  EXPECT_EQ(dialog.Text(PocketField::kComment), "") << "the program comment starts empty";
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "RoughNew6"), "4.0");
  EXPECT_EQ(dialog.AngleText(), "45.0");
  dialog.TakeTexts([](int number) { return "T" + std::to_string(number); });
  EXPECT_EQ(dialog.windowTitle(), "T762");
  EXPECT_EQ(Child<QLabel>(&dialog, "lblAngle")->text(), "T931");
  EXPECT_EQ(Child<QCheckBox>(&dialog, "chkIndex")->text(), "T517");
  EXPECT_EQ(Child<QPushButton>(&dialog, "cmdGO")->toolTip(), "T660");
  EXPECT_EQ(Child<QPushButton>(&dialog, "cmdSelect")->toolTip(), "T877");
  fs::remove(store);
}

}  // namespace
}  // namespace marvane::tessmark::ui::testing
