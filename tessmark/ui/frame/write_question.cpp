/*
 * Connects the write check to the main window: CheckWritable gets an asker that shows the question
 * there and passes event turns to the session's yielder, and its verdict becomes true or false.
 */
#include "tessmark/ui/frame/write_question.h"

#include <QMessageBox>

#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/message_boxes.h"

namespace marvane::tessmark::ui {

bool WindowWriteAsker::AllowWriteAccess(const std::filesystem::path& path) {
  const WriteAccessQuestion question = MakeWriteAccessQuestion(
      path.string(), [this](int n) { return window_.Session().Db.Text(n); });
  QMessageBox box(QMessageBox::Question, platform::ToQString(question.title),
                  platform::ToQString(question.text), QMessageBox::Yes | QMessageBox::No, &window_);
  // Anything but Yes counts as a refusal.
  return ExecMessageBox(box) == QMessageBox::Yes;
}

void WindowWriteAsker::ProcessEventsOnce() {
  window_.Session().Yielder.ProcessEventsOnce();
}

std::function<bool(const std::filesystem::path&)> WindowWriteCheck(frmMain& window) {
  return [&window](const std::filesystem::path& path) {
    WindowWriteAsker asker(window);
    if (CheckWritable(path, asker) == WriteCheck::kGoAhead) return true;
    // Every verdict other than kGoAhead ends here; a go-ahead leaves the flag as it was.
    window.Session().Render.Context.guards.AbortFlag = true;
    return false;
  };
}

}  // namespace marvane::tessmark::ui
