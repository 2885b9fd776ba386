#pragma once
// A drawing window of the main window: shows the picture of its surface, keeps the surface the
// size of the window, and reports keys and mouse events to the window that owns it.

#include <QWidget>
#include <functional>

#include "tessmark/shell/ui/image_surface.h"

namespace marvane::tessmark::ui {

class DrawingView : public QWidget {
 public:
  explicit DrawingView(QWidget* parent = nullptr);

  ImageSurface& Surface() { return surface_; }

  // The surface was resized to the window; the owner redraws.
  std::function<void()> OnResized;
  std::function<void(QKeyEvent*)> OnKey;
  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMousePress;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  ImageSurface surface_;
};

}  // namespace marvane::tessmark::ui
