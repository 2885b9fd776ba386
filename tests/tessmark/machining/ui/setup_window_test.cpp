// The toolpath setup window of the setup style in the running program: the Toolpath button asks
// for the toolpath file and opens the window on its stored tab; the tabs dock the machining
// dialogs' panels one at a time; the tool side follows each change into the main window's tool
// panel; the milling tab mills a chained rectangle into the toolpath file, and the pocket tab
// hands the chained rectangle to a stand-in Hollowmill and takes its paths into the file.

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include "tessmark/geometry/chain_file.h"
#include "tessmark/machining/pocket_exchange.h"
#include "tessmark/machining/ui/machining_wiring.h"
#include "tessmark/machining/ui/mill_dialog.h"
#include "tessmark/machining/ui/pocket_dialog.h"
#include "tessmark/machining/ui/pocket_wiring.h"
#include "tessmark/machining/ui/toolpath_setup_dialog.h"
#include "tessmark/shell/ui/main_window.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/toolpath/ui/toolpath_name_dialogs.h"
#include "tests/tessmark/machining/ui/machining_program_support.h"
#include "tests/tessmark/shell/ui/program_fixture.h"

namespace marvane::tessmark::ui::machining_test {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

// Goes through real focus and key events, because the window reacts when a field is left: setFocus
// makes the previous field lose the focus. The old content is selected, so the first key replaces
// it. An empty text sends no keys, which makes the call a plain move of the focus that keeps what
// the field holds.
void Type(QWidget* window, const char* name, const char* text) {
  auto* edit = Child<QLineEdit>(window, name);
  if (edit == nullptr) return;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Tabs count from 1 here, as in the stored LastTab, and from 0 in QTabBar: tab 6 clicks the
// rectangle at index 5.
void ClickTab(QWidget* setup, int tab) {
  auto* tabs = Child<QTabBar>(setup, "tabMach");
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab - 1).center());
}

class SetupWindow : public ::testing::Test {
 protected:
  // The folder takes the running test's name and the registry store lies in it, so tests don't see
  // each other's settings. A test that needs a stored tab writes it before Start.
  SetupWindow()
      : folder(::testing::UnitTest::GetInstance()->current_test_info()->name()),
        registry(platform::UserSettingsStore(folder.Store())) {}

  // The setup style, with `more` in the shared section, and the program started on it with a
  // chained rectangle in the drawing.
  void Start(const std::string& more = "") {
    // The settings must be on disk before the program is made. `more` lands at the end of the last
    // section, so it can add keys there and then open sections of its own.
    const std::string d = (folder.root / "data").string();
    WriteWhole(folder.root / "data" / "Marvane V5.INI",
               "[Options]\r\nAppPath=" + d + "/\r\nMarvaneV5=1\r\nMarvaneV5Style=1\r\n" +
                   "[RidaRevoDuzo]\r\nTempDirectory=" + d + "/Temp/\r\nGeometryDirectory=" + d +
                   "/Mill Geometry\r\nToolPathDirectory=" + d + "/Mill Toolpath\r\n" + more);
    run = std::make_unique<RunningProgram>(folder);
    // A failed ASSERT here leaves Start but not the test that called it.
    ASSERT_TRUE(run->opened);
    SetTestView(run->Window());
    ChainRectangleIn(run->Window(), 0, 0, 40, 30);
    // The dialogs' Ok button depends on this chain file: the milling and pocket tests expect cmdGO
    // to be enabled because it exists.
    ASSERT_TRUE(fs::exists(ChainTempFilePath(folder.Temp(), 1)));
  }
  // Goes through `run`, so it may be called only after Start.
  MachiningWiring& Machining() { return *run->program.Machining(); }
  frmMain& Window() { return run->Window(); }
  // Nothing creates this file beforehand, so its existence after a run shows that a toolpath was
  // written.
  fs::path Pst() const { return folder.root / "data" / "Mill Toolpath" / "Plate.pst"; }
  fs::path Extra() const { return folder.root / "data" / "MarvaneExtra$"; }

