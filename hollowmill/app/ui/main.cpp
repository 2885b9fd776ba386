// Hollowmill: the pocketing program. Tessmark starts it in the exchange folder holding the
// boundary and options files; it shows the pocket dialog and ends with it. Tessmark's close request
// (SIGTERM) closes the dialog as its close box does.

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdlib>

#include "hollowmill/app/ui/pocket_dialog.h"
#include "platform/file_io.h"
#include "platform/process_memory.h"
#include "platform/qt/close_request.h"
#include "platform/qt/numeric_locale.h"

namespace {

// Test runs may ask for a picture of the dialog once it is up
// (MARVANE_HOLLOWMILL_SCREENSHOT=file) and then for buttons to be clicked by object name
// (MARVANE_HOLLOWMILL_CLICKS="spiralRadio,okButton"; "close" is the close box).
void ScheduleTestSteps(marvane::hollowmill::ui::PocketDialog& dialog) {
  const char* shot = std::getenv("MARVANE_HOLLOWMILL_SCREENSHOT");
  const char* clicks = std::getenv("MARVANE_HOLLOWMILL_CLICKS");
  if (shot == nullptr && clicks == nullptr) return;
  const QString path = QString::fromLocal8Bit(shot != nullptr ? shot : "");
  const QStringList names =
      QString::fromLocal8Bit(clicks != nullptr ? clicks : "").split(',', Qt::SkipEmptyParts);
  QTimer::singleShot(300, &dialog, [&dialog, path, names] {
    if (!path.isEmpty()) {
      // The picture shows the first result, however long its job takes.
      dialog.WaitForJob();
      dialog.grab().save(path);
    }
    for (const QString& name : names) {
      if (name.trimmed() == "close") {
        dialog.close();
        continue;
      }
      if (auto* button = dialog.findChild<QAbstractButton*>(name.trimmed())) button->click();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  // Every recompute offsets the pocket over and over, making and dropping the same memory.
  marvane::platform::KeepFreedMemory();
  QApplication app(argc, argv);
  marvane::platform::KeepPointAsDecimalSeparator();
  QApplication::setApplicationName("Clearance View");
  QApplication::setApplicationVersion("1.0.6.0");

  // The exchange files are replaced whole; what a write killed mid-way left behind goes first.
  marvane::platform::RemoveScratchLeftovers(".");
  marvane::hollowmill::ui::PocketDialog dialog;
  marvane::platform::CloseRequestWatcher close_requests;
  QObject::connect(&close_requests, &marvane::platform::CloseRequestWatcher::CloseRequested,
                   &dialog, &QWidget::close);
  ScheduleTestSteps(dialog);
  const int code = dialog.Run();
  // A job stopped at the end may still be inside a long offset; the window's thread has written
  // every file the program leaves, and nothing the job holds is worth waiting for.
  if (dialog.JobStillRunning()) std::_Exit(code);
  return code;
}
