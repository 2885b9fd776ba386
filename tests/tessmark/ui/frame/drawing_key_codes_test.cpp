/*
 * Runs a table of Qt keys and modifiers through DrawingKeyCode and compares each result with the
 * expected character code, where 0 stands for a key that gives none.
 */
#include "tessmark/ui/frame/drawing_key_codes.h"

#include <gtest/gtest.h>

namespace marvane::tessmark::ui {
namespace {

TEST(DrawingKeyCodesTest, CodesComeFromTheKeyAndItsModifiers) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    // Control with a letter gives its place in the alphabet, for O 79 - 64 = 15, here with Shift
    // held as well.
    int code;
  } const cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_A, Qt::ShiftModifier, 'A'},
      {Qt::Key_A, Qt::ControlModifier, 1},
      {Qt::Key_Z, Qt::ControlModifier, 26},
      {Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, 15},
      {Qt::Key_Space, Qt::NoModifier, 32},
      {Qt::Key_Plus, Qt::KeypadModifier, 43},
      {Qt::Key_Minus, Qt::NoModifier, 45},
      {Qt::Key_Return, Qt::NoModifier, 13},
      {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_F1, Qt::NoModifier, 0},
      {Qt::Key_5, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawingKeyCode(c.key, c.modifiers), c.code) << c.key;
  }
}

}  // namespace
}  // namespace marvane::tessmark::ui
