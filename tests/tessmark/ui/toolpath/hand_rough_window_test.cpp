// Hand roughing in the running program, offscreen: the machining bar's Hand Rough button opens
// the hand-rough dialog, whose own Hand Rough button starts the drawing with the tool panel's
// diameter, mouse clicks in the drawing window add tool-path
// lines, a click whose move would take the tool across a chained element is refused, "B" takes
// the last line back, and the right button ends the drawing with the lines joined into a chain
// file, and the dialog comes back.

#include "tessmark/ui/toolpath/hand_rough_wiring.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "tessmark/drawing/command_code.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/value_dialogs.h"
#include "tessmark/ui/machining/frm_hand.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

class HandRoughWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.opened);
    frmMain& window = run_.Window();
    TessmarkSession& session = window.Session();
    // A chained wall across the middle of the drawing, x 100 from y 0 to y 300.
    session.Db.AddLine(100, 0, 0, 100, 300, 0);
    session.Db.LoadElem(session.Db.Store.Count);
    session.Db.Current.Group = 1;
    session.Db.SaveElem(session.Db.Store.Count);
    // One drawing unit a pixel, the world origin at the window's bottom left.
    ViewState& view = session.View;
    view.ViewScale[kMainView] = 1;
    view.ViewOriginX[kMainView] = 0;
    view.ViewOriginY[kMainView] = window.DrawWindow()->height();
    if (auto* diameter = qobject_cast<QLabel*>(window.Control("pnlDiameter"))) {
      diameter->setText("10");
    }
  }
  // The pixel of a world point.
  QPoint Pixel(double x, double y) {
    return {static_cast<int>(x), run_.Window().DrawWindow()->height() - static_cast<int>(y)};
  }
  void Click(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
    DrawingView* view = run_.Window().DrawWindow();
    QTest::mouseMove(view, Pixel(x, y));
    // The drawing window ignores moves for a moment after a press.
    QTest::qWait(150);
    QTest::mouseClick(view, button, {}, Pixel(x, y));
    QTest::qWait(150);
  }
  // Machining mode, the machining bar's Hand Rough button, the job named at its first use, and the
  // dialog's own Hand Rough button.
  void ClickHandRough(WindowAnswerer& answers) {
    QueueHandRough(answers);
    PressHandRough();
  }
  void QueueHandRough(WindowAnswerer& answers) {
    answers.Then([](QWidget* jobs) {
      auto* list = dynamic_cast<frmJobList*>(jobs);
      ASSERT_NE(list, nullptr) << jobs->windowTitle().toStdString();
      list->NameBox()->setText("Hand");
      QTest::mouseClick(list->OkButton(), Qt::LeftButton);
    });
    answers.Then([](QWidget* hand) {
      ASSERT_NE(dynamic_cast<frmHand*>(hand), nullptr) << hand->windowTitle().toStdString();
      QTest::mouseClick(hand->findChild<QPushButton*>("tbButton(9)"), Qt::LeftButton);
    });
  }
  void PressHandRough() {
    frmMain& window = run_.Window();
    QTest::mouseClick(window.Button("tbButton(10)"), Qt::LeftButton);
    QAbstractButton* button = window.Button("tbButton(6)");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  // The dialog that comes back when the drawing ends is left with Cancel.
  static void Cancel(QWidget* hand) {
    ASSERT_NE(dynamic_cast<frmHand*>(hand), nullptr) << hand->windowTitle().toStdString();
    QTest::mouseClick(hand->findChild<QPushButton*>("cmdStop"), Qt::LeftButton);
  }
  int PathLines() {
    const DrawingDatabase& db = run_.Window().Session().Db;
    int lines = 0;
    for (std::int32_t i = ElementStore::kEmptyCount + 1; i <= db.Store.Count; ++i) {
      lines += db.Store.TypeAt(i) == ElementType::kPathLine ? 1 : 0;
    }
    return lines;
  }

  DataFolder folder_{"hand-rough"};
  RunningProgram run_{folder_};
};

