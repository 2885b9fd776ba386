/*
 * Routes a button number to the thread or the hand dialog's wiring, both of which are built in the
 * constructor and owned here until destruction. Open, Reshow and SetPickedHome each compare the
 * number with the two button constants, act on the matching wiring and return true; any other
 * number touches neither and returns false, so the caller can tell that the button belongs
 * elsewhere.
 */
#include "tessmark/machining/ui/operation_dialogs.h"

#include "tessmark/machining/ui/hand_dialog_wiring.h"
#include "tessmark/machining/ui/machining_wiring.h"
#include "tessmark/machining/ui/thread_dialog_wiring.h"

namespace marvane::tessmark::ui {

OperationDialogs::OperationDialogs(frmMain& window, MachiningWiring& machining,
                                   ToolpathFileWiring& toolpath_files,
                                   settings::RegistrySettings& registry)
    : hand_(std::make_unique<HandDialogWiring>(window, machining, toolpath_files, registry)),
      thread_(std::make_unique<ThreadDialogWiring>(window, machining, toolpath_files, registry)) {}

// Defined here, where both wiring headers are included, because unique_ptr needs the complete
// types to delete them.
OperationDialogs::~OperationDialogs() = default;

void OperationDialogs::SetHandDrawing(HandRoughWiring* drawing) {
  hand_->SetDrawing(drawing);
}

bool OperationDialogs::Open(int button) {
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
