/*
 * Builds and owns the hand-rough, thread milling and standard pockets wirings, handing them the
 * same window, toolpath file wiring and registry. It also switches from the pocket dialog to the
 * standard pockets.
 */
#include "tessmark/ui/machining/operation_dialogs.h"

#include "tessmark/ui/machining/hand_dialog_wiring.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/standard_pocket_wiring.h"
#include "tessmark/ui/machining/thread_dialog_wiring.h"

namespace marvane::tessmark::ui {

OperationDialogs::OperationDialogs(frmMain& window, MachiningWiring& machining,
                                   ToolpathFileWiring& toolpath_files,
                                   settings::RegistrySettings& registry)
    : hand_(std::make_unique<HandDialogWiring>(window, machining, toolpath_files, registry)),
      thread_(std::make_unique<ThreadDialogWiring>(window, machining, toolpath_files, registry)),
      pockets_(std::make_unique<StandardPocketWiring>(window, machining, toolpath_files, registry)),
      machining_(machining) {}

void OperationDialogs::ShowStandardPockets() {
  // The hide runs while DialogsDocked still has its old value; active_dialog_ is set before Show
  // so that Timer3 brings back this dialog.
  machining_.HideActive();
  machining_.DialogsDocked = false;
  machining_.active_dialog_ = MachiningWiring::kStandardPocketButton;
  pockets_->Show();
}

OperationDialogs::~OperationDialogs() = default;

void OperationDialogs::SetHandDrawing(HandRoughWiring* drawing) {
  hand_->SetDrawing(drawing);
}

}  // namespace marvane::tessmark::ui
