#pragma once
// The character code of a key press in a drawing window, made from the key and its modifiers
// rather than from the text the keyboard layout types: Ctrl with a letter gives that letter's
// control code (1 to 26), a letter its capital, and Space, "+", "-" and Enter their own codes.
// Keys the drawing windows do not use give 0.

#include <Qt>

namespace marvane::tessmark::ui {

int DrawingKeyCode(int qt_key, Qt::KeyboardModifiers modifiers);

}  // namespace marvane::tessmark::ui
