#pragma once
// The main INI file: the settings shared by all users of the machine, read and written one key at
// a time. Each read and each write is a whole access of the file (see IniFile), so the settings
// dialog or another program changing the file is seen at the next read.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/settings/ini_file.h"

namespace marvane::settings {

// Values come back with at most this many characters less one, as from a read into a buffer of
// this size.
inline constexpr std::size_t kIniReadBufferSize = 1024;

// Offers the user to clear a read-only attribute of the file (the caller's dialog); its answer is
// not needed here: the write is tried once more either way.
using CheckWritableFn = std::function<void(const std::filesystem::path& path)>;

// The value of the key, cut to kIniReadBufferSize - 1 characters; `fallback` when the file, the
// section or the key is missing, or the value is empty.
std::string ReadIni(const IniFile& ini, std::string_view section, std::string_view key,
                    std::string_view fallback = {});

// Writes the key, creating file, section and key as needed. When that fails, runs
// `check_writable` on the file and writes once more, whatever came of it; the second outcome is
// not examined (a refused write leaves the value unstored and the file as it was).
void WriteIni(const IniFile& ini, std::string_view section, std::string_view key,
              std::string_view value, const CheckWritableFn& check_writable);

// The per-user form of a section: the base name followed directly by the user's name; with no
// current user, the base section itself.
std::string PerUserSection(std::string_view base_section, std::string_view current_user);

// A stored flag: "True" or "False" in any case, or a number, 0 being false. Anything else, the
// empty text included, is not a flag; each caller decides what that means for its setting.
std::optional<bool> ParseIniFlag(std::string_view text);

// The main INI file of one program run, with the dialog that offers to make it writable.
class MainIni {
 public:
  explicit MainIni(std::filesystem::path path, CheckWritableFn check_writable = {})
      : file_(std::move(path)), check_writable_(std::move(check_writable)) {}

  std::string Read(std::string_view section, std::string_view key,
                   std::string_view fallback = {}) const {
    return ReadIni(file_, section, key, fallback);
  }
  void Write(std::string_view section, std::string_view key, std::string_view value) const {
    WriteIni(file_, section, key, value, check_writable_);
  }
  // Deletions take the same second chance as writes.
  void DeleteKey(std::string_view section, std::string_view key) const;
  void DeleteSection(std::string_view section) const;

  std::vector<std::string> SectionNames() const { return file_.SectionNames(); }
  std::vector<std::string> KeyNames(std::string_view section) const {
    return file_.KeyNames(section);
  }

  const IniFile& file() const { return file_; }
  const std::filesystem::path& path() const { return file_.path(); }

 private:
  IniFile file_;
  CheckWritableFn check_writable_;
};

}  // namespace marvane::settings
