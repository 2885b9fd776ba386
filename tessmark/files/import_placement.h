#pragma once
// The one door through which the DXF and IGES importers add elements: the element built in the
// database's current element is moved by the insert being expanded, flattened when asked,
// mirrored by its extrusion direction, stored, counted and drawn.

#include <optional>
#include <string>
#include <string_view>

#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/exchange_text.h"
#include "tessmark/files/import_report.h"

namespace marvane::tessmark {

// The INSERT being expanded: insert point, rotation in degrees, and the block's base point
// (already scaled with the block). All zero outside an insert.
struct InsertTransform {
  double X = 0, Y = 0, Z = 0;
  double Rotation = 0;
  double BaseX = 0, BaseY = 0, BaseZ = 0;
};

class ImportedElementPlacer {
 public:
  ImportedElementPlacer(DrawingFileContext& context, ImportReport& report)
      : ctx_(context), report_(report) {}

  // "FlatDXF": every Z becomes 0 (a text's height stays).
  bool Flat = false;
  InsertTransform Insert;

  // Adds the database's current element. False once the store is full: nothing was stored, the
  // report says so and the importer must stop.
  bool PlaceImportedElement(bool mirror_x, bool mirror_y);

 private:
  DrawingFileContext& ctx_;
  ImportReport& report_;
};

// A block name as a file name part: every character below "0" or above "z", and every "?",
// becomes "~"; blanks stay.
std::string MakeSafeName(std::string name);

// An exchange file opened for its importer; a name without an extension gets `extension`
// (".dxf", ".igs"). A missing file is told in the status line, an unreadable one in a box (when
// `show_messages`), and gives nothing, with the error in `report`.
std::optional<OpenedFile> OpenImportFile(DrawingFileContext& context, std::string& path,
                                         std::string_view extension, bool show_messages,
                                         ImportReport& report);

// A file's name or a part of its bytes as a message may show it: Windows-1252 bytes as their
// characters, and no control characters.
std::string ShownInMessage(std::string_view bytes);

}  // namespace marvane::tessmark
