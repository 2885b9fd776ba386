#include "shapebook/ui/shape_preview.h"

#include <QPainter>

#include "shapebook/ui/shape_painter.h"

namespace marvane::shapebook::ui {

ShapePreview::ShapePreview(QWidget* parent) : QWidget(parent) {}

void ShapePreview::ShowShape(ShapeCode code, int marked_row) {
  if (code != code_) picture_ = DrawShapePicture(code);
  code_ = code;
  marked_row_ = marked_row;
  update();
}

void ShapePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!picture_) {
    painter.fillRect(rect(), QColor(192, 192, 192));
    return;
  }
  PaintPreview(painter, QRectF(rect()), *picture_, marked_row_);
}

}  // namespace marvane::shapebook::ui
