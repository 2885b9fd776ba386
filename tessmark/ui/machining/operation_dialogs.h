#pragma once
// The wirings of the machining bar's thread milling, standard pockets and hand-rough dialogs,
// which the machining wiring owns; its table of bar buttons opens, re-shows and gives a picked
// home point to each dialog through its wiring here.

#include <memory>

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