TEST_F(HandRoughWindow, DrawsRefusesTakesBackAndChainsAHandPath) {
  frmMain& window = run_.Window();
  WindowAnswerer answers;
  ClickHandRough(answers);
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_EQ(window.Session().Command.PromptText, "Hit 'Esc' or right Mouse Button when finished");
  EXPECT_EQ(window.Session().Command.nCommand, CommandCode::kHandRough);

  Click(20, 20);
  Click(60, 20);
  Click(60, 200);
  EXPECT_EQ(PathLines(), 2);
  // Across the chained wall at x 100: refused, no line.
  Click(160, 200);
  EXPECT_EQ(PathLines(), 2);
  // Beside the wall, 3 away from it with a tool of radius 5: the band touches it, refused.
  Click(97, 250);
  EXPECT_EQ(PathLines(), 2);
  Click(20, 250);
  EXPECT_EQ(PathLines(), 3);
  // "B" takes the last line back.
  QTest::keyClick(window.DrawWindow(), Qt::Key_B);
  QApplication::processEvents();
  EXPECT_EQ(PathLines(), 2);

  const auto chain_files = [&]() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Temp())) {
      n += entry.path().extension() == ".CM$" ? 1 : 0;
    }
    return n;
  };
  const int chains_before = chain_files();
  answers.Then(Cancel);
  Click(20, 20, Qt::RightButton);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_NE(window.Session().Command.nCommand, CommandCode::kHandRough);
  EXPECT_EQ(chain_files(), chains_before + 1);
  // The two lines of the path are members of the new chain.
  const DrawingDatabase& db = window.Session().Db;
  for (std::int32_t i = ElementStore::kEmptyCount + 1; i <= db.Store.Count; ++i) {
    if (db.Store.TypeAt(i) != ElementType::kPathLine) continue;
    CurrentElement line;
    db.LoadInto(i, line);
    EXPECT_NE(line.Group, 0) << i;
  }
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
}

// A press at the first step of the hand-rough command that its drawing does not take (the
// command standing without the drawing running) asks for the tool in the one-value dialog, which
// offers the tool panel's diameter: OK draws on with the typed tool, Cancel ends the command.
TEST_F(HandRoughWindow, APressOutsideTheDrawingAsksForTheToolDiameter) {
  frmMain& window = run_.Window();
  CommandState& command = window.Session().Command;
  struct Case {
    const char* typed;
    bool ok;
    bool draws;
    double radius;
  } cases[] = {{"6", true, true, 3}, {"6", false, false, 0}, {"0", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.ok ? " OK" : " Cancel"));
    command.nCommand = CommandCode::kHandRough;
    command.nSelect = 1;
    std::string title, label, offered;
    WindowAnswerer answers;
    answers.Then([&](QWidget* dialog) {
      auto* single = dynamic_cast<frmSingle*>(dialog);
      ASSERT_NE(single, nullptr) << dialog->windowTitle().toStdString();
      title = single->windowTitle().toStdString();
      label = single->Label()->text().toStdString();
      offered = single->Text1()->text().toStdString();
      single->Text1()->setText(c.typed);
      auto* button = single->findChild<QPushButton*>(c.ok ? "Command3D1" : "Command3D2");
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
    });
    Click(20, 20);
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    EXPECT_EQ(title, "Hand Rough");
    EXPECT_EQ(label, " Tool Diameter");
    EXPECT_EQ(offered, "10");
    EXPECT_EQ(run_.program.HandRough()->Path().Running(), c.draws);
    if (c.draws) {
      EXPECT_DOUBLE_EQ(run_.program.HandRough()->Path().ToolRadius(), c.radius);
      EXPECT_EQ(command.nCommand, CommandCode::kHandRough);
      Click(20, 20, Qt::RightButton);
    }
    EXPECT_NE(command.nCommand, CommandCode::kHandRough);
  }
}

// Escape in the drawing window ends the hand-rough command, and with it the drawing.
TEST_F(HandRoughWindow, EscapeEndsTheDrawingWithItsChain) {
  frmMain& window = run_.Window();
  WindowAnswerer answers;
  ClickHandRough(answers);
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  Click(20, 20);
  Click(60, 20);
  ASSERT_EQ(PathLines(), 1);
  answers.Then(Cancel);
  QTest::keyClick(window.DrawWindow(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_FALSE(run_.program.HandRough()->Path().Running());
  CurrentElement line;
  window.Session().Db.LoadInto(window.Session().Db.Store.Count, line);
  EXPECT_EQ(line.Type, ElementType::kPathLine);
  EXPECT_NE(line.Group, 0);
  // A click after the end draws nothing more.
  Click(60, 100);
  EXPECT_EQ(PathLines(), 1);
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
}

TEST_F(HandRoughWindow, ATooLargeToolIsRefused) {
  frmMain& window = run_.Window();
  window.Session().View.ViewScale[kMainView] = 100;
  WindowAnswerer answers;
  QueueHandRough(answers);
  answers.Then([](QWidget* box) { box->close(); });
  answers.Then(Cancel);
  PressHandRough();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  ASSERT_EQ(answers.Seen.size(), 4u);
  EXPECT_EQ(answers.Seen[2], "Hand Error: Maximum display size for Tool exceeded");
  EXPECT_EQ(answers.Seen[3], "Hand");
  EXPECT_NE(window.Session().Command.nCommand, CommandCode::kHandRough);
}

}  // namespace
}  // namespace marvane::tessmark::ui
