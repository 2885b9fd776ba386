#pragma once
// The system's files and settings name paths the Windows way ("C:\Marvane V5\Mill Geometry\a.Geo")
// and spell the same file with different cases ("tmb"/"TMB", ".Geo"/".geo"). In memory every path
// is native; these routines map at the edges and find files without regard to case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::platform {

// Maps a Windows path to a native one: backslashes become slashes; a drive letter "X:" becomes the
// folder for that drive (MARVANE_DRIVE_X, else $XDG_DATA_HOME/Marvane/drives/x); a share
// "\\server\share" becomes .../drives/unc/server/share. Native paths pass unchanged.
std::filesystem::path ToNativePath(std::string_view path);

// The existing file or folder whose components equal the given ones without regard to case; the
// exact name wins when it exists. Nothing when no such file exists.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& path);

// ToNativePath, then the case-insensitive match when there is one, else the mapped path as it is
// (so a file about to be created keeps the name it was given).
std::filesystem::path ResolvePath(std::string_view path);

bool PathExists(std::string_view path);

// The entries of a folder whose names match a "*"/"?" wildcard without regard to case, sorted by
// name without regard to case (ties by exact name), so listings are the same on every machine.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder,
                                              std::string_view wildcard = "*");

bool WildcardMatch(std::string_view name, std::string_view wildcard);

}  // namespace marvane::platform
