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
// (so a file about to be created keeps the name it was given). A file about to be created in an
// existing folder spelt with another case goes into that folder.
std::filesystem::path ResolvePath(std::string_view path);

bool PathExists(std::string_view path);

// The entries of a folder whose names match a "*"/"?" wildcard without regard to case, sorted by
// name without regard to case (ties by exact name), so listings are the same on every machine.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder,
                                              std::string_view wildcard = "*");
// Whether ListFolder would list anything, found without reading past the first match.
bool FolderHoldsMatch(const std::filesystem::path& folder, std::string_view wildcard);

// "*" matches any run of characters, "?" one character, both without regard to case. As on
// Windows, a wildcard ending in ".*" also matches the name without that ending ("*.*" matches
// every name, "a.*" matches "a"), and one ending in "." matches names without a dot. Several
// wildcards may be joined by ";" ("*.geo;*.mvn"), as in file dialog filters.
bool WildcardMatch(std::string_view name, std::string_view wildcard);

// The form Windows compares file, key and value names in: UTF-8 text with the letters of ASCII,
// Latin-1 and Latin Extended-A in upper case. Two names are the same name when their forms are
// equal; sorting by the form gives the order of a Windows folder listing.
std::string FoldCase(std::string_view utf8);
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// Whether the name ends with `end` in that form ("part.GEO" ends with ".geo").
bool EndsWithIgnoringCase(std::string_view text, std::string_view end);

// The per-user folders of the XDG base directories: $XDG_CONFIG_HOME and $XDG_DATA_HOME when they
// hold absolute paths, else $HOME/.config and $HOME/.local/share.
std::filesystem::path UserConfigHome();
std::filesystem::path UserDataHome();

}  // namespace marvane::platform
