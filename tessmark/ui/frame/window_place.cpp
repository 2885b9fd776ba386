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

void KeepOnScreen(QWidget& window) {
  const QRect area = ScreenArea(window);
  const QMargins frame = FrameOf(window);
  const int widest = area.width() - frame.left() - frame.right();
  const int highest = area.height() - frame.top() - frame.bottom();
  if (window.width() > widest || window.height() > highest) {
    window.resize(std::min(window.width(), widest), std::min(window.height(), highest));
  }
  // A window's position is that of its frame.
  const int outer_width = window.width() + frame.left() + frame.right();
  const int outer_height = window.height() + frame.top() + frame.bottom();
  const QPoint at = window.pos();
  const int x = std::max(area.left(), std::min(at.x(), area.left() + area.width() - outer_width));
  const int y = std::max(area.top(), std::min(at.y(), area.top() + area.height() - outer_height));
  if (x != at.x() || y != at.y()) window.move(x, y);
}

void FitToContent(QWidget& window) {
  // A page shown or docked a moment ago counts only once the layout has taken it in.
  if (QLayout* layout = window.layout()) layout->activate();
  // Not adjustSize: it holds a window to two thirds of the screen, less than many dialogs need.
  const QSize needed = window.sizeHint().expandedTo(window.minimumSizeHint());
  if (needed.isValid()) window.resize(needed);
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
