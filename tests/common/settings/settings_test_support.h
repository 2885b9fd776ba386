#pragma once
// Shared by the settings tests: a scratch folder per test, and byte-exact file access.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_io.h"

namespace marvane::settings::testing {

// A fresh, empty folder for one test, removed afterwards (read-only files included).
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "marvane_settings_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
      platform::ClearReadOnly(entry.path());
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A text as Windows editors save "Unicode": the UTF-16 LE mark, then the units the compiler made.
inline std::string Utf16LeFile(std::u16string_view units) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path IniFixture(std::string_view name) {
  return std::filesystem::path(MARVANE_TEST_DATA) / "ini" / name;
}

// A copy of a fixture in the scratch folder, for tests that write.
inline std::filesystem::path CopyFixture(const TempFolder& folder, std::string_view name) {
  const std::filesystem::path copy = folder / name;
  std::filesystem::copy_file(IniFixture(name), copy);
  return copy;
}

}  // namespace marvane::settings::testing
