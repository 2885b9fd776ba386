#pragma once
// The start of the main program: the single-instance lock, the title window, the helper check,
// the load step and the main window shown and waiting for commands.

#include <memory>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/shell/startup.h"

namespace marvane::tessmark::ui {

// The load step's seams on this machine: the registry branches, the settings store, the helper
// routines, process start and the environment.
StartupHooks MachineSeams(const std::string& program_folder, const std::string& command_line);

class frmMain;
class DrawingFileWiring;
class EditAndCloseWiring;
class CommandEngineWiring;
class ExchangeWiring;
class ToolpathFileWiring;
class BackplotWiring;
class MachiningWiring;
class HandRoughWiring;
class ConstructionWiring;
class BackplotPanelWiring;
class DrawingWiring;
class EditingWiring;
class AnalysisWiring;
class FileWindowsWiring;
class OutsideWiring;
class ArrangeWiring;
class ShellDialogsWiring;
class FileMenuWiring;
class PrintWiring;
class TessmarkApplication;
class RecoveryWiring;

// The main window with every part that connects it to the rest of the program, put together in
// the order the program starts them. The program and the tests of the running window build it
// through this one class, so that a test sees exactly the wiring a user gets.
class TessmarkProgram {
 public:
  // The window and its drawing files; the load step's first part (Form_Initialize) has run.
  TessmarkProgram(StartupHooks seams, settings::RegistrySettings registry);
  TessmarkProgram(const TessmarkProgram&) = delete;
  TessmarkProgram& operator=(const TessmarkProgram&) = delete;
  ~TessmarkProgram();

  // The helper version check. A helper that is too old closes the main window, which runs the
  // shutdown; one that cannot be called ends the program without it.
  HelperCheck CheckHelper();
  // The settings, texts and store read and applied to the window, and the command engine, the
  // edit commands and the shutdown connected.
  LoadedStartup Load();
  // After the window is shown: leftover chain files removed, the command-line drawing opened, the
  // menus set from the counters and the recent files, the working folders checked, the recovery
  // copies of sessions that did not end offered and the periodic copy started. False when the
  // program must end.
  bool Open();

  frmMain& Window() { return *window_; }
  DrawingFileWiring& DrawingFiles() { return *drawing_files_; }
  TessmarkStartup& Startup() { return *startup_; }
  // Built by Load (or by a helper check that closes the window).
  EditAndCloseWiring* EditAndClose() { return edit_and_close_.get(); }
  CommandEngineWiring* CommandEngine() { return command_engine_.get(); }
  ExchangeWiring& Exchange() { return *exchange_; }
  ToolpathFileWiring* ToolpathFiles() { return toolpath_files_.get(); }
  BackplotWiring* Backplot() { return backplot_.get(); }
  MachiningWiring* Machining() { return machining_.get(); }
  HandRoughWiring* HandRough() { return hand_rough_.get(); }
  ConstructionWiring* Construction() { return construction_.get(); }
  BackplotPanelWiring* BackplotPanel() { return backplot_panel_.get(); }
  DrawingWiring* Drawing() { return drawing_.get(); }
  EditingWiring* Editing() { return editing_.get(); }
  AnalysisWiring* Analysis() { return analysis_.get(); }
  FileWindowsWiring* FileWindows() { return file_windows_.get(); }
  OutsideWiring* Outside() { return outside_.get(); }
  ArrangeWiring* Arrange() { return arrange_.get(); }
  ShellDialogsWiring* ShellDialogs() { return shell_dialogs_.get(); }
  FileMenuWiring* FileMenu() { return file_menu_.get(); }
  PrintWiring* Printing() { return print_.get(); }
  // Built by Load; its copies are offered and its timer started by Open.
  RecoveryWiring* Recovery() { return recovery_.get(); }

 private:
  void ConnectEditAndClose();
  class CommandLineLoader;

  settings::RegistrySettings registry_;
  std::unique_ptr<frmMain> window_;
  // The start-up's way to a new drawing and to the file named on the command line.
  std::unique_ptr<DrawingLoader> command_line_loader_;
  std::unique_ptr<DrawingFileWiring> drawing_files_;
  std::unique_ptr<ExchangeWiring> exchange_;
  std::unique_ptr<TessmarkStartup> startup_;
  std::unique_ptr<EditAndCloseWiring> edit_and_close_;
  std::unique_ptr<CommandEngineWiring> command_engine_;
  std::unique_ptr<ToolpathFileWiring> toolpath_files_;
  std::unique_ptr<BackplotWiring> backplot_;
  std::unique_ptr<MachiningWiring> machining_;
  std::unique_ptr<HandRoughWiring> hand_rough_;
  std::unique_ptr<ConstructionWiring> construction_;
  std::unique_ptr<BackplotPanelWiring> backplot_panel_;
  std::unique_ptr<DrawingWiring> drawing_;
  std::unique_ptr<EditingWiring> editing_;
  std::unique_ptr<AnalysisWiring> analysis_;
  std::unique_ptr<FileWindowsWiring> file_windows_;
  std::unique_ptr<OutsideWiring> outside_;
  std::unique_ptr<ArrangeWiring> arrange_;
  std::unique_ptr<ShellDialogsWiring> shell_dialogs_;
  std::unique_ptr<FileMenuWiring> file_menu_;
  std::unique_ptr<PrintWiring> print_;
  std::unique_ptr<RecoveryWiring> recovery_;
};

// Runs the start-up and the message loop; the exit code of the program.
int RunTessmark(TessmarkApplication& app);

}  // namespace marvane::tessmark::ui
