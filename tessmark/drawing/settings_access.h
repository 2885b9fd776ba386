#pragma once
// Narrow access to a section/key settings store (the per-user registry store or the main INI
// file), so that the drawing database can load and save its values without knowing the store.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marvane::tessmark {

// The stored text of section/key; nothing when the key is absent.
using SettingsReader =
    std::function<std::optional<std::string>(std::string_view section, std::string_view key)>;

// Stores value under section/key.
using SettingsWriter =
    std::function<void(std::string_view section, std::string_view key, std::string_view value)>;

}  // namespace marvane::tessmark
