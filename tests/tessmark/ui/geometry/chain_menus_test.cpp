// Chains, groups, duplicates and the chain export in the running program: the main window started
// by the load step on a data folder whose INI sets the chaining tolerance, wired as the program
// wires it, driven by clicks on the drawing window, the buttons and the menu entries.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/shell/startup.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/files/exchange_wiring.h"
#include "tessmark/ui/files/file_menu_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tests/tessmark/ui/support/data_folder_ini.h"
#include "tests/tessmark/ui/support/program_fixture.h"

namespace marvane::tessmark::ui {
namespace {

namespace fs = std::filesystem;

using testing::ReadWhole;
using testing::WriteWhole;

// Runs answer on the next modal window of type W once it is up, while the code under test waits
// in that window's own loop.
template <typename W>
void WhenModal(std::function<void(W&)> answer) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, answer]() {
    W* modal = qobject_cast<W*>(QApplication::activeModalWidget());
    if (modal == nullptr || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    answer(*modal);
  });
  poll->start();
}

// Runs act once ready holds, while the code under test waits in a loop of its own.
void WhenReady(std::function<bool()> ready, std::function<void()> act) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, ready, act]() {
    if (!ready()) return;
    poll->stop();
    poll->deleteLater();
    act();
  });
  poll->start();
}

