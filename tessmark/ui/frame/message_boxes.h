#pragma once
// The main program's message boxes. Their texts often hold a file's name or words read from a
// file: those are shown as they stand, never read as markup. A box that comes up while a file is
// read under the busy pointer shows the normal pointer, since it waits for the user.

#include <QMessageBox>

namespace marvane::tessmark::ui {

// Shows the box modally with its text as plain text; the button the user chose, as exec gives it.
int ExecMessageBox(QMessageBox& box);

}  // namespace marvane::tessmark::ui
