// The toolpath setup window of the setup style in the running program: the Toolpath button asks
// for the toolpath file and opens the window on its stored tab; the tabs dock the machining
// dialogs' panels one at a time; the tool side follows each change into the main window's tool
// panel; the milling tab mills a chained rectangle into the toolpath file, the pocket tab hands
// the chained rectangle to a stand-in Hollowmill and takes its paths into the file, or without
// Hollowmill clears it with the old-style pocket, and the drilling tab drills chained points.

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <sstream>

#include "tessmark/geometry/chain_file.h"
#include "tessmark/machining/pocket_exchange.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/toolpath/toolpath_records.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/drilling_wiring.h"
#include "tessmark/ui/machining/frm_drill.h"
#include "tessmark/ui/machining/frm_hand.h"
#include "tessmark/ui/machining/frm_hole_design.h"
#include "tessmark/ui/machining/frm_mill.h"
#include "tessmark/ui/machining/frm_new_pocket.h"
#include "tessmark/ui/machining/frm_rough.h"
#include "tessmark/ui/machining/frm_thread_mill.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/frm_tool_path.h"
#include "tessmark/ui/machining/hand_dialog_wiring.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/operation_dialogs.h"
#include "tessmark/ui/machining/pocket_wiring.h"
#include "tessmark/ui/machining/thread_dialog_wiring.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/screen_size.h"

namespace marvane::tessmark::ui::machining_test {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

// Tabs are counted from 1 here, as in the stored LastTab and State().DockedTab, while QTabBar
// counts from 0: ClickTab(setup, 3) clicks the middle of tabRect(2). It is a mouse click and not
// setCurrentIndex(), so the tab strip goes through its own handling. Clicking the tab that is
// already current is no change for a QTabBar.
void ClickTab(QWidget* setup, int tab) {
  auto* tabs = Child<QTabBar>(setup, "tabMach");
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab - 1).center());
}

// A check or option box takes clicks on its indicator and caption, not on the rest of its row.
void PressOption(QWidget* window, const char* name) {
  // The click lands 6 pixels from the left edge at half height, which is on the indicator. The
  // centre of a wide row with a short caption would miss both.
  auto* option = Child<QAbstractButton>(window, name);
  if (option != nullptr) {
    QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(6, option->height() / 2));
  }
}

// Runs `seen` whenever the watched widget is given another parent.
class ParentWatch : public QObject {
 public:
  // The callback is moved in and kept for the life of the watch, so whatever it captures by
  // reference must live as long as the filter is installed.
  explicit ParentWatch(std::function<void()> seen) : seen_(std::move(seen)) {}

 protected:
  // Qt sends ParentChange after the widget has its new parent, and from within setParent(), so
  // `seen_` runs in the middle of the docking and sees the other panels as they stand at that
  // moment. The base class's answer is returned so that the event still reaches the widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ParentChange) seen_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> seen_;
};

class SetupWindow : public ::testing::Test {
 protected:
  // The folder takes the running test's name. `registry` is built on folder.Store(), so `folder`
  // must stay declared before it; members are initialized in declaration order, whatever the order
  // of this list.
  SetupWindow()
      : folder(::testing::UnitTest::GetInstance()->current_test_info()->name()),
        registry(platform::UserSettingsStore(folder.Store())) {}

  // The setup style, with `more` in the shared section, and the program started on it with a
  // chained rectangle in the drawing (`rectangle`).
  void Start(const std::string& more = "", bool rectangle = true) {
    // The INI must be on disk before RunningProgram is made on the next step. `more` may also open
    // sections of its own, as the tool change test does with [MillMaterial] and
    // [MillMaterial-Steel].
    WriteWhole(
        folder.root / "data" / "Marvane V5.INI",
        testing::DataFolderIni(folder.root / "data", "MarvaneV5=1\r\nMarvaneV5Style=1\r\n", more));
    run = std::make_unique<RunningProgram>(folder);
    // A failing ASSERT in a helper leaves only the helper, not the test that called it. A test
    // that must not go on after such a failure checks HasFatalFailure() itself.
    ASSERT_TRUE(run->opened);
    SetTestView(run->Window());
    if (!rectangle) return;
    // The rectangle reaches from the origin to (40, 30). The later picks rely on these corners: a
    // click at (39, 29) is expected to give 40.0 and 30.0, one at (1, 1) to give 0.0 and 0.0. Its
    // chain is file number 1 in the temp folder.
    ChainRectangleIn(run->Window(), 0, 0, 40, 30);
    ASSERT_TRUE(fs::exists(ChainTempFilePath(folder.Temp(), 1)));
  }
  // An arc about (20, 20) of radius 10 from 0° to `end_degrees`, chained by a pick at (x, y).
  void ChainArc(double end_degrees, double x, double y) {
    // The pick has to lie on the arc. With 360° the test picks (30, 20), the point at 0°; with
    // 180° it picks (20, 30), the point at 90° and so the middle of the half circle. Radius 10
    // about (20, 20) gives both.
    Window().Session().Db.AddArc(20, 20, 0, 10, 0, end_degrees);
    // The arc went straight into the database, past the drawing commands, so the menus and the
    // picture are brought up to date by hand and the pending events run before the chain button is
    // pressed.
    Window().Shell().UpdateMenusByCounts();
    Window().RedrawDrawing();
    QApplication::processEvents();
    Window().Button("cmdChain")->click();
    ClickDrawing(Window(), x, y);
    Window().Button("cmdChain")->click();
    ASSERT_TRUE(fs::exists(ChainTempFilePath(folder.Temp(), 1)));
  }
  // Each point drawn and chained on its own by two picks in the drawing window.
  void ChainPoints(const std::vector<std::pair<double, double>>& points) {
    // All points are drawn first and chained afterwards, one chain for each point. Unlike
    // ChainArc, the chain button is pressed only once per point: the second pick on the same point
    // completes the chain.
    DrawingDatabase& db = Window().Session().Db;
    for (const auto& [x, y] : points) db.AddPoint(x, y, 0);
    Window().Shell().UpdateMenusByCounts();
    Window().RedrawDrawing();
    QApplication::processEvents();
    for (const auto& [x, y] : points) {
      Window().Button("cmdChain")->click();
      // A point is the first and the last element of its own chain.
      for (int pick = 0; pick < 2; ++pick) {
        // A click leaves MouseBounceActive set for a while, and two picks on one spot follow each
        // other here. qWaitFor keeps the event loop running, so the flag can drop before the next
        // pick is made.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !Window().Session().Command.Pick.MouseBounceActive; }));
        ClickDrawing(Window(), x, y);
      }
    }
    // Each point has its own numbered chain file, so the file numbered with the count of points
    // shows that the last one was chained too: three points need file 3. The prompt text in the
    // message tells at which step the command stood still.
    ASSERT_TRUE(fs::exists(ChainTempFilePath(folder.Temp(), static_cast<int>(points.size()))))
        << Window().Session().Command.PromptText;
  }
  // The panels the setup window docks, each with the dialog it belongs to.
  std::vector<std::pair<QWidget*, QWidget*>> Panels() {
    // Six pairs serve the first five tabs, because the pocket tab docks either the RoughDialog
    // panel or the Pocket panel. The pages of the sixth tab have no pair here, so the tests of
    // that tab look for "tbsOptions" instead of calling ExpectOnlyDocked. The dialogs belong to
    // the running program, so this is for use after Start.
    DrillingWiring& drilling = Machining().Drilling();
    OperationDialogs& operations = Machining().Operations();
    return {{Machining().MillDialog().Panel(), &Machining().MillDialog()},
            {drilling.DrillDialog().Panel(), &drilling.DrillDialog()},
            {drilling.RoughDialog().Panel(), &drilling.RoughDialog()},
            {operations.Hand().Dialog().Panel(), &operations.Hand().Dialog()},
            {operations.Thread().Dialog().Panel(), &operations.Thread().Dialog()},
            {Machining().Pocket().Dialog().Panel(), &Machining().Pocket().Dialog()}};
  }
  // Every panel is in its own dialog but `docked`, which is the one panel in the docking area.
  void ExpectOnlyDocked(frmToolPath* setup, QWidget* docked) {
    // Passing nullptr as `docked` asks for the state after closing: no panel equals nullptr, so
    // each one must be back in its dialog and the setup window must hold none.
    QWidget* dock = Child<QWidget>(setup, "picMach");
    for (const auto& [panel, dialog] : Panels()) {
      EXPECT_EQ(panel->parentWidget(), panel == docked ? dock : dialog)
          << dialog->objectName().toStdString();
      // The parent alone would not show a second panel left behind. Each panel is named "picAll",
      // so counting that name gives 0 in the dialog whose panel is docked and 1 in each other
      // dialog.
      EXPECT_EQ(dialog->findChildren<QWidget*>("picAll").size(), panel == docked ? 0u : 1u);
    }
    EXPECT_EQ(setup->findChildren<QWidget*>("picAll").size(), docked != nullptr ? 1u : 0u);
  }
  // Accepted, not repeated on the same points, chains released.
  static std::vector<WindowAnswerer::Step> DrillAcceptance() {
    // The steps are used up in order, one for each window that opens, so the list has to follow
    // the order in which drilling asks. A new list is returned on each call, since InSetupWindow
    // moves the steps out of the one it gets.
    return {[](QWidget* question) { AnswerYes(question); },
            [](QWidget* question) {
              EXPECT_NE(MessageOf(question).find("Repeat"), std::string::npos)
                  << MessageOf(question);
              AnswerNo(question);
            },
            [](QWidget* question) {
              EXPECT_EQ(MessageOf(question), "Undo Chain(s)");
              AnswerYes(question);
            }};
  }
  // This and Window() go through `run`, which is empty until Start has made the program. Pst() and
  // Extra() need only the folder and can be used before that.
  MachiningWiring& Machining() { return *run->program.Machining(); }
  frmMain& Window() { return run->Window(); }
  fs::path Pst() const { return folder.root / "data" / "Mill Toolpath" / "Plate.pst"; }
  fs::path Extra() const { return folder.root / "data" / "MarvaneExtra$"; }

