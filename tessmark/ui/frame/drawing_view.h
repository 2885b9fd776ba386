#pragma once
// A drawing window of the main window: shows the picture of its surface, keeps the surface the
// size of the window, and reports keys and mouse events to the window that owns it and, as plain
// records, to the command engine.

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

#include "tessmark/geometry/command_engine.h"
#include "tessmark/ui/frame/image_surface.h"

namespace marvane::tessmark::ui {

// The engine's records of Qt events: buttons as 1 left, 2 right, 4 middle (added up), Shift,
// Ctrl and Alt as 1, 2 and 4, and keys as the platform's virtual-key numbers.
MouseRecord ToMouseRecord(const QMouseEvent& event, int window, bool release);
KeyRecord ToKeyRecord(const QKeyEvent& event);
// The virtual-key number of a Qt key; 0 for keys without one.
int VirtualKeyOf(int qt_key);

class DrawingView : public QWidget {
 public:
  explicit DrawingView(QWidget* parent = nullptr, int index = 0);

  ImageSurface& Surface() { return surface_; }
  int Index() const { return index_; }

  // The surface was resized to the window; the owner redraws.
  std::function<void()> OnResized;
  std::function<void(QKeyEvent*)> OnKey;
  std::function<void(QKeyEvent*)> OnKeyReleased;
  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMousePress;

  // The same events for the command engine.
  std::function<void(const MouseRecord&)> OnEngineMouseDown;
  std::function<void(const MouseRecord&)> OnEngineMouseMove;
  std::function<void(const MouseRecord&)> OnEngineMouseUp;
  std::function<void(const KeyRecord&)> OnEngineKeyDown;
  std::function<void(const KeyRecord&)> OnEngineKeyUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ImageSurface surface_;
  int index_ = 0;
  // Where the last move was reported: a pick reads the pointer from the moves, and Qt sends none
  // for a pointer that has stood still since a window or dialog came up under it.
  std::optional<QPointF> last_move_;
};

}  // namespace marvane::tessmark::ui
