#pragma once
// The main program's load step without its window: settings located and read in their order, the
// texts, the drawing database, the views, colours, layers and tool panel, the leftover chain files,
// the drawing named on the command line and the check of the working folders. The window runs the
// steps in order and applies what they settle to its controls; everything the steps ask of the
// machine comes through StartupHooks, so tests run them on fixture folders.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/registry_access.h"
#include "tessmark/drawing/settings_access.h"
#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/files/drawing_loader.h"
#include "tessmark/shell/command_line.h"
#include "tessmark/shell/tessmark_session.h"

namespace marvane::tessmark {

inline constexpr std::string_view kProgramTitle = "Marvane V5";
inline constexpr double kRequiredHelperVersion = 1.21;
inline constexpr std::string_view kDevelopmentFolder = "C:\\Marvane V5\\";
inline constexpr std::string_view kHelperDownloadPage = "https://www.marvane.example/downloads";

// Questions and messages of the load step; the window shows them as message boxes. The main INI
// asks through them whether a file marked read only may be written, for the whole run.
class StartupDialogs {
 public:
  virtual ~StartupDialogs() = default;
  // Yes (true) or No.
  virtual bool AskYesNo(const std::string& text, const std::string& title, bool error_icon) = 0;
  virtual void ShowError(const std::string& text, const std::string& title) = 0;
};

struct StartupHooks {
  std::string program_folder;  // without a separator at the end
  std::string command_line;    // the arguments joined by blanks
  settings::RegistryKeyLister machine_registry;
  settings::RegistryKeyLister user_registry;
  SettingsReader registry_read;  // the per-user store of "Marvane V5"
  SettingsWriter registry_write;
  // The helper routines' version; nothing when the call fails.
  std::function<std::optional<double>()> helper_version;
  std::int32_t speed_figure = 1000;
  // Starts the web-update program with its argument; false when it could not be started.
  std::function<bool(const std::string& program_folder, const std::string& argument)> start_browser;
  std::function<std::string(std::string_view name)> environment;
  // Makes the folder the current one; false when it could not.
  std::function<bool(const std::string& folder)> enter_folder;
  StartupDialogs* dialogs = nullptr;
  DrawingLoader* loader = nullptr;
  // Whether the program folder holds the points program.
  std::function<bool()> points_program_present;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("StartupHooks")
        .Check("machine_registry", machine_registry)
        .Check("user_registry", user_registry)
        .Check("registry_read", registry_read)
        .Check("registry_write", registry_write)
        .Check("helper_version", helper_version)
        .Check("start_browser", start_browser)
        .Check("environment", environment)
        .Check("enter_folder", enter_folder)
        .Check("dialogs", dialogs)
        .Check("loader", loader)
        .Check("points_program_present", points_program_present)
        .Names();
  }
};
static_assert(sizeof(StartupHooks) == HookStructSize(9, 3) + 2 * sizeof(std::string),
              "list a new hook in UnsetHooks");

enum class HelperCheck { kPassed, kTooOld, kFailed };

// The helper version check: a version that rounds to 1.21 or more at 2 places passes. Otherwise
// the user is offered the web update (too old) or told the call failed; either way the program
// then ends.
HelperCheck CheckHelperVersion(const StartupHooks& seams, bool debug_boxes);

// What the steps that touch the window need to know afterwards.
struct LoadedStartup {
  bool language_file_read = false;
  std::string language_message;  // a language file that could not be read
  bool points_program_present = false;
};

class TessmarkStartup {
 public:
  TessmarkStartup(TessmarkSession& session, StartupHooks seams)
      : session_(session), hooks_(std::move(seams)) {}

  // Form_Initialize: development mode and the diagnostic word of the command line.
  void Initialise();
  // The settings half of loading: folders, settings, texts, store, views, colours, layers, tool
  // panel values. Never fails: what cannot be read keeps its default.
  LoadedStartup LoadSettings();
  // Deletes leftover chain temp files in the temp folder.
  void DeleteLeftoverChainFiles() const;
  // The scratch files that writes killed mid-way left in the folders this program writes: data,
  // INI, geometry, toolpath and temp folders and the per-user settings folder.
  void DeleteScratchLeftovers() const;
  // The drawing named on the command line, else a new drawing. Returns the caption of
  // the main window when a drawing was opened.
  std::optional<std::string> OpenCommandLineDrawing(
      const std::function<bool(const std::string& native_path)>& file_exists);
  // Asks to create missing geometry and toolpath folders; false when the program must
  // end.
  bool CheckWorkingFolders();
  // "DrawDelay" and others that the window reads; the recent-files list.
  std::vector<std::string> RecentFiles() const;

  const StartupHooks& Hooks() const { return hooks_; }

 private:
  std::string Text(int number) const { return session_.Texts.Text(number); }

  TessmarkSession& session_;
  StartupHooks hooks_;
};

}  // namespace marvane::tessmark