  // A Hollowmill that answers at once with clearing paths inside the 40 x 30 rectangle and the
  // Ok status, in the folder it was started in; its options give back `edge` as the edge
  // allowance.
  void InstallPocketStandIn(const std::string& edge = "0.000000") {
    // The answers wait in a folder of their own and reach the exchange folder when the script
    // runs, so the program can't find them before it has started Hollowmill.
    const fs::path answer = folder.root / "answer";
    fs::create_directories(answer);
    fs::create_directories(Extra());
    WriteWhole(answer / std::string(kPocketOptionsFile),
               "6.000000, 3.000000, 45.000000, " + edge + ", 2\r\n");
    // The moves keep 5 away from each side of the 40 x 30 rectangle. The two rows that begin with
    // 1 are the feeds the pocket test looks for in the toolpath file.
    WriteWhole(answer / std::string(kPocketPathFile),
               "0, 5.000000, 5.000000, 5.000000, 5.000000\r\n"
               "1, 5.000000, 5.000000, 35.000000, 5.000000\r\n"
               "1, 35.000000, 5.000000, 35.000000, 25.000000\r\n");
    WriteWhole(answer / std::string(kPocketStatusFile), "0\r\n");
    WriteWhole(Extra() / "Hollowmill", "#!/bin/sh\ncp '" + answer.string() + "'/* .\n");
    // Without the execute permission the script could not be started as a program.
    fs::permissions(Extra() / "Hollowmill", fs::perms::owner_all);
  }

  // Presses the Toolpath button, names the toolpath file, and runs `act` in the setup window.
  void InSetupWindow(std::function<void(frmToolPath*)> act,
                     std::vector<WindowAnswerer::Step> then = {}) {
    // All steps are queued before the button is clicked, so that each window finds its answer
    // waiting when it opens. The order is fixed: the file dialog, the setup window, then the
    // windows in `then`.
    WindowAnswerer answers;
    const fs::path pst = Pst();
    answers.Then([pst](QWidget* window) {
      auto* files = dynamic_cast<frmToolpathFile*>(window);
      ASSERT_NE(files, nullptr) << window->windowTitle().toStdString();
      auto* name = files->Files()->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(pst.string()));
      // QFileDialog makes accept() protected, while QDialog has it public, hence the cast.
      static_cast<QDialog*>(files->Files())->accept();
    });
    answers.Then([act](QWidget* window) {
      auto* setup = dynamic_cast<frmToolPath*>(window);
      ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
      act(setup);
    });
    // These answer the windows that follow from what `act` did, such as the questions after cmdGO,
    // in the order they appear.
    for (WindowAnswerer::Step& step : then) answers.Then(std::move(step));
    QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton);
    // Waits until every queued step has been used. A window that fails to open shows up here as a
    // timeout after 8 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 8000));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }

  // The order of these members matters: the registry is built from the folder, and destruction
  // runs backwards, so the program goes first and the folder it works in last.
  DataFolder folder;
  settings::RegistrySettings registry;
  std::unique_ptr<RunningProgram> run;
};

