#pragma once
// The behaviour every value dialog shares when it comes up: which of its controls takes the
// focus. A dialog shown again for the same command with nothing in between puts the focus on its
// OK button, so that Enter accepts the values shown, unless the "TextFocus" option asks for the
// first field every time; a field marked with "?" keeps the focus across a switch of windows.

namespace marvane::tessmark {

// The numbers by which the value dialogs know which of them was activated last.
struct ValueDialogNumber {
  static constexpr int kNone = 0;
  static constexpr int kSingle = 1;
  static constexpr int kDouble = 2;
  static constexpr int kMirror = 5;
  static constexpr int kOffsetChain = 6;
  static constexpr int kTransform = 12;
  // A dialog whose mode changed since its own last showing.
  static constexpr int kModeChanged = -1;
};

enum class ActivationFocus {
  kOkButton,
  kFirstField,
  // The remembered field is let go and the focus stays where it is.
  kStay,
};

// last_dialog: the dialog activated last (ValueDialogNumber); own: this dialog's number.
// offers_ok_focus: the dialog has the OK-button step (the generic dialogs, the pitch-circle,
// points-on-line and offset-chain dialogs).
ActivationFocus FocusOnActivation(int last_dialog, int own, bool text_focus_option,
                                  bool field_remembered, bool offers_ok_focus = true);

}  // namespace marvane::tessmark
