#pragma once
// DXF export: the elements of the visible layers written as an ASCII DXF file. Points, lines,
// hatch lines, arcs and circles and texts become POINT, LINE, ARC, CIRCLE and TEXT records;
// dimensions are exploded into the lines, arcs and text with which they are drawn in the current
// view. Unless "SuppressHeader" is set, the file starts with a comment and a line-type table whose
// three dash patterns are scaled to the current zoom.
//
// Layers are written as their numbers, colours as colour indexes, line styles as line-type names,
// reals in the form "#####0.0########" with "." as separator, texts in Windows-1252 (the code
// page readers take when a file names none; a character it lacks is written as "\U+" and its
// four hex digits, which DXF readers turn back into the character; a control character or a caret
// in the caret form of DXF texts, so that a text stays one value on one line), lines ended by
// CR LF. The file is written beside its final name and put in its place only when every byte was
// written, so a failed export leaves an earlier file as it was and says why; a file replaced keeps
// its permissions, and one reached through a symbolic link is replaced where the link leads.

#include <string>

#include "tessmark/files/drawing_file_context.h"

namespace marvane::tessmark {

struct DxfExportOptions {
  bool SuppressHeader = false;   // "SuppressHeader"
  bool AutoBreakCircle = false;  // "DXFAutoBreakCircle": a circle as two half arcs
  double DimModifier = 0.75;     // "DXFDimModifier": factor of text heights
};

// Sizes of texts in the dimension font of the current view, in pixels. The window measures them
// with its fonts; without one, a plain estimate from the text height serves.
class DxfTextMetrics {
 public:
  virtual ~DxfTextMetrics() = default;
  virtual double Width(const std::string& text, double text_height) const;
  // The height of "R".
  virtual double CapitalHeight(double text_height) const;
};

struct DxfExportResult {
  bool Written = false;
  bool HiddenLayersSkipped = false;
  std::string Error;  // why the file was not written; empty when it was or the user declined
};

class DxfExporter {
 public:
  explicit DxfExporter(DrawingFileContext& context) : ctx_(context) {}

  DxfExportOptions Options;
  const DxfTextMetrics* Metrics = nullptr;
  bool ShowMessages = true;

  // Asks before replacing an existing file (and before writing over a read-only one), writes the
  // file and reports the result in the prompt line and, for hidden layers or a failure, a box.
  DxfExportResult WriteDXF(const std::string& path);

  // The whole file as it is written; hidden_skipped tells whether a hidden layer held elements.
  std::string FormatDXF(bool& hidden_skipped);

 private:
  DrawingFileContext& ctx_;
};

}  // namespace marvane::tessmark
