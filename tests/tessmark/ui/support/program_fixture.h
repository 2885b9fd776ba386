#pragma once
// The whole program as a user gets it, built by TessmarkProgram on a data folder laid out as an
// installation leaves it, with a settings store of its own and questions answered Yes.

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings/registry_settings.h"
#include "tessmark/shell/startup.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/shell/tessmark_start.h"
#include "tests/tessmark/ui/support/data_folder_ini.h"

namespace marvane::tessmark::ui::testing {

namespace fs = std::filesystem;

inline std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text the main window's message line shows, without its surrounding blanks.
inline std::string Prompt(frmMain& window) {
  return window.MessageBox()->text().trimmed().toStdString();
}

inline void WriteWhole(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class AnsweringDialogs : public StartupDialogs {
 public:
  bool AskYesNo(const std::string& text, const std::string& title, bool) override {
    asked.push_back(title + ": " + text);
    return answer;
  }
  void ShowError(const std::string& text, const std::string& title) override {
    asked.push_back(title + ": " + text);
  }
  bool answer = true;
  std::vector<std::string> asked;
};

// The folders an installation leaves under `root`: the program folder "bin" and the data folder
// with its geometry, toolpath and temp folders.
// Window tests click at places worked out from the view as the window opens, so the per-user
// store starts with AutoFit switched off: what a test adds never moves the view under its next
// click. A test of AutoFit itself switches it back on with StartWithAutoFit.
inline void MakeInstallationFolders(const fs::path& root) {
  for (const char* folder : {"bin", "data/Mill Geometry", "data/Mill Toolpath", "data/Temp"}) {
    fs::create_directories(root / folder);
  }
  settings::RegistrySettings(platform::UserSettingsStore(root / "settings.ini"))
      .Write("Display", "AutoFit", "1");
}

// The store of the installation under `root` as a user who never switched AutoFit off leaves it.
inline void StartWithAutoFit(const fs::path& root) {
  settings::RegistrySettings(platform::UserSettingsStore(root / "settings.ini"))
      .Write("Display", "AutoFit", "0");
}

// The load step's seams on the installation under `root`: the machine registry names its data
// folder as the INI folder, the per-user store is the installation's own, the helper has the
// version given (a version of nothing stands for a helper that cannot be called) and questions go
// to `dialogs`.
inline StartupHooks InstallationHooks(const fs::path& root, const std::string& command_line,
                                      StartupDialogs& dialogs,
                                      std::optional<double> helper_version = 1.3) {
  StartupHooks seams = MachineSeams((root / "bin").string(), command_line);
  const std::string ini_folder = (root / "data").string() + "/";
  seams.machine_registry =
      [ini_folder](std::string_view key) -> std::optional<std::vector<platform::RegistryValue>> {
    if (key != "Software\\Marvane\\MarvaneUK") return std::nullopt;
    return std::vector<platform::RegistryValue>{
        {"INIFile", platform::RegistryValueType::kString, ini_folder}};
  };
  seams.user_registry = [](std::string_view) {
    return std::optional<std::vector<platform::RegistryValue>>{};
  };
  // The start reads the per-user store the program writes ("settings.ini" beside the data
  // folder), so that a second start on the same installation finds what the first one kept.
  auto store = std::make_shared<settings::RegistrySettings>(
      platform::UserSettingsStore(root / "settings.ini"));
  static constexpr std::string_view kMissing = "\x01missing";
  seams.registry_read = [store](std::string_view section,
                                std::string_view key) -> std::optional<std::string> {
    std::string value = store->Read(section, key, kMissing);
    if (value == kMissing) return std::nullopt;
    return value;
  };
  seams.registry_write = [store](std::string_view section, std::string_view key,
                                 std::string_view value) { store->Write(section, key, value); };
  seams.helper_version = [helper_version]() { return helper_version; };
  seams.start_browser = [](const std::string&, const std::string&) { return true; };
  seams.enter_folder = [](const std::string&) { return true; };
  seams.dialogs = &dialogs;
  return seams;
}

// The load step run on the main window alone, for a test that wires only the parts it drives:
// the installation's seams, the window's own loader, the settings read and applied. The test
// wires its parts and shows the window afterwards.
inline std::unique_ptr<TessmarkStartup> LoadIntoWindow(frmMain& window, const fs::path& root,
                                                       const std::string& command_line,
                                                       StartupDialogs& dialogs) {
  StartupHooks seams = InstallationHooks(root, command_line, dialogs);
  seams.loader = &window.Loader();
  auto startup = std::make_unique<TessmarkStartup>(window.Session(), seams);
  startup->Initialise();
  startup->LoadSettings();
  window.ApplyStartup(false);
  return startup;
}

// A data folder with its INI file, geometry, toolpath and temp folders; removed at the end.
class DataFolder {
 public:
  explicit DataFolder(const std::string& name) {
    root =
        fs::temp_directory_path() / ("tessmark-program-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    MakeInstallationFolders(root);
    WriteWhole(root / "data" / "Marvane V5.INI", DataFolderIni(root / "data"));
  }
  ~DataFolder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path Temp() const { return root / "data" / "Temp"; }
  // The INI switched to the setup style with the picture dialog; `more` is added to its last
  // section, [RidaRevoDuzo].
  void UseSetupStyle(const std::string& more) const {
    const fs::path ini = root / "data" / "Marvane V5.INI";
    std::string text = ReadWhole(ini);
    text.replace(text.find("[Options]\r\n"), 11,
                 "[Options]\r\nMarvaneV5=1\r\nMarvaneV5Style=1\r\nPictureDialog=1\r\n");
    WriteWhole(ini, text + more);
  }
  fs::path Geometry() const { return root / "data" / "Mill Geometry"; }
  fs::path Store() const { return root / "settings.ini"; }

  // The load step's seams on this folder (InstallationHooks).
  StartupHooks Seams(const std::string& command_line, StartupDialogs& dialogs,
                     std::optional<double> helper_version = 1.3) const {
    return InstallationHooks(root, command_line, dialogs, helper_version);
  }

  fs::path root;
};

// The program started as RunTessmark starts it, up to the window shown and waiting.
struct RunningProgram {
  explicit RunningProgram(const DataFolder& folder, const std::string& command_line = "",
                          std::optional<double> helper_version = 1.3)
      : program(folder.Seams(command_line, dialogs, helper_version),
                settings::RegistrySettings(platform::UserSettingsStore(folder.Store()))) {
    Window().resize(900, 650);
    helper = program.CheckHelper();
    if (helper != HelperCheck::kPassed) return;
    program.Load();
    Window().show();
    QApplication::processEvents();
    opened = program.Open();
    QApplication::processEvents();
  }

  frmMain& Window() { return program.Window(); }

  AnsweringDialogs dialogs;
  TessmarkProgram program;
  HelperCheck helper = HelperCheck::kFailed;
  bool opened = false;
};

}  // namespace marvane::tessmark::ui::testing
