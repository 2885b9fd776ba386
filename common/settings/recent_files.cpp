#include "common/settings/recent_files.h"

#include "platform/windows_paths.h"

namespace marvane::settings {
namespace {

// Joins the non-empty captions, skipping the one at `skip`.
std::string JoinNonEmpty(const std::vector<std::string>& captions,
                         std::size_t skip = static_cast<std::size_t>(-1)) {
  std::string joined;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (i == skip || captions[i].empty()) continue;
    if (!joined.empty()) joined += '?';
    joined += captions[i];
  }
  return joined;
}

}  // namespace

std::vector<std::string> RecentMenuCaptions(std::string_view stored) {
  std::vector<std::string> captions;
  if (stored.empty()) return captions;
  std::string_view rest = stored;
  while (captions.size() < kRecentMenuItems) {
    const std::size_t mark = rest.find('?');
    if (mark == std::string_view::npos) {
      captions.emplace_back(rest);
      break;
    }
    captions.emplace_back(rest.substr(0, mark));
    rest.remove_prefix(mark + 1);
  }
  return captions;
}

std::vector<std::string> LoadRecentFiles(const MainIni& ini) {
  return RecentMenuCaptions(ini.Read(kRecentFilesSection, kRecentFilesKey));
}

bool IsFullRecentPath(std::string_view entry) {
  return entry.find(':') != std::string_view::npos || entry.starts_with("\\\\");
}

std::optional<std::string> RecentWithEntryInFront(const std::vector<std::string>& shown,
                                                  std::string_view entry) {
  for (const std::string& caption : shown) {
    if (platform::EqualIgnoringCase(caption, entry)) return std::nullopt;
  }
  std::string value(entry);
  const std::string others = JoinNonEmpty(shown);
  if (!others.empty()) value += '?' + others;
  return value;
}

std::string RecentWithoutEntry(const std::vector<std::string>& shown, std::size_t index) {
  return JoinNonEmpty(shown, index);
}

std::string RecentWithoutMissing(const std::vector<std::string>& shown,
                                 const std::function<bool(std::string_view entry)>& file_exists) {
  std::vector<std::string> kept;
  for (const std::string& caption : shown) {
    if (!caption.empty() && file_exists(caption)) kept.push_back(caption);
  }
  return JoinNonEmpty(kept);
}

}  // namespace marvane::settings
