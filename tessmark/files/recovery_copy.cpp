#include "tessmark/files/recovery_copy.h"

#include <exception>
#include <system_error>

#include "platform/file_io.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {
constexpr int kMostRecoveryNames = 1000;
}  // namespace

std::optional<fs::path> FreeRecoveryName(const fs::path& folder) {
  for (int number = 1; number <= kMostRecoveryNames; ++number) {
    const std::string name =
        number == 1 ? "Recovered.geo" : "Recovered " + std::to_string(number) + ".geo";
    const fs::path candidate = folder / name;
    std::error_code error;
    // A name whose state cannot be told is passed over: it might be a file of the user's.
    const fs::file_status status = fs::symlink_status(candidate, error);
    if (status.type() == fs::file_type::not_found) return candidate;
  }
  return std::nullopt;
}

RecoveryCopy WriteRecoveryCopy(DrawingWriter& writer, const fs::path& folder) noexcept {
  RecoveryCopy copy;
  try {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
      copy.error = "cannot make the folder " + folder.string() + ": " + error.message();
      return copy;
    }
    const std::optional<fs::path> name = FreeRecoveryName(folder);
    if (!name) {
      copy.error = "no free recovery name is left in " + folder.string();
      return copy;
    }
    const std::string content = writer.FormatDrawing();
    if (platform::FileError failed = platform::ReplaceFile(*name, content)) {
      copy.error = *failed;
      return copy;
    }
    copy.path = *name;
  } catch (const std::exception& fault) {
    copy.path.clear();
    copy.error = fault.what();
  } catch (...) {
    copy.path.clear();
    copy.error = "an unknown fault";
  }
  return copy;
}

}  // namespace marvane::tessmark
