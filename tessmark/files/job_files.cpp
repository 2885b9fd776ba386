/*
 * Lists, renames and deletes drawings together with the files that belong to them. A job is held
 * only as a name, and each operation works out its file paths from that name again, with a ".mvn"
 * ending deciding which drawing, thumbnail and toolpath names apply. Files that do not exist are
 * skipped, so a job may consist of a drawing alone. Renaming plans all its moves and checks them
 * before touching the disk, while deleting treats each file on its own and collects the errors.
 */
#include "tessmark/files/job_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "platform/windows_paths.h"
#include "tessmark/files/recycle_bin.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

// Both path separators are among these, so a name that passes cannot lead into another folder.
// RefusedCharactersMessage spells the same nine characters out for the user; change the two
// together.
constexpr std::string_view kRefused = "\\/:*?\"<>|";

// Accepts any case. A true result also promises at least four characters, which the callers rely
// on when they cut the ending off with size() - 4.
bool IsMvnJob(std::string_view name) {
  return platform::EndsWithIgnoringCase(name, ".mvn");
}

std::time_t ModificationTime(const fs::path& path) {
  // With an error code the call does not throw, so a file that vanishes while the folder is being
  // listed only gets time 0.
  std::error_code error;
  const fs::file_time_type written = fs::last_write_time(path, error);
  if (error) return 0;
  // The file clock may count from another starting point than the system clock, so the value is
  // converted before it becomes a time_t.
  const auto system = std::chrono::file_clock::to_sys(written);
  return std::chrono::system_clock::to_time_t(system);
}

struct Move {
  fs::path from;
  fs::path to;
};

// The moves of a rename: every file of the job that exists, with the name it is to take.
std::vector<Move> RenameMoves(const fs::path& geometry_folder, const fs::path& toolpath_folder,
                              const std::string& old_name, const std::string& new_name) {
  std::vector<Move> moves;
  const auto add = [&moves](const fs::path& folder, const std::string& from,
                            const std::string& to) {
    if (auto found = platform::FindIgnoringCase(folder / from)) {
      // The new name may carry a subfolder, as in "tmb/b.tmb", but the found file's parent already
      // ends in it. Only the last part is used; otherwise the result would be "tmb/tmb/b.tmb".
      moves.push_back({*found, found->parent_path() / fs::path(to).filename()});
    }
  };
  const bool mvn = IsMvnJob(old_name);
  std::string target = new_name;
  // An ".mvn" job keeps its kind when the user leaves the ending out: renaming "a.mvn" to "b"
  // gives "b.mvn".
  if (mvn && !IsMvnJob(target)) target += ".mvn";
  if (mvn) {
    add(geometry_folder, old_name, target);
  } else {
    add(geometry_folder, old_name + ".Geo", target + ".Geo");
  }
  add(geometry_folder, JobThumbnailName(old_name), JobThumbnailName(target));
  // The toolpath file is named after the bare title, so "a.mvn" goes with "a.Pst". The 4 is the
  // length of ".mvn".
  const std::string old_title = mvn ? old_name.substr(0, old_name.size() - 4) : old_name;
  const std::string new_title = mvn ? target.substr(0, target.size() - 4) : target;
  add(toolpath_folder, old_title + ".Pst", new_title + ".Pst");
  return moves;
}

}  // namespace