  // A Hollowmill that answers at once with clearing paths inside the 40 x 30 rectangle and the
  // Ok status, in the folder it was started in; its options give back `edge` as the edge
  // allowance.
  void InstallPocketStandIn(const std::string& edge = "0.000000") {
    // The prepared answer lies outside Extra(), and the script copies it over only when it is
    // started. Before that the exchange folder holds just the program, so answer files found there
    // come from a run.
    const fs::path answer = folder.root / "answer";
    fs::create_directories(answer);
    fs::create_directories(Extra());
    // `edge` is the fourth value of the options line: "0.200000" gives "6.000000, 3.000000,
    // 45.000000, 0.200000, 2". It is put in as text, so the caller chooses the number of decimals.
    WriteWhole(answer / std::string(kPocketOptionsFile),
               "6.000000, 3.000000, 45.000000, " + edge + ", 2\r\n");
    // The first row starts and ends at (5, 5). The two rows beginning with 1 lead from there to
    // (35, 5) and on to (35, 25), each starting where the one before it ended. They match the at
    // least two feed records the pocket test asks of the toolpath file.
    WriteWhole(answer / std::string(kPocketPathFile),
               "0, 5.000000, 5.000000, 5.000000, 5.000000\r\n"
               "1, 5.000000, 5.000000, 35.000000, 5.000000\r\n"
               "1, 35.000000, 5.000000, 35.000000, 25.000000\r\n");
    WriteWhole(answer / std::string(kPocketStatusFile), "0\r\n");
    WriteWhole(Extra() / "Hollowmill", "#!/bin/sh\ncp '" + answer.string() + "'/* .\n");
    // WriteWhole makes an ordinary file; without the owner's execute right the script could not be
    // started.
    fs::permissions(Extra() / "Hollowmill", fs::perms::owner_all);
  }

  // The toolpath file window's answer: the file Pst().
  WindowAnswerer::Step NamePst() const {
    // The path is captured by value, so the step no longer needs the fixture when it runs later.
    return [pst = Pst()](QWidget* window) {
      auto* files = dynamic_cast<frmToolpathFile*>(window);
      ASSERT_NE(files, nullptr) << window->windowTitle().toStdString();
      // "fileNameEdit" is the object name of the line edit in Qt's own file dialog; a native file
      // dialog has no such child widget to find.
      auto* name = files->Files()->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(pst.string()));
      // QFileDialog declares accept() protected, while QDialog has it public. Calling it through
      // the base class still runs the file dialog's version, since the function is virtual.
      static_cast<QDialog*>(files->Files())->accept();
    };
  }
  // Presses the Toolpath button, names the toolpath file, and runs `act` in the setup window.
  void InSetupWindow(std::function<void(frmToolPath*)> act,
                     std::vector<WindowAnswerer::Step> then = {}) {
    // The answers are queued before the button is pressed, because the windows open in response to
    // the press. NamePst() always comes first, so this helper suits only a press that asks for the
    // toolpath file; once the file is chosen, tests queue their own steps. `then` holds the
    // answers to what opens after or during `act`.
    WindowAnswerer answers;
    answers.Then(NamePst());
    // `act` runs in this inner function, so a failing ASSERT in it ends only the step. The test
    // then goes on behind InSetupWindow.
    answers.Then([act](QWidget* window) {
      auto* setup = dynamic_cast<frmToolPath*>(window);
      ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
      act(setup);
    });
    for (WindowAnswerer::Step& step : then) answers.Then(std::move(step));
    QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton);
    // qWaitFor runs the event loop until the last queued step has been used, for 8 seconds at
    // most. A window that never opens shows up here as a failure and not as a hang.
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 8000));
    EXPECT_TRUE(answers.Unexpected.empty()) << ::testing::PrintToString(answers.Seen);
  }

  // Members are destroyed in reverse order: the program in `run` ends first, while the settings
  // and the data folder it works on still exist.
  DataFolder folder;
  settings::RegistrySettings registry;
  std::unique_ptr<RunningProgram> run;
};

// The test switches through drilling, hand and milling, checks after most switches where each
// panel lives, and then closes on tab 4. The drilling and milling values are typed into boxes of
// the same name, so it would also show one panel's text turning up in the other.
TEST_F(SetupWindow, TabsDockOnePanelAtATimeAndTheClosedWindowStoresItsTab) {
  registry.Write("RidaRevoDuzo", "LastTab", "5");
  Start();
  frmMill* mill = &Machining().MillDialog();
  QWidget* mill_panel = mill->Panel();
  QWidget* drill_panel = Machining().Drilling().DrillDialog().Panel();
  QWidget* hand_panel = Machining().Operations().Hand().Dialog().Panel();
  QWidget* mill_parent_when_hand_docked = nullptr;
  // When the hand panel changes its parent, the callback notes who owns the milling panel at that
  // very moment. If the old panel were given back only after the new one was docked, the note
  // would hold the docking area and not the milling dialog.
  ParentWatch hand_moves([&] { mill_parent_when_hand_docked = mill_panel->parentWidget(); });
  InSetupWindow([&](frmToolPath* setup) {
    EXPECT_EQ(setup->windowTitle().toStdString(), "Start [" + Pst().string() + "]");
    // A stored fifth tab opens on Drilling.
    EXPECT_EQ(Child<QTabBar>(setup, "tabMach")->currentIndex(), 0);
    EXPECT_EQ(setup->NotAvailableShown(), "");
    ExpectOnlyDocked(setup, drill_panel);
    // What the user typed stays with the panel across tab switches.
    TypeIntoBox(setup, "txtData(2)", "-7");
    ClickTab(setup, 4);
    ExpectOnlyDocked(setup, hand_panel);
    ClickTab(setup, 1);
    ExpectOnlyDocked(setup, drill_panel);
    EXPECT_EQ(Child<QLineEdit>(setup, "txtData(2)")->text(), "-7");
    ClickTab(setup, 2);
    ExpectOnlyDocked(setup, mill_panel);
    TypeIntoBox(setup, "txtData(2)", "-4");
    // The filter is on only for the switch from milling to hand. Earlier dockings of the hand
    // panel are not noted, and its way back at the next click on tab 2 cannot overwrite what was
    // noted.
    hand_panel->installEventFilter(&hand_moves);
    ClickTab(setup, 4);
    hand_panel->removeEventFilter(&hand_moves);
    ExpectOnlyDocked(setup, hand_panel);
    ClickTab(setup, 2);
    EXPECT_EQ(Child<QLineEdit>(setup, "txtData(2)")->text(), "-4");
    ClickTab(setup, 4);
    // reject() gives the panels back before it returns, while the window object is still there to
    // be searched. Once the event loop has gone on, SetupWindow() is null, as checked below.
    setup->reject();
    ExpectOnlyDocked(setup, nullptr);
  });
  EXPECT_EQ(mill_parent_when_hand_docked, mill) << "given back before the hand panel docks";
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "LastTab"), "4");
  EXPECT_EQ(Machining().SetupWindow(), nullptr) << "closed, made anew next time";
  EXPECT_FALSE(Machining().DialogsDocked);
  EXPECT_EQ(Machining().Drilling().DrillDialog().Fields().Data[2], "-7") << "the dialog keeps it";
}

