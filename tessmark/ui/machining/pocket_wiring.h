#pragma once
// Connects the pocket dialog to the running program: the machining bar's pocket button opens it,
// and its Ok hands the pocket to Hollowmill and takes the result back. The hand-off writes the
// options and boundary files into the exchange folder, starts Hollowmill there by path (its
// earlier status and path files removed first), waits for it with the message loop running (the
// abort flag sends it the close request and ends the command), reads how it ended, its options
// and its paths, converts the paths into the operation's records, asks for acceptance, copies the
// records into the toolpath file and cleans the exchange folder.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark {
class BackplotDrawing;
struct PocketConversionHooks;
struct PocketConversionInputs;
struct RegionImportHooks;
}  // namespace marvane::tessmark

namespace marvane::tessmark::ui {

class frmMain;
class frmNewPocket;
class MachiningWiring;
class ToolpathFileWiring;
class DrawingFileWiring;

class PocketWiring {
 public:
  PocketWiring(frmMain& window, MachiningWiring& machining, ToolpathFileWiring& toolpath_files,
               settings::RegistrySettings& registry);
  PocketWiring(const PocketWiring&) = delete;
  PocketWiring& operator=(const PocketWiring&) = delete;
  ~PocketWiring();

  // True when Hollowmill can be found: the pocket dialog opens, else the old-style dialog.
  bool ProgramAvailable() const;
  // The pocket button: asks for a toolpath file when needed and shows the dialog.
  void Open();
  // Shows the dialog again (after a tool change or a repeat). Docked in the setup window, it
  // readies the panel instead, and the setup window is brought back by whoever docked it.
  void Show();
  frmNewPocket& Dialog();

  // What the conversion of one pocket's paths reaches: the collision test runs over that pocket's
  // boundary and the moves are drawn through its plot.
  PocketConversionHooks ConversionHooks(const PocketConversionInputs& in, BackplotDrawing& drawing);
  // What the reading of the cleared region back into the drawing reaches.
  RegionImportHooks RegionHooks();

  // The drawing writer the acceptance saves the drawing through; none: the drawing is not saved.
  DrawingFileWiring* DrawingFiles = nullptr;
  // Set by a repeat: the re-open timer shows the pocket dialog next.
  bool ReopenPending = false;

 private:
  void Ok();
  void HandOff();
  bool Accept(double edge_allowance, double stepover, double depth, bool finish_cancelled,
              double remembered_tool);
  void ReleaseChains();
  void Finish(const std::filesystem::path& exchange);
  void ShowPrompt(const std::string& text);
  // A warning box over the main window: text, title.
  void ShowWarning(const std::string& text, const std::string& title);
  void FocusDrawing();
  bool AbortRequested() const;
  void SetAbort(bool on);
  std::string Panel(const char* name) const;

  frmMain& window_;
  MachiningWiring& machining_;
  ToolpathFileWiring& toolpath_files_;
  settings::RegistrySettings& registry_;
  std::unique_ptr<frmNewPocket> dialog_;
  // The stepover a repeat set aside, put back at the end of the next hand-off.
  std::optional<std::string> repeat_stepover_;
  // The diameter last loaded into the tool panel.
  std::string recorded_diameter_;
};

}  // namespace marvane::tessmark::ui
