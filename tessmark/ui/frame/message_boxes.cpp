/*
 * Wraps a modal box's exec in plain-text and cursor handling.
 */
#include "tessmark/ui/frame/message_boxes.h"

#include <QApplication>

namespace marvane::tessmark::ui {

int ExecMessageBox(QMessageBox& box) {
  box.setTextFormat(Qt::PlainText);
  const bool busy = QApplication::overrideCursor() != nullptr;
  // Override cursors form a stack, so the matching restore after exec uncovers the caller's own
  // cursor.
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (busy) QApplication::restoreOverrideCursor();
  return answer;
}

}  // namespace marvane::tessmark::ui
