#pragma once
// Every interactive command of the drawing window as data: its code, the prompt it starts with,
// which family of click steps carries it out and at which steps a click first snaps to a point;
// and every menu entry or button that starts one, with the way it starts it.
// The codes are named in tessmark/drawing/command_code.h.

#include <cstdint>
#include <span>
#include <string_view>

#include "tessmark/drawing/command_code.h"

namespace marvane::tessmark {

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
