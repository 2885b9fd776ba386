#include "shapebook/ui/window_prompts.h"

#include <QMessageBox>

namespace marvane::shapebook::ui {

bool MessageBoxPrompts::AskRetry(QWidget* parent, const QString& title, const QString& text) {
  return QMessageBox::question(parent, title, text, QMessageBox::Retry | QMessageBox::Cancel,
                               QMessageBox::Retry) == QMessageBox::Retry;
}

void MessageBoxPrompts::ShowError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

}  // namespace marvane::shapebook::ui
