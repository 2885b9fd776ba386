#include "tessmark/ui/frame/window_place.h"

#include <QApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <algorithm>

#include "tessmark/machining/dialog_placement.h"

namespace marvane::tessmark::ui {

namespace {

// The frame the window system puts round a window: the window's own once it has been decorated,
// else that of the main window, which has been on the screen longest.
QMargins FrameOf(const QWidget& window) {
  const auto margins = [](const QWidget& w) {
    const QRect outer = w.frameGeometry();
    const QRect inner = w.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
  };
  const QMargins own = margins(window);
  if (!own.isNull()) return own;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != &window && top->isVisible() && top->inherits("QMainWindow")) return margins(*top);
  }
  return own;
}

}  // namespace

QRect ScreenArea(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize RoomOnScreen(const QWidget& window) {
  const QRect area = ScreenArea(window);
  const QMargins frame = FrameOf(window);
  return QSize(std::max(0, area.width() - frame.left() - frame.right()),
               std::max(0, area.height() - frame.top() - frame.bottom()));
}

void KeepOnScreen(QWidget& window) {
  const QRect area = ScreenArea(window);
  const QMargins frame = FrameOf(window);
  const QSize room = RoomOnScreen(window);
  if (window.width() > room.width() || window.height() > room.height()) {
    window.resize(window.size().boundedTo(room));
  }
  // A window's position is that of its frame.
  const int outer_width = window.width() + frame.left() + frame.right();
  const int outer_height = window.height() + frame.top() + frame.bottom();
  const QPoint at = window.pos();
  const int x = std::max(area.left(), std::min(at.x(), area.left() + area.width() - outer_width));
  const int y = std::max(area.top(), std::min(at.y(), area.top() + area.height() - outer_height));
  if (x != at.x() || y != at.y()) window.move(x, y);
}

namespace {

// A page shown or docked a moment ago counts only once the layout has taken it in. The layout is
// invalidated first: a change deep in the content reaches the window's layout only through a
// posted request, and until then the layout keeps the sizes its items had.
void TakeInContent(QWidget& window) {
  if (QLayout* layout = window.layout()) {
    layout->invalidate();
    layout->activate();
  }
}

}  // namespace

void FitToContent(QWidget& window) {
  TakeInContent(window);
  // Not adjustSize: it holds a window to two thirds of the screen, less than many dialogs need.
  const QSize needed = window.sizeHint().expandedTo(window.minimumSizeHint());
  if (needed.isValid()) window.resize(needed);
  KeepOnScreen(window);
}

void GrowToContent(QWidget& window) {
  TakeInContent(window);
  const QSize least = window.minimumSizeHint();
  if (least.isValid()) window.resize(window.size().expandedTo(least));
  KeepOnScreen(window);
}

void MoveToStoredPlace(QWidget& window, const StoredPlaceReader& read) {
  const QRect area = ScreenArea(window);
  const ScreenRect placed =
      PlaceWindow(read("Top"), read("Left"), {area.left(), area.top(), area.width(), area.height()},
                  window.width(), window.height());
  window.move(placed.Left, placed.Top);
  KeepOnScreen(window);
}

void StorePlace(const QWidget& window, const StoredPlaceWriter& write) {
  write("Top", std::to_string(window.y() * kTwipsPerPixel));
  write("Left", std::to_string(window.x() * kTwipsPerPixel));
}

void MoveToStoredPlace(QWidget& window, settings::RegistrySettings& registry,
                       std::string_view section) {
  MoveToStoredPlace(window, [&registry, section](const char* key) -> std::optional<std::string> {
    std::string value = registry.Read(section, key);
    if (value.empty()) return std::nullopt;
    return value;
  });
}

void StorePlace(const QWidget& window, settings::RegistrySettings& registry,
                std::string_view section) {
  StorePlace(window, [&registry, section](const char* key, const std::string& value) {
    registry.Write(section, key, value);
  });
}

}  // namespace marvane::tessmark::ui
