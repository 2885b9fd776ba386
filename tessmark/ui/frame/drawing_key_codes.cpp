/*
 * Reduces a Qt key press to one small integer, testing the letter range first and then a fixed set
 * of single keys.
 */
#include "tessmark/ui/frame/drawing_key_codes.h"

namespace marvane::tessmark::ui {

int DrawingKeyCode(int qt_key, Qt::KeyboardModifiers modifiers) {
  const bool letter = qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z;
  if (letter) {
    // Ctrl+M gives 77 - 65 + 1 = 13, the code Enter gives too.
    if ((modifiers & Qt::ControlModifier) != 0) return qt_key - Qt::Key_A + 1;
    return qt_key;
  }
  switch (qt_key) {
    case Qt::Key_Space:
      return ' ';
    case Qt::Key_Plus:
      return '+';
    case Qt::Key_Minus:
      return '-';
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    default:
      return 0;
  }
}

}  // namespace marvane::tessmark::ui