TEST_F(SetupWindow, TabsDockOnePanelAtATimeAndTheClosedWindowStoresItsTab) {
  registry.Write("RidaRevoDuzo", "LastTab", "5");
  Start();
  frmMill* mill = &Machining().MillDialog();
  // Docking changes the parent of this one widget and makes no copy, so the pointer stays good
  // throughout and its parent tells where the panel is.
  QWidget* panel = mill->Panel();
  InSetupWindow([this, mill, panel](frmToolPath* setup) {
    EXPECT_EQ(setup->windowTitle().toStdString(), "Start [" + Pst().string() + "]");
    QWidget* dock = Child<QWidget>(setup, "picMach");
    // A stored fifth tab opens on Drilling, which this program does not have.
    EXPECT_EQ(Child<QTabBar>(setup, "tabMach")->currentIndex(), 0);
    EXPECT_EQ(setup->NotAvailableShown(), "Drilling: not available in this version");
    ClickTab(setup, 2);
    EXPECT_EQ(panel->parentWidget(), dock);
    EXPECT_EQ(setup->NotAvailableShown(), "");
    // What the user typed stays with the panel across tab switches.
    Type(setup, "txtData(2)", "-4");
    // This tab has no panel to dock, yet the milling panel must still leave the dock.
    ClickTab(setup, 4);
    EXPECT_EQ(panel->parentWidget(), mill) << "given back before the next tab docks";
    EXPECT_EQ(setup->NotAvailableShown(), "Hand Rough: not available in this version");
    ClickTab(setup, 2);
    EXPECT_EQ(panel->parentWidget(), dock);
    EXPECT_EQ(Child<QLineEdit>(setup, "txtData(2)")->text(), "-4");
    ClickTab(setup, 4);
    // Closes the window on tab 4, the number expected in LastTab below in place of the 5 it
    // started with.
    setup->reject();
    EXPECT_EQ(panel->parentWidget(), mill);
  });
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "LastTab"), "4");
  EXPECT_EQ(Machining().SetupWindow(), nullptr) << "closed, made anew next time";
  EXPECT_FALSE(Machining().DialogsDocked);
  // The panel is back in its dialog exactly once, with no second copy left by the repeated
  // docking.
  EXPECT_EQ(mill->findChildren<QWidget*>("picAll").size(), 1);
}

TEST_F(SetupWindow, ToolChangesReachThePanelAndTheTogglesStayAsTheUserSetThem) {
  Start(
      "AllowMultiPocket=True\r\n[MillMaterial]\r\nSteel=\r\n[MillMaterial-Steel]\r\nTool5="
      "5\r\nFeed5=100\r\nZFeed5=50\r\n"
      "Spindle5=3000\r\nDiameter5=6\r\n");
  auto* coolant = qobject_cast<QCheckBox*>(Window().Button("chkCool"));
  auto* spindle = qobject_cast<QCheckBox*>(Window().Button("chkSpindle"));
  ASSERT_NE(coolant, nullptr);
  ASSERT_NE(spindle, nullptr);
  // Set before the window opens, because the setup window takes its box from this toggle; the box
  // must then start unchecked.
  coolant->setChecked(true);
  // Read after Start, so that anything the program writes while starting is already in it and a
  // difference can come only from the browsing.
  const std::string ini_before = testing::ReadWhole(folder.root / "data" / "Marvane V5.INI");
  std::vector<bool> coolant_seen;
  std::string ini_after_browsing;
  InSetupWindow([&](frmToolPath* setup) {
    EXPECT_TRUE(setup->State().AllowMultiPocket);
    // The number alone changes nothing yet; moving the focus to the next field loads record 5,
    // with its feed of 100 and diameter of 6.
    Type(setup, "Text1(0)", "5");
    Type(setup, "Text1(1)", "");  // leaving the number loads record 5 and shows it
    EXPECT_EQ(Child<QLabel>(&Window(), "pnlFeedrate")->text(), "100.0");
    EXPECT_EQ(Child<QLabel>(&Window(), "pnlDiameter")->text(), "6.0");
    // Looking and browsing write nothing to the library.
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(Child<QToolButton>(setup, "Spin3(0).Up"), Qt::LeftButton);
    }
    // As many clicks down as up, so the browsing ends on tool 5 again, the record that the edits
    // below change.
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(Child<QToolButton>(setup, "Spin3(0).Down"), Qt::LeftButton);
    }
    // Enters and leaves the number field without changing it, since leaving a field is what sets
    // off loading and storing.
    Child<QLineEdit>(setup, "Text1(0)")->setFocus();
    Child<QLineEdit>(setup, "Text1(2)")->setFocus();
    // Must be read here, inside the window: the edits further down do change the library.
    ini_after_browsing = testing::ReadWhole(folder.root / "data" / "Marvane V5.INI");
    QTest::mouseClick(Child<QPushButton>(setup, "cmdClip"), Qt::LeftButton);
    // The heading and the blank line after it are 24 characters long; the tool rows that follow
    // are not compared.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString().substr(0, 24),
              "Tooling Data  -  Steel\n\n");
    coolant_seen.push_back(coolant->isChecked());
    // Feed 0 with Z feed 30: the panel's feed is the Z feed.
    Type(setup, "Text1(1)", "0");
    Type(setup, "Text1(4)", "30");
    // Types nothing and just takes the focus off the Z feed, so that the 30 is taken over.
    Type(setup, "Text1(2)", "");
    EXPECT_EQ(Child<QLabel>(&Window(), "pnlFeedrate")->text(), "30.0");
    coolant_seen.push_back(coolant->isChecked());
    auto* box = Child<QCheckBox>(setup, "chkCool");
    EXPECT_FALSE(box->isChecked()) << "the opposite of the main window's toggle";
    // Eight pixels from the left edge lies on the check mark itself; the middle of a wide box
    // could fall beyond its label, where a click does nothing.
    const QPoint on_box(8, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, on_box);
    EXPECT_TRUE(box->isChecked());
    coolant_seen.push_back(coolant->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, on_box);
    coolant_seen.push_back(coolant->isChecked());
    EXPECT_FALSE(spindle->isChecked());
    setup->reject();
  });
  EXPECT_EQ(ini_after_browsing, ini_before);
  // In order: after browsing, after the feed edit, after the first click on the box and after the
  // second. Only the clicks may turn the toggle, so a tool change that passed the box on without
  // inverting it would show in the second value.
  EXPECT_EQ(coolant_seen, (std::vector<bool>{true, true, false, true}));
  EXPECT_FALSE(spindle->isChecked()) << "the spindle toggle was never touched";
  EXPECT_DOUBLE_EQ(Machining().Session().Context.ZFeedRate, 30);
  const std::string ini_after = testing::ReadWhole(folder.root / "data" / "Marvane V5.INI");
  // The library keeps the typed 0, not the 30 the panel shows in its place. The spindle, which was
  // not edited, keeps its 3000.
  EXPECT_NE(ini_after.find("Feed5=0\r\n"), std::string::npos) << ini_after;
  EXPECT_NE(ini_after.find("ZFeed5=30\r\n"), std::string::npos) << ini_after;
  EXPECT_NE(ini_after.find("Spindle5=3000\r\n"), std::string::npos) << ini_after;
}

