// The value windows that take a point or a circle from the drawing, in the running program: Select
// Point of the end-point values and of the machining-font text hides the window until the next
// pick, which brings it back with the picked point; text round a circle waits for the circle pick
// and lays the text round the picked circle.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/geometry/drawing_wiring.h"
#include "tessmark/ui/geometry/value_windows.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;
using testing::WriteWhole;

QString FieldText(QWidget* dialog, const char* name) {
  auto* box = dialog->findChild<QLineEdit*>(name);
  EXPECT_NE(box, nullptr) << name;
  return box != nullptr ? box->text() : QString();
}

void Press(QWidget* dialog, const char* name) {
  auto* button = dialog->findChild<QAbstractButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

class PointPickWindows : public ::testing::Test {
 protected:
  PointPickWindows() : folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    // One machining font whose "A" is a single stroke 0.6 wide and 1 high.
    const auto roman = folder.root / "data" / "roman";
    std::filesystem::create_directories(roman);
    WriteWhole(roman / "A.mvn", "LINE 0,0,0,.6,1,0,3,0,1,0\r\n");
    run = std::make_unique<RunningProgram>(folder);
    ViewState& view = Window().Session().View;
    view.ViewScale[kMainView] = 2.0f;
    view.ViewOriginX[kMainView] = 100;
    view.ViewOriginY[kMainView] = 500;
    view.PickAperture[kMainView] = 4.0f;
    run->program.CommandEngine()->Engine().Options.MouseBounce = 0;
  }

  frmMain& Window() { return run->Window(); }
  CommandState& Command() { return Window().Session().Command; }

  // A left click in the drawing window at drawing point (x, y).
  void ClickDrawing(double x, double y) {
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

  // Opens the window of `entry` and presses its Select Point: the window hides and the drawing
  // waits for the point.
  template <typename Window>
  void SelectPointFrom(const char* entry, const std::function<void(QWidget*)>& before = {}) {
    WindowAnswerer answers;
    answers.Then([before](QWidget* dialog) {
      ASSERT_NE(dynamic_cast<Window*>(dialog), nullptr) << dialog->windowTitle().toStdString();
      if (before) before(dialog);
      Press(dialog, "cmdSelect");
      EXPECT_FALSE(dialog->isVisible());
    });
    this->Window().MenuAction(entry)->trigger();
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    EXPECT_EQ(Command().nCommand, 5111);
    EXPECT_EQ(Command().PromptText, "Pick Point");
  }

  // Clicks the drawing at (x, y) and answers the window that comes back with `then`.
  void PickAndAnswer(double x, double y, WindowAnswerer::Step then) {
    WindowAnswerer answers;
    answers.Then(std::move(then));
    ClickDrawing(x, y);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }

  std::vector<CurrentElement> ElementsFrom(std::int32_t first) {
    std::vector<CurrentElement> elements;
    DrawingDatabase& db = Window().Session().Db;
    for (std::int32_t i = first; i <= db.Store.Count; ++i) {
      if (db.LoadElem(i)) elements.push_back(db.Current);
    }
    return elements;
  }

  DataFolder folder;
  std::unique_ptr<RunningProgram> run;
};

TEST_F(PointPickWindows, EndPointValuesTakeThePickedPointAsTheLineStart) {
  ASSERT_TRUE(run->opened);
  Window().Session().Db.AddPoint(30, 20, 0);
  const std::int32_t first_new = Window().Session().Db.Store.Count + 1;
  SelectPointFrom<frmLVal>("mnuLValues");

  // A pick beside the point snaps to it; the window comes back starting there.
  QString shown_x, shown_y;
  PickAndAnswer(30.5, 20.5, [&shown_x, &shown_y](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmLVal*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    shown_x = FieldText(dialog, "Text1");
    shown_y = FieldText(dialog, "Text2");
    dialog->findChild<QLineEdit*>("Text1")->setText("50");
    Press(dialog, "Command3D1");
    Press(dialog, "Command3D2");
  });
  EXPECT_EQ(shown_x.toDouble(), 30);
  EXPECT_EQ(shown_y.toDouble(), 20);
  EXPECT_EQ(Command().nCommand, 0);
  EXPECT_FALSE(Command().MachiningSelectPending);
  const std::vector<CurrentElement> added = ElementsFrom(first_new);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].Type, ElementType::kLine);
  EXPECT_EQ((std::array{added[0].D[1], added[0].D[2], added[0].D[4], added[0].D[5]}),
            (std::array{30.0, 20.0, 50.0, 20.0}));
}

