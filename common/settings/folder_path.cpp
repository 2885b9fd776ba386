#include "common/settings/folder_path.h"

#include <system_error>

namespace marvane::settings {

void MakeFolderPath(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  // A trailing separator would name an empty last level.
  const std::filesystem::path target = folder.has_filename() ? folder : folder.parent_path();
  if (std::filesystem::is_directory(target, ec)) return;
  std::filesystem::create_directories(target, ec);
}

}  // namespace marvane::settings