// The same look is taken twice, with 5 and with 6 stored. Each time the window must open on tab 1
// with drilling's panel in "picMach", and closing it must leave "1" stored in place of the value
// that was there.
TEST_F(SetupWindow, AStoredTabBeyondTheFourthOpensOnDrilling) {
  Start();
  std::vector<int> tabs;
  std::vector<std::string> docked_in;
  const auto look = [&](frmToolPath* setup) {
    tabs.push_back(setup->State().DockedTab);
    QWidget* parent = Machining().Drilling().DrillDialog().Panel()->parentWidget();
    docked_in.push_back(parent->objectName().toStdString());
    setup->reject();
  };
  // Written after Start and still obeyed: the window takes its tab from the registry when it
  // opens, not when the program starts. The second value has to be written anew because closing
  // the window stores a tab of its own.
  registry.Write("RidaRevoDuzo", "LastTab", "5");
  InSetupWindow(look);
  // The toolpath file received no operation: it is chosen again, and the drawing saved again.
  fs::remove(folder.root / "data" / "Mill Geometry" / "Plate.Geo");
  registry.Write("RidaRevoDuzo", "LastTab", "6");
  InSetupWindow(look);
  EXPECT_EQ(tabs, (std::vector<int>{1, 1}));
  EXPECT_EQ(docked_in, (std::vector<std::string>{"picMach", "picMach"}));
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "LastTab"), "1");
}

// The library holds one record, tool 5 of Steel, without a Comment5 entry. The test first only
// looks at it and compares the INI file as a whole, then changes its feeds, and notes the coolant
// toggle after each stage.
TEST_F(SetupWindow, ToolChangesReachThePanelAndTheTogglesStayAsTheUserSetThem) {
  Start(
      "AllowMultiPocket=True\r\n[MillMaterial]\r\nSteel=\r\n[MillMaterial-Steel]\r\nTool5="
      "5\r\nFeed5=100\r\nZFeed5=50\r\n"
      "Spindle5=3000\r\nDiameter5=6\r\n");
  auto* coolant = qobject_cast<QCheckBox*>(Window().Button("chkCool"));
  auto* spindle = qobject_cast<QCheckBox*>(Window().Button("chkSpindle"));
  ASSERT_NE(coolant, nullptr);
  ASSERT_NE(spindle, nullptr);
  coolant->setChecked(true);
  // Read after Start, so that anything the program writes while starting is already part of the
  // comparison.
  const std::string ini_before = testing::ReadWhole(folder.root / "data" / "Marvane V5.INI");
  std::vector<bool> coolant_seen;
  std::string ini_after_browsing;
  InSetupWindow([&](frmToolPath* setup) {
    EXPECT_TRUE(setup->State().AllowMultiPocket);
    TypeIntoBox(setup, "Text1(0)", "5");
    TypeIntoBox(setup, "Text1(1)", "");  // leaving the number loads record 5 and shows it
    EXPECT_EQ(Child<QLabel>(&Window(), "pnlFeedrate")->text(), "100.0");
    EXPECT_EQ(Child<QLabel>(&Window(), "pnlDiameter")->text(), "6.0");
    // Looking and browsing write nothing to the library.
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(Child<QToolButton>(setup, "Spin3(0).Up"), Qt::LeftButton);
    }
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(Child<QToolButton>(setup, "Spin3(0).Down"), Qt::LeftButton);
    }
    // Moving the focus into the number box and on to another box makes the window treat the number
    // as left once more, this time without any typing.
    Child<QLineEdit>(setup, "Text1(0)")->setFocus();
    Child<QLineEdit>(setup, "Text1(2)")->setFocus();
    ini_after_browsing = testing::ReadWhole(folder.root / "data" / "Marvane V5.INI");
    QTest::mouseClick(Child<QPushButton>(setup, "cmdClip"), Qt::LeftButton);
    // The heading counts 24 characters with its two line ends: 12 for "Tooling Data", 5 for the
    // dash and its blanks, 5 for "Steel" and 2 for the line ends. The rest of the clipboard is
    // left open.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString().substr(0, 24),
              "Tooling Data  -  Steel\n\n");
    coolant_seen.push_back(coolant->isChecked());
    // Feed 0 with Z feed 30: the panel's feed is the Z feed.
    TypeIntoBox(setup, "Text1(1)", "0");
    TypeIntoBox(setup, "Text1(4)", "30");
    // Going to a further box takes the focus from the Z feed, so that the 30 just typed is taken
    // over before the panel is read.
    TypeIntoBox(setup, "Text1(2)", "");
    EXPECT_EQ(Child<QLabel>(&Window(), "pnlFeedrate")->text(), "30.0");
    coolant_seen.push_back(coolant->isChecked());
    auto* box = Child<QCheckBox>(setup, "chkCool");
    EXPECT_FALSE(box->isChecked()) << "the opposite of the main window's toggle";
    const QPoint on_box(8, box->height() / 2);
    // Box and toggle are opposites: checking the box switches the main window's coolant off,
    // unchecking it switches it on again. That gives the last two entries, false and true, of
    // `coolant_seen`; the first two show that browsing and editing leave the toggle alone.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, on_box);
    EXPECT_TRUE(box->isChecked());
    coolant_seen.push_back(coolant->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, on_box);
    coolant_seen.push_back(coolant->isChecked());
    EXPECT_FALSE(spindle->isChecked());
    setup->reject();
  });
  // Leaving the stored tool writes its record whole: the comment it lacked is added empty, and no
  // value changes.
  EXPECT_EQ(ini_after_browsing, ini_before + "Comment5=\r\n");
  EXPECT_EQ(coolant_seen, (std::vector<bool>{true, true, false, true}));
  EXPECT_FALSE(spindle->isChecked()) << "the spindle toggle was never touched";
  EXPECT_DOUBLE_EQ(Machining().Session().Context.ZFeedRate, 30);
  const std::string ini_after = testing::ReadWhole(folder.root / "data" / "Marvane V5.INI");
  EXPECT_NE(ini_after.find("Feed5=0\r\n"), std::string::npos) << ini_after;
  EXPECT_NE(ini_after.find("ZFeed5=30\r\n"), std::string::npos) << ini_after;
  EXPECT_NE(ini_after.find("Spindle5=3000\r\n"), std::string::npos) << ini_after;
}

