#pragma once
// The pocket preview's drawing context on a Qt widget: the widget's size as the window and a
// QPainter as the device.

#include <QPainter>
#include <QPoint>

#include "hollowmill/app/preview_drawing.h"

class QWidget;

namespace marvane::hollowmill::ui {

class WidgetWindow : public GfxWindow {
 public:
  explicit WidgetWindow(const QWidget& widget) : widget_(widget) {}
  int ClientWidth() const override;
  int ClientHeight() const override;

 private:
  const QWidget& widget_;
};

class PainterDevice : public GfxDevice {
 public:
  explicit PainterDevice(QPainter& painter) : painter_(painter) {}
  void SetPen(const GfxPen& pen) override;
  void SetBrush(GfxRgb colour) override;
  void MoveTo(DevicePoint p) override { current_ = QPoint(p.x, p.y); }
  void LineTo(DevicePoint p) override;
  void Rectangle(DevicePoint top_left, DevicePoint bottom_right) override;
  void ClipTo(DevicePoint top_left, DevicePoint bottom_right) override;
  void ClipEnd() override;

 private:
  QPainter& painter_;
  QPoint current_;
};

}  // namespace marvane::hollowmill::ui
