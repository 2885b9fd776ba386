#pragma once
// Connects the hand-rough dialog to the program: the machining bar's Hand Rough button opens it,
// its own Hand Rough button hands the drawing window to the hand drawing on layer 9 (made
// visible and left so) with the tool panel's diameter and the dialog's grid, and the dialog comes
// back when the drawing ends; Ok machines the chained paths through the machining driver into
// the toolpath file. Docked in the setup window, its buttons hide and bring back the setup window
// in place of the dialog.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark::ui {

class frmMain;
class frmHand;
class HandRoughWiring;
class MachiningWiring;
class ToolpathFileWiring;

class HandDialogWiring {
 public:
  HandDialogWiring(frmMain& window, MachiningWiring& machining, ToolpathFileWiring& toolpath_files,
                   settings::RegistrySettings& registry);
  HandDialogWiring(const HandDialogWiring&) = delete;
  HandDialogWiring& operator=(const HandDialogWiring&) = delete;
  ~HandDialogWiring();

  // The hand drawing in the drawing window, which the program makes beside the machining.
  void SetDrawing(HandRoughWiring* drawing);
  frmHand& Dialog();
  // The machining bar's button.
  void Open();
  // Shows the dialog again (after the drawing, a Change Tool, a repeat, a Select Point).
  void Show();
  void SetPickedHome(const std::array<std::string, 3>& home);
  // Readies the panel that the setup window has just docked.
  void ActivateDocked();

 private:
  void StartDrawing();
  void DrawingEnded();
  void Ok();

  frmMain& window_;
  MachiningWiring& machining_;
  ToolpathFileWiring& toolpath_files_;
  settings::RegistrySettings& registry_;
  HandRoughWiring* drawing_ = nullptr;
  std::unique_ptr<frmHand> dialog_;
  // The layer and colour in use before the drawing put its own.
  std::optional<std::pair<std::int16_t, std::int16_t>> layer_aside_;
};

}  // namespace marvane::tessmark::ui
