#pragma once
// Connects the drilling dialog, the Drill Wizard and the old-style pocket dialog to the running
// program. The machining bar's Drilling button opens the drilling dialog, whose "Multiple Drill
// Wizard" opens the wizard; the Pocketing button opens the old-style pocket when the pocketing
// program is not there, and the pocket dialog's Old Style button opens it too. The drilling and
// pocket Oks run the machining driver; the wizard writes its own records, shows them in the
// backplot and hands them straight to the acceptance step. Docked in the setup window, the
// drilling and old-style pocket panels hide and bring back the setup window in place of their own
// dialogs, and the old-style pocket's switch turns the pocket tab back to the pocket dialog.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark::ui {

class frmMain;
class frmDrill;
class frmHoleDesign;
class frmRough;
class MachiningWiring;
class ToolpathFileWiring;

class DrillingWiring {
 public:
  DrillingWiring(frmMain& window, MachiningWiring& machining, ToolpathFileWiring& toolpath_files,
                 settings::RegistrySettings& registry);
  DrillingWiring(const DrillingWiring&) = delete;
  DrillingWiring& operator=(const DrillingWiring&) = delete;
  ~DrillingWiring();

  // The machining bar's Drilling button.
  void OpenDrill();
  // The old-style pocket, in place of the pocket dialog.
  void OpenOldPocket();
  void OpenWizard();
  // Readies the drilling or the old-style pocket panel that the setup window has just docked.
  void ActivateDockedDrill();
  void ActivateDockedRough();
  frmDrill& DrillDialog();
  frmHoleDesign& WizardDialog();
  frmRough& RoughDialog();

  // The name of a style to save, proposing the list's text; nothing when cancelled. Missing: a
  // plain text window asks.
  std::function<std::optional<std::string>(const std::string& proposed)> AskStyleName;
  // The standard pockets dialog, offered by the old-style pocket while docked.
  std::function<void()> OpenStandardPockets;

  // Set by a repeat or a tool change: the re-open timer shows the dialog again.
  bool ReopenPending = false;
  // The re-open timer's turn: true when one of these dialogs was shown again.
  bool TakeReopen();
  // The pick of a Select Point asked for by one of these dialogs; false when none asked.
  bool HomePicked(const std::array<std::string, 3>& home);

 private:
  enum class Shown { kNone, kDrill, kWizard, kRough };
  void Show(Shown dialog);
  void Ready(Shown dialog);
  std::string ToolComment();
  void DrillOk();
  void WizardOk();
  void RoughOk();
  void ReopenAfterRepeat();
  void WizardHelp();
  void ChangeTool();
  void SelectPoint();
  void Cancel();

  frmMain& window_;
  MachiningWiring& machining_;
  ToolpathFileWiring& toolpath_files_;
  settings::RegistrySettings& registry_;
  std::unique_ptr<frmDrill> drill_;
  std::unique_ptr<frmHoleDesign> wizard_;
  std::unique_ptr<frmRough> rough_;
  Shown shown_ = Shown::kNone;
  bool pick_pending_ = false;
};

}  // namespace marvane::tessmark::ui