// Name is left empty for the caller to fill in. The month is counted from 0 and the year from
// 1900, hence the additions.
JobItem DateTimeTexts(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char date[32];
  char time[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d ", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900);
  std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
  return {{}, date, time};
}

std::vector<JobItem> ListJobs(const fs::path& geometry_folder) {
  std::vector<JobItem> items;
  for (const fs::path& file : platform::ListFolder(geometry_folder, "*.geo;*.mvn")) {
    std::error_code error;
    // A folder called "old.geo" matches the pattern too and is passed over here.
    if (!fs::is_regular_file(file, error)) continue;
    std::string name = file.filename().string();
    if (!IsMvnJob(name)) name = name.substr(0, name.size() - 4);
    JobItem item = DateTimeTexts(ModificationTime(file));
    item.Name = std::move(name);
    items.push_back(std::move(item));
  }
  return items;
}

// The returned path need not exist: when neither search finds a file, it is the place where a new
// drawing would go.
fs::path JobDrawingPath(const fs::path& geometry_folder, std::string_view name) {
  const std::string text(name);
  if (auto found = platform::FindIgnoringCase(geometry_folder / (text + ".Geo"))) return *found;
  if (IsMvnJob(text)) {
    if (auto found = platform::FindIgnoringCase(geometry_folder / text)) return *found;
  }
  return geometry_folder / (text + ".Geo");
}

std::string JobThumbnailName(std::string_view name) {
  if (IsMvnJob(name)) return "mvi/" + std::string(name.substr(0, name.size() - 4)) + ".mvi";
  return "tmb/" + std::string(name) + ".tmb";
}

// An empty name returns false, so callers have to test for that separately, as RenameJob does.
bool HasRefusedCharacter(std::string_view name) {
  return name.find_first_of(kRefused) != std::string_view::npos;
}

std::string RefusedCharactersMessage(std::string_view lead) {
  return std::string(lead) + "\n" + std::string(32, ' ') + "\\ / : * ? \" < > |";
}

bool AddFileItem(std::vector<JobItem>& items, const std::string& name, std::time_t when) {
  // Names are compared exactly, case included. A new item goes to the end of the list, which is
  // not sorted again.
  const bool listed = std::any_of(items.begin(), items.end(),
                                  [&name](const JobItem& item) { return item.Name == name; });
  if (listed) return false;
  JobItem item = DateTimeTexts(when);
  item.Name = name;
  items.push_back(std::move(item));
  return true;
}

// Returns no value on success. The work runs in three passes: collect the moves, check that every
// target is free, then move. A refusal in the first two leaves the disk untouched.
std::optional<std::string> RenameJob(const fs::path& geometry_folder,
                                     const fs::path& toolpath_folder, const std::string& old_name,
                                     const std::string& new_name, const FileRenamer& rename) {
  const FileRenamer move_file = rename ? rename : [](const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return error;
  };
  const std::string in_use = "Filename already in use";
  if (new_name.empty() || HasRefusedCharacter(new_name)) return in_use;
  const std::vector<Move> moves = RenameMoves(geometry_folder, toolpath_folder, old_name, new_name);
  if (moves.empty()) return "File [" + old_name + "] not found";
  // rename() would replace a file of the new name: every new name must be free first. A name
  // that differs from the old one only in case names the same file.
  for (const Move& move : moves) {
    const auto taken = platform::FindIgnoringCase(move.to);
    if (taken && !fs::equivalent(*taken, move.from)) return in_use;
  }
  // Points into moves, which is constant and so never reallocates while these pointers are in use.
  std::vector<const Move*> done;
  for (const Move& move : moves) {
    // An error code counts as true when it holds an error. If the third move fails, the second
    // file is put back first and then the first; the failed one was never recorded.
    if (move_file(move.from, move.to)) {
      for (auto it = done.rbegin(); it != done.rend(); ++it) move_file((*it)->to, (*it)->from);
      return in_use;
    }
    done.push_back(&move);
  }
  return std::nullopt;
}

std::vector<fs::path> JobFiles(const fs::path& geometry_folder, const fs::path& toolpath_folder,
                               const std::string& name) {
  std::vector<fs::path> files;
  const auto add = [&files](const fs::path& path) {
    if (auto found = platform::FindIgnoringCase(path)) files.push_back(*found);
  };
  const bool mvn = IsMvnJob(name);
  add(mvn ? geometry_folder / name : geometry_folder / (name + ".Geo"));
  const std::string title = mvn ? name.substr(0, name.size() - 4) : name;
  add(toolpath_folder / (title + ".Pst"));
  add(geometry_folder / JobThumbnailName(name));
  return files;
}

std::vector<std::string> DeleteJob(const fs::path& geometry_folder, const fs::path& toolpath_folder,
                                   const std::string& name, bool permanently) {
  std::vector<std::string> errors;
  // One file that cannot be deleted does not stop the others; its error is added and the loop goes
  // on.
  for (const fs::path& file : JobFiles(geometry_folder, toolpath_folder, name)) {
    if (permanently) {
      std::error_code error;
      if (!fs::remove(file, error)) errors.push_back(file.string() + ": " + error.message());
    } else if (auto error = RecycleFile(file)) {
      errors.push_back(*error);
    }
  }
  return errors;
}

}  // namespace marvane::tessmark
