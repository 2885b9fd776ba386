#pragma once
// The machining bar's thread milling, standard pockets and hand-rough dialogs, as the machining
// wiring reaches them by their bar button numbers: opened from the bar, shown again by the
// re-open timer, and given the home point of a Select Point.

#include <array>
#include <memory>
#include <string>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark::ui {

class frmMain;
class HandDialogWiring;
class HandRoughWiring;
class ThreadDialogWiring;
class StandardPocketWiring;
class MachiningWiring;
class ToolpathFileWiring;

class OperationDialogs {
 public:
  OperationDialogs(frmMain& window, MachiningWiring& machining, ToolpathFileWiring& toolpath_files,
                   settings::RegistrySettings& registry);
  OperationDialogs(const OperationDialogs&) = delete;
  OperationDialogs& operator=(const OperationDialogs&) = delete;
  ~OperationDialogs();

  // False for a button whose dialog is not one of these.
  bool Open(int button);
  bool Reshow(int button);
  bool SetPickedHome(int button, const std::array<std::string, 3>& home);

  HandDialogWiring& Hand() { return *hand_; }
  ThreadDialogWiring& Thread() { return *thread_; }
  StandardPocketWiring& StandardPockets() { return *pockets_; }
  // The pocket dialog's Standard Pockets button: the standard pockets dialog in its place.
  void ShowStandardPockets();
  // The hand drawing the hand-rough dialog hands the drawing window to.
  void SetHandDrawing(HandRoughWiring* drawing);

 private:
  std::unique_ptr<HandDialogWiring> hand_;
  std::unique_ptr<ThreadDialogWiring> thread_;
  std::unique_ptr<StandardPocketWiring> pockets_;
  MachiningWiring& machining_;
};

}  // namespace marvane::tessmark::ui
