#include "tessmark/ui/frame/window_place.h"

#include <QApplication>
#include <QScreen>

#include "tessmark/machining/dialog_placement.h"

namespace marvane::tessmark::ui {

void MoveToStoredPlace(QWidget& window, const StoredPlaceReader& read) {
  const QScreen* screen = QApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  const ScreenRect placed =
      PlaceWindow(read("Top"), read("Left"), {area.left(), area.top(), area.width(), area.height()},
                  window.width(), window.height());
  window.move(placed.Left, placed.Top);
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