TEST_F(SetupWindow, TheMillingTabMillsAChainedRectangleIntoTheToolpathFile) {
  registry.Write("RidaRevoDuzo", "LastTab", "2");
  Start();
  std::string accept_question;
  InSetupWindow(
      [this](frmToolPath* setup) {
        // The window already opened on tab 2. Going away and back makes sure the fields still work
        // after the panel was given back and docked a second time.
        ClickTab(setup, 1);
        ClickTab(setup, 2);
        Type(setup, "Text1(0)", "4");
        Type(setup, "Text1(3)", "6");
        Type(setup, "Text1(1)", "300");
        Type(setup, "txtData(0)", "10");
        Type(setup, "txtData(1)", "5");
        Type(setup, "txtData(2)", "-3");
        Type(setup, "txtData(8)", "2");
        EXPECT_FALSE(Child<QPushButton>(setup, "cmdChangeTool")->isVisible());
        EXPECT_TRUE(Child<QPushButton>(setup, "cmdGO")->isEnabled()) << "a chain file exists";
        // Ok hides the setup window and leads to two questions, answered by the steps after this
        // one.
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {[&accept_question](QWidget* question) {
         // Kept for the message of the file check below, to tell which question came up if no file
         // was written.
         accept_question = question->windowTitle().toStdString();
         AnswerYes(question);
       },
       [](QWidget* question) { AnswerYes(question); }});
  ASSERT_TRUE(fs::exists(Pst())) << accept_question;
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  bool tool_four = false;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code == 10 || record.Code == 12) {
      // The blanks on both sides make the 4 a field of its own, so that 14 or 40 would not count.
      tool_four = tool_four || record.Data.find(" 4 ") != std::string::npos;
    }
  }
  EXPECT_TRUE(tool_four) << ReadWhole(Pst());
  // The -3 typed into txtData(2) is stored under the dialog's name and the field's index.
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Mill2"), "-3");
  // The setup window was hidden by Ok, not closed: its milling panel stays docked in it.
  ASSERT_NE(Machining().SetupWindow(), nullptr);
  EXPECT_EQ(Machining().MillDialog().Panel()->parentWidget()->objectName(), "picMach");

  // The Toolpath button brings it back on the same tab, with the file already chosen.
  WindowAnswerer answers;
  // Starts at 0, which is no tab, so a step that did not run can't pass for tab 2.
  int tab_shown = 0;
  answers.Then([&tab_shown](QWidget* window) {
    auto* setup = dynamic_cast<frmToolPath*>(window);
    ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
    tab_shown = setup->State().DockedTab;
    // This Cancel belongs to the docked milling dialog, not to the setup window, and hides the
    // window without destroying it.
    QTest::mouseClick(Child<QPushButton>(setup, "cmdStop"), Qt::LeftButton);
  });
  QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(tab_shown, 2);
  EXPECT_FALSE(Machining().SetupWindow()->isVisible()) << "Cancel of the docked dialog hides it";

  // The machining bar's Milling shows the dialog with its own panel back in it.
  bool own_panel = false;
  // The answerer has used up its step by now and can take another.
  answers.Then([&own_panel](QWidget* window) {
    auto* mill = dynamic_cast<frmMill*>(window);
    ASSERT_NE(mill, nullptr) << window->windowTitle().toStdString();
    // Both parts are needed: the panel could have returned to its dialog and still be hidden from
    // its time in the dock.
    own_panel = mill->Panel()->parentWidget() == mill && mill->Panel()->isVisible();
    QTest::mouseClick(Child<QPushButton>(mill, "cmdStop"), Qt::LeftButton);
  });
  Window().Dispatch().Dispatch("tbButton(3)");
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_TRUE(own_panel);
  // A panel can be in one place at a time, so showing the dialog by itself also ends the hidden
  // setup window that held its panel.
  EXPECT_EQ(Machining().SetupWindow(), nullptr);
}

