// The machining dialogs the toolpath setup window docks, found by their section names. Each
// dialog keeps its whole content in one panel; the setup window moves that panel into its tab and
// back, and the activation here readies the docked panel as the dialog's own showing would.

#include "tessmark/ui/machining/drilling_wiring.h"
#include "tessmark/ui/machining/frm_drill.h"
#include "tessmark/ui/machining/frm_hand.h"
#include "tessmark/ui/machining/frm_mill.h"
#include "tessmark/ui/machining/frm_rough.h"
#include "tessmark/ui/machining/frm_thread_mill.h"
#include "tessmark/ui/machining/hand_dialog_wiring.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/operation_dialogs.h"
#include "tessmark/ui/machining/thread_dialog_wiring.h"

namespace marvane::tessmark::ui {

QWidget* MachiningWiring::DockablePanel(std::string_view dialog) {
  if (dialog == kMillSection) return MillDialog().Panel();
  if (dialog == kDrillSection) return drilling_->DrillDialog().Panel();
  if (dialog == kRoughSection) return drilling_->RoughDialog().Panel();
  if (dialog == kHandSection) return operations_->Hand().Dialog().Panel();
  if (dialog == kThreadSection) return operations_->Thread().Dialog().Panel();
  return nullptr;
}

QWidget* MachiningWiring::DockableWindow(std::string_view dialog) {
  if (dialog == kMillSection) return &MillDialog();
  if (dialog == kDrillSection) return &drilling_->DrillDialog();
  if (dialog == kRoughSection) return &drilling_->RoughDialog();
  if (dialog == kHandSection) return &operations_->Hand().Dialog();
  if (dialog == kThreadSection) return &operations_->Thread().Dialog();
  return nullptr;
}

bool MachiningWiring::ActivateDocked(std::string_view dialog) {
  if (dialog == kDrillSection) {
    active_dialog_ = kDrillButton;
    drilling_->ActivateDockedDrill();
    return true;
  }
  if (dialog == kRoughSection) {
    active_dialog_ = kPocketButton;
    drilling_->ActivateDockedRough();
    return true;
  }
  if (dialog == kHandSection) {
    active_dialog_ = kHandButton;
    operations_->Hand().ActivateDocked();
    return true;
  }
  if (dialog == kThreadSection) {
    active_dialog_ = kThreadButton;
    operations_->Thread().ActivateDocked();
    return true;
  }
  return false;
}

}  // namespace marvane::tessmark::ui
