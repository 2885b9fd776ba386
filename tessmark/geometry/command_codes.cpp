#include "tessmark/geometry/command_codes.h"

#include <algorithm>
#include <array>

namespace marvane::tessmark {

namespace {

constexpr std::uint8_t P1 = 1u << 1;
constexpr std::uint8_t P2 = 1u << 2;
constexpr std::uint8_t P3 = 1u << 3;

constexpr ClickFamily PL = ClickFamily::kPointsAndLines;
constexpr ClickFamily CC = ClickFamily::kCirclesAndCorners;
constexpr ClickFamily ED = ClickFamily::kEditingAndDimensions;
constexpr ClickFamily DEL = ClickFamily::kDeletion;

constexpr std::array<CommandCodeInfo, 74> kCodes = {{
    {5102, 910, PL, 0},
    {5103, 710, PL, 0},
    {5104, 723, PL, 0},
    {5105, 694, PL, 0},
    {5106, 713, PL, 0},
    {5107, 722, PL, P3},
    {5108, 711, PL, P3},
    {5109, 696, PL, P1},
    {5110, 722, PL, 0},
    {5111, 728, PL, P1},
    {5112, 728, DEL, 0},
    {5114, 694, PL, 0},
    {5057, 0, ClickFamily::kNone, 0},
    {5201, 714, PL, P1 | P2},
    {5202, 728, PL, P1},
    {5203, 728, PL, P1},
    {5204, 694, PL, 0},
    {5213, 711, PL, 0},
    {5205, 714, PL, P1 | P2},
    {5206, 714, PL, P1 | P2},
    {5207, 714, PL, P1 | P2},
    {5208, 721, PL, 0},
    {5209, 713, PL, 0},
    {5210, 0, PL, 0},
    {5211, 720, DEL, 0},
    {5214, 0, ClickFamily::kPointPick, P1},
    {5215, 722, PL, P2},
    {5216, 702, CC, 0},
    {5302, 696, CC, P1},
    {5303, 714, CC, P1 | P2},
    {5304, 714, CC, P1 | P2 | P3},
    {5305, 728, CC, P1},
    {5306, 711, CC, 0},
    {5307, 713, CC, 0},
    {5308, 722, CC, P2},
    {5309, 722, CC, P2},
    {5310, 693, CC, 0},
    {5311, 692, DEL, 0},
    {5401, 1083, ED, 0},
    {5402, 707, ED, P2},
    {5403, 706, ED, 0},
    {5405, 729, ED, P1},
    {5410, 701, ED, P1},
    {5411, 700, ED, P1},
    {5412, 698, ED, P1},
    {15412, 697, ED, P1},
    {15411, 0, ED, 0},
    {5413, 699, ED, P1},
    {5415, 728, ED, P1},
    {15201, 714, ED, P1 | P2},
    {5507, 0, ClickFamily::kNone, 0},
    {5508, 872, ED, P1},
    {5513, 872, ED, P1},
    {5509, 715, ED, 0},
    {5510, 715, ED, 0},
    {5515, 715, ED, 0},
    {5516, 715, ED, 0},
    {5517, 715, ED, 0},
    {5518, 715, ED, 0},
    {5512, 871, ED, P1},
    {5601, 712, ED, P1 | P2},
    {5602, 709, ED, 0},
    {5603, 713, ED, 0},
    {5604, 0, ED, 0},
    {5605, 705, ED, P1},
    {5606, 716, ED, P1 | P2},
    {5609, 0, ED, P2},
    {5610, 872, ED, 0},
    {6201, 737, ClickFamily::kChain, P1 | P2},
    {7000, 872, ED, P1},
    {7001, 872, ED, P1},
    {7002, 874, ED, P1},
    {10001, 873, DEL, P1},
    // Set by no entry: the drawing writer exports chains while it is the command.
    {5090, 0, ClickFamily::kNone, 0},
}};

constexpr std::array<MenuCommand, 74> kMenuCommands = {{
    {"mnuPSketch", 5102, EntryKind::kPlain},
    {"mnuPEndPoint", 5103, EntryKind::kPlain},
    {"mnuPMidPoint", 5104, EntryKind::kPlain},
    {"mnuPCentre", 5105, EntryKind::kPlain},
    {"mnuPLineLine", 5106, EntryKind::kClearsDimension},
    {"mnuPLineArc", 5107, EntryKind::kPlain},
    {"mnuPArcArc", 5108, EntryKind::kPlain},
    {"mnuPOnPCD", 5109, EntryKind::kPlain},
    {"mnuPOnLine", 5110, EntryKind::kPlain},
    {"mnuPPolarPoint", 5111, EntryKind::kPlain},
    {"mnuPDelete", 5112, EntryKind::kPlain},
    {"mnuPOnCentres", 5114, EntryKind::kPlain},
    {"mnuPAlongChain", 5057, EntryKind::kNoPick},
    {"mnuLPointPoint", 5201, EntryKind::kPlain},
    {"mnuLPointAngle", 5202, EntryKind::kPlain},
    {"mnuLPointArc", 5203, EntryKind::kPlain},
    {"mnuLArcAngle", 5204, EntryKind::kPlain},
    {"mnuLArcArc", 5213, EntryKind::kPlain},
    {"mnuLRectPoints", 5205, EntryKind::kPlain},
    {"mnuLHorizontal", 5206, EntryKind::kPlain},
    {"mnuLVertical", 5207, EntryKind::kPlain},
    {"mnuLOffset", 5208, EntryKind::kPlain},
    {"mnuLChamfer", 5209, EntryKind::kPlain},
    {"mnuLDelete", 5211, EntryKind::kPlain},
    {"mnuLPerpendicular", 5215, EntryKind::kPlain},
    {"mnuCCorner", 5216, EntryKind::kPlain},
    {"mnuCCentrePoint", 5302, EntryKind::kPlain},
    {"mnuCTwoPoints", 5303, EntryKind::kPlain},
    {"mnuCThreePoints", 5304, EntryKind::kPlain},
    {"mnuCPointArc", 5305, EntryKind::kPlain},
    {"mnuCArcArc", 5306, EntryKind::kPlain},
    {"mnuCLineLine", 5307, EntryKind::kPlain},
    {"mnuCLineArc", 5308, EntryKind::kGroove},
    {"mnuCLinePoint", 5309, EntryKind::kPlain},
    {"mnuCOffset", 5310, EntryKind::kPlain},
    {"mnuCDelete", 5311, EntryKind::kPlain},
    {"mnuMTrimOrExtend", 5401, EntryKind::kTrim},
    {"barSelect(1)", 5401, EntryKind::kTrim},
    {"mnuMBreakAtPoint", 5402, EntryKind::kPlain},
    {"mnuMBreakAtMiddle", 5403, EntryKind::kPlain},
    {"mnuMRotationCentre", 5405, EntryKind::kPlain},
    {"mnuMUndoChain", 5410, EntryKind::kChainCommand},
    {"mnuMDeleteChain", 5411, EntryKind::kDeleteChain},
    {"mnuMOffsetChain", 5412, EntryKind::kChainCommand},
    {"mnuMFilletChain", 15412, EntryKind::kChainCommand},
    {"mnuMReverseChain", 5413, EntryKind::kChainCommand},
    {"mnuMSetDatum", 5415, EntryKind::kPlain},
    {"mnuMMove", 15201, EntryKind::kMoveByPoint},
    {"mnuWGridValue", 5507, EntryKind::kNoPick},
    {"mnuWChangeColour", 5508, EntryKind::kPlain},
    {"mnuWChangeLayer", 5513, EntryKind::kPlain},
    {"mnuMChainAllElements", 5509, EntryKind::kGroupWindow},
    {"mnuMChainPointsOnly", 5510, EntryKind::kGroupWindow},
    {"mnuMChainLinesOnly", 5515, EntryKind::kGroupWindow},
    {"mnuMChainArcsOnly", 5516, EntryKind::kGroupWindow},
    {"mnuMChainByColour", 5517, EntryKind::kGroupWindow},
    {"mnuMChainNotColour", 5517, EntryKind::kGroupNotColour},
    {"mnuMChainLinesArcs", 5518, EntryKind::kGroupWindow},
    {"mnuMModifyWindowChain", 5512, EntryKind::kModifyGroup},
    {"mnuDPoints", 5601, EntryKind::kDimension},
    {"mnuDElement", 5602, EntryKind::kDimension},
    {"mnuDAngle", 5603, EntryKind::kDimension},
    {"mnuDHatch", 5604, EntryKind::kDialogAtOnce},
    {"mnuDAnalyse", 5605, EntryKind::kAnalysis},
    {"mnuDDistance", 5606, EntryKind::kAnalysis},
    {"mnuDAnnotate", 5609, EntryKind::kDialogAtOnce},
    {"mnuDHatchToLines", 5610, EntryKind::kPlain},
    {"mnuFChain", 6201, EntryKind::kChainButton},
    {"cmdChain", 6201, EntryKind::kChainButton},
    {"mnuMChangeTaper", 7000, EntryKind::kPlain},
    {"mnuMStop", 7001, EntryKind::kPlain},
    {"mnuWLineStyle", 7002, EntryKind::kPlain},
    {"cmdDelete", 10001, EntryKind::kDeleteButton},
    {"barSelect(5)", 10001, EntryKind::kDeleteButton},
}};

}  // namespace

std::span<const CommandCodeInfo> CommandCodeTable() {
  return kCodes;
}

std::span<const MenuCommand> MenuCommandTable() {
  return kMenuCommands;
}

const CommandCodeInfo* FindCommandCode(int code) {
  const auto table = CommandCodeTable();
  const auto it = std::find_if(table.begin(), table.end(),
                               [code](const CommandCodeInfo& info) { return info.code == code; });
  return it == table.end() ? nullptr : &*it;
}

const MenuCommand* FindMenuCommand(std::string_view control) {
  const auto table = MenuCommandTable();
  const auto it = std::find_if(table.begin(), table.end(), [control](const MenuCommand& entry) {
    return entry.control == control;
  });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace marvane::tessmark
