#pragma once
// What one DXF or IGES import did: whether the file could be read at all, how it ended, how many
// elements it added, and everything it left out, counted by kind, so that a user knows what is
// missing from the drawing and why.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace marvane::tessmark {

// How deep IGES subfigures may nest, and how many entities their instances may visit in all:
// some four times what the element store holds.
constexpr int kDeepestSubfigure = 32;
constexpr std::int64_t kMostSubfigureEntities = 250'000;

struct ImportReport {
  // The file could not be read as a drawing: missing, unreadable, binary, cut off, or made of
  // values that are not numbers. ErrorLine is the line where reading stopped (0: the whole file).
  std::string Error;
  std::int32_t ErrorLine = 0;
  bool Aborted = false;    // Escape or Stop ended the import early
  bool StoreFull = false;  // the element store filled up; later elements were not added

  // Elements the drawing shows: an element the store keeps as deleted (an arc of radius 0) is
  // not one of them.
  std::int32_t ElementsAdded = 0;
  std::int32_t ZeroLengthLines = 0;
  std::int64_t BadNumbers = 0;  // values that are not numbers, read as 0
  // Elements left out because a number of theirs lies beyond the store's coordinate limit.
  std::int32_t BeyondLimit = 0;

  // DXF
  std::int32_t UnsupportedPolylines = 0;
  std::int32_t Solids = 0;
  std::int32_t UnsupportedSplines = 0;
  std::int32_t RefusedNestedInserts = 0;
  std::int32_t UnnamedBlocks = 0;
  std::int32_t UndefinedBlockInserts = 0;
  // Inserts not placed: their block's last placing stored nothing, or less than the entities of
  // its own that stored nothing, after much such work.
  std::int32_t BarrenInsertsSkipped = 0;
  // Polyline arcs that could not be built (radius above "MaximumRad", too flat to find a centre),
  // drawn as their chords.
  std::int32_t BulgeArcsNotBuilt = 0;
  // Left out because intelligent import ("DXFPolyline") is off.
  std::int32_t BulgesDrawnStraight = 0;
  std::int32_t InsertsIgnored = 0;
  // Elements of the paper-space sheet (its frame, title block, notes) left out because the file
  // draws something in model space.
  std::int32_t PaperSpaceLeftOut = 0;
  // Elements on layers the file hides (frozen, or switched off) left out because the file draws
  // something on a layer it shows.
  std::int32_t HiddenLayersLeftOut = 0;
  // Entities the importer does not convert that lay on those hidden layers, by name, left out
  // with them.
  std::map<std::string, std::int32_t, std::less<>> HiddenLayersPassedOver;
  // TEXTs fitted between two points (their width stretched, their height kept) drawn at their
  // own width from the first point towards the second.
  std::int32_t FittedTextsUnstretched = 0;
  // MTEXTs written top to bottom, drawn left to right as every text element is.
  std::int32_t VerticalTextsDrawnAcross = 0;
  // ELLIPSEs left out because an axis has no length.
  std::int32_t DegenerateEllipses = 0;
  // The drawing units the file names ("$INSUNITS": 1 inches, 4 millimetres, ...; 0 none). Its
  // coordinates are taken as they stand: the report names units other than millimetres, so that
  // a part drawn in inches is not machined 25.4 times too small unnoticed.
  std::int32_t FileUnits = 0;
  // Units an IGES file names that have no DXF number: their name (or flag) as the report shows
  // it; then FileUnits is 0.
  std::string FileUnitsText;
  // Entities the importer does not convert, by name (ELLIPSE, MTEXT, HATCH, ...).
  std::map<std::string, std::int32_t, std::less<>> PassedOver;

  // IGES: entries of types 101 to 500 not converted, by type, and points made from control points.
  std::map<int, std::int32_t> NotConverted;
  std::int32_t ControlPointsMade = 0;
  // Geometry whose directory entry names a transformation matrix other than the one in force.
  std::int32_t OtherMatrixReferences = 0;
  // Geometry whose directory entry names a matrix that cannot be followed (a loop, a pointer to
  // no matrix, a matrix without its values): placed where its own coordinates put it.
  std::int32_t UnfollowedMatrixReferences = 0;
  // Curves left out because their directory entry puts them in a surface's parameter space.
  std::int32_t ParameterSpaceCurves = 0;
  // Entities the sending program hides (blank status 01) and no drawn composite curve or
  // subfigure instance draws: construction geometry, the axis of a surface of revolution.
  std::int32_t HiddenLeftOut = 0;
  // Subfigure instances and arrays left out: they name no subfigure definition or base entity,
  // no positions, or scale it to nothing.
  std::int32_t BadSubfigureInstances = 0;
  // Members of composite curves and subfigure definitions whose pointer names no directory entry
  // (not a whole number, beyond the directory): not followed.
  std::int32_t BadPointers = 0;
  // Subfigures that contain themselves or nest too deep: the copies inside were left out.
  std::int32_t SubfigureLoops = 0;
  // Subfigure instances would place more entities than the importer takes: the rest were left out.
  bool SubfigureEntitiesCut = false;

  bool Failed() const { return !Error.empty(); }
  // The units the file is drawn in, as the report names them; empty for millimetres or none.
  std::string UnitsNamed() const;

  // The lines the user is shown after a DXF import: the unsupported counts, the block question's
  // refusals, what was passed over and what the options left out. Empty when nothing was left out.
  std::vector<std::string> DxfLines() const;
  // The lines of the IGES report: one line per type not converted in rising type order, then the
  // control-point count, the references to other matrices and what else was left out.
  std::vector<std::string> IgesLines() const;
};

// The IGES name of an entity type; "Unknown" for a type without one.
std::string IgesTypeName(int type);

}  // namespace marvane::tessmark