// Three windows follow each other on the same docked panel: Ok hides the setup window, the
// Toolpath button shows it again, and the machining bar at last takes the panel out of it.
TEST_F(SetupWindow, TheMillingTabMillsAChainedRectangleIntoTheToolpathFile) {
  registry.Write("RidaRevoDuzo", "LastTab", "2");
  Start();
  std::string accept_question;
  InSetupWindow(
      [this](frmToolPath* setup) {
        // The stored tab 2 is already open, so the way leads over drilling and back: the values
        // below go into a panel that has been undocked and docked again.
        ClickTab(setup, 1);
        ClickTab(setup, 2);
        TypeIntoBox(setup, "Text1(0)", "4");
        TypeIntoBox(setup, "Text1(3)", "6");
        TypeIntoBox(setup, "Text1(1)", "300");
        TypeIntoBox(setup, "txtData(0)", "10");
        TypeIntoBox(setup, "txtData(1)", "5");
        TypeIntoBox(setup, "txtData(2)", "-3");
        TypeIntoBox(setup, "txtData(8)", "2");
        EXPECT_FALSE(Child<QPushButton>(setup, "cmdChangeTool")->isVisible());
        EXPECT_TRUE(Child<QPushButton>(setup, "cmdGO")->isEnabled()) << "a chain file exists";
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {[&accept_question](QWidget* question) {
         accept_question = question->windowTitle().toStdString();
         AnswerYes(question);
       },
       [](QWidget* question) { AnswerYes(question); }});
  // When no file was written, the title of the first question tells how far the operation came; it
  // is empty if nothing was asked.
  ASSERT_TRUE(fs::exists(Pst())) << accept_question;
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  bool tool_four = false;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code == 10 || record.Code == 12) {
      // The blanks on both sides make it match a whole field: 4 is found, while 14 or 40 is not.
      tool_four = tool_four || record.Data.find(" 4 ") != std::string::npos;
    }
  }
  EXPECT_TRUE(tool_four) << ReadWhole(Pst());
  // The dialog stores its boxes under its own name and the box number, so txtData(2) becomes
  // Mill2. The other tests read Drill2, Rough2, RoughNew2 and ThreadMill3 in the same way.
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Mill2"), "-3");
  // The setup window was hidden by Ok, not closed: its milling panel stays docked in it.
  ASSERT_NE(Machining().SetupWindow(), nullptr);
  EXPECT_EQ(Machining().MillDialog().Panel()->parentWidget()->objectName(), "picMach");

  // The Toolpath button brings it back on the same tab, with the file already chosen.
  WindowAnswerer answers;
  int tab_shown = 0;
  // No NamePst() this time: if the program asked for the file again, its window would meet this
  // step and fail the cast.
  answers.Then([&tab_shown](QWidget* window) {
    auto* setup = dynamic_cast<frmToolPath*>(window);
    ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
    tab_shown = setup->State().DockedTab;
    QTest::mouseClick(Child<QPushButton>(setup, "cmdStop"), Qt::LeftButton);
  });
  QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  // The message after << is evaluated only when the check fails, and then the list has an entry,
  // so front() is not called on an empty list.
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(tab_shown, 2);
  EXPECT_FALSE(Machining().SetupWindow()->isVisible()) << "Cancel of the docked dialog hides it";

  // The machining bar's Milling shows the dialog with its own panel back in it.
  bool own_panel = false;
  answers.Then([&own_panel](QWidget* window) {
    auto* mill = dynamic_cast<frmMill*>(window);
    ASSERT_NE(mill, nullptr) << window->windowTitle().toStdString();
    // The visibility is checked along with the parent because a panel that was given back could
    // still be hidden.
    own_panel = mill->Panel()->parentWidget() == mill && mill->Panel()->isVisible();
    QTest::mouseClick(Child<QPushButton>(mill, "cmdStop"), Qt::LeftButton);
  });
  Window().Dispatch().Dispatch("tbButton(3)");
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_TRUE(own_panel);
  // Opening the milling dialog on its own does not merely hide the setup window but ends it; the
  // next press of the Toolpath button makes a new one.
  EXPECT_EQ(Machining().SetupWindow(), nullptr);
}

// A safety distance typed in the tool window, which the panel's tool button opens, stays in its
// box after Cancel; the setup window, opened afterwards, shows the tool library's. The docked
// operations machine with the tool window's value, which their operation lines carry.
TEST_F(SetupWindow, DockedOperationsMachineWithTheToolWindowsSafetyDistance) {
  Start();
  Child<QLabel>(&Window(), "pnlDiameter")->setText("6.0");
  {
    WindowAnswerer answers;
    answers.Then([](QWidget* window) {
      auto* tool = dynamic_cast<frmTool*>(window);
      ASSERT_NE(tool, nullptr) << window->windowTitle().toStdString();
      TypeIntoBox(tool, "txtSafety", "3.5");
      QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
    });
    QTest::mouseClick(Window().Button("imgTool"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  }
  ASSERT_EQ(Machining().ToolDialog().SafetyText(), "3.5");

  const auto accept_and_release = []() -> std::vector<WindowAnswerer::Step> {
    return {[](QWidget* question) { AnswerYes(question); },
            [](QWidget* question) { AnswerYes(question); }};
  };
  // One operation to run: `chain` prepares the drawing before the window opens, `typed` pairs box
  // names with their texts, and `acceptance` answers the questions that follow Ok.
  struct DockedOk {
    const char* operation;
    int tab;
    std::function<void()> chain;
    std::vector<std::pair<const char*, const char*>> typed;
    std::vector<WindowAnswerer::Step> acceptance;
  };
  // The rectangle Start drew, chained again once the previous operation released it.
  const auto rectangle_again = [this]() {
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !Window().Session().Command.Pick.MouseBounceActive; }));
    Window().Button("cmdChain")->click();
    // (2, 0) lies on the lower side of the rectangle, which runs from (0, 0) to (40, 0), and away
    // from its corners.
    ClickDrawing(Window(), 2, 0);
    Window().Button("cmdChain")->click();
    ASSERT_TRUE(fs::exists(ChainTempFilePath(folder.Temp(), 1)));
  };
  // The order counts: milling uses the chain left by Start and releases it, the pocket chains the
  // rectangle anew and releases it, and drilling chains its two points with no rectangle chain
  // left over. Tab 3 means the old-style pocket because this test installs no Hollowmill.
  const DockedOk cases[] = {
      {"milling",
       2,
       []() {},
       {{"txtData(0)", "10"}, {"txtData(1)", "5"}, {"txtData(2)", "-3"}, {"txtData(8)", "2"}},
       accept_and_release()},
      {"old-style pocket",
       3,
       rectangle_again,
       {{"txtData(0)", "25"},
        {"txtData(1)", "2"},
        {"txtData(2)", "-10"},
        {"txtData(3)", "3"},
        {"txtData(8)", "2"}},
       accept_and_release()},
      {"drilling",
       1,
       [this]() {
         ChainPoints({{10, 10}, {30, 10}});
       },
       {{"txtData(0)", "25"}, {"txtData(1)", "2"}, {"txtData(2)", "-12"}, {"txtData(3)", "3"}},
       DrillAcceptance()},
  };
  // The operation lines of the toolpath file so far.
  std::size_t lines = 0;
  for (const DockedOk& docked : cases) {
    SCOPED_TRACE(docked.operation);
    docked.chain();
    // The ASSERTs of the chaining helpers leave only the helper; without this check the loop would
    // go on and wait for an operation that has nothing to machine.
    if (HasFatalFailure()) return;
    WindowAnswerer answers;
    // The first press asks for the toolpath file; later ones bring the hidden window back.
    if (&docked == &cases[0]) answers.Then(NamePst());
    // The step refers to `docked` and the locals of this round. That holds because the round waits
    // for the answers before it ends.
    answers.Then([&](QWidget* window) {
      auto* setup = dynamic_cast<frmToolPath*>(window);
      ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
      ClickTab(setup, docked.tab);
      EXPECT_EQ(setup->SafetyText(), "2.0") << "the box's own: the tool library holds none";
      for (const auto& [name, text] : docked.typed) TypeIntoBox(setup, name, text);
      QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
    });
    for (const WindowAnswerer::Step& step : docked.acceptance) answers.Then(step);
    QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 8000));
    EXPECT_TRUE(answers.Unexpected.empty()) << ::testing::PrintToString(answers.Seen);

    const ToolpathReadResult read = ReadToolpathFile(Pst());
    ASSERT_TRUE(read.Ok()) << read.Error;
    std::vector<std::string> safety;
    for (const ToolpathRecord& record : read.Records) {
      // Only these three codes are taken as operation lines; the moves and cycles between them
      // carry other fields.
      if (record.Code != 10 && record.Code != 12 && record.Code != 14) continue;
      std::istringstream fields(record.Data);
      std::string field;
      // The field number counts from 1: each round overwrites `field`, so after kSafetyDistance
      // rounds it holds exactly that blank-separated field of the line.
      for (int i = 0; i < OperationLine::kSafetyDistance; ++i) fields >> field;
      safety.push_back(field);
    }
    // The file grows from one operation to the next and `safety` collects all its lines. Without
    // this comparison an operation that wrote nothing would pass on the lines of the ones before
    // it.
    EXPECT_GT(safety.size(), lines) << "the operation wrote its lines";
    EXPECT_EQ(safety, std::vector<std::string>(safety.size(), "3.5")) << ReadWhole(Pst());
    lines = safety.size();
  }
}

