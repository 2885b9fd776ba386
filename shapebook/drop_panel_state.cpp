#include "shapebook/drop_panel_state.h"

namespace marvane::shapebook {

void DropPanelState::HoverFamilyButton(int k) {
  if (k < 0 || k >= kFamilyCount) return;
  if (open_panel_ < kNone) SetShown(open_panel_, false);
  if (k != open_panel_) SetShown(k, true);
  open_panel_ = k;
  bar_caption_ = k;
}

void DropPanelState::CloseShapePanel() {
  if (open_panel_ == kNone) return;
  if (IsShown(open_panel_)) {
    SetShown(open_panel_, false);
    bar_caption_ = kSelectorCaption;
  }
  open_panel_ = kNone;
}

void DropPanelState::ClickPanelBackground(int k) {
  SetShown(k, false);
}

bool DropPanelState::IsShown(int k) const {
  return k >= 0 && k < kFamilyCount && shown_[static_cast<std::size_t>(k)];
}

void DropPanelState::SetShown(int k, bool shown) {
  if (k >= 0 && k < kFamilyCount) shown_[static_cast<std::size_t>(k)] = shown;
}

}  // namespace marvane::shapebook
