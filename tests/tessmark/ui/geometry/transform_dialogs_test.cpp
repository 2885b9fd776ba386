// The focus the transform and offset windows take as they come up, with the state the value
// dialogs share: the offset window puts it on OK when it is shown again with no other value
// dialog in between, so that Enter repeats the offset with the values shown.

#include "tessmark/ui/geometry/transform_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <string>

#include "tessmark/geometry/value_dialog_focus.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

std::string Texts(int number) {
  return "text " + std::to_string(number);
}

std::string FocusedName(QWidget* window) {
  QWidget* focused = window->focusWidget();
  return focused != nullptr ? focused->objectName().toStdString() : "";
}

TEST(TransformDialogs, OffsetWindowFocusFollowsTheValueDialogRule) {
  struct Case {
    const char* what;
    int last_dialog;
    bool text_focus;
    bool remembered;
    const char* focused;  // empty: not checked
  } cases[] = {
      {"shown again", ValueDialogNumber::kOffsetChain, false, false, "cmdOK"},
      {"shown again with TextFocus", ValueDialogNumber::kOffsetChain, true, false, "Text1"},
      {"another dialog in between", ValueDialogNumber::kDouble, false, false, "Text1"},
      {"a field remembered elsewhere", ValueDialogNumber::kDouble, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValueDialogShared shared;
    shared.LastValueDialog = c.last_dialog;
    shared.TextFocus = c.text_focus;
    QLineEdit elsewhere;
    if (c.remembered) shared.RememberedField = &elsewhere;
    frmOffset dialog(Texts, nullptr);
    dialog.ShareWith(shared);
    std::string focused;
    bool selected = false;
    WindowAnswerer answers;
    answers.Then([&](QWidget* window) {
      focused = FocusedName(window);
      // A field that has the focus as the window comes up has its text selected, so that
      // typing replaces it.
      selected = focused != "Text1" || dialog.Distance->selectedText() == dialog.Distance->text();
      dialog.OkButton()->click();
      dialog.accept();
    });
    dialog.Activate(false);
    dialog.exec();
    EXPECT_TRUE(answers.Done());
    if (*c.focused != '\0') {
      EXPECT_EQ(focused, c.focused);
    }
    EXPECT_TRUE(selected);
    EXPECT_TRUE(shared.RememberedField.isNull());
    EXPECT_EQ(shared.LastValueDialog, ValueDialogNumber::kOffsetChain);
  }
}

// Rotate Z and Mirror are not counted as the offset window: after them the offset window's
// first field takes the focus; Rotate Z leaves the count as it found it.
TEST(TransformDialogs, MirrorCountsAsAValueDialogAndRotateLeavesTheCount) {
  ValueDialogShared shared;
  shared.LastValueDialog = ValueDialogNumber::kOffsetChain;
  frmRotate rotate(Texts, nullptr);
  rotate.ShareWith(shared);
  WindowAnswerer answers;
  answers.Then([&rotate](QWidget*) {
    rotate.OkButton()->click();
    rotate.accept();
  });
  rotate.Activate();
  rotate.exec();
  EXPECT_EQ(shared.LastValueDialog, ValueDialogNumber::kOffsetChain);
  frmMirror mirror(Texts, nullptr);
  mirror.ShareWith(shared);
  QLineEdit elsewhere;
  shared.RememberedField = &elsewhere;
  mirror.Activate(true, 0, 0, "X", "Y");
  EXPECT_EQ(shared.LastValueDialog, ValueDialogNumber::kMirror);
  EXPECT_FALSE(shared.RememberedField.isNull()) << "the mirror leaves a remembered field";
}

}  // namespace
}  // namespace marvane::tessmark::ui
