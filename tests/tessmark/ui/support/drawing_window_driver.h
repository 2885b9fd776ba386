#pragma once
// Driving the running program's drawing window as a user does: a view of known scale, left clicks
// at drawing points, keys pressed in the window and menu entries chosen, for the window tests of
// every folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui::testing {

// The main view at scale 2 with the drawing origin at pixel (300, 300), and a pick aperture of 4.
// AutoFit goes off, so that what the test draws never refits the view under its next click.
inline void SetDrivenView(frmMain& window) {
  if (QAction* autofit = window.MenuAction("mnuWAutoFit")) autofit->setChecked(false);
  window.Session().Db.Flags.AutoFitActive = false;
  ViewState& view = window.Session().View;
  view.ViewScale[kMainView] = 2.0f;
  view.ViewOriginX[kMainView] = 300;
  view.ViewOriginY[kMainView] = 300;
  view.PickAperture[kMainView] = 4.0f;
}

// The pixel of drawing point (x, y) in that view.
inline QPoint DrivenPixel(double x, double y) {
  return QPoint(static_cast<int>(300 + 2 * x), static_cast<int>(300 - 2 * y));
}

// A move, press and release of the left button at drawing point (x, y); events are not run.
inline void ClickDrawing(frmMain& window, double x, double y) {
  DrawingView* draw = window.DrawWindow();
  const QPointF at(DrivenPixel(x, y));
  for (QEvent::Type type :
       {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, draw->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(draw, &event);
  }
}

// A key pressed and released in the drawing window, then the events it queued.
inline void PressDrawingKey(frmMain& window, int key, Qt::KeyboardModifiers modifiers,
                            const QString& text) {
  DrawingView* draw = window.DrawWindow();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(draw, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(draw, &release);
  QApplication::processEvents();
}

// A menu entry chosen by its name; it must exist and be enabled.
inline void ChooseEntry(frmMain& window, const char* entry) {
  QAction* action = window.MenuAction(entry);
  ASSERT_NE(action, nullptr) << entry;
  ASSERT_TRUE(action->isEnabled()) << entry;
  action->trigger();
  QApplication::processEvents();
}

}  // namespace marvane::tessmark::ui::testing
