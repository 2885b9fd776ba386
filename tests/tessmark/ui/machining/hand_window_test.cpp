// The hand-rough dialog in the running program, offscreen: the machining bar's Hand Rough button
// opens it with its stored grid, its own Hand Rough button draws a snapped path on layer 9, the
// dialog comes back with Ok enabled by the new chain, and Ok writes the toolpath file. A tool of
// diameter 0 is refused with the dialog back; the settings are stored even when the operation is
// not accepted.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "tessmark/drawing/command_code.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/frm_message.h"
#include "tessmark/ui/machining/frm_hand.h"
#include "tessmark/ui/machining/frm_thread_mill.h"
#include "tessmark/ui/machining/hand_dialog_wiring.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/operation_dialogs.h"
#include "tessmark/ui/machining/thread_dialog_wiring.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

using machining_test::Child;

using machining_test::FillBox;

void NameHandJob(QWidget* jobs) {
  machining_test::NameJob(jobs, "Hand");
}

frmHand* Hand(QWidget* window) {
  auto* hand = dynamic_cast<frmHand*>(window);
  EXPECT_NE(hand, nullptr) << window->windowTitle().toStdString();
  return hand;
}

std::string Answer(QWidget* question, bool yes) {
  if (auto* own = dynamic_cast<frmMessage*>(question)) {
    const std::string text = own->MessageText().toStdString();
    (yes ? own->YesButton() : own->NoButton())->click();
    return text;
  }
  auto* box = qobject_cast<QMessageBox*>(question);
  if (box == nullptr) {
    ADD_FAILURE() << "not a question: " << question->windowTitle().toStdString();
    question->close();
    return {};
  }
  const std::string text = box->text().toStdString();
  box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
  return text;
}

class HandDialogWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The grid the user chose last time: Snap, step 5.
    settings::RegistrySettings stored(platform::UserSettingsStore(folder_.Store()));
    stored.Write("RidaRevoDuzo", "GridInUse", " 2");
    stored.Write("RidaRevoDuzo", "HandGrid", "5");
    run_.emplace(folder_);
    ASSERT_TRUE(run_->opened);
    frmMain& window = run_->Window();
    // A job needs a drawing: one line well away from the path.
    window.Session().Db.AddLine(300, 300, 0, 400, 300, 0);
    ViewState& view = window.Session().View;
    view.ViewScale[kMainView] = 1;
    view.ViewOriginX[kMainView] = 0;
    view.ViewOriginY[kMainView] = window.DrawWindow()->height();
    LayerTable& layers = window.Session().Db.Layers;
    layers.CurrentLayer = 3;
    layers.CurrentColour = 12;
    layers.SetVisible(9, false);
  }
  void SetDiameter(const char* text) {
    qobject_cast<QLabel*>(run_->Window().Control("pnlDiameter"))->setText(text);
  }
  void Click(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
    DrawingView* view = run_->Window().DrawWindow();
    const QPoint at(static_cast<int>(x), view->height() - static_cast<int>(y));
    QTest::mouseMove(view, at);
    QTest::qWait(150);
    QTest::mouseClick(view, button, {}, at);
    QTest::qWait(150);
  }
  void PressHandRough() {
    frmMain& window = run_->Window();
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
    QTest::mouseClick(window.Button("tbButton(6)"), Qt::LeftButton);
    QApplication::processEvents();
  }
  // The right click that ends the drawn path; the three questions after the run are answered
  // Yes and collected.
  void EndPathAnsweringYes(WindowAnswerer& answers, std::vector<std::string>& questions) {
    for (int i = 0; i < 3; ++i) {
      answers.Then([&questions](QWidget* q) { questions.push_back(Answer(q, true)); });
    }
    Click(61, 41, Qt::RightButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    QTest::qWait(300);
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }
  std::string Stored(const char* key) {
    return settings::RegistrySettings(platform::UserSettingsStore(folder_.Store()))
        .Read("RidaRevoDuzo", key);
  }
  fs::path Toolpath() const { return folder_.root / "data" / "Mill Toolpath" / "Hand.pst"; }

  DataFolder folder_{"hand-dialog"};
  std::optional<RunningProgram> run_;
};

