#include "tessmark/files/session_recovery.h"

#include <algorithm>
#include <system_error>

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "Session ";
constexpr std::string_view kDrawingExtension = ".geo";
constexpr std::string_view kMarkerExtension = ".session";
// A marker is one short line; anything longer is not one of ours.
constexpr std::size_t kLongestMarker = 256;

std::size_t HashOf(std::string_view content) {
  return std::hash<std::string_view>{}(content);
}

bool IsSessionFile(const fs::path& path, std::string_view extension) {
  const std::string name = path.filename().string();
  return name.size() > kPrefix.size() + extension.size() && name.starts_with(kPrefix) &&
         name.ends_with(extension);
}

// The marker's process still runs; an unreadable marker names none.
bool MarkerRuns(const fs::path& marker, const IsRunningTest& running) {
  std::string text;
  if (platform::ReadWholeFile(marker, text, kLongestMarker)) return false;
  const std::optional<platform::ProcessStamp> stamp = platform::ParseStamp(text);
  return stamp && running(*stamp);
}

bool IsPlainFile(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// The plain files of sessions in `folder` with that extension, each with the path of its partner
// (the marker of a copy, the copy of a marker).
template <typename Visit>
void ForEachSessionFile(const fs::path& folder, std::string_view extension,
                        std::string_view partner_extension, Visit visit) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& file = it->path();
    if (!IsSessionFile(file, extension) || !IsPlainFile(file)) continue;
    fs::path partner = file;
    partner.replace_extension(partner_extension);
    visit(file, partner);
  }
}

}  // namespace

fs::path RecoveryFolderIn(const fs::path& temp_folder) {
  return temp_folder / "Recovery";
}

SessionFiles SessionFilesFor(const fs::path& folder, const platform::ProcessStamp& owner) {
  const std::string stem =
      std::string(kPrefix) + std::to_string(owner.pid) + "-" + std::to_string(owner.start_ticks);
  return {folder / (stem + std::string(kDrawingExtension)),
          folder / (stem + std::string(kMarkerExtension))};
}

SessionRecovery::SessionRecovery(fs::path folder, platform::ProcessStamp owner)
    : folder_(std::move(folder)),
      owner_(std::move(owner)),
      files_(SessionFilesFor(folder_, owner_)) {}

platform::FileError SessionRecovery::Begin() {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return "cannot make the folder " + folder_.string() + ": " + error.message();
  return platform::ReplaceFile(files_.marker, platform::StampText(owner_) + "\n");
}

bool SessionRecovery::Holds(std::string_view content) const {
  // A copy removed behind the session's back is written again.
  return written_ == HashOf(content) && IsPlainFile(files_.drawing);
}

platform::FileError SessionRecovery::Keep(std::string_view content) {
  if (Holds(content)) return std::nullopt;
  // A marker removed behind the session's back would leave the copy looking like a dead session's.
  if (!IsPlainFile(files_.marker)) {
    if (platform::FileError failed = Begin()) return failed;
  }
  if (platform::FileError failed = platform::ReplaceFile(files_.drawing, content)) {
    written_.reset();
    return failed;
  }
  written_ = HashOf(content);
  return std::nullopt;
}

void SessionRecovery::Drop() {
  std::error_code ignored;
  fs::remove(files_.drawing, ignored);
  written_.reset();
}

void SessionRecovery::End() {
  Drop();
  std::error_code ignored;
  fs::remove(files_.marker, ignored);
}

std::vector<LeftRecovery> FindLeftRecoveries(const fs::path& folder, const IsRunningTest& running) {
  std::vector<LeftRecovery> left;
  ForEachSessionFile(folder, kDrawingExtension, kMarkerExtension,
                     [&](const fs::path& drawing, const fs::path& marker) {
                       if (IsPlainFile(marker) && MarkerRuns(marker, running)) return;
                       std::error_code time_error;
                       left.push_back({drawing, marker, fs::last_write_time(drawing, time_error)});
                     });
  std::sort(left.begin(), left.end(), [](const LeftRecovery& a, const LeftRecovery& b) {
    return a.written != b.written ? a.written < b.written : a.drawing < b.drawing;
  });
  return left;
}

void RemoveEndedMarkers(const fs::path& folder, const IsRunningTest& running) {
  std::vector<fs::path> ended;
  ForEachSessionFile(folder, kMarkerExtension, kDrawingExtension,
                     [&](const fs::path& marker, const fs::path& drawing) {
                       std::error_code error;
                       if (fs::exists(fs::symlink_status(drawing, error))) return;
                       if (!MarkerRuns(marker, running)) ended.push_back(marker);
                     });
  for (const fs::path& marker : ended) {
    std::error_code ignored;
    fs::remove(marker, ignored);
  }
}

void ForgetRecovery(const LeftRecovery& left) {
  std::error_code ignored;
  fs::remove(left.drawing, ignored);
  fs::remove(left.marker, ignored);
}

}  // namespace marvane::tessmark