TEST_F(SetupWindow, ThePocketTabHandsThePocketToHollowmillAndWritesTheToolpathFile) {
  registry.Write("RidaRevoDuzo", "LastTab", "3");
  // Must come before Start, so that the program finds Hollowmill in place when it starts.
  InstallPocketStandIn();
  Start();
  // Sets the tool diameter before the panel is docked; the stepover field then starts at half of
  // it, 6.0 / 2 = 3.0.
  Child<QLabel>(&Window(), "pnlDiameter")->setText("6.0");
  frmNewPocket* pocket = &Machining().Pocket().Dialog();
  std::vector<std::string> asked;
  // Makes a step that notes which question it got and then answers it. Message boxes are noted by
  // their text, other windows by their title. `asked` is held by reference and has to outlive the
  // steps.
  const auto answer = [&asked](bool yes) -> WindowAnswerer::Step {
    return [&asked, yes](QWidget* question) {
      auto* box = qobject_cast<QMessageBox*>(question);
      asked.push_back(box != nullptr ? box->text().toStdString()
                                     : question->windowTitle().toStdString());
      yes ? AnswerYes(question) : AnswerNo(question);
    };
  };
  InSetupWindow(
      [pocket](frmToolPath* setup) {
        // The stored pocket tab opens on the pocket dialog's own panel.
        EXPECT_EQ(Child<QTabBar>(setup, "tabMach")->currentIndex(), 2);
        EXPECT_EQ(setup->NotAvailableShown(), "");
        EXPECT_EQ(pocket->Panel()->parentWidget(), Child<QWidget>(setup, "picMach"));
        EXPECT_FALSE(pocket->isVisible());
        EXPECT_TRUE(Child<QPushButton>(setup, "cmdGO")->isEnabled()) << "a chain file exists";
        EXPECT_EQ(Child<QLineEdit>(setup, "txtData(6)")->text(), "3.0") << "half the tool";
        Type(setup, "txtData(0)", "10");
        Type(setup, "txtData(1)", "2");
        Type(setup, "txtData(2)", "-3");
        // With no edge allowance there is no finish pass to offer, so the list of questions below
        // starts with "Accept Toolpath".
        Type(setup, "txtData(4)", "0");
        Type(setup, "txtData(8)", "0");
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {answer(true), answer(false)});
  // Comparing the whole list checks the order of the questions and that no further one was asked.
  EXPECT_EQ(asked, (std::vector<std::string>{"Accept Toolpath", "Undo Chain(s)"}));
  ASSERT_TRUE(fs::exists(Pst())) << Window().Session().Command.PromptText;
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  int headers = 0, feeds = 0;
  for (const ToolpathRecord& record : read.Records) {
    // The comparison counts as 1 or 0, so each sum is the number of records with that code.
    headers += record.Code == 10;
    feeds += record.Code == 1;
  }
  EXPECT_EQ(headers, 1) << ReadWhole(Pst());
  EXPECT_GE(feeds, 2) << ReadWhole(Pst());
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "RoughNew2"), "-3");
  EXPECT_FALSE(fs::exists(Extra() / std::string(kPocketPathFile))) << "the exchange is cleaned";
  // Ok hid the setup window without closing it: the pocket panel stays docked.
  ASSERT_NE(Machining().SetupWindow(), nullptr);
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  EXPECT_EQ(pocket->Panel()->parentWidget()->objectName(), "picMach");
}