TEST_F(HandDialogWindow, AHandDrawnPathIsMachinedIntoTheToolpathFile) {
  frmMain& window = run_->Window();
  SetDiameter("6");
  WindowAnswerer answers;
  bool ok_at_open = true;
  bool snap_at_open = false;
  answers.Then(NameHandJob);
  answers.Then([&](QWidget* w) {
    frmHand* hand = Hand(w);
    ok_at_open = Child<QPushButton>(hand, "cmdGO")->isEnabled();
    snap_at_open = Child<QRadioButton>(hand, "optStyle(2)")->isChecked();
    FillBox(hand, "txtData(0)", "10");
    FillBox(hand, "txtData(1)", "5");
    FillBox(hand, "txtData(2)", "-3");
    QTest::mouseClick(Child<QPushButton>(hand, "tbButton(9)"), Qt::LeftButton);
  });
  PressHandRough();
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_FALSE(ok_at_open) << "no chain yet";
  EXPECT_TRUE(snap_at_open);
  EXPECT_EQ(window.Session().Db.Layers.CurrentLayer, 9);
  EXPECT_TRUE(window.Session().Db.Layers.IsVisible(9));

  // Off the grid by a little: the path snaps to multiples of 5.
  Click(21, 19);
  Click(59, 22);
  Click(61, 41);
  CurrentElement line;
  window.Session().Db.LoadInto(window.Session().Db.Store.Count, line);
  EXPECT_EQ(line.Type, ElementType::kPathLine);
  EXPECT_EQ(line.Layer, 9);
  EXPECT_DOUBLE_EQ(line.D[1], 60);
  EXPECT_DOUBLE_EQ(line.D[2], 20);
  EXPECT_DOUBLE_EQ(line.D[4], 60);
  EXPECT_DOUBLE_EQ(line.D[5], 40);

  bool ok_after = false;
  bool retract_after = true;
  std::vector<std::string> questions;
  answers.Then([&](QWidget* w) {
    frmHand* hand = Hand(w);
    ok_after = Child<QPushButton>(hand, "cmdGO")->isEnabled();
    retract_after = Child<QWidget>(hand, "pnlRetract")->isEnabled();
    QTest::mouseClick(Child<QPushButton>(hand, "cmdGO"), Qt::LeftButton);
  });
  EndPathAnsweringYes(answers, questions);
  EXPECT_TRUE(ok_after) << "the drawn path is a chain";
  EXPECT_FALSE(retract_after) << "one chain: no retract choice";
  EXPECT_EQ(questions,
            (std::vector<std::string>{"Accept Toolpath", "Undo Chain(s)", "Remove Hand Rough"}));
  // The layer and colour from before; layer 9 stays visible.
  EXPECT_EQ(window.Session().Db.Layers.CurrentLayer, 3);
  EXPECT_EQ(window.Session().Db.Layers.CurrentColour, 12);
  EXPECT_TRUE(window.Session().Db.Layers.IsVisible(9));

  ASSERT_TRUE(fs::exists(Toolpath()));
  const std::string golden =
      ReadWhole(fs::path(MACHINING_UI_TEST_FOLDER) / "golden" / "hand_rough.pst");
  EXPECT_EQ(ReadWhole(Toolpath()), golden);
  EXPECT_EQ(Stored("Hand2"), "-3");
  EXPECT_EQ(Stored("GridInUse"), " 2");
  EXPECT_EQ(Stored("HandGrid"), "5");
}

// A depth typed without its sign lies above the rapid height: Ok refuses it before anything is
// cut, and the same dialog, corrected, cuts the drawn path as any other run does.
TEST_F(HandDialogWindow, ADepthAboveTheRapidHeightIsRefusedAndTheCorrectedDepthIsCut) {
  SetDiameter("6");
  WindowAnswerer answers;
  answers.Then(NameHandJob);
  answers.Then([](QWidget* w) {
    FillBox(w, "txtData(0)", "10");
    FillBox(w, "txtData(1)", "5");
    FillBox(w, "txtData(2)", "8");
    QTest::mouseClick(Child<QPushButton>(w, "tbButton(9)"), Qt::LeftButton);
  });
  PressHandRough();
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  Click(21, 19);
  Click(59, 22);
  Click(61, 41);

  std::string refusal;
  std::vector<std::string> questions;
  answers.Then(
      [](QWidget* w) { QTest::mouseClick(Child<QPushButton>(w, "cmdGO"), Qt::LeftButton); });
  answers.Then([&refusal](QWidget* box) {
    const auto* message = qobject_cast<QMessageBox*>(box);
    refusal = box->windowTitle().toStdString() + ": " +
              (message ? message->text().toStdString() : std::string("not a message box"));
    box->close();
  });
  answers.Then([](QWidget* w) {
    ASSERT_NE(Hand(w), nullptr) << w->windowTitle().toStdString();
    FillBox(w, "txtData(2)", "-3");
    QTest::mouseClick(Child<QPushButton>(w, "cmdGO"), Qt::LeftButton);
  });
  EndPathAnsweringYes(answers, questions);
  EXPECT_EQ(refusal, "Machining Error: Machining Depth above Rapid Height");
  EXPECT_EQ(questions,
            (std::vector<std::string>{"Accept Toolpath", "Undo Chain(s)", "Remove Hand Rough"}));
  ASSERT_TRUE(fs::exists(Toolpath()));
  EXPECT_EQ(ReadWhole(Toolpath()),
            ReadWhole(fs::path(MACHINING_UI_TEST_FOLDER) / "golden" / "hand_rough.pst"));
}

