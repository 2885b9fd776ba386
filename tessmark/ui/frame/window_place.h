#pragma once
// A dialog's place on the screen kept between runs as "Top" and "Left" in twips, as the machining
// and construction windows keep it. The stored place is taken through PlaceWindow: a place that
// would leave the screen is brought back onto it, and a window without one is centred. The place
// is stored again when the window hides, so the next run opens it where the user left it.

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

}  // namespace marvane::tessmark::ui