TEST_F(SetupWindow, ARepeatOfTheDockedPocketBringsTheSetupWindowBackWithoutAStepover) {
  registry.Write("RidaRevoDuzo", "LastTab", "3");
  // An allowance other than 0 brings up the finish pass question and the offer to repeat, neither
  // of which the test above gets.
  InstallPocketStandIn("0.200000");
  Start();
  Child<QLabel>(&Window(), "pnlDiameter")->setText("6.0");
  std::vector<std::string> asked;
  const auto answer = [&asked](bool yes) -> WindowAnswerer::Step {
    return [&asked, yes](QWidget* question) {
      auto* box = qobject_cast<QMessageBox*>(question);
      asked.push_back(box != nullptr ? box->text().toStdString()
                                     : question->windowTitle().toStdString());
      yes ? AnswerYes(question) : AnswerNo(question);
    };
  };
  std::string stepover;
  int tab = 0;
  InSetupWindow(
      [](frmToolPath* setup) {
        Type(setup, "txtData(2)", "-3");
        Type(setup, "txtData(4)", "0.5");
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {answer(false), answer(true), answer(true), [&stepover, &tab](QWidget* window) {
         auto* setup = dynamic_cast<frmToolPath*>(window);
         ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
         tab = setup->State().DockedTab;
         stepover = Child<QLineEdit>(setup, "txtData(6)")->text().toStdString();
         // Closes the window for good, so that the test doesn't end with it open.
         setup->reject();
       }});
  EXPECT_EQ(asked, (std::vector<std::string>{"Finsh Pass using Edge Allowance", "Accept Toolpath",
                                             "Repeat with a new Edge Allowance"}));
  EXPECT_EQ(tab, 3);
  // The first opening would show half the tool, 3.0; a repeat comes back with 0 instead.
  EXPECT_EQ(stepover, "0");
  // The test above finds this file removed once its pocket is finished. Here the repeat has been
  // chosen and the files stay.
  EXPECT_TRUE(fs::exists(Extra() / std::string(kPocketPathFile))) << "the exchange is kept";
  EXPECT_TRUE(fs::exists(Pst()));
}

TEST_F(SetupWindow, SelectPointInTheDockedPocketBringsTheSetupWindowBackWithThePoint) {
  registry.Write("RidaRevoDuzo", "LastTab", "3");
  InstallPocketStandIn();
  Start();
  // The chaining click's bounce time is over before the pick.
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return !Window().Session().Command.Pick.MouseBounceActive; }));
  // The step ends with the click and does not close the window, because cmdSelect hides it to
  // leave the drawing free for the pick.
  InSetupWindow([](frmToolPath* setup) {
    QTest::mouseClick(Child<QPushButton>(setup, "cmdSelect"), Qt::LeftButton);
  });
  ASSERT_NE(Machining().SetupWindow(), nullptr) << "hidden, not closed";
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  // The pick is still open: this flag is up until a click in the drawing supplies the point.
  EXPECT_TRUE(Machining().HomePickPending);
  std::vector<std::string> home_shown;
  std::string old_style;
  // InSetupWindow's own answerer is gone by now, so the window's return needs a new one, queued
  // before the click that causes it.
  WindowAnswerer answers;
  answers.Then([&home_shown, &old_style](QWidget* window) {
    auto* setup = dynamic_cast<frmToolPath*>(window);
    ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
    for (const char* name : {"HomeX", "HomeY"}) {
      home_shown.push_back(Child<QLineEdit>(setup, name)->text().toStdString());
    }
    // Old Style Pocketing switches the tab to the old-style dialog, which this program lacks.
    QTest::mouseClick(Child<QPushButton>(setup, "tbButton(9)"), Qt::LeftButton);
    // Read before reject(), while the window still exists.
    old_style = setup->NotAvailableShown();
    setup->reject();
  });
  // The click misses the corner by 1 each way, yet the fields must show 40.0 and 30.0, so the
  // snapped point is handed over and not the raw one.
  ClickDrawing(Window(), 39, 29);  // snaps to the rectangle's far corner
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(home_shown, (std::vector<std::string>{"40.0", "30.0"}));
  EXPECT_EQ(old_style, "Pocket: not available in this version");
  EXPECT_EQ(Machining().SetupWindow(), nullptr);
  // Closing the window after a pick must still return the panel, even though the tab had been
  // switched to the old-style dialog in between.
  EXPECT_EQ(Machining().Pocket().Dialog().Panel()->parentWidget(), &Machining().Pocket().Dialog());
}

