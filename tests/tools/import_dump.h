#pragma once
// The element store as text, one element a line, and the reading of drawing, DXF and IGES files
// through the real readers into a fresh store. Tests compare these lines; people check a file
// with the import_dump program built from this.

#include <string>

#include "tessmark/files/dxf_import.h"
#include "tessmark/files/import_report.h"

namespace marvane::tessmark::tools {

// One line per element from index 11: kind, layer, colour, group, the values the kind uses
// (shortest exact form), the line style when not solid, a text in quotes.
std::string DumpStore(const DrawingDatabase& db);

// The report as "key: value" lines, only the counts above 0.
std::string DumpReport(const ImportReport& report);

struct DumpedFile {
  std::string Elements;
  std::string Report;
  ImportReport Raw;
};

// Reads path by its extension (".dxf", ".igs"/".iges", anything else as a drawing file) into an
// empty store with the given DXF options and no window; nested block questions are answered
// with nested_answer. With a piece_size above 0 a DXF or IGES file is read as a stream in pieces
// of that size.
DumpedFile ImportForDump(const std::string& path, const DxfImportOptions& options,
                         bool nested_answer = true, std::size_t piece_size = 0);

}  // namespace marvane::tessmark::tools
