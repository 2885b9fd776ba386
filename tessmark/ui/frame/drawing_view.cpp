/*
 * Passes Qt's key and mouse events on to optional callbacks, as the Qt event, as a plain engine
 * record, or both, and paints the surface's image into the widget. The surface asks for repaints
 * and pointer shapes through two callbacks bound in the constructor. On a resize the surface takes
 * its new size before the owner is told, so the owner can draw at once.
 */
#include "tessmark/ui/frame/drawing_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace marvane::tessmark::ui {

namespace {

// The values add up: left and right held together give 1 + 2 = 3.
int ButtonsOf(Qt::MouseButtons buttons) {
  int value = 0;
  if (buttons & Qt::LeftButton) value += MouseButton::kLeft;
  if (buttons & Qt::RightButton) value += MouseButton::kRight;
  if (buttons & Qt::MiddleButton) value += MouseButton::kMiddle;
  return value;
}

int ShiftOf(Qt::KeyboardModifiers modifiers) {
  int value = 0;
  if (modifiers & Qt::ShiftModifier) value += KeyShift::kShift;
  if (modifiers & Qt::ControlModifier) value += KeyShift::kCtrl;
  if (modifiers & Qt::AltModifier) value += KeyShift::kAlt;
  return value;
}

}  // namespace

// Ranges are computed from their first key, so F5 gives 112 + 4 = 116. Plus and minus give the
// keypad's numbers whichever key typed them.
int VirtualKeyOf(int qt_key) {
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return 65 + (qt_key - Qt::Key_A);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return 48 + (qt_key - Qt::Key_0);
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return KeyCode::kCtrl;
    case Qt::Key_Alt:
      return KeyCode::kAlt;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_Escape:
      return KeyCode::kEscape;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Plus:
      return 107;
    case Qt::Key_Minus:
      return 109;
    default:
      return 0;
  }
}

MouseRecord ToMouseRecord(const QMouseEvent& event, int window, bool release) {
  MouseRecord record;
  record.Window = window;
  // A release names the button let go; a press or move every button held.
  record.Button = release ? ButtonsOf(event.button()) : ButtonsOf(event.buttons());
  record.Shift = ShiftOf(event.modifiers());
  record.X = event.position().x();
  record.Y = event.position().y();
  return record;
}

KeyRecord ToKeyRecord(const QKeyEvent& event) {
  return KeyRecord{VirtualKeyOf(event.key()), ShiftOf(event.modifiers())};
}

// The surface starts at one pixel and gets its real size from the first resize event.
DrawingView::DrawingView(QWidget* parent, int index)
    : QWidget(parent), surface_(1, 1), index_(index) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves just while a button is held.
  setMouseTracking(true);
  // Qt then skips erasing the background, so paintEvent has to cover the whole widget; it does
  // because the image is kept at the widget's size.
  setAttribute(Qt::WA_OpaquePaintEvent);
  surface_.OnRefresh = [this]() { update(); };
  surface_.OnPointer = [this](SurfacePointer pointer) {
    switch (pointer) {
      case SurfacePointer::kCrossHair:
        setCursor(Qt::CrossCursor);
        break;
      case SurfacePointer::kHourglass:
        setCursor(Qt::WaitCursor);
        break;
      case SurfacePointer::kDefault:
        unsetCursor();
        break;
    }
  };
}

void DrawingView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, surface_.Image());
}

void DrawingView::resizeEvent(QResizeEvent*) {
  // A widget squeezed to nothing still keeps an image of one pixel.
  surface_.Resize(std::max(1, width()), std::max(1, height()));
  if (OnResized) OnResized();
}

void DrawingView::keyPressEvent(QKeyEvent* event) {
  if (OnEngineKeyDown) OnEngineKeyDown(ToKeyRecord(*event));
  if (OnKey) OnKey(event);
}

void DrawingView::keyReleaseEvent(QKeyEvent* event) {
  if (OnEngineKeyUp) OnEngineKeyUp(ToKeyRecord(*event));
  // Auto-repeat releases reach the engine but not the owner.
  if (OnKeyReleased && !event->isAutoRepeat()) OnKeyReleased(event);
}

void DrawingView::mouseMoveEvent(QMouseEvent* event) {
  // Stored before the callbacks run, so that the press handler can compare positions.
  last_move_ = event->position();
  if (OnMouseMove) OnMouseMove(event);
  if (OnEngineMouseMove) OnEngineMouseMove(ToMouseRecord(*event, index_, false));
}

void DrawingView::mousePressEvent(QMouseEvent* event) {
  // A press where no move was seen is first a move there, so that the press acts at the pointer.
  if (last_move_ != event->position()) {
    // The made-up move carries the buttons held before this press: a left press with the right
    // button down moves with the right button alone.
    QMouseEvent move(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton,
                     event->buttons() & ~event->button(), event->modifiers());
    mouseMoveEvent(&move);
  }
  // Focus is taken first, so a callback can still pass it elsewhere.
  setFocus();
  if (OnMousePress) OnMousePress(event);
  if (OnEngineMouseDown) OnEngineMouseDown(ToMouseRecord(*event, index_, false));
}

void DrawingView::mouseReleaseEvent(QMouseEvent* event) {
  if (OnEngineMouseUp) OnEngineMouseUp(ToMouseRecord(*event, index_, true));
}

}  // namespace marvane::tessmark::ui