TEST_F(SetupWindow, DuringABackplotTheToolpathButtonMakesItStepOnByItself) {
  Start();
  // Sets the flag alone, without running a backplot; that is enough to change what the Toolpath
  // button does.
  Window().Session().Backplot.BackplotActive = true;
  WindowAnswerer answers;
  QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton);
  // Nothing is queued, so any window that opens counts against the test; the wait gives one the
  // time to appear.
  QTest::qWait(100);
  EXPECT_TRUE(answers.Seen.empty()) << answers.Seen.front();
  EXPECT_EQ(Window().Session().Backplot.BackplotKey, 83);
  EXPECT_EQ(Machining().SetupWindow(), nullptr);
  // Put back before the fixture takes the program down, so that it does not close in the middle of
  // a backplot.
  Window().Session().Backplot.BackplotActive = false;
}

TEST_F(SetupWindow, SelectPointInTheDockedPanelHidesTheSetupWindowAndBringsItBack) {
  registry.Write("RidaRevoDuzo", "LastTab", "2");
  Start();
  std::vector<std::string> home_shown;
  // The same path as for the pocket panel, here with the milling panel: hide, pick, return with
  // the point.
  InSetupWindow([](frmToolPath* setup) {
    QTest::mouseClick(Child<QPushButton>(setup, "cmdSelect"), Qt::LeftButton);
  });
  ASSERT_NE(Machining().SetupWindow(), nullptr) << "hidden, not closed";
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  WindowAnswerer answers;
  answers.Then([&home_shown](QWidget* window) {
    auto* setup = dynamic_cast<frmToolPath*>(window);
    ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
    for (const char* name : {"HomeX", "HomeY"}) {
      home_shown.push_back(Child<QLineEdit>(setup, name)->text().toStdString());
    }
    setup->reject();
  });
  // The raw click would give 1.0 in both fields; 0.0 shows that the corner was taken.
  ClickDrawing(Window(), 1, 1);  // snaps to the rectangle's corner at the origin
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(home_shown, (std::vector<std::string>{"0.0", "0.0"}));
  EXPECT_EQ(Machining().SetupWindow(), nullptr);
}

