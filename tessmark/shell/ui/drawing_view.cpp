#include "tessmark/shell/ui/drawing_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace marvane::tessmark::ui {

DrawingView::DrawingView(QWidget* parent) : QWidget(parent), surface_(1, 1) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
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
  surface_.Resize(std::max(1, width()), std::max(1, height()));
  if (OnResized) OnResized();
}

void DrawingView::keyPressEvent(QKeyEvent* event) {
  if (OnKey) OnKey(event);
}

void DrawingView::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

void DrawingView::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (OnMousePress) OnMousePress(event);
}

}  // namespace marvane::tessmark::ui