TEST_F(PointPickWindows, MachiningTextStartsAtThePickedPoint) {
  ASSERT_TRUE(run->opened);
  Window().Session().Db.AddPoint(30, 20, 0);
  const std::int32_t first_new = Window().Session().Db.Store.Count + 1;
  bool select_follows_circle_choice = false;
  SelectPointFrom<frmText>("mnuDMarvaneFonts", [&select_follows_circle_choice](QWidget* dialog) {
    // A circle choice frees the start position, and its Select Point with it.
    Press(dialog, "optTopOfArc");
    const bool off = !dialog->findChild<QPushButton*>("cmdSelect")->isEnabled();
    Press(dialog, "optTopOfArc");
    select_follows_circle_choice = off && dialog->findChild<QPushButton*>("cmdSelect")->isEnabled();
    dialog->findChild<QLineEdit*>("Text1")->setText("A");
  });
  EXPECT_TRUE(select_follows_circle_choice);

  QString shown_x, shown_y;
  PickAndAnswer(30.5, 20.5, [&shown_x, &shown_y](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmText*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    shown_x = FieldText(dialog, "Text4");
    shown_y = FieldText(dialog, "Text5");
    EXPECT_EQ(FieldText(dialog, "Text1"), "A") << "the text typed before stays";
    Press(dialog, "Command3D1");
  });
  EXPECT_EQ(shown_x, "30.0");
  EXPECT_EQ(shown_y, "20.0");
  const std::vector<CurrentElement> added = ElementsFrom(first_new);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ((std::array{added[0].D[1], added[0].D[2]}), (std::array{30.0, 20.0}));
}

TEST_F(PointPickWindows, EscapeEndsTheWaitAndTheNextPickGoesToTheWindowThatAskedLast) {
  ASSERT_TRUE(run->opened);
  Window().Session().Db.AddPoint(30, 20, 0);
  SelectPointFrom<frmLVal>("mnuLValues");
  QTest::keyClick(Window().DrawWindow(), Qt::Key_Escape);
  EXPECT_FALSE(Command().MachiningSelectPending);
  EXPECT_EQ(Command().nCommand, 0);

  // The text window's wait takes the pick; the cancelled end-point window stays hidden.
  SelectPointFrom<frmText>("mnuDMarvaneFonts");
  QString shown_x;
  PickAndAnswer(30.5, 20.5, [&shown_x](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmText*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    shown_x = FieldText(dialog, "Text4");
    Press(dialog, "Command3D2");
  });
  EXPECT_EQ(shown_x, "30.0");
  QTest::qWait(50);
  EXPECT_FALSE(run->program.Drawing()->LineValues().isVisible());
}

TEST_F(PointPickWindows, TextRoundACircleIsLaidRoundThePickedCircle) {
  ASSERT_TRUE(run->opened);
  DrawingDatabase& db = Window().Session().Db;
  db.AddArc(60, 40, 0, 20, 0, 360);
  const std::int32_t first_new = db.Store.Count + 1;
  WindowAnswerer answers;
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmText*>(dialog), nullptr) << dialog->windowTitle().toStdString();
    dialog->findChild<QLineEdit*>("Text1")->setText("AA");
    Press(dialog, "optTopOfArc");
    Press(dialog, "Command3D1");
  });
  Window().MenuAction("mnuDMarvaneFonts")->trigger();
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(Command().nCommand, 5105);
  EXPECT_EQ(Command().PromptText, "Pick Arc");
  EXPECT_TRUE(ElementsFrom(first_new).empty()) << "nothing is written before the circle";

  ClickDrawing(80, 40);
  QApplication::processEvents();
  EXPECT_EQ(Command().nCommand, 0);
  EXPECT_EQ(Command().nSelect, 0);
  EXPECT_FALSE(Command().TextRoundArc);
  EXPECT_EQ(Command().PromptText, "");
  // Two strokes and no centre point: every end lies over the circle, no nearer its centre than
  // the radius and no farther than the glyph's top corner (the height 10 out, half the width 6
  // aside).
  const std::vector<CurrentElement> added = ElementsFrom(first_new);
  ASSERT_EQ(added.size(), 2u);
  for (const CurrentElement& stroke : added) {
    EXPECT_EQ(stroke.Type, ElementType::kLine);
    for (int end : {1, 4}) {
      const double dx = stroke.D[end] - 60, dy = stroke.D[end + 1] - 40;
      const double distance = std::hypot(dx, dy);
      EXPECT_GE(distance, 20 - 1e-6) << end;
      EXPECT_LE(distance, std::hypot(20 + 10, 3) + 1e-6) << end;
      EXPECT_GT(dy, 0) << "round the top";
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark::ui
