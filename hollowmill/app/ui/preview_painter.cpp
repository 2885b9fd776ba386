#include "hollowmill/app/ui/preview_painter.h"

#include <QColor>
#include <QPen>
#include <QRect>
#include <QWidget>

namespace marvane::hollowmill::ui {
namespace {

QColor ToColor(GfxRgb rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

int WidgetWindow::ClientWidth() const {
  return widget_.width();
}

int WidgetWindow::ClientHeight() const {
  return widget_.height();
}

void PainterDevice::SetPen(const GfxPen& pen) {
  QPen qpen(ToColor(pen.colour));
  qpen.setWidth(pen.width);  // 0: a one-pixel line
  qpen.setStyle(pen.dashed ? Qt::DashLine : Qt::SolidLine);
  // Wide pens draw bands with round ends, so the swath of a path is continuous at its corners.
  qpen.setCapStyle(Qt::RoundCap);
  qpen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(qpen);
}

void PainterDevice::SetBrush(GfxRgb colour) {
  painter_.setBrush(ToColor(colour));
}

void PainterDevice::LineTo(DevicePoint p) {
  const QPoint to(p.x, p.y);
  painter_.drawLine(current_, to);
  current_ = to;
}

void PainterDevice::Rectangle(DevicePoint top_left, DevicePoint bottom_right) {
  // The right and bottom edges lie outside the rectangle.
  painter_.drawRect(
      QRect(QPoint(top_left.x, top_left.y), QPoint(bottom_right.x - 1, bottom_right.y - 1)));
}

void PainterDevice::ClipTo(DevicePoint top_left, DevicePoint bottom_right) {
  painter_.resetTransform();
  painter_.setClipRect(
      QRect(QPoint(top_left.x, top_left.y), QPoint(bottom_right.x - 1, bottom_right.y - 1)));
  painter_.translate(top_left.x, top_left.y);
}

void PainterDevice::ClipEnd() {
  painter_.resetTransform();
  painter_.setClipping(false);
}

}  // namespace marvane::hollowmill::ui
