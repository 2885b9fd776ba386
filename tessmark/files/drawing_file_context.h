#pragma once
// What the drawing file reader, writer and thumbnails share: the drawing database and views they
// work on, the main window's side, the chain slots, the settings they read and write, and the
// flags their callers set.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tessmark/geometry/chain_block_sink.h"
#include "tessmark/files/drawing_file_shell.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/drawing/settings_access.h"
#include "tessmark/render/view_state.h"

namespace marvane::tessmark {

struct DrawingFileOptions {
  bool ZeroCircles = false;      // "ZeroCircles" of section "Options"
  bool AnnotateHeights = false;  // "AnnotateHeights" of section "RidaRevoDuzo"
  double GravityField = 8;       // the pick aperture in pixels
  // The data folder, which holds the machining fonts' folders, and the geometry folder, where
  // drawings named without a folder keep their thumbnails.
  std::string DataFolder;
  std::string GeometryFolder;
  // Old colour number to colour index for the oldest files; an old colour the table does not hold
  // stays as it is.
  std::vector<std::int16_t> OldColourTable;
  std::string ProgramTitle = "Tessmark ";
};

// Set by the callers of the writer.
struct DrawingFileFlags {
  bool NoConfirm = false;      // File Save: no question before replacing a named drawing
  bool DrawingNamed = false;   // the drawing has been saved under its name
  bool CompanionSave = false;  // the drawing saved beside a toolpath file: the store stays
  bool Quiet = false;          // no progress status
};

struct DrawingFileContext {
  DrawingFileContext(DrawingDatabase& database, ViewState& views) : db(database), view(views) {}

  DrawingDatabase& db;
  ViewState& view;
  DrawingFileHost* shell = nullptr;
  ChainBlockSink* chains = nullptr;
  // The registry section "Layer" values that a read drawing sets.
  SettingsWriter registry;
  DrawingFileOptions options;
  DrawingFileFlags flags;
  // Makes the thumbnail of a drawing just written (SaveThumbnail).
  std::function<void(const std::string& path)> saveThumbnail;

  DrawingFileHost& Shell() { return shell != nullptr ? *shell : no_shell_; }
  // A message box when the database has a message window.
  void Message(const std::string& text, const std::string& title, MessageIcon icon) {
    if (db.Messages != nullptr) db.Messages->ShowMessageBox(text, title, icon);
  }

 private:
  DrawingFileHost no_shell_;
};

}  // namespace marvane::tessmark