TEST_F(SetupWindow, ThePocketTabHandsThePocketToHollowmillAndWritesTheToolpathFile) {
  registry.Write("RidaRevoDuzo", "LastTab", "3");
  InstallPocketStandIn();
  Start();
  // No tool has been chosen, so the panel's label is filled in directly. The pocket panel works
  // with it: a diameter of 6.0 gives 3.0 in txtData(6).
  Child<QLabel>(&Window(), "pnlDiameter")->setText("6.0");
  frmNewPocket* pocket = &Machining().Pocket().Dialog();
  std::vector<std::string> asked;
  // Makes a step that notes the question before answering it. Message boxes are noted by their
  // text, other windows by their title, so `asked` also shows the order. It is captured by
  // reference and must outlive the steps.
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
        TypeIntoBox(setup, "txtData(0)", "10");
        TypeIntoBox(setup, "txtData(1)", "2");
        TypeIntoBox(setup, "txtData(2)", "-3");
        TypeIntoBox(setup, "txtData(4)", "0");
        TypeIntoBox(setup, "txtData(8)", "0");
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {answer(true), answer(false)});
  EXPECT_EQ(asked, (std::vector<std::string>{"Accept Toolpath", "Undo Chain(s)"}));
  ASSERT_TRUE(fs::exists(Pst())) << Window().Session().Command.PromptText;
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  int headers = 0, feeds = 0;
  for (const ToolpathRecord& record : read.Records) {
    // A comparison counts as 1 when it holds and 0 otherwise, so these lines count the records
    // with code 10 and with code 1.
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

// On a 1024 x 768 screen, lower than several docked panels, the window lies wholly on the screen
// on every tab and each button of the docked panel is reached by scrolling to it; the pocket
// tab's Ok, so reached, writes the pocket into the toolpath file.
TEST_F(SetupWindow, OnA1024By768ScreenEveryDockedButtonIsReachedAndThePocketTabsOkWorks) {
  // On false the test ends here, without having checked anything itself.
  if (!testing::OnScreenOfSize(1024, 768)) return;
  registry.Write("RidaRevoDuzo", "LastTab", "3");
  InstallPocketStandIn();
  Start();
  Child<QLabel>(&Window(), "pnlDiameter")->setText("6.0");
  std::vector<std::string> unreachable;
  bool scrolls = false, reached = false;
  std::string thread_message;
  InSetupWindow(
      [&](frmToolPath* setup) {
        for (int tab = 1; tab <= kSetupTabs; ++tab) {
          ClickTab(setup, tab);
          // The thread tab refuses the chained rectangle with its message once it is docked.
          if (tab == 5) {
            // The refusal opens while this step is still running. The wait lets the event loop
            // serve the first answer queued below, which notes the text and closes the box; only
            // then are the buttons of the tab looked at.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !thread_message.empty(); }, 5000));
          }
          const std::string where = "tab " + std::to_string(tab) + ": ";
          // Collects what is wrong at this moment: the window reaching off the screen, or a
          // visible button that scrolling does not bring into sight. Hidden buttons are passed
          // over. It is a function because the same question is asked repeatedly while the layout
          // settles.
          const auto faults = [setup]() {
            std::vector<std::string> found;
            if (!testing::OffScreen(*setup).empty()) found.push_back(testing::OffScreen(*setup));
            for (auto* button : Child<QWidget>(setup, "picMach")->findChildren<QPushButton*>()) {
              if (button->isVisible() && !testing::ScrolledTo(*button)) {
                found.push_back(button->objectName().toStdString());
              }
            }
            return found;
          };
          // The window system takes a new size in its own time.
          static_cast<void>(QTest::qWaitFor([&faults] { return faults().empty(); }, 2000));
          // The wait's own result is dropped; the faults are taken once more instead, so that
          // those still left after 2 seconds are noted by name and tab.
          for (const std::string& fault : faults()) unreachable.push_back(where + fault);
          // One tab that scrolls is enough. It makes sure the small screen really was too low for
          // some panel, as otherwise the buttons would be reached without any scrolling.
          scrolls = scrolls || testing::ContentScrolls(*setup);
        }
        ClickTab(setup, 3);
        TypeIntoBox(setup, "txtData(0)", "10");
        TypeIntoBox(setup, "txtData(1)", "2");
        TypeIntoBox(setup, "txtData(2)", "-3");
        TypeIntoBox(setup, "txtData(4)", "0");
        TypeIntoBox(setup, "txtData(8)", "0");
        auto* ok = Child<QPushButton>(setup, "cmdGO");
        // The Ok button is scrolled to before it is clicked, as a user would have to do, and the
        // answer is kept for the check after the window has gone.
        reached = testing::ScrolledTo(*ok);
        QTest::mouseClick(ok, Qt::LeftButton);
      },
      {[&thread_message](QWidget* box) {
         thread_message = MessageOf(box);
         box->close();
       },
       [](QWidget* question) { AnswerYes(question); },
       [](QWidget* question) { AnswerNo(question); }});
  EXPECT_EQ(thread_message, "Thread Milling can only be performed on Circles");
  EXPECT_TRUE(scrolls) << "some docked panel is taller than the screen";
  EXPECT_TRUE(unreachable.empty()) << ::testing::PrintToString(unreachable);
  EXPECT_TRUE(reached);
  ASSERT_TRUE(fs::exists(Pst())) << Window().Session().Command.PromptText;
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "RoughNew2"), "-3");
}

// On a screen with room every tab shows its docked panel whole: no scroll bar, every button in
// sight without scrolling.
TEST_F(SetupWindow, OnA1920By1080ScreenEveryTabShowsItsPanelWholeWithoutScrollBars) {
  if (!testing::OnScreenOfSize(1920, 1080)) return;
  InstallPocketStandIn();
  Start();
  std::vector<std::string> faults;
  std::string thread_message;
  InSetupWindow(
      [&](frmToolPath* setup) {
        for (int tab = 1; tab <= kSetupTabs; ++tab) {
          ClickTab(setup, tab);
          if (tab == 5) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !thread_message.empty(); }, 5000));
          }
          const std::string where = "tab " + std::to_string(tab) + ": ";
          const auto faults_now = [setup]() {
            std::vector<std::string> found;
            if (testing::ContentScrolls(*setup)) found.push_back("scroll bar");
            if (!testing::OffScreen(*setup).empty()) found.push_back(testing::OffScreen(*setup));
            for (auto* button : Child<QWidget>(setup, "picMach")->findChildren<QPushButton*>()) {
              if (button->isVisible() && !testing::Reachable(*button)) {
                found.push_back(button->objectName().toStdString());
              }
            }
            return found;
          };
          // The window system takes a new size in its own time.
          static_cast<void>(QTest::qWaitFor([&faults_now] { return faults_now().empty(); }, 2000));
          for (const std::string& fault : faults_now()) faults.push_back(where + fault);
        }
        setup->reject();
      },
      {[&thread_message](QWidget* box) {
        thread_message = MessageOf(box);
        box->close();
      }});
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The answers are no to the finish pass, yes to the toolpath and yes to the repeat. The pocket is
// written before the repeat is offered, so the file exists although the setup window comes back,
// and the exchange files stay for the next round.
TEST_F(SetupWindow, ARepeatOfTheDockedPocketBringsTheSetupWindowBackWithoutAStepover) {
  registry.Write("RidaRevoDuzo", "LastTab", "3");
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
        TypeIntoBox(setup, "txtData(2)", "-3");
        TypeIntoBox(setup, "txtData(4)", "0.5");
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {answer(false), answer(true), answer(true), [&stepover, &tab](QWidget* window) {
         auto* setup = dynamic_cast<frmToolPath*>(window);
         ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
         tab = setup->State().DockedTab;
         // On first opening, the pocket test finds half the tool in this box, 3.0 for a 6.0 tool.
         // After the repeat it must read "0" although the diameter is unchanged.
         stepover = Child<QLineEdit>(setup, "txtData(6)")->text().toStdString();
         setup->reject();
       }});
  // The texts are compared letter for letter, so the spelling here has to be the one the program
  // shows.
  EXPECT_EQ(asked, (std::vector<std::string>{"Finsh Pass using Edge Allowance", "Accept Toolpath",
                                             "Repeat with a new Edge Allowance"}));
  EXPECT_EQ(tab, 3);
  EXPECT_EQ(stepover, "0");
  EXPECT_TRUE(fs::exists(Extra() / std::string(kPocketPathFile))) << "the exchange is kept";
  EXPECT_TRUE(fs::exists(Pst()));
}

