/*
 * Runs the command engine inside a real main window: menu actions, mouse events and key clicks go
 * in, and the session's command state, the prompt and the view are checked afterwards. The fixture
 * fixes scale and origin, so a drawing position can be turned into a pixel by arithmetic. Tests
 * swap engine hooks, such as the step handler or the popup, for lambdas that record what reached
 * them. A press starts a mouse-bounce pause, so tests that click several times in a row first set
 * the bounce time to 0.
 */
#include "tessmark/ui/geometry/command_engine_wiring.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <string>

#include "tessmark/drawing/command_code.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {
namespace {

// The main window with the command engine wired to it, a drawing at two pixels per unit with the
// origin at pixel (300, 300), and mouse events sent to the drawing window as the platform would.
class CommandEngineWindowTest : public ::testing::Test {
 protected:
  CommandEngineWindowTest()
      : deleter(window.Session().Db, window.Session().Render.Elements, window.Session().Command,
                window.Menus()),
        wiring(window, deleter) {
    window.resize(900, 700);
    window.show();
    // Events already queued by the resize and show are handled here, before the view gets its
    // fixed scale and origin.
    QApplication::processEvents();
    ViewState& view = window.Session().View;
    view.ViewScale[kMainView] = 2.0f;
    view.ViewOriginX[kMainView] = 300;
    view.ViewOriginY[kMainView] = 300;
    view.PickAperture[kMainView] = 4.0f;
    // Texts are collected instead of shown, so a test can assert that no box came up.
    wiring.Engine().Window.ShowPlainBox = [this](const std::string& text) {
      boxes.push_back(text);
    };
  }

  // Drawing y grows upwards and pixel y downwards, hence the minus: (51.5, -1) becomes pixel (403,
  // 302). The cast truncates, which is exact for positions in half units.
  QPoint PixelOf(double x, double y) const {
    return QPoint(static_cast<int>(300 + 2 * x), static_cast<int>(300 - 2 * y));
  }
  // sendEvent delivers before it returns, so the caller can check the resulting state on its next
  // line.
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    DrawingView* view = window.DrawWindow();
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  }
  // As in Qt's own events, a move names no button of its own; a drag shows only in the held
  // buttons.
  void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) {
    Send(QEvent::MouseMove, at, Qt::NoButton, held);
  }
  void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, at, button, button);
  }
  // The button is named as the cause but no longer counted as held.
  void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  // The message box puts a space before the prompt, so the expected texts start with one and a
  // cleared prompt reads as a single space.
  std::string Prompt() const { return window.MessageBox()->text().toStdString(); }

  // Members are built from top to bottom: deleter takes parts of window, and wiring takes both, so
  // this order must stay.
  frmMain window;
  DeleteCommands deleter;
  CommandEngineWiring wiring;
  std::vector<std::string> boxes;
};

TEST_F(CommandEngineWindowTest, MenuStartsACommandThatSnapsToAnEndAndEscapeCancelsIt) {
  TessmarkSession& session = window.Session();
  session.Db.AddLine(0, 0, 0, 50, 0, 0);
  const std::int32_t line = session.Db.Store.Count;
  PickPoint3 picked;
  // Stands in for the real step: it keeps the snapped pen position and moves to step 2 itself,
  // which the checks below read back.
  wiring.Engine().Steps.PointsAndLines = [&](int step) {
    if (step != 1) return false;
    picked = session.Command.Pick.Pen;
    session.Command.nSelect = 2;
    return true;
  };

  window.MenuAction("mnuLPointPoint")->trigger();
  EXPECT_EQ(session.Command.nCommand, 5201);
  EXPECT_EQ(Prompt(), " Pick First Point");

  // This is 3 pixels right of and 2 below the line's end at (50, 0). The read-out shows the raw
  // pointer position, while the pick lands on the end itself.
  const QPoint near_end = PixelOf(51.5, -1);
  Move(near_end);
  EXPECT_EQ(window.MouseBox()->text().toStdString(), "X51.5000  Y-1.0000");
  Press(near_end);
  Release(near_end);
  EXPECT_EQ(picked, (PickPoint3{50, 0, 0})) << "snapped to the line's end";
  EXPECT_EQ(session.Command.Pick.PickedElement, line);
  EXPECT_EQ(session.Command.nSelect, 2);
  EXPECT_TRUE(wiring.BounceTimer().isActive()) << "the press starts the mouse-bounce pause";
  EXPECT_TRUE(boxes.empty());

  QTest::keyClick(window.DrawWindow(), Qt::Key_Escape);
  EXPECT_EQ(session.Command.nCommand, 0);
  EXPECT_EQ(session.Command.nSelect, 0);
  EXPECT_EQ(Prompt(), " ");
}

