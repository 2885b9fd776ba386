#pragma once
// DXF import: an ASCII DXF file read into the element store. Points, lines, arcs and circles,
// texts, polylines and lightweight polylines with bulges, spline control points and the contents
// of blocks placed by INSERT become elements; everything else is counted by kind in the report.
// A POLYLINE is drawn by what its vertices are: a 2-D one (curve-fit or not) by its sides and
// bulges, a spline-fit one through its fitted vertices without its frame, a 3-D one by its
// sides, a mesh by its edges; the spline-fit ones and the meshes, whose curve or faces are not
// drawn, are counted as unsupported.
//
// The file is read in one pass, a piece at a time, as group code / value pairs: no copy of it is
// held, so memory does not grow with its size. A scanner looks at each entity name and hands the
// entities it knows to a group reader, which turns their pairs into elements through
// PlaceImportedElement. Every 37 names the progress bar moves, the message loop gets a turn and
// Escape (the abort flag) is seen. A block name is the same name in either ASCII case. A block
// definition keeps the pairs of the entities it converts, their codes and numbers read once, and
// every INSERT that names it replays them, with its own point, scales, rotation, extrusion, layer
// and colour (its layer is that of the block's entities on layer 0), once for each place of its
// grid of columns and rows; an INSERT inside a block (when the user allows nested blocks) is
// placed with every placing of the block that holds it, and a block that places itself is
// refused. The work of that is bounded by what the placings add: past an allowance of work that
// stored nothing, the placings of a block whose last placing stored nothing, or less than the
// entities of its own that stored none, are skipped and counted in the report.
//
// A drawing's sheet (entities with group 67 set, and without intelligent import, which reads
// block definitions where they stand, the contents of "*Paper_Space" blocks) lies in paper
// space: its frame, title block and views would land over the part drawn in model space. When
// the model (what lies neither on the sheet nor in a block definition) stores anything, the sheet
// is left out and the report counts its elements; a file that draws nothing in its model comes
// in whole. The sheet's elements are kept aside until the end of the file decides, in the order
// they came.
//
// Layers the sending program hides (frozen, bit 1 of a LAYER's group 70, or switched off, a
// negative colour) hold what its user does not see: construction lines, dimensions. Their
// elements, and all of a block an INSERT on a frozen layer places (on a layer switched off, what
// the block draws on layer "0"), are kept aside like the sheet's and left out, counted in the
// report, when the model stores anything on a layer the file shows; a file that shows nothing
// comes in whole. An entity not converted on a hidden layer is left out with it, and the report
// says so. A layer table read after the entities hides nothing. A layer name takes its place in
// the Layers window only once an element on it is stored: names of the sheet's layers and of
// hidden ones that come in no element stay out of it, wherever the entity's group 67 stands.
//
// Lines, points and spline control points are world coordinates; arcs, circles, texts, 2-D
// polylines and inserts lie in the plane of their extrusion direction, so (0, 0, -1) mirrors them
// in X. An arc keeps its end points and turns anticlockwise in the drawing, mirrored or not.
//
// A TEXT aligned (group 72 = 3) or fitted (5) between its insertion point and its second point
// (11, 21) runs from the first towards the second; an aligned one takes the height that makes it
// as long as the run by the width estimate of dxf_mtext.h, and a fitted one, whose width a text
// element cannot stretch, keeps its height and is counted in the report. A TEXT justified
// otherwise than left on its baseline (72 centre, right or middle; 73 bottom, middle or top)
// stands by its second point, as drawing programs place it (many write no meaningful first point
// for it): it starts where that width estimate and its height in the file put its baseline's
// start. Without a second point it starts at its first.
//
// An MTEXT's paragraph becomes one text for each of its lines, its formatting codes dropped, each
// line placed from the attachment point (dxf_mtext.h) and turned by the direction of its X axis
// (groups 11, 21) or else by its rotation (group 50, in degrees, as drawing programs write it).
//
// Coordinates are taken in the file's own units: a file whose "$INSUNITS" names units other than
// millimetres (inches, metres, ...) is not scaled, and the report names its units.
//
// Texts and layer names are in the code page "$DWGCODEPAGE" names (Windows-1252, as in the
// drawing files, when it names none or one the system lacks), unless "$ACADVER" names AC1021 or
// later, whose files hold UTF-8, or the file begins with the UTF-8 mark an editor puts there (a
// text that is not well-formed UTF-8 is still read in the code page). Where the page is
// Windows-1252, a text that is well-formed UTF-8 is read as UTF-8 too: programs that write UTF-8
// without saying so, or name it as the page, are common, and Windows-1252 text beyond ASCII is
// almost never well-formed UTF-8 (dxf_text.h names the pairs that can be, which stay
// Windows-1252). A character written as "\U+" and four hex digits is read as that character; in
// a text, "^ " is a caret and "^" followed by "@" to "_" a control character (a line break of
// which reads as a blank: a text element is one line), and the codes other programs write for
// characters ("%%c" for a diameter sign, "\M+" forms, ...) become those characters (dxf_text.h).
//
// Lines end with CR LF, CR or LF, and an empty line is a value, so an empty value never shifts
// the pairs after it. The end of the file between entities ends the drawing, with or without its
// "ENDSEC" and "EOF". A file that ends inside an entity, a binary DXF, a group code that is not a
// number and a file whose values are mostly not numbers are errors with the line where reading
// stopped: the elements read until then are taken out again, so the store never holds part of a
// broken file. Escape (the abort flag) and a full store end the import with what was added so
// far, and the report says so.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/exchange_text.h"
#include "tessmark/files/import_report.h"

namespace marvane::tessmark {

struct DxfImportOptions {
  bool Intelligent = false;  // "DXFPolyline": blocks, INSERT, bulges, closing, layer names
  bool Texts = false;  // "DXFText": TEXT and MTEXT entities are read (and intelligent import on)
  bool Flat = false;   // "FlatDXF": every Z becomes 0
  double DimModifier = 0.75;         // "DXFDimModifier": divisor of text heights
  bool IgnoreSplines = false;        // "IgnoreDXFSplines"
  bool CreateSplines = false;        // "CreateSplines": control points become spline points
  std::int32_t ScaleDimensions = 0;  // "ScaleDimensions": texts keep the file's height
  double MaximumRad = 100000;  // "MaximumRad": largest radius of a bulge arc; beyond, its chord
};

class DxfImporter {
 public:
  explicit DxfImporter(DrawingFileContext& context) : ctx_(context) {}

  DxfImportOptions Options;
  // Message boxes and prompts as the window shows them; off for tools and fuzzing.
  bool ShowMessages = true;
  // Every placing of a block reads the block's pairs again from their text instead of replaying
  // them as read once: the slower reference that tests check the replay against.
  bool ReadBlockText = false;

  // Reads the file at path into the store after the elements already there. A path whose file
  // name has no "." gets ".dxf" appended, in place.
  ImportReport ReadDXF(std::string& path);
  // Reads DXF text already in memory; label names it in messages.
  ImportReport ReadBytes(std::string_view bytes, const std::string& label);
  // Reads a stream of the given length in pieces of piece_size bytes (tests and fuzzing take
  // small pieces, so that piece ends fall everywhere in a file).
  ImportReport ReadStream(std::istream& in, std::uint64_t size, const std::string& label,
                          std::size_t piece_size = LineSource::kPieceSize);

 private:
  ImportReport Read(LineSource& file, const std::string& label);

  DrawingFileContext& ctx_;
};

}  // namespace marvane::tessmark
