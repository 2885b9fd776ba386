/*
 * Runs the closing sequence of the program. RunShutdown asks the save question first, and only
 * when that lets the program go does it write settings back, ask child programs to close and
 * delete scratch files. The steps take their collaborators from ShutdownHooks, where a null
 * pointer skips the step concerned. RecordChainScratchFiles stands outside that sequence: it adds
 * files to the ScratchFiles list, so it has to be called before RunShutdown for them to be
 * deleted.
 */
#include "tessmark/shell/shutdown.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <system_error>

#include <cctype>
#include <functional>

namespace marvane::tessmark {

namespace {

constexpr int kMaximisedTop = 510;
constexpr int kMaximisedLeft = 525;
constexpr int kMaximisedWidth = 9240;
constexpr int kMaximisedHeight = 6810;

// to_chars gives the shortest text that reads back as the same double and ignores the locale, so
// 0.5 is "0.5" even where a comma is the decimal sign. It adds no closing zero, hence the string
// is cut at result.ptr.
std::string NumberText(double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

bool EndsWithNoCase(const std::string& name, std::string_view ending) {
  // Without this check the subtraction below would wrap round for a name shorter than the ending.
  if (name.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const char a = name[name.size() - ending.size() + i];
    const char b = ending[i];
    // tolower is undefined for negative values, which a plain char may hold, so both sides are
    // made unsigned first.
    if (std::tolower(static_cast<unsigned char>(a)) !=
        std::tolower(static_cast<unsigned char>(b))) {
      return false;
    }
  }
  return true;
}

void Yield(const std::function<void(double)>& yield, double seconds) {
  if (yield) yield(seconds);
}

}  // namespace

// Asks again for as long as the drawing reports changes. Yes saves and returns to the test, so a
// save that failed or was cancelled brings the question back. No leaves with the changes unsaved,
// and Cancel is the one answer that returns false.
bool AskToSaveBeforeClosing(ShutdownHooks& steps) {
  if (steps.Drawing == nullptr) return true;
  const auto text = [&](int n) { return steps.Text ? steps.Text(n) : std::string(); };
  while (steps.Drawing->Changed()) {
    switch (steps.Drawing->Ask(text(ShutdownTextNumbers::kSaveChanges),
                               text(ShutdownTextNumbers::kExit))) {
      case SaveAnswer::kCancel:
        return false;
      case SaveAnswer::kNo:
        return true;
      case SaveAnswer::kYes:
        steps.Drawing->Save();
        break;
    }
  }
  return true;
}

void WriteBackSettings(settings::RegistrySettings& registry, const ShutdownValues& values) {
  // One rewrite of the settings file for all of them.
  const auto batch = registry.BeginBatch();
  const std::string tools = "RidaRevoDuzo";
  registry.Write(tools, "DrawToolInUse", std::to_string(std::max(1, values.DrawToolInUse)));
  registry.Write(tools, "MillToolInUse", values.MillToolInUse);
  registry.Write(tools, "Feedrate", values.Feedrate);
  registry.Write(tools, "Spindle", values.Spindle);
  registry.Write(tools, "Diameter", values.Diameter);
  registry.Write(tools, "ZFeedrate", values.ZFeedrate);
  registry.Write(tools, "Grid", NumberText(values.Grid));
  const bool normal = values.WindowState == 0;
  registry.Write("Display", "Size", std::to_string(values.WindowState));
  // For a minimised or maximised window the fixed position and size are stored in place of the
  // current ones. With state 2 and Top 0, for instance, "Size" gets 2 and "Top" gets 510.
  registry.Write("Display", "Top", std::to_string(normal ? values.Top : kMaximisedTop));
  registry.Write("Display", "Left", std::to_string(normal ? values.Left : kMaximisedLeft));
  registry.Write("Display", "Width", std::to_string(normal ? values.Width : kMaximisedWidth));
  registry.Write("Display", "Height", std::to_string(normal ? values.Height : kMaximisedHeight));
}

// Sends the close requests without waiting for the programs to end. The list returned holds the
// ids whose request went out.
std::vector<std::int64_t> CloseOutsidePrograms(OutsideProgramTable& programs,
                                               const std::function<void(double)>& yield) {
  std::vector<std::int64_t> asked;
  for (int slot = 0; slot < OutsideProgramTable::kSlots; ++slot) {
    const std::int64_t id = programs.StartedProcess(slot);
    // Only a child of ours that still runs: an ended one's id may belong to someone else now.
    if (id <= 0 || !programs.IsRunning(id)) continue;
    Yield(yield, 0);
    if (!programs.AskToClose(id)) continue;
    asked.push_back(id);
    Yield(yield, 0);
  }
  return asked;
}

// Recorded files go first, then leftovers found by listing the folder. A file that cannot be
// removed is passed over without an exception and is missing from the result.
std::vector<std::filesystem::path> DeleteScratchFiles(const std::filesystem::path& temp_folder,
                                                      const ScratchFiles* made) {
  namespace fs = std::filesystem;
  std::vector<fs::path> deleted;
  std::set<fs::path> done;
  const auto remove = [&](const fs::path& file) {
    // One attempt per path, even if a file was both recorded and found in the folder.
    if (done.contains(file)) return;
    done.insert(file);
    std::error_code error;
    if (fs::remove(file, error)) deleted.push_back(file);
  };
  if (made != nullptr) {
    for (const fs::path& file : made->Files()) remove(file);
  }
  std::error_code error;
  if (temp_folder.empty() || !fs::is_directory(temp_folder, error)) return deleted;
  std::vector<fs::path> names;
  for (fs::directory_iterator it(temp_folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error)) names.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes "the first" below a fixed choice. Of a.ln$ and
  // b.ln$, a.ln$ is deleted and b.ln$ stays.
  std::sort(names.begin(), names.end());
  // Leftovers of earlier runs: the first of each of these kinds, as before, and all of the others.
  for (const std::string_view first_only : {".ln$", ".rf$", ".M$$"}) {
    for (const fs::path& file : names) {
      if (EndsWithNoCase(file.filename().string(), first_only)) {
        remove(file);
        break;
      }
    }
  }
  for (const fs::path& file : names) {
    const std::string name = file.filename().string();
    if (EndsWithNoCase(name, ".rl$") || EndsWithNoCase(name, ".dl$")) remove(file);
  }
  return deleted;
}

void RecordChainScratchFiles(ScratchFiles& scratch, const std::filesystem::path& temp_folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (temp_folder.empty() || !fs::is_directory(temp_folder, error)) return;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(temp_folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(error) &&
        (EndsWithNoCase(name, ".CM$") || EndsWithNoCase(name, "LastCh.M$$"))) {
      found.push_back(it->path());
    }
  }
  std::sort(found.begin(), found.end());
  for (const fs::path& file : found) {
    const auto& recorded = scratch.Files();
    // The search includes files added by earlier calls, so calling this again does not record a
    // file twice.
    if (std::find(recorded.begin(), recorded.end(), file) == recorded.end()) scratch.Record(file);
  }
}

// Cancel returns before anything is written, closed or deleted, so the program can simply carry
// on. The results of the later steps are not examined and do not hold up closing.
bool RunShutdown(ShutdownHooks& steps, const ShutdownValues& values) {
  if (!AskToSaveBeforeClosing(steps)) return false;
  if (steps.Registry != nullptr) WriteBackSettings(*steps.Registry, values);
  Yield(steps.YieldEvents, 0);
  if (steps.Programs != nullptr) CloseOutsidePrograms(*steps.Programs, steps.YieldEvents);
  DeleteScratchFiles(steps.TempFolder, steps.Scratch);
  Yield(steps.YieldEvents, steps.DevelopmentMode ? 0.5 : 0.2);
  return true;
}

}  // namespace marvane::tessmark
