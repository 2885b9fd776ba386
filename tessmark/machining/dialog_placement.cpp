/*
 * Turns stored twip texts into a window's pixel rectangle inside the given screen, centring it
 * only when both texts are absent.
 */
#include "tessmark/machining/dialog_placement.h"

#include <algorithm>

#include "platform/number_forms.h"

namespace marvane::tessmark {

ScreenRect PlaceWindow(const std::optional<std::string>& top,
                       const std::optional<std::string>& left, const ScreenRect& screen, int width,
                       int height) {
  ScreenRect placed{0, 0, width, height};
  if (!top && !left) {
    placed.Left = screen.Left + (screen.Width - width) / 2;
    placed.Top = screen.Top + (screen.Height - height) / 2;
    return placed;
  }
  const auto pixels = [](const std::optional<std::string>& twips) {
    const double value = twips ? platform::Val(*twips) : 0;
    // The cap of 1e9 keeps the cast within int.
    return value > 0 ? static_cast<int>(std::min(value, 1e9)) / kTwipsPerPixel : 0;
  };
  // On a 1000-pixel-high screen, a 300-pixel window stops at 700; a window taller than the screen
  // starts at its top.
  placed.Top = screen.Top + std::min(pixels(top), std::max(screen.Height - height, 0));
  placed.Left = screen.Left + std::min(pixels(left), std::max(screen.Width - width, 0));
  return placed;
}

}  // namespace marvane::tessmark
