#pragma once
// IGES import: the wireframe geometry of an IGES file read into the element store. Circular arcs
// (type 100), elliptic conic arcs (104, followed by arcs within the drawing's tolerance), copious
// data (106: point sets become points, paths and closed curves lines), lines (110), points (116)
// and rational B-spline curves (126) become elements. Every other entity type is counted and
// listed by its IGES name in the report.
//
// Transformation matrices (124): geometry whose directory entry names a matrix is moved by it,
// whatever its form, and by the matrices it names in turn; a mirror turns an arc's sense and a
// matrix that tilts an arc's plane makes an ellipse of it, seen from above, at the Z of its
// centre. A composite curve (102) is drawn through its members, entries of their own; the
// matrices a composite names move its members too, after their own.
//
// Subfigures: the members of a definition (308), which may hold instances of other definitions,
// are drawn only where singular instances (408) place them: scaled, moved and then taken by the
// instance's matrices, each member after its own. Arrays place a base entity (a definition or
// any other entry) at each of their positions, the same way: a rectangular array (412) at its
// columns and rows from its corner, position 1 there and counted along the first row, the rows
// turned about the corner by its angle; a circular array (414) round its circle from its start
// angle. A list of positions names those drawn or, by the array's flag, those left out. The base
// entity is drawn only through the arrays that place it. An instance or array that names no
// entry to place, no positions, or scales to 0 places nothing; one that would nest a definition
// in itself or deeper than kDeepestSubfigure levels stops there; instances and arrays place at
// most kMostSubfigureEntities entities. A definition nothing places is counted. An instance or
// array listed in a composite curve is moved by the curve's matrices after its own.
//
// A pointer to another entry is a whole, odd number within the directory; a member pointer that
// is not (written "5.5", say) is reported and not followed.
//
// Entries the writer hides (blank status 01): the axis of a surface of revolution, construction
// geometry. They are left out and counted unless a shown composite curve or an instance draws
// them; a face's edge that a curve on a surface (142) or a boundary (141) names in model space is
// drawn, since the drawing lacks the surface that hides it.
//
// Geometry that names a matrix further on in the file, and all geometry of a file with
// subfigures, hidden entries or composites that name matrices, waits and is added at the end, in
// the order of the file. A name that cannot be followed (a loop, no matrix there, a matrix without
// its twelve values) is reported and the geometry placed without it. A file in which no geometry
// names a matrix is read the older way: a matrix of form 1 moves all the geometry that follows
// it, one of form 0 nothing. A matrix that moves nothing is reported.
//
// The file is read in one pass, a piece at a time, so that memory does not grow with its size
// beyond the entries that wait; every 17 records the progress bar moves, the message loop gets a
// turn and Escape (the abort flag) is seen. An entry of more than two million values is counted
// as not converted rather than held.
//
// A file is a sequence of 80-column records, with or without line ends between them (told by the
// first piece of the file), after the UTF-8 mark an editor may have put before them; a record
// longer than 80 columns is an error. A record cut short by a
// line end is read padded with blanks when its section letter still stands in column 73;
// otherwise its letter is the one before the sequence number at its end, and a short P record's
// directory pointer the number before that. A directory record too short for the fields read,
// and a record without a section letter, make the file unreadable. The parameter data of
// consecutive P records form an entry: values apart by the parameter delimiter, ended by the
// record delimiter ("," and ";" unless the global section names others); strings (n H and n
// characters) may hold either. A P record that points at another directory entry than the one
// before it starts a new entry; an entry left unended so is not converted. A file without its
// closing T record is whole when the data of its last directory entry was read to its end, and
// otherwise cut off: like any error that adds nothing to the drawing.
//
// A spline or copious data that names more points than its entry holds, and a matrix without its
// twelve values, are not converted and are reported. A curve whose directory entry marks it as
// drawn in the parameter space of a surface (use flag 05) has no place in the drawing: it is left
// out and counted.
//
// A degree-2 spline of three control points in a plane of constant Z whose weights describe a
// circle becomes that arc, at that Z, from its first to its last control point and tangent to
// the control polygon; other such curves become points along the curve, and higher degrees their
// control points.
//
// The units the global section names (its units flag, or the name it gives with flag 3) are
// reported unless they are millimetres; the coordinates are taken as they stand.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/exchange_text.h"
#include "tessmark/files/import_report.h"

namespace marvane::tessmark {

class IgesImporter {
 public:
  explicit IgesImporter(DrawingFileContext& context) : ctx_(context) {}

  // "IGSTransform": type-124 matrices are read and applied.
  bool UseTransforms = true;
  // "FlatDXF": every Z becomes 0.
  bool Flat = false;
  // "MaximumRad": largest radius of an arc made from a spline.
  double MaximumRad = 100000;
  bool ShowMessages = true;

  // Reads the file at path after the elements already in the store. A path whose file name has
  // no "." gets ".igs" appended, in place.
  ImportReport ReadIGES(std::string& path);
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