TEST_F(HandDialogWindow, AZeroDiameterIsRefusedAndTheSettingsAreStoredWhenNotAccepted) {
  SetDiameter("0");
  WindowAnswerer answers;
  answers.Then(NameHandJob);
  answers.Then([](QWidget* w) {
    FillBox(w, "txtGrid", "2.5");
    QTest::mouseClick(Child<QRadioButton>(w, "optStyle(1)"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(w, "tbButton(9)"), Qt::LeftButton);
  });
  std::string refusal;
  answers.Then([&refusal](QWidget* box) {
    refusal = box->windowTitle().toStdString() + ": " +
              qobject_cast<QMessageBox*>(box)->text().toStdString();
    box->close();
  });
  answers.Then([](QWidget* w) {
    // Back again; Ok waits for a chain.
    EXPECT_FALSE(Child<QPushButton>(Hand(w), "cmdGO")->isEnabled());
    QTest::mouseClick(Child<QPushButton>(w, "cmdStop"), Qt::LeftButton);
  });
  PressHandRough();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(refusal, "Hand Error: Zero Tool Diameter not allowed");
  EXPECT_NE(run_->Window().Session().Command.nCommand, CommandCode::kHandRough);

  // A drawn path, machined but not accepted: the grid and values are stored all the same.
  SetDiameter("4");
  // Nothing was accepted into the job yet: it is named again.
  answers.Then([](QWidget* jobs) { machining_test::NameJob(jobs, "Second"); });
  answers.Then([](QWidget* w) {
    ASSERT_NE(Hand(w), nullptr);
    FillBox(w, "txtData(2)", "-2");
    QTest::mouseClick(Child<QPushButton>(w, "tbButton(9)"), Qt::LeftButton);
  });
  QTest::mouseClick(run_->Window().Button("tbButton(6)"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  Click(20, 20);
  Click(60, 20);
  answers.Then(
      [](QWidget* w) { QTest::mouseClick(Child<QPushButton>(w, "cmdGO"), Qt::LeftButton); });
  answers.Then([](QWidget* q) { Answer(q, false); });
  Click(60, 20, Qt::RightButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  QTest::qWait(300);
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_FALSE(fs::exists(Toolpath().parent_path() / "Second.pst"));
  EXPECT_EQ(Stored("Hand2"), "-2");
  EXPECT_EQ(Stored("GridInUse"), " 1");
  EXPECT_EQ(Stored("HandGrid"), "2.5");
}

}  // namespace
}  // namespace marvane::tessmark::ui

namespace marvane::tessmark::ui {
namespace {

// With a language file, the hand-rough and thread milling dialogs take their texts from it;
// entries the file does not hold keep their own.
TEST(OperationDialogCaptions, TheDialogsTakeTheirTextsFromTheLanguageFile) {
  testing::DataFolder folder("operation-captions");
  testing::WriteWhole(folder.root / "data" / "Marvane V5.rc",
                      "502 \"Hand-Schruppen\"\r\n490 \"Raster\"\r\n964 \"Steigung\"\r\n"
                      "531 \"Innen\"\r\n");
  testing::RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  OperationDialogs& dialogs = run.program.Machining()->Operations();
  frmHand& hand = dialogs.Hand().Dialog();
  EXPECT_EQ(hand.windowTitle(), "Hand-Schruppen");
  EXPECT_EQ(Child<QGroupBox>(&hand, "fraGrid")->title(), "Raster");
  EXPECT_EQ(Child<QLabel>(&hand, "Label7")->text(), "Clearance Height");
  frmThreadMill& thread = dialogs.Thread().Dialog();
  EXPECT_EQ(Child<QLabel>(&thread, "lblEdge")->text(), "Steigung");
  EXPECT_EQ(Child<QRadioButton>(&thread, "optComp(1)")->toolTip(), "Innen");
  EXPECT_EQ(thread.windowTitle(), "ThreadMill");
}

}  // namespace
}  // namespace marvane::tessmark::ui
