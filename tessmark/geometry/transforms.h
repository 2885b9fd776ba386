#pragma once
// Move, copy, rotate, scale and mirror of every element that belongs to a chain or group, and the
// turn of chained points and lines out of the drawing plane. Repetitions grow additively (scale 2
// gives 2, 3, 4 ...), each repetition moving on the copies the one before appended. A scale along
// one axis turns the grouped arcs into chords first, since an arc cannot be scaled along one axis.
// Every transformed element becomes a group member, so chains stop being chains.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/commands/command_state.h"
#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/geometry/construction_context.h"

namespace marvane::tessmark {

struct TransformTexts {
  static constexpr int kArcsToLines = 239;     // "ARC's will be converted to LINES"
  static constexpr int kModifyGeometry = 613;  // "Modify Geometry"
  static constexpr int kScaleAxisX = 1041;     // "X"
  static constexpr int kScaleAxisY = 1055;     // "Y"
  static constexpr int kMoveRepetitions = 1152;
  static constexpr int kError = 437;
  static constexpr int kRotateZInAllChains = 937;
  static constexpr int kConfirm = 330;
};

struct ScaleAxis {
  static constexpr std::int16_t kUniform = 0;
  static constexpr std::int16_t kX = 1;
  static constexpr std::int16_t kY = 2;
  static constexpr std::int16_t kZ = 3;
};

struct TransformParams {
  double OffsetX = 0, OffsetY = 0, OffsetZ = 0;
  // Never 0: 0 counts as 1.
  double ScaleFactor = 1;
  std::int16_t ScaleAxis = ScaleAxis::kUniform;
  // Degrees per repetition about the drawing's rotation centre.
  double RotationAngle = 0;
  std::int32_t Repetitions = 1;
  std::int32_t RangeFirst = 0;
  std::int32_t RangeLast = 0;
};

// The rest of the program as the transforms reach it; a missing hook skips its step.
struct TransformHooks {
  // "ARC's will be converted to LINES", OK and Cancel: true for OK.
  std::function<bool()> ConfirmArcConversion;
  // One turn of the message loop (Escape sets the abort flag meanwhile).
  std::function<void()> YieldEvents;
  // Whether the renderer can lay out a turned first-form dimension (along x or y only).
  std::function<bool(const CurrentElement& dimension)> CanLayOutDimension;
  // Ends chaining and deletes the chain temp files after grouped elements were transformed.
  std::function<void()> DeleteChainFiles;
  std::function<void()> UpdateMenusByCounts;
  std::function<void()> RefreshMainView;
  std::function<void(const std::string& entry, bool enabled)> EnableMenu;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("TransformHooks")
        .Check("ConfirmArcConversion", ConfirmArcConversion)
        .Check("YieldEvents", YieldEvents)
        .Check("CanLayOutDimension", CanLayOutDimension)
        .Check("DeleteChainFiles", DeleteChainFiles)
        .Check("UpdateMenusByCounts", UpdateMenusByCounts)
        .Check("RefreshMainView", RefreshMainView)
        .Check("EnableMenu", EnableMenu)
        .Names();
  }
};
static_assert(sizeof(TransformHooks) == HookStructSize(7), "list a new hook in UnsetHooks");

struct TransformContext {
  TransformContext(DrawingDatabase& database, CommandState& command, GuardFlags& guards,
                   ConstructionView* view)
      : Db(database), Command(command), Guards(guards), View(view) {}

  DrawingDatabase& Db;
  CommandState& Command;
  GuardFlags& Guards;
  ConstructionView* View;
  TransformParams Params;
  TransformHooks Hooks;
  // "ChordalDeviation" of section "Options": the largest distance between an arc and its chords.
  double ChordalDeviation = 0.1;
  // The user refused the arc conversion.
  bool Cancelled = false;
};

// The scale field: its number (the text before an axis letter) and the axis its last character
// names, "X" and "Y" as the text table spells them, or "Z". A scale of 0 becomes 1.
struct ScaleField {
  double Value = 1;
  std::int16_t Axis = ScaleAxis::kUniform;
  bool Valid = true;
};
ScaleField ReadScaleField(std::string_view text, std::string_view x_letter,
                          std::string_view y_letter);

// mode 0: the Xform dialog over every grouped element; mode -1: glyph placement over the range
// and offsets the caller set.
void TransformElements(TransformContext& context, int mode);

// Reflects every grouped element about the rotation centre's x (mirror_x) and/or y (mirror_y).
void MirrorElements(TransformContext& context, bool mirror_x, bool mirror_y);

// Replaces every grouped arc of the range by chords after the user agreed once; Cancelled when the
// user refused (the drawing is then unchanged).
void GroupArcsToLines(TransformContext& context);
// Replaces the arc at index by chords no further than the chordal deviation from it; the step
// angle in radians, 0 when the radius lies below the deviation (one chord, or one per third of a
// turn for an arc past a half turn).
double ArcToLines(TransformContext& context, std::int32_t index);

// Turns the grouped points and lines about the x axis (plane 0: the pairs (x, z)) or the y axis
// (plane 1: the pairs (y, z)) by the angle in degrees; grouped arcs become chords first.
void RotateZ(TransformContext& context, double degrees, int plane);

// Moves one element of any kind by the offsets, as a transform would.
void MoveElement(CurrentElement& element, double dx, double dy, double dz);

// The third value of a radius dimension: the direction of its leader from the centre to the text
// position, in radians.
double RadiusLeaderDirection(const CurrentElement& dimension);

}  // namespace marvane::tessmark
