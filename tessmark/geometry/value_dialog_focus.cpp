#include "tessmark/geometry/value_dialog_focus.h"

namespace marvane::tessmark {

ActivationFocus FocusOnActivation(int last_dialog, int own, bool text_focus_option,
                                  bool field_remembered, bool offers_ok_focus) {
  if (offers_ok_focus && last_dialog == own && !text_focus_option) {
    return ActivationFocus::kOkButton;
  }
  if (!field_remembered) return ActivationFocus::kFirstField;
  return ActivationFocus::kStay;
}

}  // namespace marvane::tessmark