TEST_F(SetupWindow, TheAutoFormTabDocksTheDozoVirePagesAndRunsTheTrailPage) {
  Start();
  bool docked = false;
  // These start at values the checks below reject, so a step that did not run can't pass.
  bool change_tool_shown = true;
  std::string not_available = "?";
  InSetupWindow(
      [&](frmToolPath* setup) {
        ClickTab(setup, 6);
        auto* dock = Child<QWidget>(setup, "picMach");
        // Looked up with findChild, since a missing page strip is a result to be checked here; the
        // ASSERT further down stops the step before the null pointer is used.
        auto* pages = dock->findChild<QTabBar*>("tbsOptions");
        docked = pages != nullptr && dock->findChild<QWidget*>("picAll") != nullptr;
        not_available = setup->NotAvailableShown();
        ASSERT_NE(pages, nullptr);
        change_tool_shown = Child<QPushButton>(setup, "cmdChangeTool")->isVisible();
        // The page's own tab strip works in the dock: the Trail page.
        QTest::mouseClick(pages, Qt::LeftButton, Qt::NoModifier, pages->tabRect(2).center());
        Type(setup, "txtData(0)", "10");
        Type(setup, "txtData(1)", "5");
        Type(setup, "txtData(2)", "-2");
        // Ok runs the page chosen in the inner tab strip, so the strip must be clicked and the
        // fields filled before this.
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {[](QWidget* question) { AnswerYes(question); },    // "Accept Toolpath"
       [](QWidget* question) { AnswerYes(question); }});  // "Undo Chain(s)"
  EXPECT_TRUE(docked);
  EXPECT_EQ(not_available, "");
  EXPECT_FALSE(change_tool_shown);
  ASSERT_TRUE(fs::exists(Pst()));
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  ASSERT_FALSE(read.Records.empty());
  std::istringstream line(read.Records.back().Data);
  std::string field;
  // Reads the blank-separated fields one over the other, which leaves the seventh of the last
  // record in `field`.
  for (int i = 0; i < 7; ++i) line >> field;
  EXPECT_EQ(field, "9") << ReadWhole(Pst());
  // The -2 typed into txtData(2) on this page is stored under a key of its own, apart from the
  // Mill2 and RoughNew2 of the other panels.
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "DozoVire72"), "-2");
  // Ok hid the setup window; the pages stay docked in it.
  ASSERT_NE(Machining().SetupWindow(), nullptr);
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  // Searched from the setup window, so finding the strip proves that the pages were not given back
  // when Ok hid it.
  EXPECT_NE(Machining().SetupWindow()->findChild<QTabBar*>("tbsOptions"), nullptr);
}

TEST_F(SetupWindow, SelectPointInTheDockedDozoVirePagesBringsTheSetupWindowBackWithThePoint) {
  Start();
  // No LastTab is stored, so the window opens on its first tab and the step has to go to the sixth
  // itself before the pick.
  InSetupWindow([](frmToolPath* setup) {
    ClickTab(setup, 6);
    QTest::mouseClick(Child<QPushButton>(setup, "cmdSelect"), Qt::LeftButton);
  });
  ASSERT_NE(Machining().SetupWindow(), nullptr) << "hidden, not closed";
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  std::vector<std::string> home_shown;
  bool pages_docked = false;
  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    auto* setup = dynamic_cast<frmToolPath*>(window);
    ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
    // Checked before reject(), which gives the pages back to their dialog.
    pages_docked = setup->findChild<QTabBar*>("tbsOptions") != nullptr;
    for (const char* name : {"HomeX", "HomeY"}) {
      home_shown.push_back(Child<QLineEdit>(setup, name)->text().toStdString());
    }
    setup->reject();
  });
  // Ends the bounce time of the chaining click at once, where the pocket test waits for it; while
  // it is active the pick might not be taken.
  Window().Session().Command.Pick.MouseBounceActive = false;
  ClickDrawing(Window(), 39, 29);  // snaps to the rectangle's far corner
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_TRUE(pages_docked);
  EXPECT_EQ(home_shown, (std::vector<std::string>{"40.0", "30.0"}));
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test
