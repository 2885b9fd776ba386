/*
 * Shows a frameless title window above all others, painted in code with its own window title as
 * the text. It goes away on a mouse click, or 300 milliseconds after timer_hide_ is started.
 */
#include "tessmark/ui/shell/frm_title.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace marvane::tessmark::ui {

frmTitle::frmTitle(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmTitle");
  setWindowTitle("Marvane V5");
  resize(420, 240);
  timer_hide_.setInterval(300);
  timer_hide_.setSingleShot(true);
  connect(&timer_hide_, &QTimer::timeout, this, [this]() { close(); });
}

void frmTitle::ShowCentred() {
  setCursor(Qt::WaitCursor);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // On an area of 1920 by 1040 at the origin the centres are (959, 519) and (209, 119), so the
    // window moves to (750, 400).
    move(area.center() - rect().center());
  }
  show();
  raise();
  // Lets the window paint now, before the caller returns to the event loop.
  QCoreApplication::processEvents();
}

void frmTitle::paintEvent(QPaintEvent*) {
  // The picture is stretched to the window: drawn here at whatever size the window has.
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, QColor(32, 64, 128));
  gradient.setColorAt(1, QColor(8, 16, 48));
  painter.fillRect(rect(), gradient);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPointSize(28);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(rect(), Qt::AlignCenter, windowTitle());
}

void frmTitle::mousePressEvent(QMouseEvent*) {
  hide();
}

}  // namespace marvane::tessmark::ui
