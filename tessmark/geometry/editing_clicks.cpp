/*
 * Carries out the mouse picks of the editing commands: the current command chooses a handler,
 * which gets the step number and returns true once it has dealt with the click, even if it only
 * beeped. Commands of several clicks keep what they have so far in state_ (FirstPick, SecondPick,
 * the pick sets), DimWork, first_point_ and restore_type_, and set nSelect to the step the next
 * click belongs to. db_.Current is one working record shared by loading, highlighting, changing
 * and saving, so each load replaces what was there before. A finished command goes on through
 * FinishStep, while a refused pick beeps and leaves the stored picks for another try.
 */
#include "tessmark/geometry/editing_clicks.h"

#include <cmath>
#include <cstdlib>

#include "platform/helper_routines.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/break_element.h"
#include "tessmark/geometry/intersections.h"
#include "tessmark/geometry/trim_to_intersection.h"
#include "tessmark/geometry/window_selection.h"

namespace marvane::tessmark {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The mode handed to the single value dialog when it is opened for a taper.
constexpr int kSetTaperMode = 9;

// Path lines count as lines when one element is dimensioned; the angle dimension tests for kLine
// itself and so turns path lines down.
bool IsLine(std::int16_t type) {
  return type == ElementType::kLine || type == ElementType::kPathLine;
}

}  // namespace

EditingClicks::EditingClicks(CommandEngine& engine, DrawingDatabase& db, CommandState& state,
                             CommandShell& shell, ConstructionView& view,
                             TransformContext& transform)
    : engine_(engine), db_(db), state_(state), shell_(shell), view_(view), transform_(transform) {}

