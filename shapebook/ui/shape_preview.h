#pragma once
// The preview picture of the chosen shape, marking the datum or the dimension being typed.

#include <QWidget>
#include <optional>

#include "shapebook/shape_picture.h"

namespace marvane::shapebook::ui {

class ShapePreview : public QWidget {
  Q_OBJECT

 public:
  explicit ShapePreview(QWidget* parent = nullptr);

  // No shape (0) shows an empty grey picture.
  void ShowShape(ShapeCode code, int marked_row);

  ShapeCode shape() const { return code_; }
  int marked_row() const { return marked_row_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ShapeCode code_ = 0;
  int marked_row_ = 0;
  std::optional<ShapePicture> picture_;
};

}  // namespace marvane::shapebook::ui
