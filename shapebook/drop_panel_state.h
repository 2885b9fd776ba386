#pragma once
// Which drop-down shape panel is open. Hovering a family button opens that family's panel (which
// then covers the button); moving over any frame of the window closes it; a click on the panel's
// background hides it without forgetting which one was open, so it does not reopen while the
// pointer stays on its family button.

#include <array>

#include "shapebook/shape_catalog.h"

namespace marvane::shapebook {

class DropPanelState {
 public:
  static constexpr int kNone = 99;
  // bar_caption_family() while the bar shows its own caption (" Pattern Selector ").
  static constexpr int kSelectorCaption = -1;

  // The pointer moved over family button k.
  void HoverFamilyButton(int k);
  // The pointer moved over the window or one of its frames.
  void CloseShapePanel();
  // A click on the background of panel k.
  void ClickPanelBackground(int k);

  int open_panel() const { return open_panel_; }
  bool IsShown(int k) const;
  // The family whose caption the family bar shows, or kSelectorCaption.
  int bar_caption_family() const { return bar_caption_; }

 private:
  void SetShown(int k, bool shown);

  int open_panel_ = kNone;
  int bar_caption_ = kSelectorCaption;
  std::array<bool, kFamilyCount> shown_{};
};

}  // namespace marvane::shapebook
