/*
 * Holds two constant tables, one of command codes and one of menu entries and buttons, and finds
 * rows in them by linear search. Starting a command uses both: the control name leads to a menu
 * row, and the code in that row leads to the command row with the first prompt, the click family
 * and the point-pick steps. The code is the only link between the tables, so a row's position has
 * no meaning in either. Both are built at compile time, so no set-up call is needed, and the
 * pointers and spans handed out stay valid for the whole run.
 */
#include "tessmark/geometry/command_codes.h"

#include <algorithm>
#include <array>

namespace marvane::tessmark {

namespace {

// Step n sits at bit n because PointPickAt tests 1u << step for steps 1 to 3, so bit 0 stays
// unused. P1 | P2 is 2 | 4 = 6: clicks one and two start with the point pick, while step 3 tests 6
// & 8, gets 0 and does not.
constexpr std::uint8_t P1 = 1u << 1;
// Alone, it marks a command whose first click is no point pick. For kLinePerpendicular step 1
// tests 4 & 2 = 0 and step 2 tests 4 & 4 = 4, so only the second click starts with one.
constexpr std::uint8_t P2 = 1u << 2;
// Stands alone for kLineArcPoint and kArcArcPoint. With the other two, for kCircleThreePoints, it
// makes 14, and each of the three clicks starts with the point pick.
constexpr std::uint8_t P3 = 1u << 3;

constexpr ClickFamily PL = ClickFamily::kPointsAndLines;
constexpr ClickFamily CC = ClickFamily::kCirclesAndCorners;
constexpr ClickFamily ED = ClickFamily::kEditingAndDimensions;
// Covers the general kDelete as well as the point, line and circle deletes. Of these rows only
// kDelete has P1, so only its first click starts with the point pick.
constexpr ClickFamily DEL = ClickFamily::kDeletion;

// Columns follow the field order of CommandCodeInfo. Raise the size with each new row: a row too
// many does not compile, but a size too large does, and fills the tail with default rows of code
// 0. Keep each code to one row, since FindCommandCode stops at the first match. Prompt 0 gives
// command entry an empty text.
constexpr std::array<CommandCodeInfo, 74> kCodes = {{
    {CommandCode::kSketchPoint, 910, PL, 0},
    {CommandCode::kEndPoint, 710, PL, 0},
    {CommandCode::kMidPoint, 723, PL, 0},
    {CommandCode::kCentrePoint, 694, PL, 0},
    {CommandCode::kLineLinePoint, 713, PL, 0},
    {CommandCode::kLineArcPoint, 722, PL, P3},
    {CommandCode::kArcArcPoint, 711, PL, P3},
    {CommandCode::kPointsOnPitchCircle, 696, PL, P1},
    {CommandCode::kPointsOnLine, 722, PL, 0},
    {CommandCode::kSelectPoint, 728, PL, P1},
    {CommandCode::kPointDelete, 728, DEL, 0},
    {CommandCode::kPointsOnCentres, 694, PL, 0},
    {CommandCode::kPointsProgram, 0, ClickFamily::kNone, 0},
    {CommandCode::kLinePointPoint, 714, PL, P1 | P2},
    {CommandCode::kLinePointAngle, 728, PL, P1},
    {CommandCode::kLinePointArc, 728, PL, P1},
    {CommandCode::kLineArcAngle, 694, PL, 0},
    {CommandCode::kLineArcArc, 711, PL, 0},
    {CommandCode::kRectangleByPoints, 714, PL, P1 | P2},
    {CommandCode::kLineHorizontal, 714, PL, P1 | P2},
    {CommandCode::kLineVertical, 714, PL, P1 | P2},
    {CommandCode::kLineOffset, 721, PL, 0},
    {CommandCode::kLineChamfer, 713, PL, 0},
    {CommandCode::kHandRough, 0, PL, 0},
    {CommandCode::kLineDelete, 720, DEL, 0},
    {CommandCode::kPointPickOnly, 0, ClickFamily::kPointPick, P1},
    {CommandCode::kLinePerpendicular, 722, PL, P2},
    {CommandCode::kCircleOnCorner, 702, CC, 0},
    {CommandCode::kCircleCentrePoint, 696, CC, P1},
    {CommandCode::kCircleTwoPoints, 714, CC, P1 | P2},
    {CommandCode::kCircleThreePoints, 714, CC, P1 | P2 | P3},
    {CommandCode::kCirclePointArc, 728, CC, P1},
    {CommandCode::kCircleArcArc, 711, CC, 0},
    {CommandCode::kCircleLineLine, 713, CC, 0},
    {CommandCode::kCircleLineArc, 722, CC, P2},
    {CommandCode::kCircleLinePoint, 722, CC, P2},
    {CommandCode::kCircleOffset, 693, CC, 0},
    {CommandCode::kCircleDelete, 692, DEL, 0},
    {CommandCode::kTrimOrExtend, 1083, ED, 0},
    {CommandCode::kBreakAtPoint, 707, ED, P2},
    {CommandCode::kBreakAtMiddle, 706, ED, 0},
    {CommandCode::kRotationCentre, 729, ED, P1},
    {CommandCode::kUndoChain, 701, ED, P1},
    {CommandCode::kDeleteChain, 700, ED, P1},
    {CommandCode::kOffsetChain, 698, ED, P1},
    {CommandCode::kFilletChain, 697, ED, P1},
    {CommandCode::kChainOffsetMarker, 0, ED, 0},
    {CommandCode::kReverseChain, 699, ED, P1},
    {CommandCode::kSetDatum, 728, ED, P1},
    {CommandCode::kMoveByPoint, 714, ED, P1 | P2},
    {CommandCode::kGridSpacing, 0, ClickFamily::kNone, 0},
    {CommandCode::kChangeColour, 872, ED, P1},
    {CommandCode::kChangeLayer, 872, ED, P1},
    {CommandCode::kGroupAll, 715, ED, 0},
    {CommandCode::kGroupPoints, 715, ED, 0},
    {CommandCode::kGroupLines, 715, ED, 0},
    {CommandCode::kGroupArcs, 715, ED, 0},
    {CommandCode::kGroupColour, 715, ED, 0},
    {CommandCode::kGroupLinesAndArcs, 715, ED, 0},
    {CommandCode::kModifyGroup, 871, ED, P1},
    {CommandCode::kDimensionPoints, 712, ED, P1 | P2},
    {CommandCode::kDimensionElement, 709, ED, 0},
    {CommandCode::kDimensionAngle, 713, ED, 0},
    {CommandCode::kHatch, 0, ED, 0},
    {CommandCode::kAnalyse, 705, ED, P1},
    {CommandCode::kDistance, 716, ED, P1 | P2},
    {CommandCode::kAnnotate, 0, ED, P2},
    {CommandCode::kHatchToLines, 872, ED, 0},
    {CommandCode::kChain, 737, ClickFamily::kChain, P1 | P2},
    {CommandCode::kSetTaper, 872, ED, P1},
    {CommandCode::kSetStop, 872, ED, P1},
    {CommandCode::kToggleLineStyle, 874, ED, P1},
    {CommandCode::kDelete, 873, DEL, P1},
    // Set by no entry: the drawing writer exports chains while it is the command.
    {CommandCode::kSaveChains, 0, ClickFamily::kNone, 0},
}};

// Both tables have 74 rows, yet they do not match row for row. kTrimOrExtend, kGroupColour, kChain
// and kDelete are each started by two controls, while kHandRough, kPointPickOnly,
// kChainOffsetMarker and kSaveChains are started by none. The two kGroupColour rows share a code,
// so only the kind tells elements of the colour from those not of it. Names must be unique,
// because the lookup takes the first match and each name is also registered with the dispatch.
constexpr std::array<MenuCommand, 74> kMenuCommands = {{
    {"mnuPSketch", CommandCode::kSketchPoint, EntryKind::kPlain},
    {"mnuPEndPoint", CommandCode::kEndPoint, EntryKind::kPlain},
    {"mnuPMidPoint", CommandCode::kMidPoint, EntryKind::kPlain},
    {"mnuPCentre", CommandCode::kCentrePoint, EntryKind::kPlain},
    {"mnuPLineLine", CommandCode::kLineLinePoint, EntryKind::kClearsDimension},
    {"mnuPLineArc", CommandCode::kLineArcPoint, EntryKind::kPlain},
    {"mnuPArcArc", CommandCode::kArcArcPoint, EntryKind::kPlain},
    {"mnuPOnPCD", CommandCode::kPointsOnPitchCircle, EntryKind::kPlain},
    {"mnuPOnLine", CommandCode::kPointsOnLine, EntryKind::kPlain},
    {"mnuPPolarPoint", CommandCode::kSelectPoint, EntryKind::kPlain},
    {"mnuPDelete", CommandCode::kPointDelete, EntryKind::kPlain},
    {"mnuPOnCentres", CommandCode::kPointsOnCentres, EntryKind::kPlain},
    {"mnuPAlongChain", CommandCode::kPointsProgram, EntryKind::kNoPick},
    {"mnuLPointPoint", CommandCode::kLinePointPoint, EntryKind::kPlain},
    {"mnuLPointAngle", CommandCode::kLinePointAngle, EntryKind::kPlain},
    {"mnuLPointArc", CommandCode::kLinePointArc, EntryKind::kPlain},
    {"mnuLArcAngle", CommandCode::kLineArcAngle, EntryKind::kPlain},
    {"mnuLArcArc", CommandCode::kLineArcArc, EntryKind::kPlain},
    {"mnuLRectPoints", CommandCode::kRectangleByPoints, EntryKind::kPlain},
    {"mnuLHorizontal", CommandCode::kLineHorizontal, EntryKind::kPlain},
    {"mnuLVertical", CommandCode::kLineVertical, EntryKind::kPlain},
    {"mnuLOffset", CommandCode::kLineOffset, EntryKind::kPlain},
    {"mnuLChamfer", CommandCode::kLineChamfer, EntryKind::kPlain},
    {"mnuLDelete", CommandCode::kLineDelete, EntryKind::kPlain},
    {"mnuLPerpendicular", CommandCode::kLinePerpendicular, EntryKind::kPlain},
    {"mnuCCorner", CommandCode::kCircleOnCorner, EntryKind::kPlain},
    {"mnuCCentrePoint", CommandCode::kCircleCentrePoint, EntryKind::kPlain},
    {"mnuCTwoPoints", CommandCode::kCircleTwoPoints, EntryKind::kPlain},
    {"mnuCThreePoints", CommandCode::kCircleThreePoints, EntryKind::kPlain},
    {"mnuCPointArc", CommandCode::kCirclePointArc, EntryKind::kPlain},
    {"mnuCArcArc", CommandCode::kCircleArcArc, EntryKind::kPlain},
    {"mnuCLineLine", CommandCode::kCircleLineLine, EntryKind::kPlain},
    {"mnuCLineArc", CommandCode::kCircleLineArc, EntryKind::kGroove},
    {"mnuCLinePoint", CommandCode::kCircleLinePoint, EntryKind::kPlain},
    {"mnuCOffset", CommandCode::kCircleOffset, EntryKind::kPlain},
    {"mnuCDelete", CommandCode::kCircleDelete, EntryKind::kPlain},
    {"mnuMTrimOrExtend", CommandCode::kTrimOrExtend, EntryKind::kTrim},
    {"barSelect(1)", CommandCode::kTrimOrExtend, EntryKind::kTrim},
    {"mnuMBreakAtPoint", CommandCode::kBreakAtPoint, EntryKind::kPlain},
    {"mnuMBreakAtMiddle", CommandCode::kBreakAtMiddle, EntryKind::kPlain},
    {"mnuMRotationCentre", CommandCode::kRotationCentre, EntryKind::kPlain},
    {"mnuMUndoChain", CommandCode::kUndoChain, EntryKind::kChainCommand},
    {"mnuMDeleteChain", CommandCode::kDeleteChain, EntryKind::kDeleteChain},
    {"mnuMOffsetChain", CommandCode::kOffsetChain, EntryKind::kChainCommand},
    {"mnuMFilletChain", CommandCode::kFilletChain, EntryKind::kChainCommand},
    {"mnuMReverseChain", CommandCode::kReverseChain, EntryKind::kChainCommand},
    {"mnuMSetDatum", CommandCode::kSetDatum, EntryKind::kPlain},
    {"mnuMMove", CommandCode::kMoveByPoint, EntryKind::kMoveByPoint},
    {"mnuWGridValue", CommandCode::kGridSpacing, EntryKind::kNoPick},
    {"mnuWChangeColour", CommandCode::kChangeColour, EntryKind::kPlain},
    {"mnuWChangeLayer", CommandCode::kChangeLayer, EntryKind::kPlain},
    {"mnuMChainAllElements", CommandCode::kGroupAll, EntryKind::kGroupWindow},
    {"mnuMChainPointsOnly", CommandCode::kGroupPoints, EntryKind::kGroupWindow},
    {"mnuMChainLinesOnly", CommandCode::kGroupLines, EntryKind::kGroupWindow},
    {"mnuMChainArcsOnly", CommandCode::kGroupArcs, EntryKind::kGroupWindow},
    {"mnuMChainByColour", CommandCode::kGroupColour, EntryKind::kGroupWindow},
    {"mnuMChainNotColour", CommandCode::kGroupColour, EntryKind::kGroupNotColour},
    {"mnuMChainLinesArcs", CommandCode::kGroupLinesAndArcs, EntryKind::kGroupWindow},
    {"mnuMModifyWindowChain", CommandCode::kModifyGroup, EntryKind::kModifyGroup},
    {"mnuDPoints", CommandCode::kDimensionPoints, EntryKind::kDimension},
    {"mnuDElement", CommandCode::kDimensionElement, EntryKind::kDimension},
    {"mnuDAngle", CommandCode::kDimensionAngle, EntryKind::kDimension},
    {"mnuDHatch", CommandCode::kHatch, EntryKind::kDialogAtOnce},
    {"mnuDAnalyse", CommandCode::kAnalyse, EntryKind::kAnalysis},
    {"mnuDDistance", CommandCode::kDistance, EntryKind::kAnalysis},
    {"mnuDAnnotate", CommandCode::kAnnotate, EntryKind::kDialogAtOnce},
    {"mnuDHatchToLines", CommandCode::kHatchToLines, EntryKind::kPlain},
    {"mnuFChain", CommandCode::kChain, EntryKind::kChainButton},
    {"cmdChain", CommandCode::kChain, EntryKind::kChainButton},
    {"mnuMChangeTaper", CommandCode::kSetTaper, EntryKind::kPlain},
    {"mnuMStop", CommandCode::kSetStop, EntryKind::kPlain},
    {"mnuWLineStyle", CommandCode::kToggleLineStyle, EntryKind::kPlain},
    {"cmdDelete", CommandCode::kDelete, EntryKind::kDeleteButton},
    {"barSelect(5)", CommandCode::kDelete, EntryKind::kDeleteButton},
}};

}  // namespace

// The span looks straight at the static array, so nothing is copied, callers may keep it, and the
// rows cannot be changed through it.
std::span<const CommandCodeInfo> CommandCodeTable() {
  return kCodes;
}

// RegisterWith walks this span, so a new row with a kind that Start already handles is registered
// without further code.
std::span<const MenuCommand> MenuCommandTable() {
  return kMenuCommands;
}

// Returns the address of the row inside the table, which the caller must not free, or null when no
// row has the code. Rows hold 16 bits and are widened to int for the comparison, so a number
// beyond that range finds nothing instead of being cut down: 65541 does not match a row of code 5.
const CommandCodeInfo* FindCommandCode(int code) {
  const auto table = CommandCodeTable();
  const auto it = std::find_if(table.begin(), table.end(),
                               [code](const CommandCodeInfo& info) { return info.code == code; });
  // The end iterator must not be dereferenced, so a miss is sorted out before &*it turns the hit
  // into a plain pointer.
  return it == table.end() ? nullptr : &*it;
}

// Names are compared whole and with case: "mnuPSketch" finds its row, "mnupsketch" does not. A
// miss is an ordinary result, which StartFromControl turns into false.
const MenuCommand* FindMenuCommand(std::string_view control) {
  const auto table = MenuCommandTable();
  const auto it = std::find_if(table.begin(), table.end(), [control](const MenuCommand& entry) {
    return entry.control == control;
  });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace marvane::tessmark
