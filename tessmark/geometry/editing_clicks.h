#pragma once
// What each press does for the editing commands (trim, break, rotation centre, the chain commands
// that pick a chain, datum, move by two points), the attribute commands (colour, layer, line style,
// taper, group membership), the dimensions (two points, an element, an angle) and Hatch to Lines,
// once the click engine has screened the press and run the point pick where the command asks for
// one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/geometry/construction_context.h"
#include "tessmark/geometry/transforms.h"

namespace marvane::tessmark {

struct EditingTexts {
  static constexpr int kPickBreakPoint = 695;
  static constexpr int kPickDimensionLine = 703;
  static constexpr int kPickDimensionLocation = 704;
  static constexpr int kBreakAtMiddle = 706;
  static constexpr int kBreakAtPoint = 707;
  static constexpr int kPickElementToDimension = 709;
  static constexpr int kPickFirstDimensionPoint = 712;
  static constexpr int kPickFirstLine = 713;
  static constexpr int kPickRotationCentre = 729;
  static constexpr int kPickSecondDimensionPoint = 731;
  static constexpr int kPickSecondLine = 732;
  static constexpr int kPickSecondPoint = 733;
  static constexpr int kPickTrimmingElement = 740;
  static constexpr int kSelectElementToChange = 872;
};

// The rest of the program as the steps reach it; a missing hook skips its step.
struct EditingHooks {
  // Offset Chain (fillet false) and Fillet Chain: the offset dialog for the picked chain.
  std::function<void(int chain_number, bool fillet)> OpenOffsetDialog;
  // Draws the dimension held in the element in the colour (+1000: the second form); false when
  // the renderer could not lay it out.
  std::function<bool(CurrentElement& dimension, std::int16_t colour)> DrawDimension;
  // The whole drawing drawn again (after a trim, a datum or a move by points).
  std::function<void()> Redraw;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("EditingHooks")
        .Check("OpenOffsetDialog", OpenOffsetDialog)
        .Check("DrawDimension", DrawDimension)
        .Check("Redraw", Redraw)
        .Names();
  }
};
static_assert(sizeof(EditingHooks) == HookStructSize(3), "list a new hook in UnsetHooks");

class EditingClicks {
 public:
  EditingClicks(CommandEngine& engine, DrawingDatabase& db, CommandState& state,
                CommandShell& shell, ConstructionView& view, TransformContext& transform);

  EditingHooks Hooks;

  // The step of the command in nCommand; false when these steps do not handle it.
  bool Step(int step);

  // The four values of the dimension being built (a, b, c, d).
  std::array<double, 4> DimWork{};

 private:
  bool Trim(int step);
  bool BreakAtPoint(int step);
  bool BreakAtMiddle();
  bool RotationCentre();
  bool ChainPick(bool reverse, bool fillet);
  bool SetDatum();
  bool MoveByPoint(int step);
  bool ChangeAttribute();
  bool ModifyGroup();
  bool SetTaper();
  bool DimensionPoints(int step);
  bool DimensionElement(int step);
  bool DimensionAngle(int step);
  bool HatchToLines();

  // The picked point: the snapped point when the point pick found something, else the cursor.
  PickPoint3 PickedPoint() const;
  // The cursor, snapped to the grid when a grid is set.
  PickPoint3 GridCursor() const;
  std::int32_t PickElement();
  bool InStore(std::int32_t index) const;
  void Prompt(int text);
  void Done(int text);
  void Beep();
  void Highlight();
  bool StoreDimension(std::int16_t type, std::int16_t colour);
  void Break(std::int32_t index, const PickPoint3& at);

  CommandEngine& engine_;
  DrawingDatabase& db_;
  CommandState& state_;
  CommandShell& shell_;
  ConstructionView& view_;
  TransformContext& transform_;
  PickPoint3 first_point_;
  std::int16_t restore_type_ = 0;
};

}  // namespace marvane::tessmark