// The program as started from a data folder: drawing files, delete commands and the command
// engine with its chains, in a view of scale 2 with the origin at pixel (300, 300).
class ChainProgram : public ::testing::Test {
 protected:
  ChainProgram() {
    root = fs::temp_directory_path() /
           ("tessmark-chain-menus-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    const fs::path data = root / "data";
    testing::MakeInstallationFolders(root);
    WriteWhole(data / "Marvane V5.INI", testing::DataFolderIni(data, "WindowPathByLayer=1\r\n",
                                                               "ChainingTolerance=0.05\r\n"));
    temp = data / "Temp";

    window.resize(900, 700);
    startup = testing::LoadIntoWindow(window, root, "", dialogs);
    TessmarkSession& session = window.Session();
    deleter = std::make_unique<DeleteCommands>(session.Db, session.Render.Elements, session.Command,
                                               window.Menus());
    wiring = std::make_unique<CommandEngineWiring>(window, *deleter);
    wiring->ConnectChains(files.Chains(), &files.Context());
    wiring->Engine().Options.MouseBounce = 0;
    window.Shell().DisableChainMenus();
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window.RedrawTimer().isActive(); }));
    ViewState& view = session.View;
    view.ViewScale[kMainView] = 2.0f;
    view.ViewOriginX[kMainView] = 300;
    view.ViewOriginY[kMainView] = 300;
    view.PickAperture[kMainView] = 4.0f;
    // The clicks are placed in this view: elements added later must not refit it.
    window.MenuAction("mnuWAutoFit")->setChecked(false);
  }
  ~ChainProgram() override {
    wiring.reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  static QPoint Pixel(double x, double y) {
    return QPoint(static_cast<int>(300 + 2 * x), static_cast<int>(300 - 2 * y));
  }

  void AddRectangle(double x0, double y0, double x1, double y1) {
    DrawingDatabase& db = window.Session().Db;
    db.AddLine(x0, y0, 0, x1, y0, 0);
    db.AddLine(x1, y0, 0, x1, y1, 0);
    db.AddLine(x1, y1, 0, x0, y1, 0);
    db.AddLine(x0, y1, 0, x0, y0, 0);
  }

  // A Create Group window of every kind from corner (x0, y0) to (x1, y1).
  void GroupWindow(double x0, double y0, double x1, double y1) {
    window.MenuAction("mnuMChainAllElements")->trigger();
    Click(x0, y0);
    DrawingView* draw = window.DrawWindow();
    const QPoint corner = Pixel(x1, y1);
    QMouseEvent move(QEvent::MouseMove, QPointF(corner), draw->mapToGlobal(QPointF(corner)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(draw, &move);
    Click(x1, y1);
  }

  bool Waiting() { return window.Session().Command.PickWaitActive; }

  // A move to the point and a left click there, as the mouse gives them.
  void Click(double x, double y, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    DrawingView* draw = window.DrawWindow();
    const QPoint at = Pixel(x, y);
    for (QEvent::Type type :
         {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      const Qt::MouseButtons held =
          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(type, QPointF(at), draw->mapToGlobal(QPointF(at)), button, held, keys);
      QApplication::sendEvent(draw, &event);
    }
  }

  // The drawing changed by the test's own hand: menus and picture as a command leaves them.
  void Drawn() {
    window.Shell().UpdateMenusByCounts();
    window.RedrawDrawing();
    QApplication::processEvents();
  }

  bool Enabled(const char* entry) { return window.MenuAction(entry)->isEnabled(); }
  std::string Prompt() { return window.Session().Command.PromptText; }
  std::int16_t GroupOf(std::int32_t index) { return window.Session().Db.Store[index].Group; }

  // Two lines closed by two half circles, the first line from (50, 50) to (90, 50); the second
  // line stops short of the last arc's start by gap.
  std::int32_t AddSlot(double gap = 0) {
    DrawingDatabase& db = window.Session().Db;
    db.AddLine(50, 50, 0, 90, 50, 0);
    const std::int32_t first = db.Store.Count;
    db.AddArc(90, 60, 0, 10, 270, 90);
    db.AddLine(90, 70, 0, 50 + gap, 70, 0);
    db.AddArc(50, 60, 0, 10, 90, 270);
    Drawn();
    return first;
  }

  fs::path root;
  fs::path temp;
  frmMain window;
  DrawingFileWiring files{window};
  testing::AnsweringDialogs dialogs;
  std::unique_ptr<TessmarkStartup> startup;
  std::unique_ptr<DeleteCommands> deleter;
  std::unique_ptr<CommandEngineWiring> wiring;
};

TEST_F(ChainProgram, AChainStartEnablesTheChainMenusAndEscapeClosesItsFile) {
  const std::int32_t first = AddSlot();
  for (const char* entry : {"mnuMUndoChain", "mnuMDeleteChain", "mnuMXformChain"}) {
    EXPECT_FALSE(Enabled(entry)) << entry;
  }
  window.Button("cmdChain")->click();
  EXPECT_EQ(Prompt(), "Pick Start of Chain");
  Click(52, 50);
  CommandState& command = window.Session().Command;
  ASSERT_TRUE(command.ChainStarted);
  for (const char* entry : {"mnuMUndoChain", "mnuMDeleteChain", "mnuMXformChain"}) {
    EXPECT_TRUE(Enabled(entry)) << entry;
  }
  // The started chain asks for its last element; the Chain button closes it instead.
  EXPECT_EQ(Prompt(), "Pick Last element of Chain");
  EXPECT_TRUE(command.ChainFileOpen);
  EXPECT_TRUE(files.Chains().File.IsOpen());

  window.DrawWindow()->setFocus();
  QTest::keyClick(window.DrawWindow(), Qt::Key_Escape);
  EXPECT_FALSE(command.ChainFileOpen);
  EXPECT_FALSE(command.ChainStarted);
  EXPECT_FALSE(files.Chains().File.IsOpen());
  // What was written before the Escape stays: the start record and the first line.
  const std::string written = ReadWhole(ChainTempFilePath(temp, 1));
  EXPECT_EQ(written, "9,50.0,50.0,0.0,6,0\r\n1,90.0,50.0,0.0,6,0\r\n") << written;
  EXPECT_EQ(GroupOf(first), 1);
}

TEST_F(ChainProgram, AReadOnlyChainFileIsOfferedForOverwritingFirst) {
  const fs::path file = ChainTempFilePath(temp, 1);
  WriteWhole(file, "old");
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  AddSlot();
  std::string asked;
  WhenModal<QMessageBox>([&asked](QMessageBox& box) {
    asked = box.text().toStdString();
    box.button(QMessageBox::No)->click();
  });
  window.Button("cmdChain")->click();
  Click(52, 50);
  EXPECT_NE(asked.find(file.string()), std::string::npos) << asked;
  EXPECT_EQ(ReadWhole(file), "old") << "declined: the file stays as it was";
  EXPECT_TRUE(window.Session().Render.Context.guards.AbortFlag);
}

TEST_F(ChainProgram, APickOfTheLastElementFollowsUpToItAndUndoChainSetsTheMembersFree) {
  const std::int32_t first = AddSlot();
  window.Button("cmdChain")->click();
  Click(52, 50);
  // The second line ends the chain: the last arc is left out.
  Click(70, 70);
  EXPECT_EQ(GroupOf(first), 1);
  EXPECT_EQ(GroupOf(first + 1), 1);
  EXPECT_EQ(GroupOf(first + 2), 1);
  EXPECT_EQ(GroupOf(first + 3), 0);
  EXPECT_FALSE(files.Chains().File.IsOpen());
  EXPECT_EQ(window.Session().Command.nSelect, 1) << "the command repeats";

  window.MenuAction("mnuMUndoChain")->trigger();
  EXPECT_EQ(Prompt(), "Pick Chain/Group to Undo");
  Click(90, 60 + 10);  // the top of the first arc
  for (std::int32_t e = first; e < first + 4; ++e) EXPECT_EQ(GroupOf(e), 0) << e;
  EXPECT_FALSE(fs::exists(ChainTempFilePath(temp, 1)));
  EXPECT_EQ(window.Session().Command.ChainCount, 0);
  EXPECT_FALSE(Enabled("mnuMUndoChain"));
  EXPECT_FALSE(Enabled("mnuMDeleteChain"));
}

TEST_F(ChainProgram, TheIniToleranceJoinsAGapInAFollow) {
  EXPECT_EQ(window.Session().Settings.ChainingTolerance, 0.05);
  // 0.04 apart: within the INI's 0.05, far outside the default 0.001.
  const std::int32_t first = AddSlot(0.04);
  window.Button("cmdChain")->click();
  Click(52, 50);
  window.Button("cmdChain")->click();
  for (std::int32_t e = first; e < first + 4; ++e) EXPECT_EQ(GroupOf(e), 1) << e;
  EXPECT_NE(Prompt(), "Chain is not Closed!");
}

TEST_F(ChainProgram, BothDeleteDuplicateEntriesRemoveDuplicates) {
  DrawingDatabase& db = window.Session().Db;
  db.AddLine(0, 0, 0, 40, 0, 0);
  const std::int32_t line = db.Store.Count;
  db.AddLine(40, 0, 0, 0, 0, 0);  // the same line reversed: the later one goes
  db.AddArc(0, 40, 0, 10, 0, 90);
  db.AddArc(0, 40, 0, 10, 0, 90);
  db.AddLine(0, 80, 0, 30, 80, 0);
  const std::int32_t short_line = db.Store.Count;
  db.AddLine(0, 80, 0, 60, 80, 0);  // overlaps the one before from the same end
  Drawn();
  ASSERT_TRUE(Enabled("mnuMDeleteDuplicateVectors"));

  window.MenuAction("mnuDeleteExactDuplicate")->trigger();
  EXPECT_GE(db.Store.TypeAt(line), 0);
  EXPECT_LT(db.Store.TypeAt(line + 1), 0);
  EXPECT_GE(db.Store.TypeAt(line + 2), 0);
  EXPECT_LT(db.Store.TypeAt(line + 3), 0);
  EXPECT_GE(db.Store.TypeAt(short_line), 0) << "the exact method leaves overlaps alone";
  EXPECT_EQ(Prompt(), "Deleted 2 Duplicate(s)");
  EXPECT_TRUE(db.Flags.DrawingChanged);

  window.MenuAction("mnuMDeleteSimilarDuplicate")->trigger();
  EXPECT_LT(db.Store.TypeAt(short_line), 0) << "the smart method deletes the earlier one";
  EXPECT_GE(db.Store.TypeAt(short_line + 1), 0);
  EXPECT_EQ(Prompt(), "Deleted 1 Duplicate(s)");
  EXPECT_EQ(deleter->Deleted.Top(), 1) << "undelete can bring it back";
}

// A chained line with an unchained copy on it: the smart method deletes the copy, not the chain
// member it would take by its own rule, so the chain stays whole and is undone by a pick on that
// line.
TEST_F(ChainProgram, DeleteDuplicateKeepsAChainMemberSoItsChainCanStillBeUndone) {
  const std::int32_t first = AddSlot();
  window.Button("cmdChain")->click();
  Click(52, 50);
  window.Button("cmdChain")->click();
  for (std::int32_t e = first; e < first + 4; ++e) ASSERT_EQ(GroupOf(e), 1) << e;
  const std::string chain = ReadWhole(ChainTempFilePath(temp, 1));
  DrawingDatabase& db = window.Session().Db;
  db.AddLine(90, 50, 0, 50, 50, 0);  // the first line again, reversed
  const std::int32_t copy = db.Store.Count;
  Drawn();

  window.MenuAction("mnuMDeleteSimilarDuplicate")->trigger();
  EXPECT_EQ(db.Store.TypeAt(first), ElementType::kLine) << "the chain member stays";
  EXPECT_EQ(GroupOf(first), 1);
  EXPECT_LT(db.Store.TypeAt(copy), 0) << "its unchained copy goes";
  EXPECT_EQ(Prompt(), "Deleted 1 Duplicate(s)");
  EXPECT_EQ(ReadWhole(ChainTempFilePath(temp, 1)), chain);

  window.MenuAction("mnuMUndoChain")->trigger();
  Click(70, 50);
  for (std::int32_t e = first; e < first + 4; ++e) EXPECT_EQ(GroupOf(e), 0) << e;
  EXPECT_FALSE(fs::exists(ChainTempFilePath(temp, 1)));
  EXPECT_EQ(window.Session().Command.ChainCount, 0);
}

TEST_F(ChainProgram, GroupToChainTurnsAWindowGroupIntoChains) {
  const std::int32_t first = AddSlot();
  DrawingDatabase& db = window.Session().Db;
  db.AddLine(200, 200, 0, 220, 200, 0);  // outside the window: no member
  Drawn();
  GroupWindow(30, 30, 120, 90);
  for (std::int32_t e = first; e < first + 4; ++e) ASSERT_LT(GroupOf(e), 0) << e;
  EXPECT_EQ(GroupOf(first + 4), 0);
  ASSERT_TRUE(Enabled("mnuMWindowToFileChain"));

  // With the selection toggle set each chain starts at its first member without a question.
  window.Button("barToggle(2).0")->click();
  ASSERT_TRUE(window.Session().Command.BranchMode);
  window.MenuAction("mnuMWindowToFileChain")->trigger();
  const std::int16_t chain = GroupOf(first);
  EXPECT_GT(chain, 0);
  for (std::int32_t e = first; e < first + 4; ++e) EXPECT_EQ(GroupOf(e), chain) << e;
  // Layer 0 takes its chains clockwise, so that a positive offset goes outward: the slot drawn
  // anticlockwise is written back the other way round.
  const std::string records = ReadWhole(ChainTempFilePath(temp, chain));
  EXPECT_EQ(records.rfind("9,50.0,50.0,0.0,", 0), 0u) << records;
  EXPECT_EQ(records.find("\r\n2,50.0,70.0,50.0,60.0,0.0,-10.0,"), records.find("\r\n")) << records;
  EXPECT_EQ(window.Session().Command.GroupCount, 0);
  EXPECT_FALSE(Enabled("mnuMWindowToFileChain"));
  EXPECT_TRUE(Enabled("mnuMUndoChain"));
}

TEST_F(ChainProgram, AGroupWindowInATurnedViewTakesWhatShowsInsideIt) {
  ViewState& view = window.Session().View;
  view.ViewAngle1 = 3.14159265358979 / 2;
  DrawingDatabase& db = window.Session().Db;
  db.AddLine(10, 0, 0, 30, 0, 0);
  const std::int32_t shown_inside = db.Store.Count;
  // Where that line shows on the plane of the window's corners.
  const auto plane = [&view](double x, double y) {
    const ScreenPoint p = view.Project(x, y, 0);
    return std::pair<double, double>{(p.x - 300) / 2, (300 - p.y) / 2};
  };
  const auto [ax, ay] = plane(10, 0);
  const auto [bx, by] = plane(30, 0);
  ASSERT_GT(std::hypot(ax - 10, ay), 1.0) << "the view turns the line";
  // Drawn where the first line shows: in the turned view it shows elsewhere.
  db.AddLine(ax, ay, 0, bx, by, 0);
  const std::int32_t shown_outside = db.Store.Count;
  Drawn();
  GroupWindow(std::min(ax, bx) - 5, std::min(ay, by) - 5, std::max(ax, bx) + 5,
              std::max(ay, by) + 5);
  EXPECT_EQ(GroupOf(shown_inside), -1);
  EXPECT_EQ(GroupOf(shown_outside), 0);
}

TEST_F(ChainProgram, GroupToChainAsksWhereEachChainOfAGroupStarts) {
  AddRectangle(0, 0, 20, 20);
  const std::int32_t first = 11;
  AddRectangle(40, 0, 60, 20);
  Drawn();
  GroupWindow(-10, -10, 70, 30);
  ASSERT_EQ(GroupOf(first), -1);
  ASSERT_EQ(GroupOf(first + 4), -1);

  std::vector<std::string> prompts, labels;
  const auto answer = [&](double x, double y) {
    prompts.push_back(Prompt());
    const PendingLabel label = window.Session().Render.Context.links->GroupToChainLabel();
    labels.push_back(label.Text + " at " + std::to_string(label.X) + ", " +
                     std::to_string(label.Y));
    Click(x, y);
  };
  // The second rectangle first: each chain starts where the user picks.
  WhenReady([this] { return Waiting(); },
            [&]() {
              answer(56, 0);
              WhenReady([this] { return Waiting(); }, [&]() { answer(10, 20); });
            });
  window.MenuAction("mnuMWindowToFileChain")->trigger();
  EXPECT_EQ(prompts, (std::vector<std::string>{"Pick Start position on Group [1] for Chain [1]",
                                               "Pick Start position on Group [1] for Chain [2]"}));
  // At the member the scan stands on, moved aside by the pick aperture (8 pixels at scale 2).
  EXPECT_EQ(labels,
            (std::vector<std::string>{"1 at 4.000000, 4.000000", "1 at 24.000000, 4.000000"}));
  EXPECT_TRUE(window.Session().Render.Context.links->GroupToChainLabel().Text.empty());
  for (std::int32_t e = first; e < first + 4; ++e) EXPECT_EQ(GroupOf(e), 2) << e;
  for (std::int32_t e = first + 4; e < first + 8; ++e) EXPECT_EQ(GroupOf(e), 1) << e;
  const std::string records = ReadWhole(ChainTempFilePath(temp, 1));
  // From the end of the picked element nearer the pick, along it.
  EXPECT_EQ(records.rfind("9,60.0,0.0,0.0,6,0\r\n1,40.0,0.0,0.0,", 0), 0u) << records;
}

TEST_F(ChainProgram, ABranchIsChosenByAClickOnOneOfTheElementsOnOffer) {
  DrawingDatabase& db = window.Session().Db;
  db.AddLine(0, 0, 0, 40, 0, 0);
  db.AddLine(40, 0, 0, 40, 40, 0);
  const std::int32_t up = db.Store.Count;
  db.AddLine(40, 0, 0, 80, 0, 0);
  const std::int32_t on = db.Store.Count;
  Drawn();
  window.Button("cmdChain")->click();
  Click(2, 0);
  std::vector<std::int32_t> offered;
  std::string asked;
  WhenReady([this] { return Waiting(); },
            [&]() {
              offered = window.Session().Render.Context.links->ChainBranches();
              asked = Prompt();
              // A redraw while the choice waits shows the branches again.
              window.RedrawDrawing();
              Click(70, 0);
            });
  window.Button("cmdChain")->click();
  EXPECT_EQ(asked, "Select next element");
  EXPECT_EQ(offered, (std::vector<std::int32_t>{up, on}));
  EXPECT_TRUE(window.Session().Render.Context.links->ChainBranches().empty());
  EXPECT_EQ(GroupOf(on), 1);
  EXPECT_EQ(GroupOf(up), 0);
  EXPECT_EQ(Prompt(), "Chain is not Closed!");
}

// The follow meets the first element's far end again after a loop hung on it, or just short of a
// neighbour beyond the tolerance (0.05 in this INI): the chain stays open there and says so.
TEST_F(ChainProgram, AChainBackAtItsFirstElementsFarEndIsNotClosed) {
  const struct Case {
    const char* what;
    std::vector<std::array<double, 4>> lines;     // the first from (50, y) to (90, y), y per row
    std::vector<std::array<double, 2>> branches;  // the clicks when the chain asks for the next
  } cases[] = {
      {"a neighbour 0.06 beyond the far end", {{50, 0, 90, 0}, {90.06, 0, 130, 0}}, {}},
      {"a lollipop",
       {{50, 0, 90, 0}, {90, 0, 110, 10}, {110, -10, 110, 10}, {110, -10, 90, 0}},
       {{100, 5}}},
  };
  double y = 0;
  int slot = 0;
  for (const Case& c : cases) {
    y += 40;
    ++slot;
    DrawingDatabase& db = window.Session().Db;
    const std::int32_t first = db.Store.Count + 1;
    for (const auto& [x1, y1, x2, y2] : c.lines) db.AddLine(x1, y + y1, 0, x2, y + y2, 0);
    Drawn();
    window.Button("cmdChain")->click();
    Click(52, y);
    std::size_t answered = 0;
    QTimer answers;
    answers.setInterval(10);
    QObject::connect(&answers, &QTimer::timeout, [&] {
      if (answered < c.branches.size() && Waiting()) {
        const auto [bx, by] = c.branches[answered++];
        Click(bx, y + by);
      }
    });
    answers.start();
    window.Button("cmdChain")->click();
    answers.stop();
    EXPECT_EQ(answered, c.branches.size()) << c.what;
    EXPECT_EQ(Prompt(), "Chain is not Closed!") << c.what;
    const std::string records = ReadWhole(ChainTempFilePath(temp, slot));
    const std::string last = "1,90.0," + std::to_string(static_cast<int>(y)) + ".0,0.0,6,0\r\n";
    ASSERT_GE(records.size(), last.size()) << c.what;
    EXPECT_EQ(records.substr(records.size() - last.size()), last) << c.what << "\n" << records;
    EXPECT_EQ(records.rfind("9,50.0,", 0), 0u) << c.what << "\n" << records;
    EXPECT_EQ(GroupOf(first), slot) << c.what;
  }
}

TEST_F(ChainProgram, ACtrlAltClickStartsTheChainAtTheCursorOnTheLongerPiece) {
  const struct Case {
    const char* what;
    bool arc;
    double x, y;  // the click
    std::int32_t longer;
    const char* second_record;
  } cases[] = {
      {"line, longer piece after the cursor", false, 30, 0, 12, "1,100.0,0.0,0.0,"},
      {"line, longer piece before the cursor", false, 70, 0, 11, "1,0.0,0.0,0.0,"},
      {"arc, longer piece after the cursor", true, 40 * 0.7071, 40 * 0.7071, 12, "2,-40.0,0.0,"},
      {"arc, longer piece before the cursor", true, -40 * 0.7071, 40 * 0.7071, 11, "2,40.0,0.0,"},
  };
  DrawingDatabase& db = window.Session().Db;
  DrawingView* draw = window.DrawWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.Shell().CancelCommand();
    window.Shell().ClearChains();
    window.Shell().DisableChainMenus();
    db.Store.Count = 10;
    if (c.arc) {
      db.AddArc(0, 0, 0, 40, 0, 180);
    } else {
      db.AddLine(0, 0, 0, 100, 0, 0);
    }
    Drawn();
    window.Button("cmdChain")->click();
    draw->setFocus();
    QTest::keyPress(draw, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(draw, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    Click(c.x, c.y, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyRelease(draw, Qt::Key_Alt, Qt::ControlModifier);
    ASSERT_EQ(db.Store.Count, 12) << "the element is broken at the cursor";
    EXPECT_EQ(GroupOf(c.longer), 1) << "the chain starts on the longer piece";
    EXPECT_EQ(GroupOf(c.longer == 11 ? 12 : 11), 0);
    window.Button("cmdChain")->click();
    const std::string records = ReadWhole(ChainTempFilePath(temp, 1));
    // From the break point, along the longer piece to its far end.
    const std::string start = c.arc ? "9," : (c.x == 30 ? "9,30.0,0.0,0.0," : "9,70.0,0.0,0.0,");
    EXPECT_EQ(records.rfind(start, 0), 0u) << records;
    EXPECT_NE(records.find(std::string("\r\n") + c.second_record), std::string::npos) << records;
  }
}

TEST_F(ChainProgram, ExportWritesTheChainsAndAsksBeforeReplacingAFile) {
  AddSlot();
  window.Button("cmdChain")->click();
  Click(52, 50);
  window.Button("cmdChain")->click();
  ASSERT_TRUE(fs::exists(ChainTempFilePath(temp, 1)));

  // As after a save of the drawing under a name of its own.
  files.Context().flags.DrawingNamed = true;
  const fs::path out = root / "data" / "slot.chn";
  const auto choose = [&out](QFileDialog& dialog) {
    // The chain form is offered, and chosen first, while chain files exist.
    EXPECT_TRUE(dialog.selectedNameFilter().contains("*.chn"))
        << dialog.selectedNameFilter().toStdString();
    // Typed into the dialog's name box, as the user would.
    QLineEdit* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (name == nullptr) {
      ADD_FAILURE() << "no name box";
      dialog.reject();
      return;
    }
    name->setText(QString::fromStdString(out.string()));
    QMetaObject::invokeMethod(&dialog, "accept");
  };
  WhenModal<QFileDialog>(choose);
  window.MenuAction("mnuFExport")->trigger();
  const std::string exported = ReadWhole(out);
  EXPECT_EQ(exported.rfind("CHAIN 00001\r\n", 0), 0u) << exported;
  EXPECT_NE(exported.find("LINE    "), std::string::npos);
  EXPECT_NE(exported.find("ARC     "), std::string::npos);

  WriteWhole(out, "kept");
  std::string asked;
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      choose(dialog);
      WhenModal<QMessageBox>([&asked, answer](QMessageBox& box) {
        asked = box.text().toStdString();
        box.button(answer)->click();
      });
    });
    window.MenuAction("mnuFExport")->trigger();
    EXPECT_EQ(asked, "Replace File?");
    if (answer == QMessageBox::No) {
      EXPECT_EQ(ReadWhole(out), "kept");
    }
  }
  EXPECT_EQ(ReadWhole(out), exported);
  // The drawing now bears the exported file's name but is not named by it: File > Save asks for a
  // drawing name, and a cancel leaves the export alone.
  EXPECT_EQ(window.Session().Db.Flags.CurrentDrawingName, out.string());
  window.Session().Db.Flags.DrawingChanged = true;
  ExchangeWiring exchange(window, files);
  settings::RegistrySettings registry(platform::UserSettingsStore(root / "settings.ini"));
  FileMenuWiring file_menu(window, files, exchange, nullptr, nullptr, registry);
  int names_asked = 0;
  file_menu.ChooseFileDialog = [&names_asked](const FileDialogRequest& request) {
    names_asked += request.SaveForm ? 1 : 100;
    return std::optional<FileChoice>();
  };
  window.Dispatch().Dispatch("mnuFSave");
  EXPECT_EQ(names_asked, 1);
  EXPECT_EQ(ReadWhole(out), exported);
}

TEST_F(ChainProgram, ExportInTheDxfFormWritesTheDrawingAsDxf) {
  ExchangeWiring exchange(window, files);
  wiring->Chains()->ExportDxf = [&exchange](const std::string& path) { exchange.ExportDxf(path); };
  window.Session().Db.AddLine(0, 0, 0, 40, 0, 0);
  const fs::path out = root / "data" / "plate.dxf";
  WhenModal<QFileDialog>([&out](QFileDialog& dialog) {
    const QStringList filters = dialog.nameFilters();
    const auto dxf = std::find_if(filters.begin(), filters.end(),
                                  [](const QString& f) { return f.contains("*.dxf"); });
    ASSERT_NE(dxf, filters.end()) << "the DXF form is offered";
    dialog.selectNameFilter(*dxf);
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(out.string()));
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  window.MenuAction("mnuFExport")->trigger();
  const std::string text = ReadWhole(out);
  EXPECT_NE(text.find("ENTITIES"), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find("LINE\r\n"), std::string::npos);
  EXPECT_NE(text.find("EOF"), std::string::npos);
}

TEST_F(ChainProgram, ADeleteClickShowsAtOnceInTheWindow) {
  DrawingDatabase& db = window.Session().Db;
  db.AddLine(0, 0, 0, 100, 0, 0);
  db.AddLine(0, 20, 0, 100, 20, 0);
  Drawn();
  // What the window shows on the screen, not what its picture holds.
  const QPoint on_line = window.DrawWindow()->mapTo(&window, Pixel(50, 0));
  const QImage before = window.screen()->grabWindow(window.winId()).toImage();
  const QRgb background = before.pixel(window.DrawWindow()->mapTo(&window, Pixel(50, 10)));
  ASSERT_NE(before.pixel(on_line), background);

  window.MenuAction("mnuLDelete")->trigger();
  Click(50, 0);
  ASSERT_LT(db.Store.TypeAt(11), 0);
  QApplication::processEvents();
  const QImage after = window.screen()->grabWindow(window.winId()).toImage();
  EXPECT_EQ(after.pixel(on_line), background);
  EXPECT_NE(after.pixel(window.DrawWindow()->mapTo(&window, Pixel(50, 20))), background);
}

}  // namespace
}  // namespace marvane::tessmark::ui