// The pointer can stand still while a dialog closes over the drawing, so the last move the window
// saw is elsewhere: the press still picks where it is.
TEST_F(CommandEngineWindowTest, APressWhereNoMoveWasSeenPicksAtThePress) {
  TessmarkSession& session = window.Session();
  session.Db.AddLine(0, 0, 0, 50, 0, 0);
  wiring.Engine().Options.MouseBounce = 0;
  std::vector<PickPoint3> picked;
  // nSelect is left alone here, so both presses arrive as step 1 and each adds a pick.
  wiring.Engine().Steps.PointsAndLines = [&](int step) {
    if (step != 1) return false;
    picked.push_back(session.Command.Pick.Pen);
    return true;
  };
  window.MenuAction("mnuLPointPoint")->trigger();

  // This lies far from the line, so a press that used the last move's position could not snap to
  // (50, 0).
  Move(PixelOf(-60, 40));
  const QPoint near_end = PixelOf(51.5, -1);
  Press(near_end);
  Release(near_end);
  EXPECT_EQ(window.MouseBox()->text().toStdString(), "X51.5000  Y-1.0000");
  // A press where the last move was seen is not moved again.
  Press(near_end);
  Release(near_end);
  EXPECT_EQ(picked, (std::vector<PickPoint3>{{50, 0, 0}, {50, 0, 0}}));
}

// The zoom takes two clicks, one for each corner of the box, and the prompt changes on the first
// press rather than on its release.
TEST_F(CommandEngineWindowTest, ZoomWindowAndPanByMouse) {
  TessmarkSession& session = window.Session();
  session.Db.AddLine(-100, -100, 0, 100, 100, 0);
  wiring.Engine().Options.MouseBounce = 0;
  ViewState& view = session.View;

  Move(PixelOf(0, 0));
  window.MenuAction("mnuWZoomWindow")->trigger();
  EXPECT_EQ(Prompt(), " Pick first position for Window");
  Move(PixelOf(-20, 20));
  Press(PixelOf(-20, 20));
  EXPECT_EQ(Prompt(), " Pick second position for Window");
  Release(PixelOf(-20, 20));
  Move(PixelOf(20, -20));
  Press(PixelOf(20, -20));
  Release(PixelOf(20, -20));
  EXPECT_EQ(session.Command.Pick.WindowPickState, WindowPick::kNone);
  // A 40-unit box now fills most of the window.
  EXPECT_GT(view.ViewScale[kMainView], 8.0f);
  // The box ran from -20 to 20 both ways, so its middle, the drawing's origin, must now project to
  // the middle of the view.
  const ScreenPoint centre = view.Project(0, 0, 0);
  const DrawingView* draw = window.DrawWindow();
  EXPECT_NEAR(centre.x, draw->width() / 2.0, 2);

  const double origin_x = view.ViewOriginX[kMainView];
  const double origin_y = view.ViewOriginY[kMainView];
  // The two moves shift by (30, -10) and then (20, -20). The origin must end up moved by their sum
  // (50, -30), the whole way from press to release, with no part counted twice.
  Press(QPoint(200, 200), Qt::MiddleButton);
  Move(QPoint(230, 190), Qt::MiddleButton);
  Move(QPoint(250, 170), Qt::MiddleButton);
  Release(QPoint(250, 170), Qt::MiddleButton);
  EXPECT_EQ(session.Command.Pick.WindowPickState, WindowPick::kNone);
  EXPECT_DOUBLE_EQ(view.ViewOriginX[kMainView], origin_x + 50);
  EXPECT_DOUBLE_EQ(view.ViewOriginY[kMainView], origin_y - 30);
}

TEST_F(CommandEngineWindowTest, RightClickShowsThePopupWhoseEscapeCancels) {
  window.MenuAction("mnuCCentrePoint")->trigger();
  EXPECT_EQ(window.Session().Command.nCommand, 5302);
  bool shown = false;
  // The hook only raises a flag in place of the popup; its Cancel entry is then triggered by name.
  wiring.Engine().Window.ShowPopupMenu = [&shown]() { shown = true; };
  Press(QPoint(100, 100), Qt::RightButton);
  EXPECT_TRUE(shown);
  window.MenuAction("mnuPopUpCancel")->trigger();
  EXPECT_EQ(window.Session().Command.nCommand, 0);
}

TEST_F(CommandEngineWindowTest, CopyToggleButtonRewritesTheMovePrompt) {
  CommandState& state = window.Session().Command;
  // The command state is set by hand, as only the button's effect matters: the bracketed word
  // changes and the rest of the prompt stays.
  state.nCommand = CommandCode::kMoveByPoint;
  state.PromptText = "[Copy] Pick point";
  QTest::mouseClick(window.Button("barToggle(2).1"), Qt::LeftButton);
  EXPECT_FALSE(state.CopyMode);
  EXPECT_EQ(window.MessageBox()->text().toStdString(), " [Move] Pick point");
  EXPECT_FALSE(window.Button("barToggle(2).1")->isChecked());
}

// Letters and digits map to their ASCII codes, and an unknown key gives 0.
TEST(DrawingViewKeys, QtKeysMapToVirtualKeyNumbers) {
  struct Case {
    int qt;
    int code;
  } cases[] = {{Qt::Key_Control, 17}, {Qt::Key_Alt, 18},    {Qt::Key_Escape, 27},
               {Qt::Key_A, 65},       {Qt::Key_Z, 90},      {Qt::Key_0, 48},
               {Qt::Key_F1, 112},     {Qt::Key_Delete, 46}, {Qt::Key_Enter, 13},
               {Qt::Key_unknown, 0}};
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.qt), c.code) << c.qt;
  // With Ctrl held the code is still that of the letter G, 71, and the modifiers arrive as
  // combined flags.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  const KeyRecord record = ToKeyRecord(key);
  EXPECT_EQ(record.Code, 71);
  EXPECT_EQ(record.Shift, KeyShift::kCtrl | KeyShift::kShift);
}

}  // namespace
}  // namespace marvane::tessmark::ui