// Select Point hides the window and leaves a pick pending; the next click in the drawing supplies
// the point and shows the window again. The test uses that second showing to switch the pocket tab
// between its two panels as well.
TEST_F(SetupWindow, SelectPointInTheDockedPocketBringsTheSetupWindowBackWithThePoint) {
  registry.Write("RidaRevoDuzo", "LastTab", "3");
  InstallPocketStandIn();
  Start();
  // The chaining click's bounce time is over before the pick.
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return !Window().Session().Command.Pick.MouseBounceActive; }));
  InSetupWindow([](frmToolPath* setup) {
    QTest::mouseClick(Child<QPushButton>(setup, "cmdSelect"), Qt::LeftButton);
  });
  ASSERT_NE(Machining().SetupWindow(), nullptr) << "hidden, not closed";
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  // This flag is what tells the hidden window apart from one that was finished with Ok: the next
  // pick in the drawing belongs to the home position.
  EXPECT_TRUE(Machining().HomePickPending);
  std::vector<std::string> home_shown;
  WindowAnswerer answers;
  QWidget* pocket_panel = Machining().Pocket().Dialog().Panel();
  QWidget* rough_panel = Machining().Drilling().RoughDialog().Panel();
  answers.Then([&](QWidget* window) {
    auto* setup = dynamic_cast<frmToolPath*>(window);
    ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
    for (const char* name : {"HomeX", "HomeY"}) {
      home_shown.push_back(Child<QLineEdit>(setup, name)->text().toStdString());
    }
    // Old Style Pocketing switches the pocket tab to the old-style dialog in place, and the
    // old-style dialog's own switch brings the pocket dialog back.
    QTest::mouseClick(Child<QPushButton>(setup, "tbButton(9)"), Qt::LeftButton);
    EXPECT_EQ(setup->State().DockedTab, 3);
    ExpectOnlyDocked(setup, rough_panel);
    EXPECT_TRUE(Child<QPushButton>(setup, "cmdPockets")->isVisible()) << "offered while docked";
    // The change was made inside the window, so no request is left over that would act when it
    // closes.
    EXPECT_FALSE(setup->State().OldPocketRequested);
    QTest::mouseClick(Child<QPushButton>(setup, "tbButton(9)"), Qt::LeftButton);
    ExpectOnlyDocked(setup, pocket_panel);
    setup->reject();
  });
  ClickDrawing(Window(), 39, 29);  // snaps to the rectangle's far corner
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(home_shown, (std::vector<std::string>{"40.0", "30.0"}));
  EXPECT_EQ(Machining().SetupWindow(), nullptr);
  EXPECT_EQ(pocket_panel->parentWidget(), &Machining().Pocket().Dialog());
  EXPECT_EQ(rough_panel->parentWidget(), &Machining().Drilling().RoughDialog());
}

// The backplot is only pretended by setting its flag. In that state the button must pass a key to
// the backplot and open neither the file window nor the setup window.
TEST_F(SetupWindow, DuringABackplotTheToolpathButtonMakesItStepOnByItself) {
  Start();
  Window().Session().Backplot.BackplotActive = true;
  WindowAnswerer answers;
  QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton);
  // A fixed wait, because nothing is expected to happen: it gives a window that opens wrongly the
  // time to be seen by `answers`.
  QTest::qWait(100);
  EXPECT_TRUE(answers.Seen.empty()) << answers.Seen.front();
  EXPECT_EQ(Window().Session().Backplot.BackplotKey, 83);
  EXPECT_EQ(Machining().SetupWindow(), nullptr);
  // The flag is taken back by hand, since no backplot is running that would clear it before the
  // program is closed.
  Window().Session().Backplot.BackplotActive = false;
}

// The same way out and back as in the pocket tab, from the milling panel. The answer is queued
// before the click in the drawing, because that click is what shows the window again.
TEST_F(SetupWindow, SelectPointInTheDockedPanelHidesTheSetupWindowAndBringsItBack) {
  registry.Write("RidaRevoDuzo", "LastTab", "2");
  Start();
  std::vector<std::string> home_shown;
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
  ClickDrawing(Window(), 1, 1);  // snaps to the rectangle's corner at the origin
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(home_shown, (std::vector<std::string>{"0.0", "0.0"}));
  EXPECT_EQ(Machining().SetupWindow(), nullptr);
}

TEST_F(SetupWindow, TheDrillingTabDrillsChainedPointsIntoTheToolpathFile) {
  registry.Write("RidaRevoDuzo", "LastTab", "1");
  // No rectangle, so the three points are the only chains and drilling has nothing else to work
  // on.
  Start("", false);
  ChainPoints({{10, 10}, {30, 10}, {30, 40}});
  QWidget* drill_panel = Machining().Drilling().DrillDialog().Panel();
  std::vector<WindowAnswerer::Step> acceptance = DrillAcceptance();
  InSetupWindow(
      [](frmToolPath* setup) {
        EXPECT_FALSE(Child<QPushButton>(setup, "cmdChangeTool")->isVisible());
        EXPECT_TRUE(Child<QPushButton>(setup, "cmdGO")->isEnabled()) << "chain files exist";
        // Choosing this option is what the test later finds twice: as the leading 2 of the
        // drilling record and as " 2", with its blank in front, under "Avi".
        PressOption(setup, "optG80(2)");
        TypeIntoBox(setup, "txtData(0)", "25");
        TypeIntoBox(setup, "txtData(1)", "2");
        TypeIntoBox(setup, "txtData(2)", "-12");
        TypeIntoBox(setup, "txtData(3)", "3");
        TypeIntoBox(setup, "HomeZ", "50");
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      std::move(acceptance));
  ASSERT_TRUE(fs::exists(Pst())) << Window().Session().Command.PromptText;
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  std::vector<std::string> drilled;
  for (const ToolpathRecord& record : read.Records) {
    if (record.Code == 81) drilled.push_back(record.Data);
  }
  // Three points give one record with code 81, not three. Its data starts with the first point and
  // the depth typed above: "2 10.0 10.0 -12 " is 16 characters long.
  ASSERT_EQ(drilled.size(), 1u) << ReadWhole(Pst());
  EXPECT_EQ(drilled.front().substr(0, 16), "2 10.0 10.0 -12 ") << "G83 at the first point";
  // The last point, (30, 40), followed by 25, the value typed into txtData(0), shows that the
  // later points were written too.
  EXPECT_NE(ReadWhole(Pst()).find("0 30.0 40.0 25 0"), std::string::npos) << ReadWhole(Pst());
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Drill2"), "-12");
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Avi"), " 2");
  // Ok hid the setup window without closing it: the drilling panel stays docked.
  ASSERT_NE(Machining().SetupWindow(), nullptr);
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  EXPECT_EQ(drill_panel->parentWidget()->objectName(), "picMach");
}

// Which panel tab 3 gets is decided each time it is docked, by whether Hollowmill is there at that
// moment. Going to tab 1 and back is therefore needed after each change; a pocket tab that stays
// open keeps its panel.
TEST_F(SetupWindow, HollowmillInstalledWhileTheWindowIsOpenTakesThePocketTabAtItsNextDocking) {
  Start();
  QWidget* rough_panel = Machining().Drilling().RoughDialog().Panel();
  QWidget* pocket_panel = Machining().Pocket().Dialog().Panel();
  InSetupWindow([&](frmToolPath* setup) {
    ClickTab(setup, 3);
    ExpectOnlyDocked(setup, rough_panel);
    InstallPocketStandIn();
    ClickTab(setup, 1);
    ClickTab(setup, 3);
    ExpectOnlyDocked(setup, pocket_panel);
    // And taken away again.
    fs::remove_all(Extra());
    ClickTab(setup, 1);
    ClickTab(setup, 3);
    ExpectOnlyDocked(setup, rough_panel);
    setup->reject();
  });
}

TEST_F(SetupWindow, WithoutHollowmillThePocketTabClearsTheRectangleWithTheOldStylePocket) {
  registry.Write("RidaRevoDuzo", "LastTab", "3");
  Start();
  Child<QLabel>(&Window(), "pnlDiameter")->setText("6.0");
  QWidget* rough_panel = Machining().Drilling().RoughDialog().Panel();
  InSetupWindow(
      [&](frmToolPath* setup) {
        ExpectOnlyDocked(setup, rough_panel);
        EXPECT_TRUE(Child<QPushButton>(setup, "cmdGO")->isEnabled()) << "a chain file exists";
        EXPECT_FALSE(Child<QWidget>(setup, "Style(0)")->isEnabled()) << "one chain: no islands";
        TypeIntoBox(setup, "txtData(0)", "25");
        TypeIntoBox(setup, "txtData(1)", "2");
        TypeIntoBox(setup, "txtData(2)", "-10");
        TypeIntoBox(setup, "txtData(3)", "3");
        TypeIntoBox(setup, "txtData(8)", "2");
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {[](QWidget* question) {
         EXPECT_EQ(MessageOf(question), "Accept Toolpath");
         AnswerYes(question);
       },
       [](QWidget* question) {
         EXPECT_EQ(MessageOf(question), "Undo Chain(s)");
         AnswerYes(question);
       }});
  ASSERT_TRUE(fs::exists(Pst())) << Window().Session().Command.PromptText;
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  int feeds = 0;
  for (const ToolpathRecord& record : read.Records) feeds += record.Code == 1;
  // One lap along the four sides of a rectangle would need only four feed moves; more than that
  // shows further cutting.
  EXPECT_GT(feeds, 4) << ReadWhole(Pst());
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "Rough2"), "-10");
  ASSERT_NE(Machining().SetupWindow(), nullptr);
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  EXPECT_EQ(rough_panel->parentWidget()->objectName(), "picMach");
}

