#pragma once
// The File menu's list of recently used drawings, kept in the main INI file as one value: the
// entries joined by single "?" (a character no file name may hold), newest first, for example
//     Bracket.Geo?C:\Jobs\Plate.dxf?\\server\share\Gear.Geo
// An entry is a full path (it holds ":" or begins with "\\") or a name in the geometry folder.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/main_ini.h"

namespace marvane::settings {

inline constexpr std::string_view kRecentFilesSection = "RidaRevoDuzo";
inline constexpr std::string_view kRecentFilesKey = "Recent";
inline constexpr std::size_t kRecentMenuItems = 8;

// The menu captions for a stored value, top item first: nothing for an empty value; else one
// caption per "?"-separated piece, at most kRecentMenuItems of them, later pieces ignored. A value
// ending in "?" gives a last caption that is empty, as an empty piece does anywhere.
std::vector<std::string> RecentMenuCaptions(std::string_view stored);

// The captions from the main INI file's common section. The File menu shows them only while the
// "RecentFiles" option is on; callers that rebuild the menu hide all eight items first.
std::vector<std::string> LoadRecentFiles(const MainIni& ini);

// Whether the entry names a full path rather than a name in the geometry folder.
bool IsFullRecentPath(std::string_view entry);

// The value to store after `entry` was used: the entry in front of the non-empty shown captions.
// Nothing (the list stays as it is) when the entry is already shown, compared without regard to
// case.
std::optional<std::string> RecentWithEntryInFront(const std::vector<std::string>& shown,
                                                  std::string_view entry);

// The value to store without the shown caption at `index` (its file was found missing): the
// other non-empty captions in order.
std::string RecentWithoutEntry(const std::vector<std::string>& shown, std::size_t index);

// The value to store without every shown caption whose file is missing.
std::string RecentWithoutMissing(const std::vector<std::string>& shown,
                                 const std::function<bool(std::string_view entry)>& file_exists);

}  // namespace marvane::settings
