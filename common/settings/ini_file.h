#pragma once
// An INI file on disk, accessed the way Windows accesses its INI files: every call reads the file
// anew (another program's change is seen on the next read), and every change rewrites the file
// through a scratch file renamed over it, so a failed write never leaves half a file behind.
//
// Limits: a file above kIniFileSizeLimit is not read. Reads then find nothing, as for a file that
// cannot be opened, and changes are refused with a message, so that a file this program cannot
// read is never replaced by one holding only the new key. Lines of any length are read; binary
// junk and NULs are kept as text and never end the file early.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/settings/ini_document.h"
#include "platform/file_io.h"

namespace marvane::settings {

// INI files of this system are a few hundred kilobytes at most; this leaves ample room.
inline constexpr std::size_t kIniFileSizeLimit = std::size_t{16} << 20;

enum class IniFileState { kRead, kMissing, kUnreadable };

struct IniLoad {
  IniFileState state = IniFileState::kMissing;
  IniDocument document;  // empty unless kRead
  std::string message;   // for kUnreadable: what went wrong, naming the file
};

class IniFile {
 public:
  explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

  // A missing file loads as an empty document.
  IniLoad Load() const;

  // Reads find nothing in a missing or unreadable file.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;

  // Nothing on success, else a message for the user. A change that leaves the contents as they
  // are (the same value again, a key or section that is not there) succeeds without writing, so
  // a missing file stays missing. A read-only file is refused (see platform::ReplaceFile).
  platform::FileError Write(std::string_view section, std::string_view key,
                            std::string_view value) const;
  platform::FileError DeleteKey(std::string_view section, std::string_view key) const;
  platform::FileError DeleteSection(std::string_view section) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  template <typename Edit>
  platform::FileError Change(Edit edit) const;

  std::filesystem::path path_;
};

}  // namespace marvane::settings
