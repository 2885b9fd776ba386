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
  machining_.HideActive();
  machining_.DialogsDocked = false;
  machining_.active_dialog_ = MachiningWiring::kStandardPocketButton;
  pockets_->Show();
}

OperationDialogs::~OperationDialogs() = default;

void OperationDialogs::SetHandDrawing(HandRoughWiring* drawing) {
  hand_->SetDrawing(drawing);
}

bool OperationDialogs::Open(int button) {
  if (button == MachiningWiring::kStandardPocketButton) {
    pockets_->Open();
    return true;
  }
  if (button == MachiningWiring::kThreadButton) {
    thread_->Open();
    return true;
  }
  if (button == MachiningWiring::kHandButton) {
    hand_->Open();
    return true;
  }
  return false;
}

bool OperationDialogs::Reshow(int button) {
  if (button == MachiningWiring::kStandardPocketButton) {
    pockets_->Show();
    return true;
  }
  if (button == MachiningWiring::kThreadButton) {
    thread_->Show();
    return true;
  }
  if (button == MachiningWiring::kHandButton) {
    hand_->Show();
    return true;
  }
  return false;
}

bool OperationDialogs::SetPickedHome(int button, const std::array<std::string, 3>& home) {
  if (button == MachiningWiring::kStandardPocketButton) {
    pockets_->SetPickedHome(home);
    return true;
  }
  if (button == MachiningWiring::kThreadButton) {
    thread_->SetPickedHome(home);
    return true;
  }
  if (button == MachiningWiring::kHandButton) {
    hand_->SetPickedHome(home);
    return true;
  }
  return false;
}

}  // namespace marvane::tessmark::ui
