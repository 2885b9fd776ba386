#include "tessmark/files/thumbnail_browser.h"

#include <algorithm>
#include <system_error>

#include "platform/number_forms.h"
#include "platform/windows_paths.h"
#include "tessmark/files/recycle_bin.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

int GridCount(std::string_view text, int fallback, int least) {
  const double value = platform::Val(text);
  if (value == 0) return fallback;
  return value < least ? least : static_cast<int>(std::min(value, 100.0));
}

std::string Stem(const std::string& file) {
  const std::size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

BrowseGrid BrowseGridFromIni(std::string_view columns, std::string_view rows) {
  return {GridCount(columns, 6, 4), GridCount(rows, 4, 3)};
}

std::string BrowseCaption(std::string_view file_name) {
  std::string caption(file_name.substr(0, file_name.size() >= 4 ? file_name.size() - 4 : 0));
  if (caption.size() > 15 && caption.substr(0, 14).find(' ') == std::string::npos) {
    caption = caption.substr(0, 14) + " " + caption.substr(14);
  }
  if (caption.size() > 31) caption = caption.substr(0, 28) + "...";
  return caption;
}

fs::path FindInFolder(const fs::path& folder, std::string_view name) {
  const fs::path wanted = folder / fs::path(std::string(name));
  return platform::FindIgnoringCase(wanted).value_or(wanted);
}

std::vector<std::string> ListDrawings(const fs::path& folder, bool sorted) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(error)) continue;
    if (platform::EndsWithIgnoringCase(name, ".geo") ||
        platform::EndsWithIgnoringCase(name, ".mvn")) {
      names.push_back(name);
    }
  }
  if (sorted) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      const std::string fa = platform::FoldCase(a), fb = platform::FoldCase(b);
      return fa != fb ? fa < fb : a < b;
    });
  }
  return names;
}

int RemoveOrphanThumbnails(const fs::path& folder, bool with_mvi, std::size_t limit) {
  struct Kind {
    const char* subfolder;
    const char* wildcard;
    const char* drawing;
  };
  std::vector<Kind> kinds{{"tmb", "*.tmb", ".geo"}};
  if (with_mvi) kinds.push_back({"mvi", "*.mvi", ".mvn"});
  int removed = 0;
  std::size_t seen = 0;
  for (const Kind& kind : kinds) {
    const auto subfolder = platform::FindIgnoringCase(folder / kind.subfolder);
    if (!subfolder) continue;
    for (const fs::path& thumbnail : platform::ListFolder(*subfolder, kind.wildcard)) {
      if (seen++ >= limit) return removed;
      const std::string stem = Stem(thumbnail.filename().string());
      if (stem.empty()) continue;
      if (platform::FindIgnoringCase(folder / (stem + kind.drawing))) continue;
      std::error_code ignored;
      if (fs::remove(thumbnail, ignored)) ++removed;
    }
  }
  return removed;
}

BrowsePager::BrowsePager(std::vector<std::string> entries, std::size_t page_size)
    : entries_(std::move(entries)), page_size_(std::max<std::size_t>(page_size, 1)) {}

std::vector<std::string> BrowsePager::NextPage() {
  std::vector<std::string> page;
  while (page.size() < page_size_ && next_ < entries_.size()) page.push_back(entries_[next_++]);
  if (next_ >= entries_.size()) next_ = 0;
  return page;
}

std::vector<std::string> RecycleDrawing(const fs::path& folder, const std::string& name,
                                        const fs::path& toolpath_folder) {
  std::vector<std::string> errors;
  const auto recycle = [&errors](const fs::path& path) {
    std::error_code missing;
    if (!fs::exists(path, missing)) return;
    if (auto error = RecycleFile(path)) errors.push_back(*error);
  };
  const std::string stem = Stem(name);
  recycle(FindInFolder(folder, name));
  fs::path thumbnail;
  if (platform::EndsWithIgnoringCase(name, ".geo")) {
    recycle(FindInFolder(toolpath_folder, stem + ".pst"));
    thumbnail = FindInFolder(folder, "tmb/" + stem + ".tmb");
  } else {
    recycle(FindInFolder(toolpath_folder, stem + ".lnk"));
    recycle(FindInFolder(toolpath_folder, stem + ".cnk"));
    thumbnail = FindInFolder(folder, "mvi/" + stem + ".mvi");
  }
  std::error_code ignored;
  fs::remove(thumbnail, ignored);
  return errors;
}

}  // namespace marvane::tessmark
