#include "tessmark/files/drawing_file_loader.h"

#include <string_view>

#include "platform/windows_paths.h"

namespace marvane::tessmark {

namespace {

// The reader's answer to a file that holds no drawing records, and the title of its box.
constexpr std::string_view kNoDataText = "File contains NO DATA!";
constexpr int kInformationTitle = 519;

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
  AddDrawing(path);
  // A drawing read only in part or without elements the store could not hold, or a file that gave
  // no drawing at all (junk, or another kind of file), must never be saved over that file without
  // Save As: it opens unnamed. The reader has already said where a damaged file stopped and what
  // it left out; a file of no records is said here.
  const bool named = last_.Complete && last_.BeyondLimit == 0 && last_.ElementsAdded > 0;
  ctx_.flags.DrawingNamed = named;
  db.Flags.CurrentDrawingName = named ? path : db.Text(StoreTextNumbers::kNewFile) + ".Geo";
  if (last_.Complete && !last_.Aborted && last_.ElementsAdded == 0 && last_.BeyondLimit == 0) {
    ctx_.Message(std::string(kNoDataText), db.Text(kInformationTitle), MessageIcon::kInformation);
  }
}

const LoadResult& DrawingFileLoader::AddDrawing(const std::string& path) {
  DrawingDatabase& db = ctx_.db;
  const bool was_importing = db.Flags.ImportInProgress;
  db.Flags.ImportInProgress = true;
  last_ = reader_.Load(path, LoadMode{});
  db.Flags.ImportInProgress = was_importing;
  return last_;
}

}  // namespace marvane::tessmark
