#include "platform/program_names.h"

#include <unistd.h>

#include <array>
#include <system_error>

#include "platform/windows_paths.h"

namespace marvane::platform {
namespace fs = std::filesystem;

namespace {

struct OwnProgram {
  std::string_view windows_stem;  // the name without ".exe"
  std::string_view native_name;
};

// The programs this repository builds, under the names the other programs start them by.
constexpr std::array<OwnProgram, 3> kOwnPrograms{{
    {"Hollowmill5", "Hollowmill"},
    {"Shapebook32", "Shapebook"},
    {"Tessmark", "Tessmark"},
}};

bool IsExecutableFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<fs::path> FindExecutable(const fs::path& folder, std::string_view name) {
  if (name.empty()) return std::nullopt;
  const fs::path exact = folder / std::string(name);
  if (IsExecutableFile(exact)) return exact;
  // Among several spellings, the first in listing order that can be run.
  for (const fs::path& candidate : ListFolder(folder)) {
    if (EqualIgnoringCase(candidate.filename().string(), name) && IsExecutableFile(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string NativeProgramName(std::string_view windows_name) {
  const std::size_t slash = windows_name.find_last_of("\\/");
  if (slash != std::string_view::npos) windows_name.remove_prefix(slash + 1);
  std::string_view stem = windows_name;
  if (stem.size() > 4 && EqualIgnoringCase(stem.substr(stem.size() - 4), ".exe")) {
    stem.remove_suffix(4);
  }
  for (const OwnProgram& own : kOwnPrograms) {
    if (EqualIgnoringCase(stem, own.windows_stem)) return std::string(own.native_name);
  }
  return std::string(stem);
}

std::optional<fs::path> FindProgram(const fs::path& folder, std::string_view windows_name) {
  if (auto native = FindExecutable(folder, NativeProgramName(windows_name))) return native;
  const std::size_t slash = windows_name.find_last_of("\\/");
  if (slash != std::string_view::npos) windows_name.remove_prefix(slash + 1);
  return FindExecutable(folder, windows_name);
}

}  // namespace marvane::platform
