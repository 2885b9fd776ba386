#pragma once
// Connects the file windows to the main window: File > Browse shows the thumbnail browser and
// reads the drawing chosen there; File > Open asks through the picture dialog, the plain file
// dialog or the geometry file manager as the settings choose. AskDrawingFile and AskJob are the
// doors other File commands (Save As) ask through.

#include <functional>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/files/file_menu_commands.h"
#include "tessmark/ui/files/file_window_services.h"
#include "tessmark/ui/files/frm_files.h"
#include "tessmark/ui/files/picture_file_dialog.h"

namespace marvane::tessmark::ui {

class frmMain;
class DrawingFileWiring;

class FileWindowsWiring {
 public:
  // Becomes the handler of "mnuFBrowse"; ChooseFile is the File menu's file question.
  FileWindowsWiring(frmMain& window, DrawingFileWiring& files,
                    settings::RegistrySettings& registry);
  FileWindowsWiring(const FileWindowsWiring&) = delete;
  FileWindowsWiring& operator=(const FileWindowsWiring&) = delete;

  // The services with the folders and texts as the settings hold them now.
  FileWindowHooks& Services();

  // The picture dialog (or the plain one when "PictureDialog" is off or it cannot be made).
  std::optional<DrawingFileAnswer> AskDrawingFile(const DrawingFileRequest& request);
  // The geometry file manager, modal; the job name, empty when cancelled.
  std::string AskJob(JobWindowMode mode);
  // The File menu's file question: the geometry file manager for the drawing's own Open and
  // Save As outside the setup style, else the picture dialog. Nothing when cancelled.
  std::optional<FileChoice> ChooseFile(const FileDialogRequest& request);
  // File > Browse.
  void Browse();
  // Reads the drawing the browser chose; the File menu's import, with its questions, when set.
  std::function<void(const std::string& path)> ImportChosen;

 private:
  QImage DrawLarge(const std::string& drawing, QSize size);

  frmMain& window_;
  DrawingFileWiring& files_;
  settings::RegistrySettings& registry_;
  FileWindowHooks services_;
};

}  // namespace marvane::tessmark::ui
