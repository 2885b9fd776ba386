/*
 * Turns the counters and flags gathered in an ImportReport into the lines of text a user reads
 * after an import. DxfLines and IgesLines each start an empty list and append to it in a fixed
 * order, which is the order shown. Both use the same helpers for the units line, for counts that
 * appear only above 0 and for the closing lines about bad values and a full store. Nothing here
 * changes the report, so the lines can be built again at any time. Error, ErrorLine, Aborted and
 * ElementsAdded do not reach these lines; a caller has to show them itself.
 */
#include "tessmark/files/import_report.h"

#include <initializer_list>
#include <iterator>
#include <utility>

namespace marvane::tessmark {

namespace {

// Takes 64 bits so that the 32-bit counters, BadNumbers and the entity limit all pass through
// without narrowing. The digits carry no thousands separator: 250000 stays "250000".
std::string Count(std::int64_t n) {
  return std::to_string(n);
}

// A line for each count above 0: the count, then what it counts, in the order given.
void AddCountedLines(std::initializer_list<std::pair<std::int64_t, std::string>> counted,
                     std::vector<std::string>& lines) {
  // Each text brings its own leading blank, because the number is joined straight to it: 3 with "
  // block(s) without a name skipped" gives "3 block(s) without a name skipped".
  for (const auto& [n, text] : counted) {
    if (n > 0) lines.push_back(Count(n) + text);
  }
}

// The lines both importers end their report with: values and elements the reading could not
// take, and a full store.
void AddReadingLines(const ImportReport& r, std::vector<std::string>& lines) {
  if (r.BadNumbers > 0)
    lines.push_back(Count(r.BadNumbers) + " value(s) that are not numbers read as 0");
  if (r.BeyondLimit > 0) {
    lines.push_back(Count(r.BeyondLimit) +
                    " element(s) with a number beyond \u00b1900000000 left out");
  }
  // StoreFull is a flag, not a counter, so this line has no number to give.
  if (r.StoreFull) lines.push_back("The element store is full: the rest of the file was not added");
}

// The name of a DXF drawing unit ("$INSUNITS").
std::string UnitName(std::int32_t units) {
  // The position in the table is the unit number, so the empty entry at 0 must stay: it keeps
  // "inches" at 1 and "millimetres" at 4. A new name can only go at the end.
  static constexpr const char* kNames[] = {"",
                                           "inches",
                                           "feet",
                                           "miles",
                                           "millimetres",
                                           "centimetres",
                                           "metres",
                                           "kilometres",
                                           "microinches",
                                           "mils",
                                           "yards",
                                           "angstroms",
                                           "nanometres",
                                           "microns",
                                           "decimetres",
                                           "decametres",
                                           "hectometres",
                                           "gigametres",
                                           "astronomical units",
                                           "light years",
                                           "parsecs"};
  // The table has 21 entries, so 1 to 20 are looked up. Zero, negative and larger numbers never
  // index it: 21 comes out as "unit number 21".
  if (units > 0 && units < static_cast<std::int32_t>(std::size(kNames))) {
    return kNames[units];
  }
  return "unit number " + Count(units);
}

// The line that names the file's units, when they are not millimetres.
void AddUnitsLine(const ImportReport& r, std::vector<std::string>& lines) {
  const std::string units = r.UnitsNamed();
  // An empty name means millimetres or no unit given, and neither calls for a warning.
  if (units.empty()) return;
  lines.push_back("The file is drawn in " + units +
                  ": its coordinates are taken as they stand, not scaled");
}

}  // namespace

// Decides whether the units deserve a mention, and under what name: FileUnits 1 gives "inches", 4
// and 0 give an empty text, 30 gives "unit number 30".
std::string ImportReport::UnitsNamed() const {
  constexpr std::int32_t kMillimetres = 4;
  // The text has to be tested before the number. FileUnits is 0 when the text is set, so the next
  // test would return empty and the unit would go unreported.
  if (!FileUnitsText.empty()) return FileUnitsText;
  if (FileUnits == 0 || FileUnits == kMillimetres) return {};
  return UnitName(FileUnits);
}

// Builds the DXF report from the top down: units, unsupported kinds, entities passed over by name,
// what the options left out, the remaining counts, then the closing lines shared with IGES.
std::vector<std::string> ImportReport::DxfLines() const {
  std::vector<std::string> lines;
  AddUnitsLine(*this, lines);
  if (UnsupportedPolylines > 0)
    lines.push_back(Count(UnsupportedPolylines) + " Unsupported Polyline(s) found");
  if (Solids > 0) lines.push_back(Count(Solids) + " Unsupported Solid(s) found");
  if (UnsupportedSplines > 0)
    lines.push_back(Count(UnsupportedSplines) + " Unsupported Spline(s) found");
  // Only the fact is reported here, not how many inserts were refused.
  if (RefusedNestedInserts > 0) lines.push_back("Block Structure too Complex");
  // The map is ordered by name, so the lines come out alphabetically and in the same order on each
  // run. There is no test for 0 here: an entry that exists gets a line.
  for (const auto& [kind, n] : PassedOver) {
    std::string line = Count(n) + " " + kind + " not converted";
    // The hints name the option that governs the kind. They compare the whole name exactly, so the
    // keys must be stored in capitals for a hint to appear.
    if (kind == "TEXT" || kind == "MTEXT") line += " (set DXFText to read texts)";
    if (kind == "SPLINE") line += " (IgnoreDXFSplines is set)";
    lines.push_back(std::move(line));
  }
  // Both counts depend on the same option, so they share one line and one hint. With 3 arcs and 2
  // inserts it begins "3 polyline arc(s) drawn as lines, 2 block insert(s) left out" and ends with
  // the option to set.
  if (BulgesDrawnStraight > 0 || InsertsIgnored > 0) {
    std::string line;
    if (BulgesDrawnStraight > 0)
      line = Count(BulgesDrawnStraight) + " polyline arc(s) drawn as lines";
    if (InsertsIgnored > 0) {
      // The comma is needed only when the arcs have already started the line.
      if (!line.empty()) line += ", ";
      line += Count(InsertsIgnored) + " block insert(s) left out";
    }
    lines.push_back(line + ": set DXFPolyline (DXF Intelligent Import) to read them");
  }
  // BulgeArcsNotBuilt in this list is a different case from BulgesDrawnStraight above: those arcs
  // were attempted and failed, so no option is suggested for them.
  AddCountedLines(
      {
          {UnnamedBlocks, " block(s) without a name skipped"},
          {UndefinedBlockInserts, " insert(s) of undefined blocks skipped"},
          {BarrenInsertsSkipped,
           " insert(s) of blocks that add little or nothing to the drawing skipped"},
          {BulgeArcsNotBuilt, " polyline arc(s) could not be built and were drawn straight"},
          {PaperSpaceLeftOut, " element(s) of the paper-space sheet (frame, title block) left out"},
          {HiddenLayersLeftOut,
           " element(s) on layers hidden in the file (frozen or off) left out"},
          {FittedTextsUnstretched, " text(s) fitted between two points drawn at their own width"},
          {VerticalTextsDrawnAcross, " text(s) written top to bottom drawn left to right"},
          {DegenerateEllipses, " ellipse(s) with an axis of no length left out"},
      },
      lines);
  // Kept apart from PassedOver, so a kind present in both maps gets two lines. No option hint is
  // added here, since the reason given is the hidden layer.
  for (const auto& [kind, n] : HiddenLayersPassedOver) {
    lines.push_back(Count(n) + " " + kind +
                    " on layers hidden in the file (frozen or off) left out");
  }
  AddReadingLines(*this, lines);
  return lines;
}

// Builds the IGES report. Unlike the DXF one it opens with the list of types, and the units line
// follows later.
std::vector<std::string> ImportReport::IgesLines() const {
  std::vector<std::string> lines;
  for (const auto& [type, n] : NotConverted) {
    // Type 106 met 5 times reads "106 x 5 - Copious Data".
    lines.push_back(Count(type) + " x " + Count(n) + " - " + IgesTypeName(type));
  }
  if (ControlPointsMade > 0) {
    // An empty line sets the control-point count apart from the list of types. At this point the
    // list holds nothing but type lines, so the test works only while this block comes before the
    // units line.
    if (!lines.empty()) lines.emplace_back();
    lines.push_back(Count(ControlPointsMade) + " Points created from primitive type 126  ");
  }
  AddUnitsLine(*this, lines);
  // One text below is put together at run time from kDeepestSubfigure, so the message follows the
  // limit when that constant changes. This is why the helper takes std::string and not plain
  // literals.
  AddCountedLines(
      {
          {OtherMatrixReferences,
           " entities refer to a transformation matrix other than the one in force"},
          {UnfollowedMatrixReferences,
           " entities name a transformation matrix that cannot be followed and were placed "
           "without it"},
          {ParameterSpaceCurves, " curve(s) of a surface's parameter space left out"},
          {HiddenLeftOut, " entities hidden (blanked) by the program that wrote the file left out"},
          {BadSubfigureInstances,
           " subfigure instance(s) or array(s) that name nothing to place, no positions, or scale "
           "it to nothing, left out"},
          {BadPointers, " member pointer(s) that name no directory entry not followed"},
          {SubfigureLoops, " subfigure(s) that contain themselves or nest deeper than " +
                               Count(kDeepestSubfigure) + " levels: the copies inside left out"},
      },
      lines);
  if (SubfigureEntitiesCut) {
    lines.push_back("Subfigure instances place more than " + Count(kMostSubfigureEntities) +
                    " entities: the rest were left out");
  }
  AddReadingLines(*this, lines);
  return lines;
}

std::string IgesTypeName(int type) {
  // Built on the first call and kept for later ones; the language makes that first construction
  // safe when several threads call at once.
  static const std::map<int, const char*> kNames = {
      {102, "Composite curve"},
      {104, "Conic arc"},
      {106, "Copious Data"},
      {108, "Plane"},
      {112, "Spline"},
      {114, "Parametric Spline Surface"},
      {118, "Ruled Surface"},
      {120, "Surface of revolution"},
      {122, "Tabulated Surface"},
      {124, "Matrix transform"},
      {126, "Rational BSpline Curve"},
      {128, "Rational BSpline Surface"},
      {134, "Node"},
      {136, "Finite Element"},
      {138, "Nodal Displacement and Rotation"},
      {140, "Offset Surface"},
      {142, "Curve on a Parametric Surface"},
      {144, "Trimmed Parametric Surface"},
      {146, "Nodal Results"},
      {148, "Element Results"},
      {150, "Block"},
      {152, "Right Angular Wedge"},
      {154, "Right Circular Cylinder"},
      {156, "Right Circular Cone Frustum"},
      {158, "Sphere"},
      {160, "Torus"},
      {162, "Solid of Revolution"},
      {164, "Solid of Linear Extrusion"},
      {168, "Ellipsoid"},
      {180, "Boolean Tree"},
      {182, "Selected Component"},
      {184, "Solid Assembly"},
      {186, "Manifold Solid"},
      {190, "Plane Surface"},
      {192, "Right Circular Cylindrical Surface"},
      {194, "Right Circular Conical Surface"},
      {196, "Spherical Surface"},
      {198, "Torodial Surface"},
      {202, "Angular Dimension"},
      {204, "Curve Dimension"},
      {206, "Diameter Dimension"},
      {208, "Flag Note"},
      {210, "General Label"},
      {212, "General Note"},
      {214, "Leader"},
      {216, "Linear Dimension"},
      {218, "Ordinate Dimension"},
      {220, "Point Dimension"},
      {222, "Radius Dimension"},
      {228, "General Symbol"},
      {230, "Sectioned Area"},
      {302, "Associativity Definition"},
      {304, "Line Font Definition"},
      {306, "Macro Definition"},
      {308, "Subfigure Definition"},
      {310, "Text Font"},
      {312, "Text Display Template"},
      {314, "Color Definition"},
      {402, "Instance"},
      {404, "Drawing"},
      {406, "Property"},
      {408, "Singular Subfigure Instance"},
      {410, "View"},
      {412, "Rectangular Array Instance"},
      {414, "Circular Array Instance"},
      {416, "External Reference"},
      {502, "Vertex List "},
      {504, "Edge List"},
      {508, "Loop"},
      {510, "Face"},
      {514, "Shell"},
  };
  // A lookup with find leaves the table as it is and lets a type without an entry, such as 110,
  // come back as "Unknown".
  const auto found = kNames.find(type);
  return found != kNames.end() ? found->second : "Unknown";
}

}  // namespace marvane::tessmark
