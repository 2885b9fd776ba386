#include "tessmark/ui/frame/on_screen_keyboard.h"

#include <QStandardPaths>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/program_names.h"
#include "platform/qt/process_launcher.h"
#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/shell/outside_programs.h"
#include "tessmark/shell/tessmark_session.h"

namespace marvane::tessmark::ui {

namespace fs = std::filesystem;

namespace {

// A keyboard named without a folder may be a program of the desktop rather than of ours.
std::optional<fs::path> ExecutableOnPath(const std::string& name) {
  const QString found = QStandardPaths::findExecutable(platform::ToQString(name));
  if (found.isEmpty()) return std::nullopt;
  return fs::path(found.toStdString());
}

}  // namespace

std::int64_t ShowKeyboard(const TessmarkSession& session) {
  // Every field that takes the focus asks for the keyboard: one copy of ours is enough.
  static std::int64_t running = 0;
  if (running > 0 && platform::IsProgramRunning(running)) return running;
  running = 0;
  const StartupSettings& settings = session.Settings;
  const auto program = KeyboardProgram(settings.Osk, settings.OskPath);
  if (!program) return 0;
  std::optional<fs::path> file;
  if (program->find_first_of("/\\") != std::string::npos) {
    const fs::path resolved = platform::ResolvePath(*program);
    std::error_code error;
    if (fs::is_regular_file(resolved, error)) file = resolved;
  } else {
    file = platform::FindProgram(session.Paths.program_folder, *program);
    if (!file) file = ExecutableOnPath(platform::NativeProgramName(*program));
  }
  if (!file) return 0;
  std::error_code error;
  running = platform::StartProgram(*file, {}, fs::current_path(error)).process_id.value_or(0);
  return running;
}

}  // namespace marvane::tessmark::ui