// The step counts from 1. Commands done in one click take step 1 only, and false for any other
// step tells the caller that the click was not used.
bool EditingClicks::Step(int step) {
  switch (state_.nCommand) {
    case CommandCode::kTrimOrExtend:
      return Trim(step);
    case CommandCode::kBreakAtPoint:
      return BreakAtPoint(step);
    case CommandCode::kBreakAtMiddle:
      return step == 1 && BreakAtMiddle();
    case CommandCode::kRotationCentre:
      return step == 1 && RotationCentre();
    case CommandCode::kOffsetChain:
      return step == 1 && ChainPick(false, false);
    case CommandCode::kFilletChain:
      return step == 1 && ChainPick(false, true);
    case CommandCode::kReverseChain:
      return step == 1 && ChainPick(true, false);
    case CommandCode::kSetDatum:
      return step == 1 && SetDatum();
    case CommandCode::kMoveByPoint:
      return MoveByPoint(step);
    // These four share one handler, which reads nCommand again to choose the change.
    case CommandCode::kChangeColour:
    case CommandCode::kChangeLayer:
    case CommandCode::kToggleLineStyle:
    case CommandCode::kSetStop:
      return step == 1 && ChangeAttribute();
    case CommandCode::kModifyGroup:
      return step == 1 && ModifyGroup();
    case CommandCode::kSetTaper:
      return step == 1 && SetTaper();
    case CommandCode::kDimensionPoints:
      return DimensionPoints(step);
    case CommandCode::kDimensionElement:
      return DimensionElement(step);
    case CommandCode::kDimensionAngle:
      return DimensionAngle(step);
    case CommandCode::kHatchToLines:
      return step == 1 && HatchToLines();
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Helpers.

PickPoint3 EditingClicks::PickedPoint() const {
  // A found element gives the point the pick snapped to, with its Z; a click on nothing gives the
  // bare cursor at Z 0, not rounded to the grid. Any index above 0 counts as found here, even one
  // below the first drawing element, which InStore would refuse.
  const PickState& pick = state_.Pick;
  if (pick.FoundElement > 0) return pick.Pen;
  return {pick.CursorX, pick.CursorY, 0};
}

PickPoint3 EditingClicks::GridCursor() const {
  const PickState& pick = state_.Pick;
  double x = pick.CursorX;
  double y = pick.CursorY;
  const EngineOptions& options = engine_.Options;
  // The hook, when set, has precedence over the stored spacing.
  const double g = options.GridSpacingNow ? options.GridSpacingNow() : options.GridSpacing;
  if (g > 0) {
    x = std::floor((x + g / 2) / g) * g;
    y = std::floor((y + g / 2) / g) * g;
  }
  return {x, y, 0};
}

// Picks an element and loads it, so that callers can read db_.Current straight after. Returns 0
// when the pick gave no index within the drawing.
std::int32_t EditingClicks::PickElement() {
  const std::int32_t found = engine_.Picks.PickElement();
  if (!InStore(found)) return 0;
  db_.LoadElem(found);
  return found;
}

// Guards the indexes that are used on the store directly. As 0 is below the first drawing index,
// this also turns down a FirstPick that was never set or has been cleared.
bool EditingClicks::InStore(std::int32_t index) const {
  return index >= ElementStore::kFirstDrawingIndex && index <= db_.Store.Count;
}

// Shows the prompt for the next click of the same command. It does not move the command on: the
// caller sets nSelect itself.
void EditingClicks::Prompt(int text) {
  state_.PromptText = db_.Text(text);
  shell_.ShowPrompt();
}

// Ends the command's last step, with the text to show next; for commands of several clicks that is
// the request for the first click again.
void EditingClicks::Done(int text) {
  engine_.FinishStep(db_.Text(text));
}

void EditingClicks::Beep() {
  engine_.RejectPick();
}

void EditingClicks::Highlight() {
  view_.HighlightElement(db_.Current);
}

// ---------------------------------------------------------------------------------------------
// Trim, break, rotation centre.

bool EditingClicks::Trim(int step) {
  if (step == 1) {
    const std::int32_t found = PickElement();
    if (found == 0) {
      Beep();
      return true;
    }
    state_.FirstPick = found;
    Highlight();
    // The deleter is optional here and below: without one the command still works, but no pick
    // sets or undo data are saved.
    if (engine_.Deleter != nullptr) engine_.Deleter->SavePickSet1();
    Prompt(EditingTexts::kPickTrimmingElement);
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  const std::int32_t found = PickElement();
  // An element cannot be trimmed to itself. FirstPick is kept, so another trimming element can be
  // picked without starting again.
  if (found == 0 || found == state_.FirstPick) {
    Beep();
    return true;
  }
  state_.SecondPick = found;
  Highlight();
  if (engine_.Deleter != nullptr) {
    engine_.Deleter->SavePickSet2();
    // Must come before IntersectPicked, which changes the elements that the undo data describe.
    engine_.Deleter->SaveOopsData();
  }
  ConstructionContext construction(db_, state_, &view_);
  if (engine_.Chains != nullptr) {
    // The trim uses the chaining tolerance from the settings; with no chain context the
    // construction keeps its default.
    construction.Tolerance = ConstructionTolerance(engine_.Chains->Settings.ChainingTolerance);
  }
  construction.PickPointX = state_.Pick.PickPointX;
  construction.PickPointY = state_.Pick.PickPointY;
  // Remembered before the trim, because a failure can change nCommand and the test further down
  // compares the two.
  const std::int16_t command = state_.nCommand;
  IntersectPicked(construction);
  state_.FirstPick = 0;
  state_.SecondPick = 0;
  db_.Flags.DrawingChanged = true;
  if (Hooks.Redraw) Hooks.Redraw();
  // A failed trim restarted the command with its error on show.
  if (state_.nCommand != command || construction.State != ConstructionErrorCode::kNone) {
    return true;
  }
  // Puts its text in PromptText, which the next line passes on, so the two calls cannot change
  // places.
  shell_.SetTrimPrompt();
  engine_.FinishStep(state_.PromptText);
  return true;
}

// The common part of both break commands: breaks the element at the point and sets up Oops to take
// it back. The caller has already made sure that the index is in the store.
void EditingClicks::Break(std::int32_t index, const PickPoint3& at) {
  ConstructionContext construction(db_, state_, &view_);
  if (engine_.Chains != nullptr) {
    construction.Tolerance = ConstructionTolerance(engine_.Chains->Settings.ChainingTolerance);
  }
  construction.Pen = {at.X, at.Y, at.Z};
  // SaveOopsData is given no arguments, so the picks are put in state_ first, with this element as
  // the only one.
  state_.FirstPick = index;
  state_.SecondPick = 0;
  if (engine_.Deleter != nullptr) engine_.Deleter->SaveOopsData();
  const std::int32_t count_before = db_.Store.Count;
  std::int32_t broken = index;
  BreakElement(construction, broken);
  if (engine_.Deleter != nullptr) {
    // A break adds the new piece at the end of the store, so growth of Count is the sign of
    // success. If Count goes from 40 to 41, element 41 is the one Oops has to remove.
    if (db_.Store.Count > count_before) {
      engine_.Deleter->Oops.CreatedElement = db_.Store.Count;
    } else {
      // Nothing was broken: Oops has nothing to take back.
      engine_.Deleter->Oops.OopsPicks = {0, 0};
    }
  }
  state_.FirstPick = 0;
}

bool EditingClicks::BreakAtPoint(int step) {
  if (step == 1) {
    const std::int32_t found = PickElement();
    // Types below kLine cannot be broken; deleted elements, whose types are negative, are among
    // them.
    if (found == 0 || db_.Current.Type < ElementType::kLine) {
      Beep();
      return true;
    }
    Highlight();
    state_.FirstPick = found;
    Prompt(EditingTexts::kPickBreakPoint);
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  const std::int32_t target = state_.FirstPick;
  // FirstPick comes from an earlier click, so it is checked again before it is used as an index.
  if (!InStore(target)) {
    Beep();
    return true;
  }
  // A click on the element itself breaks it where it was clicked, not at its nearer end; a
  // click on another element or point breaks at the point it snapped to.
  PickPoint3 at = PickedPoint();
  const PickState& pick = state_.Pick;
  if (pick.FoundElement == target) at = {pick.PickPointX, pick.PickPointY, pick.Pen.Z};
  // Highlight draws whatever is in db_.Current, so the target has to be loaded again first.
  db_.LoadElem(target);
  Highlight();
  Break(target, at);
  Done(EditingTexts::kBreakAtPoint);
  return true;
}

bool EditingClicks::BreakAtMiddle() {
  const std::int32_t found = PickElement();
  if (found == 0) {
    Beep();
    return true;
  }
  // Worked out from the record PickElement has just loaded, before the break changes the element.
  const DrawingPoint3 middle = BreakMiddlePoint(db_.Current);
  Break(found, {middle.X, middle.Y, middle.Z});
  Done(EditingTexts::kBreakAtMiddle);
  return true;
}

bool EditingClicks::RotationCentre() {
  const PickPoint3 at = PickedPoint();
  // The centre is a point in the plane; the Z of the pick is dropped.
  db_.RotationCentre = {at.X, at.Y};
  view_.DrawMarker(at.X, at.Y, ColourIndex::kPick);
  Done(EditingTexts::kPickRotationCentre);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Chains, datum and the move by two points.

bool EditingClicks::ChainPick(bool reverse, bool fillet) {
  // Reads the found index without loading the element, so db_.Current stays as it was and the
  // tests below look in the store.
  const std::int32_t found = state_.Pick.FoundElement;
  if (!InStore(found)) {
    Beep();
    return true;
  }
  // A group word above 0 names a chain, one below 0 a group, and 0 means neither. On a hatch line
  // a positive word does not make it a chain member.
  const std::int16_t word = db_.Store[found].Group;
  // Only a chain has a chain file to offset or reverse.
  if (word <= 0 || db_.Store.TypeAt(found) == ElementType::kHatchLine) {
    Beep();
    return true;
  }
  if (reverse) {
    if (engine_.Chains != nullptr && engine_.Chains->Hooks.ReverseChainFile) {
      engine_.Chains->Hooks.ReverseChainFile(word);
    }
    Done(FindCommandCode(state_.nCommand)->prompt);
    return true;
  }
  // Set before the dialog opens, so that anything the dialog does to nSelect comes after it.
  state_.nSelect = CommandState::RepeatCommand;
  if (Hooks.OpenOffsetDialog) Hooks.OpenOffsetDialog(word, fillet);
  return true;
}

bool EditingClicks::SetDatum() {
  // The picked point becomes the origin: its X and Y are subtracted from every element that is not
  // deleted, on hidden layers too, while Z stays. The point is a copy, because the loop overwrites
  // db_.Current.
  const PickPoint3 at = PickedPoint();
  bool grouped = false;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db_.Store.Count; ++i) {
    if (db_.Store.TypeAt(i) < 0 || !db_.LoadElem(i)) continue;
    if (db_.Current.Group != 0) grouped = true;
    MoveElement(db_.Current, -at.X, -at.Y, 0);
    db_.SaveElem(i);
  }
  // The centre moves along to keep its place in the drawing: with the datum at (10, 5), a centre
  // at (12, 5) becomes (2, 0).
  db_.RotationCentre = {db_.RotationCentre.X - at.X, db_.RotationCentre.Y - at.Y};
  db_.Flags.DrawingChanged = true;
  // The chain files hold the old coordinates.
  if (grouped && transform_.Hooks.DeleteChainFiles) transform_.Hooks.DeleteChainFiles();
  if (Hooks.Redraw) Hooks.Redraw();
  Done(FindCommandCode(state_.nCommand)->prompt);
  return true;
}

bool EditingClicks::MoveByPoint(int step) {
  // Worked out at each step, as both prompts begin with it and CopyMode decides which word it is.
  const std::string word =
      db_.Text(state_.CopyMode ? EntryTexts::kCopyWord : EntryTexts::kMoveWord);
  if (step == 1) {
    first_point_ = PickedPoint();
    state_.PromptText = word + db_.Text(EditingTexts::kPickSecondPoint);
    shell_.ShowPrompt();
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  const PickPoint3 to = PickedPoint();
  // The parameters belong to the shared transform context. They are kept aside and put back
  // afterwards, so that this move does not leave its offsets for other transforms.
  const TransformParams kept = transform_.Params;
  TransformParams& p = transform_.Params;
  // Cleared before the offsets are set, so nothing left from an earlier transform is mixed in. A
  // move from (2, 3, 0) to (5, 1, 0) then has only the offsets 3, -2 and 0.
  p = TransformParams{};
  p.OffsetX = to.X - first_point_.X;
  p.OffsetY = to.Y - first_point_.Y;
  p.OffsetZ = to.Z - first_point_.Z;
  TransformElements(transform_, 0);
  transform_.Params = kept;
  if (Hooks.Redraw) Hooks.Redraw();
  engine_.FinishStep(word + db_.Text(EntryTexts::kPickFirstPoint));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Attributes and groups.

bool EditingClicks::ChangeAttribute() {
  const std::int32_t found = state_.Pick.FoundElement;
  if (!InStore(found) || !db_.LoadElem(found)) {
    Beep();
    return true;
  }
  // A reference to the shared record: changes made through it are what SaveElem writes. Each
  // branch erases the element before changing it, while the record still has the look that is on
  // the screen.
  CurrentElement& e = db_.Current;
  const int command = state_.nCommand;
  if (command == CommandCode::kToggleLineStyle) {
    if (e.Type != ElementType::kLine && e.Type != ElementType::kArc &&
        e.Type != ElementType::kPathLine) {
      Beep();
      return true;
    }
    view_.EraseElement(e);
    // Text and numbers above kDotted both count as solid and become dotted; kDotted itself is not
    // above the limit, so it becomes solid.
    const bool solid = e.Attribute.IsText() || e.Attribute.AsNumber() > LineStyle::kDotted;
    e.Attribute = solid ? LineStyle::kDotted : LineStyle::kSolid;
    db_.SaveElem(found);
    view_.DrawElement(e, e.Colour);
  } else if (command == CommandCode::kSetStop) {
    // Colour 16 marks the element the toolpath stops (or lifts over a tag) at; a second pick
    // takes the mark off again.
    view_.EraseElement(e);
    // The colour from before the mark is not stored anywhere, so taking the mark off gives the
    // current colour, not the old one.
    e.Colour = e.Colour == ColourIndex::kFixedCyan ? db_.Layers.CurrentColour
                                                   : std::int16_t{ColourIndex::kFixedCyan};
    db_.SaveElem(found);
    view_.DrawElement(e, e.Colour);
  } else {
    // A hatch line with a positive word is changed alone, so its word is taken as 0: word 7 on a
    // hatch line changes one element, but -3 on a line changes the whole group. Without a chain
    // context even a member is changed alone.
    const std::int16_t word = e.Type == ElementType::kHatchLine && e.Group > 0 ? 0 : e.Group;
    if (word != 0 && engine_.Chains != nullptr) {
      // A chain or group changes as a whole.
      ApplyGroupAttributes(*engine_.Chains);
    } else {
      view_.EraseElement(e);
      if (command == CommandCode::kChangeColour) {
        // Dimensions carry their form in the colour, as an added kSecondForm. It is added again to
        // the new colour, or the dimension would turn into the other form.
        const bool second_form =
            (e.Type == ElementType::kDimension || e.Type == ElementType::kAngleDimension) &&
            e.Colour >= ColourIndex::kSecondForm;
        e.Colour = static_cast<std::int16_t>(db_.Layers.CurrentColour +
                                             (second_form ? ColourIndex::kSecondForm : 0));
      } else {
        e.Layer = db_.Layers.CurrentLayer;
      }
      db_.SaveElem(found);
      // An element moved to a hidden layer stays erased.
      if (db_.Layers.IsVisible(e.Layer)) view_.DrawElement(e, e.Colour);
    }
  }
  db_.Flags.DrawingChanged = true;
  Done(FindCommandCode(state_.nCommand)->prompt);
  return true;
}

// Switches the picked element in or out of the group being modified. With slot 4 the member word
// is -4: a pick with -4 goes back to 0, a free element gets -4, and any other word is refused. A
// slot of 0 or less means there is no group to modify.
bool EditingClicks::ModifyGroup() {
  const std::int32_t found = state_.Pick.FoundElement;
  const std::int16_t slot = engine_.ModifyGroupSlot;
  if (!InStore(found) || slot <= 0 || !db_.LoadElem(found)) {
    Beep();
    return true;
  }
  CurrentElement& e = db_.Current;
  const std::int16_t member = static_cast<std::int16_t>(-slot);
  if (e.Group == member) {
    e.Group = 0;
    db_.SaveElem(found);
    view_.DrawElement(e, e.Colour);
  } else if (e.Group == 0 || (e.Type == ElementType::kHatchLine && e.Group > 0)) {
    // On a hatch line this replaces its positive word.
    e.Group = member;
    db_.SaveElem(found);
    view_.DrawElement(e, ColourIndex::kGroup);
    // The group now has a member, so the count must not stay at 0.
    if (state_.GroupCount == 0) state_.GroupCount = 1;
  } else {
    // A member of another chain or group stays where it is.
    Beep();
    return true;
  }
  Done(FindCommandCode(state_.nCommand)->prompt);
  return true;
}

bool EditingClicks::SetTaper() {
  const std::int32_t found = state_.Pick.FoundElement;
  if (!InStore(found) || !db_.LoadElem(found)) {
    Beep();
    return true;
  }
  state_.FirstPick = found;
  // The attribute holds a taper only when the colour is kTaper; otherwise the dialog starts from
  // 0. FirstPick keeps the element, since nothing is changed in this step.
  const double taper =
      db_.Current.Colour == ColourIndex::kTaper ? db_.Current.Attribute.AsNumber() : 0;
  engine_.OpenSingleValueDialog(kSetTaperMode, taper);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Dimensions.

bool EditingClicks::StoreDimension(std::int16_t type, std::int16_t colour) {
  // Builds the dimension from DimWork and the last click, draws it and adds it to the drawing.
  // False means it was not stored, and the callers then beep.
  CurrentElement dimension;
  dimension.Type = type;
  // DimWork counts from 0 and D from 1, so DimWork[0] to DimWork[3] land in D[1] to D[4]. The
  // place of the dimension, rounded to the grid, follows in D[5] and D[6].
  for (std::size_t k = 0; k < 4; ++k) dimension.D[k + 1] = DimWork[k];
  const PickPoint3 at = GridCursor();
  dimension.D[5] = at.X;
  dimension.D[6] = at.Y;
  // Drawing comes first: if it fails, or no hook is set, no element is added.
  if (!Hooks.DrawDimension || !Hooks.DrawDimension(dimension, colour)) return false;
  dimension.Colour = colour;
  dimension.Layer = db_.Layers.CurrentLayer;
  dimension.Group = 0;
  if (dimension.Type == ElementType::kDimension && colour >= ColourIndex::kSecondForm) {
    // For an arc DimensionElement leaves this value at 0; the leader's direction can be found only
    // now that the place of the dimension is known.
    dimension.D[3] = RadiusLeaderDirection(dimension);
  }
  db_.Current = dimension;
  // NextElementIndex makes room at the end, so Count is then the new element's index.
  if (!db_.NextElementIndex() || !db_.SaveElem(db_.Store.Count)) return false;
  ++db_.Counters.Annotations;
  db_.Flags.DrawingChanged = true;
  return true;
}

// Two clicks give the measured points and the third the place of the dimension line. DimWork is
// not cleared if the third fails, so the points are still there for another try.
bool EditingClicks::DimensionPoints(int step) {
  const PickPoint3 at = PickedPoint();
  if (step == 1) {
    DimWork[0] = at.X;
    DimWork[1] = at.Y;
    Prompt(EditingTexts::kPickSecondDimensionPoint);
    state_.nSelect = 2;
    return true;
  }
  if (step == 2) {
    DimWork[2] = at.X;
    DimWork[3] = at.Y;
    Prompt(EditingTexts::kPickDimensionLine);
    state_.nSelect = 3;
    return true;
  }
  if (StoreDimension(ElementType::kDimension, db_.Layers.CurrentColour)) {
    state_.DimensionDrawn = false;
    Done(EditingTexts::kPickFirstDimensionPoint);
  } else {
    Beep();
  }
  return true;
}

bool EditingClicks::DimensionElement(int step) {
  if (step == 1) {
    const std::int32_t found = PickElement();
    if (found == 0 || (!IsLine(db_.Current.Type) && db_.Current.Type != ElementType::kArc)) {
      Beep();
      return true;
    }
    state_.FirstPick = found;
    // Step 2 needs the type to tell an arc from a line, and by then db_.Current may hold another
    // element.
    restore_type_ = db_.Current.Type;
    Highlight();
    const auto& d = db_.Current.D;
    // Right for an arc as it stands: centre, 0 and radius. For a line D[4] is the X of its end, so
    // the last two values are replaced below; a line from (1, 1) to (1, 4) gets a direction of pi
    // / 2 in DimWork[2], in radians.
    DimWork = {d[1], d[2], 0, d[4]};
    if (IsLine(restore_type_)) {
      DimWork[3] = platform::PBRAD(d[4] - d[1], d[5] - d[2]);
      DimWork[2] = platform::PBANG(d[4] - d[1], d[5] - d[2]);
    }
    Prompt(EditingTexts::kPickDimensionLine);
    state_.nSelect = 2;
    return true;
  }
  if (step != 2) return false;
  // FirstPick serves only the highlight here. The dimension is made from DimWork and
  // restore_type_, so it can be placed again after a failure although FirstPick is cleared.
  if (InStore(state_.FirstPick) && db_.LoadElem(state_.FirstPick)) Highlight();
  state_.FirstPick = 0;
  const bool arc = restore_type_ == ElementType::kArc;
  // The diameter: a negative radius.
  if (arc && state_.ArcOver180) DimWork[3] = -std::abs(DimWork[3]);
  // Type and colour form together tell the dimensions apart: kDimension is between two points in
  // the plain colour and of an arc in the second form; kAngleDimension is between two lines in the
  // plain colour and of a single line in the second form.
  const std::int16_t type = arc ? ElementType::kDimension : ElementType::kAngleDimension;
  const auto colour =
      static_cast<std::int16_t>(db_.Layers.CurrentColour + ColourIndex::kSecondForm);
  if (StoreDimension(type, colour)) {
    state_.DimensionDrawn = false;
    Done(EditingTexts::kPickElementToDimension);
  } else {
    Beep();
  }
  return true;
}

bool EditingClicks::DimensionAngle(int step) {
  if (step == 1) {
    const std::int32_t found = PickElement();
    // A wrong first pick is passed over without a beep, and the command goes on waiting for a
    // line.
    if (found == 0 || db_.Current.Type != ElementType::kLine) return true;
    state_.FirstPick = found;
    if (engine_.Deleter != nullptr) engine_.Deleter->SavePickSet1();
    Highlight();
    Prompt(EditingTexts::kPickSecondLine);
    state_.nSelect = 2;
    return true;
  }
  if (step == 2) {
    const std::int32_t found = PickElement();
    if (found == 0 || db_.Current.Type != ElementType::kLine || !InStore(state_.FirstPick)) {
      Beep();
      return true;
    }
    if (engine_.Deleter != nullptr) engine_.Deleter->SavePickSet2();
    state_.SecondPick = found;
    Highlight();
    // Copied, because loading the first line overwrites the shared record.
    const CurrentElement second = db_.Current;
    db_.LoadElem(state_.FirstPick);
    const CurrentElement first = db_.Current;
    ConstructionTolerance tolerance;
    const IntersectionPoint vertex =
        IntersectLines(LineCoefficients(first).Form, LineCoefficients(second).Form, tolerance);
    // Lines that do not meet, such as parallel ones, have no vertex to measure at. The reason is
    // reported and nSelect is not moved to step 3.
    if (!vertex.Found()) {
      ConstructionContext construction(db_, state_, &view_);
      construction.State = vertex.State;
      ReportConstructionError(construction);
      return true;
    }
    DimWork[0] = vertex.X;
    DimWork[1] = vertex.Y;
    state_.nSelect = 3;
    Prompt(EditingTexts::kPickDimensionLocation);
    return true;
  }
  const double vx = DimWork[0];
  const double vy = DimWork[1];
  const PickSet& one = state_.PickSet1;
  const PickSet& two = state_.PickSet2;
  // The directions run from the vertex to where each line was clicked, so the side of the vertex
  // that was clicked decides which angle is measured. In degrees, a vertex at (0, 0) and a hit at
  // (0, 2) give 90.
  CurrentElement angles;
  angles.D[5] =
      platform::PBANG(one[PickSet::kLineHitX] - vx, one[PickSet::kLineHitY] - vy) * 180 / kPi;
  angles.D[6] =
      platform::PBANG(two[PickSet::kLineHitX] - vx, two[PickSet::kLineHitY] - vy) * 180 / kPi;
  // NormaliseArc works on the shared record, so the two angles are put there for the call and the
  // old record is restored afterwards.
  const CurrentElement kept = db_.Current;
  db_.Current = angles;
  db_.NormaliseArc();
  const double c = db_.Current.D[5];
  const double d = db_.Current.D[6];
  db_.Current = kept;
  double radius = std::hypot(state_.Pick.CursorX - vx, state_.Pick.CursorY - vy);
  // The sign of the radius tells when the sweep and ArcOver180 disagree. From 30 to 300 the sweep
  // is 270, so with the flag off a radius of 5 becomes -5; with the flag on it stays 5. A sweep of
  // exactly 180 stays positive.
  if ((d - c > 180 && !state_.ArcOver180) || (d - c < 180 && state_.ArcOver180)) radius = -radius;
  ConstructionContext construction(db_, state_, &view_);
  // Only after the angles are worked out, since one and two refer to the pick sets in state_.
  ClearConstructionPicks(construction);
  CurrentElement dimension;
  dimension.Type = ElementType::kAngleDimension;
  // D[6] holds a mark here, where StoreDimension puts the Y of the cursor, so this kind is filled
  // in and stored without that method.
  dimension.D = {0, vx, vy, c, d, radius, kAngularDimensionMark, 0, 0};
  if (!Hooks.DrawDimension || !Hooks.DrawDimension(dimension, db_.Layers.CurrentColour)) {
    Beep();
    return true;
  }
  dimension.Colour = db_.Layers.CurrentColour;
  dimension.Layer = db_.Layers.CurrentLayer;
  db_.Current = dimension;
  if (db_.NextElementIndex() && db_.SaveElem(db_.Store.Count)) {
    ++db_.Counters.Annotations;
    db_.Flags.DrawingChanged = true;
  }
  state_.DimensionDrawn = false;
  Done(EditingTexts::kPickElementToDimension);
  return true;
}

bool EditingClicks::HatchToLines() {
  const std::int32_t found = PickElement();
  // The type is read from the record PickElement loaded, and the change itself needs the chain
  // context.
  if (found == 0 || db_.Current.Type != ElementType::kHatchLine || engine_.Chains == nullptr) {
    Beep();
    return true;
  }
  ApplyGroupAttributes(*engine_.Chains);
  db_.Flags.DrawingChanged = true;
  Prompt(EditingTexts::kSelectElementToChange);
  state_.nSelect = CommandState::RepeatCommand;
  // With no hatch lines left there is nothing more to pick, so the command ends with an empty
  // prompt instead of repeating. The prompt is shown once more below, so that the cleared text
  // replaces the request.
  if (db_.Counters.HatchLines <= 0) {
    state_.nSelect = 0;
    state_.PromptText.clear();
  }
  shell_.ShowPrompt();
  return true;
}

}  // namespace marvane::tessmark
