// The main window's layout at work: the redraw that waits for a series of resizes, the button bar
// that changes sides, and the Screen menu's view entries and toggles.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>

#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/ui/support/double_click.h"

namespace marvane::tessmark::ui {
namespace {

class WindowLayoutTest : public ::testing::Test {
 protected:
  WindowLayoutTest() {
    window.resize(900, 700);
    window.show();
    // The resizes of showing the window redraw once, after the timer.
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window.RedrawTimer().isActive(); }));
  }
  frmMain window;
};

TEST_F(WindowLayoutTest, ASeriesOfResizesRedrawsOnceWhenTheTimerRunsOut) {
  const int before = window.DeferredRedraws();
  // No events run between these resizes: each one only restarts the timer.
  for (int i = 1; i <= 5; ++i) window.resize(900 + 20 * i, 700 + 10 * i);
  QApplication::sendPostedEvents();
  EXPECT_EQ(window.DeferredRedraws(), before);
  EXPECT_EQ(window.RedrawTimer().interval(), 50);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window.RedrawTimer().isActive(); }));
  QTest::qWait(100);
  EXPECT_EQ(window.DeferredRedraws(), before + 1);
  EXPECT_FALSE(window.RedrawTimer().isActive());

  // The redraw drew into a picture of the new size.
  const QImage& image = window.DrawWindow()->Surface().Image();
  EXPECT_EQ(image.size(), window.DrawWindow()->size());
  EXPECT_FALSE(window.Session().Render.Context.guards.RedrawFlag);
}

TEST_F(WindowLayoutTest, AWindowDraggedTooSmallSnapsBackToTheLeastSize) {
  window.resize(100, 100);
  QApplication::processEvents();
  // 2520 x 7035 twips with the machining button shown, 7425 high without it.
  EXPECT_EQ(window.width(), 168);
  EXPECT_EQ(window.height(), 469);
  window.Button("tbButton(10)")->hide();
  window.ArrangeMainWindow();
  window.resize(100, 100);
  QApplication::processEvents();
  EXPECT_EQ(window.height(), 495);
}

TEST_F(WindowLayoutTest, ResizesWhileSuppressedNeitherArrangeNorRedraw) {
  const int before = window.DeferredRedraws();
  const QRect drawing = window.DrawWindow()->geometry();
  window.Resizes().Suppressed = true;
  window.resize(1000, 760);
  QTest::qWait(150);
  EXPECT_EQ(window.DeferredRedraws(), before);
  EXPECT_EQ(window.DrawWindow()->geometry(), drawing);
  window.Resizes().Suppressed = false;
}

TEST_F(WindowLayoutTest, ARightButtonDoubleClickMovesTheBarToTheOtherSide) {
  QWidget* bar = window.Control("ButtonBar");
  ASSERT_NE(bar, nullptr);
  // A spot of the bar itself, inside its margin, not on one of its panels.
  const QPoint spot(1, bar->height() / 2);
  ASSERT_EQ(bar->childAt(spot), nullptr);
  const bool left = window.Session().Settings.BarLeft;

  testing::DoubleClick(bar, Qt::LeftButton, {}, spot);
  EXPECT_EQ(window.Session().Settings.BarLeft, left);

  for (const bool expected_left : {!left, left}) {
    testing::DoubleClick(bar, Qt::RightButton, {}, spot);
    EXPECT_EQ(window.Session().Settings.BarLeft, expected_left);
    const QRect drawing = window.DrawWindow()->geometry();
    if (expected_left) {
      EXPECT_EQ(bar->x(), 0);
      EXPECT_GT(drawing.x(), 0);
    } else {
      EXPECT_EQ(drawing.x(), 0);
      EXPECT_GE(bar->x(), drawing.right() - 2);
    }
    // The strip buttons are packed against the end facing the fixed bottom buttons.
    QAbstractButton* first = window.Button("tbButton(1)");
    QWidget* strip = window.Control("tbShow");
    if (expected_left)
      EXPECT_EQ(first->x(), 0);
    else
      EXPECT_EQ(first->x() + first->width(), strip->width());
  }
}

TEST_F(WindowLayoutTest, ViewButtonsAndScreenTogglesReachTheView) {
  TessmarkSession& session = window.Session();
  QTest::mouseClick(window.Button("optISO"), Qt::LeftButton);
  EXPECT_NEAR(session.View.ViewAngle2, 60 * std::acos(-1.0) / 180, 1e-9);
  EXPECT_FALSE(window.MenuAction("mnuDAngle")->isVisible());
  EXPECT_TRUE(window.MenuAction("mnuPopupISO")->isChecked());
  window.SelectView(ViewChoice::kPlan);
  EXPECT_EQ(session.View.ViewAngle2, 0.0);
  EXPECT_TRUE(window.Button("optXY")->isChecked());
  EXPECT_TRUE(window.MenuAction("mnuDAngle")->isVisible());
  EXPECT_TRUE(window.MenuAction("mnuPopupXY")->isChecked());

  // The checks follow the state, through the menu and while busy too.
  struct Toggle {
    const char* entry;
    bool (*state)(TessmarkSession&);
  };
  const Toggle toggles[] = {
      {"mnuWAxis", [](TessmarkSession& s) { return s.Settings.AxesDisplay; }},
      {"mnuWEndpoints", [](TessmarkSession& s) { return s.View.ShowEndpoints; }},
  };
  for (const Toggle& t : toggles) {
    QAction* action = window.MenuAction(t.entry);
    const bool before = t.state(session);
    action->trigger();
    EXPECT_EQ(t.state(session), !before) << t.entry;
    EXPECT_EQ(action->isChecked(), !before) << t.entry;
    session.Render.Context.guards.BusyFlag = true;
    action->trigger();
    EXPECT_EQ(t.state(session), !before) << t.entry;
    EXPECT_EQ(action->isChecked(), !before) << t.entry;
    session.Render.Context.guards.BusyFlag = false;
  }

  // A new grid spacing shows the axes.
  if (session.Settings.AxesDisplay) window.MenuAction("mnuWAxis")->trigger();
  window.ApplyGridSpacing(12.5);
  EXPECT_EQ(session.Stored.Grid, 12.5);
  EXPECT_TRUE(session.Settings.AxesDisplay);
  EXPECT_TRUE(window.MenuAction("mnuWAxis")->isChecked());
}

}  // namespace
}  // namespace marvane::tessmark::ui
