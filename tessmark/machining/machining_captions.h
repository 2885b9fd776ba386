#pragma once
// The text table entries of the machining windows' captions, labels and tool tips. A window takes
// them when the language file was read at start-up; otherwise its own built-in captions stand.

#include <span>
#include <string_view>

namespace marvane::tessmark {

enum class CaptionPart {
  kText,     // the control's caption (a label's text, a button's text, a frame's title)
  kToolTip,  // its tool tip
  kBoth,     // an option button that shows its tool tip as its caption too
  kTitle,    // the window's title; the control name is empty
};

struct CaptionEntry {
  std::string_view Control;
  int Text;
  CaptionPart Part = CaptionPart::kText;
};

// The frame every machining dialog shares: its buttons, home panel and comment panel.
std::span<const CaptionEntry> FrameCaptions();
// The milling dialog's own labels, frames and option buttons.
std::span<const CaptionEntry> MillCaptions();
// The tool library of the tool dialog.
std::span<const CaptionEntry> ToolCaptions();
// The tool library side of the setup window.
std::span<const CaptionEntry> SetupToolCaptions();

}  // namespace marvane::tessmark