// The pick works through the hand panel as it does in the other tabs: the window is hidden and not
// closed, so it comes back with the panel still docked and the home boxes filled.
TEST_F(SetupWindow, SelectPointInTheDockedHandPanelBringsTheSetupWindowBackWithThePoint) {
  registry.Write("RidaRevoDuzo", "LastTab", "4");
  Start();
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return !Window().Session().Command.Pick.MouseBounceActive; }));
  InSetupWindow([](frmToolPath* setup) {
    EXPECT_EQ(setup->State().DockedTab, 4);
    EXPECT_TRUE(Child<QPushButton>(setup, "cmdGO")->isEnabled()) << "a chain file exists";
    QTest::mouseClick(Child<QPushButton>(setup, "cmdSelect"), Qt::LeftButton);
  });
  ASSERT_NE(Machining().SetupWindow(), nullptr) << "hidden, not closed";
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  std::vector<std::string> home_shown;
  WindowAnswerer answers;
  answers.Then([&home_shown](QWidget* window) {
    auto* setup = dynamic_cast<frmToolPath*>(window);
    ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
    for (const char* name : {"HomeX", "HomeY"}) {
      home_shown.push_back(Child<QLineEdit>(setup, name)->text().toStdString());
    }
    setup->reject();
  });
  ClickDrawing(Window(), 39, 29);  // snaps to the rectangle's far corner
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(home_shown, (std::vector<std::string>{"40.0", "30.0"}));
  EXPECT_EQ(Machining().SetupWindow(), nullptr);
}

TEST_F(SetupWindow, TheThreadTabRefusesARectangleChainWithItsMessage) {
  registry.Write("RidaRevoDuzo", "LastTab", "2");
  Start();
  std::string message;
  int tab = 0;
  // Starts as true, the opposite of what is expected, so the check cannot pass if the step never
  // came to read the button.
  bool ok_enabled = true;
  InSetupWindow(
      [&](frmToolPath* setup) {
        ClickTab(setup, 5);
        // The message comes over the setup window once the docked panel is activated.
        EXPECT_TRUE(QTest::qWaitFor([&message] { return !message.empty(); }, 5000));
        tab = setup->State().DockedTab;
        ok_enabled = Child<QPushButton>(setup, "cmdGO")->isEnabled();
        setup->reject();
      },
      {[&message](QWidget* box) {
        auto* shown = qobject_cast<QMessageBox*>(box);
        message = shown != nullptr ? shown->text().toStdString() : "?";
        box->close();
      }});
  EXPECT_EQ(message, "Thread Milling can only be performed on Circles");
  EXPECT_EQ(tab, 5) << "only a part circle turns the window to its first tab";
  EXPECT_FALSE(ok_enabled);
}

TEST_F(SetupWindow, TheThreadTabMillsAChainedCircleIntoTheToolpathFile) {
  registry.Write("RidaRevoDuzo", "LastTab", "2");
  Start("", false);
  // The pick at (30, 20) is the circle's point at 0°, where the arc both starts and ends.
  ChainArc(360, 30, 20);
  if (HasFatalFailure()) return;
  Machining().ToolDialog().SetSafetyText("2");
  Child<QLabel>(&Window(), "pnlDiameter")->setText("6.0");
  std::vector<std::string> asked;
  const auto yes = [&asked](QWidget* question) {
    asked.push_back(MessageOf(question));
    AnswerYes(question);
  };
  InSetupWindow(
      [](frmToolPath* setup) {
        ClickTab(setup, 5);
        EXPECT_TRUE(Child<QPushButton>(setup, "cmdGO")->isEnabled()) << "one full circle";
        TypeIntoBox(setup, "txtData(0)", "10");
        TypeIntoBox(setup, "txtData(1)", "5");
        TypeIntoBox(setup, "txtData(2)", "-10");
        TypeIntoBox(setup, "txtData(3)", "1.3");
        TypeIntoBox(setup, "txtData(6)", "0");
        TypeIntoBox(setup, "txtData(7)", "3");
        auto* up_down = Child<QPushButton>(setup, "chkUpDown");
        // The button is a toggle whose state at opening is not fixed here. Pressing it only when
        // it is up leaves it down in either case.
        if (!up_down->isChecked()) QTest::mouseClick(up_down, Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {yes, yes});
  EXPECT_EQ(asked, (std::vector<std::string>{"Accept Toolpath", "Undo Chain(s)"}));
  ASSERT_TRUE(fs::exists(Pst())) << Window().Session().Command.PromptText;
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  ASSERT_TRUE(read.Ok()) << read.Error;
  int threads = 0;
  // Thread milling writes a record with code 31; exactly one is expected for the one chained
  // circle.
  for (const ToolpathRecord& record : read.Records) threads += record.Code == 31;
  EXPECT_EQ(threads, 1) << ReadWhole(Pst());
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "ThreadMill3"), "1.3");
  ASSERT_NE(Machining().SetupWindow(), nullptr);
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  EXPECT_EQ(Machining().Operations().Thread().Dialog().Panel()->parentWidget()->objectName(),
            "picMach");
}

// Two handovers in a row: the picked point brings the setup window back, and from there the wizard
// button replaces it with the hole design window. While that one is open, the setup window must be
// hidden and the dialogs no longer docked.
TEST_F(SetupWindow, TheDockedDrillingPanelTakesAPickedPointAndHandsOverToTheWizard) {
  registry.Write("RidaRevoDuzo", "LastTab", "1");
  Start();
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return !Window().Session().Command.Pick.MouseBounceActive; }));
  InSetupWindow([](frmToolPath* setup) {
    QTest::mouseClick(Child<QPushButton>(setup, "cmdSelect"), Qt::LeftButton);
  });
  ASSERT_NE(Machining().SetupWindow(), nullptr) << "hidden, not closed";
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  std::vector<std::string> home_shown;
  // Both flags start as true and must turn false, so they also show that the wizard step really
  // ran.
  bool setup_shown_with_wizard = true;
  bool docked_with_wizard = true;
  WindowAnswerer answers;
  answers.Then([&home_shown](QWidget* window) {
    auto* setup = dynamic_cast<frmToolPath*>(window);
    ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
    for (const char* name : {"HomeX", "HomeY"}) {
      home_shown.push_back(Child<QLineEdit>(setup, name)->text().toStdString());
    }
    QTest::mouseClick(Child<QPushButton>(setup, "cmdDrillWizard"), Qt::LeftButton);
  });
  answers.Then([&, this](QWidget* window) {
    ASSERT_NE(dynamic_cast<frmHoleDesign*>(window), nullptr) << window->windowTitle().toStdString();
    // The pointer is used without a check because the setup window still exists behind the wizard;
    // it is only hidden.
    setup_shown_with_wizard = Machining().SetupWindow()->isVisible();
    docked_with_wizard = Machining().DialogsDocked;
    QTest::mouseClick(Child<QPushButton>(window, "ComDMCancel"), Qt::LeftButton);
  });
  ClickDrawing(Window(), 39, 29);  // snaps to the rectangle's far corner
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(home_shown, (std::vector<std::string>{"40.0", "30.0"}));
  EXPECT_FALSE(setup_shown_with_wizard);
  EXPECT_FALSE(docked_with_wizard);
}

