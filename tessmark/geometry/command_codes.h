#pragma once
// Every interactive command of the drawing window as data: its code, the prompt it starts with,
// which family of click steps carries it out and at which steps a click first snaps to a point;
// and every menu entry or button that starts one, with the way it starts it.

#include <cstdint>
#include <span>
#include <string_view>

namespace marvane::tessmark {

// The codes the engine itself looks at.
struct CommandCode {
  static constexpr std::int16_t kNone = 0;
  static constexpr std::int16_t kPointsProgram = 5057;
  static constexpr std::int16_t kEndPoint = 5103;
  static constexpr std::int16_t kLineLinePoint = 5106;
  static constexpr std::int16_t kLineArcPoint = 5107;
  static constexpr std::int16_t kArcArcPoint = 5108;
  static constexpr std::int16_t kSelectPoint = 5111;
  static constexpr std::int16_t kPointDelete = 5112;
  static constexpr std::int16_t kLineOffset = 5208;
  static constexpr std::int16_t kHandRough = 5210;
  static constexpr std::int16_t kLineDelete = 5211;
  static constexpr std::int16_t kPointPickOnly = 5214;
  static constexpr std::int16_t kCircleOnCorner = 5216;
  static constexpr std::int16_t kCircleLineArc = 5308;
  static constexpr std::int16_t kCircleDelete = 5311;
  static constexpr std::int16_t kTrimOrExtend = 5401;
  static constexpr std::int16_t kUndoChain = 5410;
  static constexpr std::int16_t kDeleteChain = 5411;
  static constexpr std::int16_t kOffsetChain = 5412;
  static constexpr std::int16_t kReverseChain = 5413;
  static constexpr std::int16_t kGridSpacing = 5507;
  static constexpr std::int16_t kChangeColour = 5508;
  static constexpr std::int16_t kGroupAll = 5509;
  static constexpr std::int16_t kModifyGroup = 5512;
  static constexpr std::int16_t kChangeLayer = 5513;
  static constexpr std::int16_t kGroupColour = 5517;
  static constexpr std::int16_t kGroupLinesAndArcs = 5518;
  static constexpr std::int16_t kDimensionPoints = 5601;
  static constexpr std::int16_t kHatch = 5604;
  static constexpr std::int16_t kAnalyse = 5605;
  static constexpr std::int16_t kDistance = 5606;
  static constexpr std::int16_t kAnnotate = 5609;
  static constexpr std::int16_t kHatchToLines = 5610;
  static constexpr std::int16_t kChain = 6201;
  static constexpr std::int16_t kDelete = 10001;
  static constexpr std::int16_t kFilletChain = 15412;
  static constexpr std::int16_t kChainOffsetMarker = 15411;
  static constexpr std::int16_t kMoveByPoint = 15201;
};

// Which click steps carry out a command.
enum class ClickFamily {
  kNone,                  // no clicks (the command runs or opens a dialog at its entry)
  kPointsAndLines,        // point and line constructions
  kCirclesAndCorners,     // circle and corner constructions
  kEditingAndDimensions,  // editing, dimensions, groups, analysis and the rest
  kDeletion,              // P-, L- and C-Delete
  kChain,                 // the chain command's picks
  kPointPick,             // only the point pick runs
};

struct CommandCodeInfo {
  std::int16_t code = 0;
  int prompt = 0;  // text number of the prompt at start; 0: none
  ClickFamily family = ClickFamily::kNone;
  // Bit n set: a click at step n starts with the point pick.
  std::uint8_t point_steps = 0;

  bool PointPickAt(int step) const {
    return step >= 1 && step <= 3 && (point_steps & (1u << step)) != 0;
  }
};

// How an entry starts its command.
enum class EntryKind {
  kPlain,            // prompt, nSelect 1, nCommand
  kClearsDimension,  // as plain after clearing DimensionDrawn
  kDimension,        // clears DimensionDrawn; refused in a rotated view
  kTrim,             // the trim prompt by the single/double toggle
  kGroove,           // the groove prompt while GrooveMode is set
  kMoveByPoint,      // "[Copy] " or "[Move] " before the prompt
  kModifyGroup,      // ends a chain and reserves a group slot first
  kChainCommand,     // empty prompt; the chain prompt only when chains exist
  kDeleteChain,      // the top-menu rule, then as a chain command
  kGroupWindow,      // a Create Group window
  kGroupNotColour,   // a Create Group window of elements not of the colour
  kDialogAtOnce,     // the command's value dialog opens without a click
  kAnalysis,         // ends Analyse mode first and sets up the analysis window
  kChainButton,      // the chain button
  kDeleteButton,     // the Delete button and its backplot cycle
  kNoPick,           // hands over at once (outside program, grid dialog)
};

struct MenuCommand {
  std::string_view control;  // menu entry or button name
  std::int16_t code = 0;
  EntryKind kind = EntryKind::kPlain;
};

std::span<const CommandCodeInfo> CommandCodeTable();
std::span<const MenuCommand> MenuCommandTable();

// Nothing when the code is not in the table.
const CommandCodeInfo* FindCommandCode(int code);
const MenuCommand* FindMenuCommand(std::string_view control);

// The text numbers of the prompts and boxes of command entry.
struct EntryTexts {
  static constexpr int kGroupWindowFirst = 715;
  static constexpr int kGroovePrompt = 867;
  static constexpr int kPickFirstPoint = 714;
  static constexpr int kCopyWord = 1081;
  static constexpr int kMoveWord = 1082;
  static constexpr int kModifyGroup = 871;
  static constexpr int kSelectXYFirst = 753;
  static constexpr int kDimensioningNotAllowed = 389;
  static constexpr int kAnalyseCaption = 221;
  static constexpr int kDistanceCaption = 397;
  static constexpr int kDeleteWord = 375;
  static constexpr int kAutoWord = 247;
  static constexpr int kPickPoint = 728;
};

}  // namespace marvane::tessmark
