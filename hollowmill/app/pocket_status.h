#pragma once
// The status file "Marvane Error.dat": one code, without a line end, telling Tessmark how the
// pocket dialog ended.

#include <filesystem>
#include <string_view>

#include "platform/file_io.h"

namespace marvane::hollowmill {

enum class PocketStatus {
  kAccepted = 0,         // the Ok button
  kClosed = 97,          // the close box or Alt+F4
  kBoundaryMissing = 99  // the boundary (or the options) could not be read
};

// "0", "97" or "99".
std::string_view PocketStatusText(PocketStatus status);

platform::FileError WritePocketStatus(const std::filesystem::path& folder, PocketStatus status);

}  // namespace marvane::hollowmill
