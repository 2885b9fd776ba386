#include "tessmark/files/drawing_file_loader.h"

#include "platform/windows_paths.h"

namespace marvane::tessmark {

namespace {

bool HasExtension(const std::string& path, std::string_view extension) {
  return path.size() >= extension.size() &&
         platform::EqualIgnoringCase(std::string_view(path).substr(path.size() - extension.size()),
                                     extension);
}

}  // namespace

void DrawingFileLoader::NewDrawing() {
  DrawingDatabase& db = ctx_.db;
  const bool autofit = db.Hooks.AutoFitChecked ? db.Hooks.AutoFitChecked() : true;
  db.ClearForNewDrawing(autofit);
  if (ClearChains) ClearChains();
  ctx_.view.Extents.Clear();
  ctx_.flags.DrawingNamed = false;
}

void DrawingFileLoader::ImportDrawing(const std::string& path) {
  if ((HasExtension(path, ".dxf") || HasExtension(path, ".igs") || HasExtension(path, ".iges")) &&
      ImportOther) {
    ImportOther(path);
    return;
  }
  DrawingDatabase& db = ctx_.db;
  const bool was_importing = db.Flags.ImportInProgress;
  db.Flags.ImportInProgress = true;
  last_ = reader_.Load(path, LoadMode{});
  db.Flags.ImportInProgress = was_importing;
  db.Flags.CurrentDrawingName = path;
  // A drawing read only in part must not be saved over its file without a question.
  ctx_.flags.DrawingNamed = last_.Complete;
}

}  // namespace marvane::tessmark