// A half circle gets a different message from the rectangle, and it also moves the window: tab 5
// is left at once and drilling's panel is docked, while a rectangle leaves the window on tab 5.
TEST_F(SetupWindow, APartCircleOnTheThreadTabTurnsTheWindowToDrilling) {
  registry.Write("RidaRevoDuzo", "LastTab", "2");
  Start("", false);
  ChainArc(180, 20, 30);
  if (HasFatalFailure()) return;
  std::string message;
  int tab = 0;
  InSetupWindow(
      [&](frmToolPath* setup) {
        ClickTab(setup, 5);
        EXPECT_TRUE(QTest::qWaitFor([&message] { return !message.empty(); }, 5000));
        tab = setup->State().DockedTab;
        ExpectOnlyDocked(setup, Machining().Drilling().DrillDialog().Panel());
        setup->reject();
      },
      {[&message](QWidget* box) {
        message = MessageOf(box);
        box->close();
      }});
  EXPECT_EQ(message, "Thread Milling can only be performed on full Circles");
  EXPECT_EQ(tab, 1);
}

// The dock must hold both the panel and its own tab strip, which the test then uses to reach the
// third page. The values that follow go to the boxes of that page.
TEST_F(SetupWindow, TheAutoFormTabDocksTheDozoVirePagesAndRunsTheTrailPage) {
  Start();
  bool docked = false;
  bool change_tool_shown = true;
  std::string not_available = "?";
  InSetupWindow(
      [&](frmToolPath* setup) {
        ClickTab(setup, 6);
        auto* dock = Child<QWidget>(setup, "picMach");
        auto* pages = dock->findChild<QTabBar*>("tbsOptions");
        docked = pages != nullptr && dock->findChild<QWidget*>("picAll") != nullptr;
        not_available = setup->NotAvailableShown();
        // Checked after the findings above are noted, so that they are reported even when the
        // pages are not there. Leaving the step here also means that Ok is never pressed.
        ASSERT_NE(pages, nullptr);
        change_tool_shown = Child<QPushButton>(setup, "cmdChangeTool")->isVisible();
        // The page's own tab strip works in the dock: the Trail page.
        QTest::mouseClick(pages, Qt::LeftButton, Qt::NoModifier, pages->tabRect(2).center());
        TypeIntoBox(setup, "txtData(0)", "10");
        TypeIntoBox(setup, "txtData(1)", "5");
        TypeIntoBox(setup, "txtData(2)", "-2");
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
  // Seven reads leave the seventh blank-separated field of the file's last record, which the Trail
  // page is expected to have set to 9.
  for (int i = 0; i < 7; ++i) line >> field;
  EXPECT_EQ(field, "9") << ReadWhole(Pst());
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "DozoVire72"), "-2");
  // Ok hid the setup window; the pages stay docked in it.
  ASSERT_NE(Machining().SetupWindow(), nullptr);
  EXPECT_FALSE(Machining().SetupWindow()->isVisible());
  EXPECT_NE(Machining().SetupWindow()->findChild<QTabBar*>("tbsOptions"), nullptr);
}

// The setup window and the docked pages both have a tab strip that could take Ctrl+Tab. With the
// focus in a box of the page, the inner strip must turn and the outer one must stay on 6.
TEST_F(SetupWindow, CtrlTabInTheDockedDozoVirePagesTurnsTheirPageNotTheSetupTab) {
  Start();
  std::vector<int> pages_seen;
  int first_page = 0;
  int page_count = 0;
  int setup_tab = 0;
  InSetupWindow([&](frmToolPath* setup) {
    ClickTab(setup, 6);
    auto* pages = setup->findChild<QTabBar*>("tbsOptions");
    ASSERT_NE(pages, nullptr);
    first_page = pages->currentIndex();
    page_count = pages->count();
    auto* field = Child<QLineEdit>(setup, "txtData(0)");
    for (int i = 0; i < 2; ++i) {
      QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
      pages_seen.push_back(pages->currentIndex());
    }
    setup_tab = setup->State().DockedTab;
    setup->reject();
  });
  // With more than two pages, two steps end on two different pages and neither is the first again.
  // The remainder covers the wrap at the end: starting on page 0 of 3 gives 1 and 2, starting on
  // page 2 gives 0 and 1.
  ASSERT_GT(page_count, 2);
  EXPECT_EQ(pages_seen,
            (std::vector<int>{(first_page + 1) % page_count, (first_page + 2) % page_count}));
  EXPECT_EQ(setup_tab, 6);
}

TEST_F(SetupWindow, EscapeBeforeTheSweepsBallRadiusStopsItAndBringsTheDockedPagesBack) {
  Start("", false);
  // The sweep's profile and path.
  DrawTwoLineChains(Window(), folder.Temp(), {0, 0, 6, -6}, {20, 20, 80, 20});
  std::string asked;
  bool pages_back = false;
  int tab_back = 0;
  InSetupWindow(
      [](frmToolPath* setup) {
        ClickTab(setup, 6);
        auto* pages = setup->findChild<QTabBar*>("tbsOptions");
        ASSERT_NE(pages, nullptr);
        QTest::mouseClick(pages, Qt::LeftButton, Qt::NoModifier, pages->tabRect(0).center());
        TypeIntoBox(setup, "txtData(0)", "10");
        TypeIntoBox(setup, "txtData(1)", "5");
        TypeIntoBox(setup, "txtData(2)", "None");
        TypeIntoBox(setup, "txtData(3)", "2");
        QTest::mouseClick(Child<QPushButton>(setup, "cmdGO"), Qt::LeftButton);
      },
      {[this, &asked](QWidget* window) {
         auto* ask = qobject_cast<QInputDialog*>(window);
         ASSERT_NE(ask, nullptr) << window->windowTitle().toStdString();
         asked = ask->windowTitle().toStdString();
         // The user has hit Escape in the drawing while the sweep was being set up.
         QTest::keyClick(Window().DrawWindow(), Qt::Key_Escape);
         ask->accept();
       },
       [&](QWidget* window) {
         auto* setup = dynamic_cast<frmToolPath*>(window);
         ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
         pages_back = setup->findChild<QTabBar*>("tbsOptions") != nullptr;
         tab_back = setup->State().DockedTab;
         setup->reject();
       }});
  EXPECT_EQ(asked, "Sweep");
  EXPECT_TRUE(pages_back);
  EXPECT_EQ(tab_back, 6);
  // Stopped before it cut: no "Accept Toolpath", nothing in the toolpath file.
  const ToolpathReadResult read = ReadToolpathFile(Pst());
  // Either result means that nothing was cut: the file was never made, or it has no records. The
  // records are looked at only when the file exists.
  EXPECT_TRUE(!fs::exists(Pst()) || read.Records.empty()) << ReadWhole(Pst());
}

// The point is picked from the sixth tab, which was clicked and not stored. The pages must still
// be docked when the window comes back, not just the home boxes filled.
TEST_F(SetupWindow, SelectPointInTheDockedDozoVirePagesBringsTheSetupWindowBackWithThePoint) {
  Start();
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
    pages_docked = setup->findChild<QTabBar*>("tbsOptions") != nullptr;
    for (const char* name : {"HomeX", "HomeY"}) {
      home_shown.push_back(Child<QLineEdit>(setup, name)->text().toStdString());
    }
    setup->reject();
  });
  // The bounce flag is cleared directly instead of being waited for, so that the pick right below
  // is not held up by an earlier click.
  Window().Session().Command.Pick.MouseBounceActive = false;
  ClickDrawing(Window(), 39, 29);  // snaps to the rectangle's far corner
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_TRUE(pages_docked);
  EXPECT_EQ(home_shown, (std::vector<std::string>{"40.0", "30.0"}));
}

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test
