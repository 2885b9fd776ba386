#pragma once
// A dialog's place on the screen kept between runs as "Top" and "Left" in twips, as the machining
// and construction windows keep it. The stored place is taken through PlaceWindow: a place that
// would leave the screen is brought back onto it, and a window without one is centred. The place
// is stored again when the window hides, so the next run opens it where the user left it.
//
// Every window is also kept where the user can reach all of it: no larger than the screen area
// windows may take, with its frame (title bar and borders) wholly on that area. The frame is
// counted as the window system reports it; an undecorated window is counted with the main window's
// frame.

#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark::ui {

// A stored value by key ("Top", "Left"); nothing when none is stored.
using StoredPlaceReader = std::function<std::optional<std::string>(const char* key)>;
using StoredPlaceWriter = std::function<void(const char* key, const std::string& value)>;

void MoveToStoredPlace(QWidget& window, const StoredPlaceReader& read);
void StorePlace(const QWidget& window, const StoredPlaceWriter& write);

// The same with the place kept in a section of the registry settings.
void MoveToStoredPlace(QWidget& window, settings::RegistrySettings& registry,
                       std::string_view section);
void StorePlace(const QWidget& window, settings::RegistrySettings& registry,
                std::string_view section);

// The area of the window's screen that windows may take.
QRect ScreenArea(const QWidget& window);

// The largest size the window may take: its screen's area less the window's frame.
QSize RoomOnScreen(const QWidget& window);

// The window no larger than its screen's area and moved, as little as it takes, so that its
// frame lies wholly on that area. A window on the screen is left as it is.
void KeepOnScreen(QWidget& window);

// The window at the size its content asks for (its layout's size hint), then kept on the screen:
// for a window whose content has changed, such as a page shown in place of another.
void FitToContent(QWidget& window);

// The window grown, never shrunk, to the least size its content needs, then kept on the screen:
// for a window whose content may have grown, such as a panel docked in place of another.
void GrowToContent(QWidget& window);

}  // namespace marvane::tessmark::ui
