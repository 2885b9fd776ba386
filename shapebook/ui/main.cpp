// Shapebook: the standard shapes program. Started by the main program as "Shapebook mil5"
// ("wir5" and "bur5" choose other layer captions); writes a shape script and starts the shape
// interpreter with it.

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings/registry_access.h"
#include "platform/file_io.h"
#include "platform/qt/close_request.h"
#include "platform/qt/instance_lock.h"
#include "platform/qt/numeric_locale.h"
#include "platform/registry.h"
#include "shapebook/startup.h"
#include "shapebook/ui/shapebook_window.h"

namespace {

using namespace marvane;

std::vector<std::string> Arguments(const QStringList& list) {
  std::vector<std::string> arguments;
  for (qsizetype i = 1; i < list.size(); ++i) arguments.push_back(list[i].toStdString());
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::KeepPointAsDecimalSeparator();

  // One instance at a time: a second one ends at once, leaving the first as it is.
  const auto instance_lock = platform::TakeInstanceLock("Shapebook");
  if (!instance_lock) return 0;

  const shapebook::HelperCheck helper = shapebook::CheckHelperVersion();
  if (!helper.usable) {
    QMessageBox::critical(nullptr, QString::fromUtf8(shapebook::kProgramTitle),
                          QString::fromStdString(helper.message), QMessageBox::Ok);
    return 1;
  }

  const std::filesystem::path program_folder = QCoreApplication::applicationDirPath().toStdString();
  const shapebook::ShapebookFolders folders = shapebook::LocateShapebookFolders(
      program_folder, settings::ListerFor(platform::RegistryBranch::Machine()));
  if (!shapebook::EnterWorkFolder(folders)) {
    std::fprintf(stderr, "Shapebook: could not make %s the current folder\n",
                 folders.work_folder.string().c_str());
  }
  // The shape script and settings are replaced whole; what a write killed mid-way left goes.
  platform::RemoveScratchLeftovers(folders.work_folder);
  platform::RemoveScratchLeftovers(
      platform::UserSettingsStore::ForCurrentUser().file().parent_path());

  shapebook::ui::ShapebookSetup setup;
  setup.program_folder = program_folder;
  setup.work_folder = folders.work_folder;
  setup.command_line = shapebook::JoinCommandLine(Arguments(QCoreApplication::arguments()));
  if (folders.language_file) {
    const auto outcome = setup.texts.ApplyLanguageFile(*folders.language_file);
    // The built-in texts stay when the file cannot be read; the window works all the same.
    if (outcome.status == settings::LanguageFileStatus::kUnreadable) {
      std::fprintf(stderr, "Shapebook: %s\n", outcome.message.c_str());
    }
  }

  shapebook::ui::ShapebookWindow window(std::move(setup));
  // The main program asks Shapebook to close once its shape is loaded: as the close box does.
  platform::CloseRequestWatcher close_requests;
  QObject::connect(&close_requests, &platform::CloseRequestWatcher::CloseRequested, &window,
                   &QWidget::close);
  window.show();
  return app.exec();
}
