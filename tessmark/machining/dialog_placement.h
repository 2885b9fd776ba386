#pragma once
// Where a small window comes up: its stored position ("Top" and "Left" of the registry section
// named after the window, in twips) kept on the screen, or centred when nothing is stored.

#include <optional>
#include <string>

#include "tessmark/drawing/screen_units.h"

namespace marvane::tessmark {

struct ScreenRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The window's top-left corner in pixels. A negative or unreadable value becomes 0; a value that
// would put the window past the bottom or right edge becomes the screen size less the window size.
ScreenRect PlaceWindow(const std::optional<std::string>& top,
                       const std::optional<std::string>& left, const ScreenRect& screen, int width,
                       int height);

}  // namespace marvane::tessmark
