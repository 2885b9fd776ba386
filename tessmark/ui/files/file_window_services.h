#pragma once
// What the file windows need of the running program: the settings they keep their places and the
// program number in, the texts, the folders, and the drawing of thumbnails and large previews
// from drawings that are not loaded (the drawing in memory stays as it was). The program's file
// window wiring fills one; tests may fill their own.

#include <QColor>
#include <QImage>
#include <QSize>
#include <functional>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/files/thumbnail_names.h"

namespace marvane::tessmark::ui {

struct FileWindowHooks {
  settings::RegistrySettings* Registry = nullptr;
  // A text of the text table by number.
  std::function<std::string(int)> Text;
  ThumbnailFolders Folders;  // GeometryFolder: the jobs' folder
  std::string ToolpathFolder;
  // Makes the thumbnail of a drawing that is not loaded.
  std::function<void(const std::string& drawing, const std::string& thumbnail)> MakeThumbnail;
  // The drawing drawn as a thumbnail of the given size; a null image when it cannot be read.
  std::function<QImage(const std::string& drawing, QSize size)> DrawLarge;
  QColor Background = Qt::black;  // the drawing window's background
  // Stores the job folders after the file manager's folder change.
  std::function<void(const std::string& geometry, const std::string& toolpath)> FoldersChanged;
  // The picture dialog could not be made once: the plain file dialog serves from then on.
  bool PictureDialogMissing = false;
  std::function<bool()> CanCreatePictureDialog = []() { return true; };
};

}  // namespace marvane::tessmark::ui
