#pragma once
// Connects the DozoVire dialog to the running program: machining bar button 7 opens it on the
// toolpath file chosen, and its Ok runs the page's operation. Sweep, Revolve, Trail and Taper go
// through the machining driver; the C-Axis page writes its own wrapped rotary records into the
// record file and hands them to the acceptance like any operation. The page's texts and the home
// point are stored after every run, accepted or not.

#include <array>
#include <memory>
#include <string>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark::ui {

class frmMain;
class frmDozoVire;
class MachiningWiring;
class ToolpathFileWiring;

// The machining bar's button of the DozoVire dialog.
inline constexpr int kDozoVireButton = 7;

class DozoVireWiring {
 public:
  DozoVireWiring(frmMain& window, MachiningWiring& machining, ToolpathFileWiring& toolpath_files,
                 settings::RegistrySettings& registry);
  DozoVireWiring(const DozoVireWiring&) = delete;
  DozoVireWiring& operator=(const DozoVireWiring&) = delete;
  ~DozoVireWiring();

  // The dialog, made at its first use and kept hidden between uses.
  frmDozoVire& Dialog();
  // Button 7: the toolpath file is made sure of, then the dialog shown.
  void Open();
  // The panel docked in the setup window is activated: the page comes back without Change Tool.
  void ActivateDocked();
  // The home point picked in the drawing window after Select Point: the dialog comes back with it.
  void HomePicked(const std::array<std::string, 3>& home);

 private:
  // Shown again on the toolpath file already chosen.
  void Show();
  void Ok();
  void RunRotary();
  void ShowAgainAfterToolChange();

  frmMain& window_;
  MachiningWiring& machining_;
  ToolpathFileWiring& toolpath_files_;
  settings::RegistrySettings& registry_;
  std::unique_ptr<frmDozoVire> dialog_;
};

}  // namespace marvane::tessmark::ui
