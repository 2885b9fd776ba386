// Circles > On Corner and the fillets of the one-value dialog: the corner of two elements is
// rounded through the chain offset, on a temporary chain that holds just the two elements, so
// that no other corner of the drawing changes.

#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/helper_routines.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/construction_clicks.h"

namespace marvane::tessmark {

namespace {

using Texts = ConstructionTexts;
constexpr int kCornerPlaces = 4;
constexpr std::int16_t kCornerMode = 115;

// One corner element as the pick left it: the near end (the corner), the far end and, for an
// arc, its angles and radius in the order from the near end.
struct CornerElement {
  std::int32_t Index = 0;
  std::int16_t Type = 0;
  PickPoint3 Pen;
  PickPoint3 ChainEnd;
  double ArcStart = 0, ArcEnd = 0, ArcRadius = 0;
};

bool UngroupedLineOrArc(const CurrentElement& e) {
  return (e.Type == ElementType::kLine || e.Type == ElementType::kArc) && e.Group == 0;
}

ChainPoint ToChain(const PickPoint3& p) {
  return {p.X, p.Y, p.Z};
}

// The unit direction in which the element leaves the corner: a line towards its far end, an arc
// along its tangent, anticlockwise for a positive radius (start to end angle), else clockwise.
std::pair<double, double> LeavingDirection(const CornerElement& e) {
  if (e.Type == ElementType::kArc) {
    const double angle = platform::PBDEGTORAD(e.ArcStart);
    const double way = e.ArcRadius < 0 ? -1 : 1;
    return {-way * std::sin(angle), way * std::cos(angle)};
  }
  const double dx = e.ChainEnd.X - e.Pen.X;
  const double dy = e.ChainEnd.Y - e.Pen.Y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return {0, 0};
  return {dx / length, dy / length};
}

// The chain comes in along the first element and leaves along the second: a turn to the left puts
// the inside of the corner on the left (+1), a turn to the right on the right (-1).
double InsideSide(const CornerElement& in, const CornerElement& out) {
  const auto [ix, iy] = LeavingDirection(in);
  const auto [ox, oy] = LeavingDirection(out);
  const double left_turn = -(ix * oy - iy * ox);
  return left_turn < 0 ? -1 : 1;
}

}  // namespace

bool ConstructionClicks::OnCornerStep() {
  PickState& pick = state_.Pick;
  state_.FirstPick = state_.SecondPick = 0;
  CornerElement corner[2];
  for (int k = 0; k < 2; ++k) {
    const std::int32_t found = engine_.Picks.PickElement();
    if (found <= 0 || !UngroupedLineOrArc(db_.Current)) {
      Beep();
      state_.FirstPick = state_.SecondPick = 0;
      return true;
    }
    corner[k] = {found,         db_.Current.Type, pick.Pen,      pick.ChainEnd,
                 pick.ArcStart, pick.ArcEnd,      pick.ArcRadius};
    (k == 0 ? state_.FirstPick : state_.SecondPick) = found;
  }
  if (!platform::RoundsToZero(corner[0].Pen.X - corner[1].Pen.X, kCornerPlaces) ||
      !platform::RoundsToZero(corner[0].Pen.Y - corner[1].Pen.Y, kCornerPlaces)) {
    Beep();
    state_.FirstPick = state_.SecondPick = 0;
    return true;
  }
  const std::int32_t third = engine_.Picks.PickElement();
  if (third > 0 &&
      (db_.Current.Type == ElementType::kLine || db_.Current.Type == ElementType::kArc)) {
    Prompt(Text(Texts::kMultipleCorner));
    Beep();
    state_.FirstPick = state_.SecondPick = 0;
    return true;
  }
  if (engine_.Chains == nullptr || !Hooks.RoundChainCorners) {
    Beep();
    state_.FirstPick = state_.SecondPick = 0;
    return true;
  }
  for (CornerElement& e : corner) e.Pen.Z = e.ChainEnd.Z = 0;
  if (corner[0].Type == ElementType::kArc && corner[1].Type == ElementType::kLine) {
    std::swap(corner[0], corner[1]);
  }

  // The temporary chain: from the first element's far end to the corner, then on along the
  // second element to its far end.
  ChainContext& chains = *engine_.Chains;
  if (state_.ChainFileOpen) EndChain(chains);
  chains.State.ChainSign = 1;
  chains.State.GroupChaining = false;
  chains.Pick.CtrlHeld = chains.Pick.AltHeld = false;
  chains.Pick.FoundElement = corner[0].Index;
  chains.Pick.Pen = ToChain(corner[0].ChainEnd);
  chains.Pick.ChainEnd = ToChain(corner[0].Pen);
  chains.State.ArcStart = corner[0].ArcEnd;
  chains.State.ArcEnd = corner[0].ArcStart;
  chains.State.ArcRadius = -corner[0].ArcRadius;
  StartChain(chains);
  const int slot = chains.State.CurrentSlot;
  if (!state_.ChainStarted || slot == 0) {
    state_.FirstPick = state_.SecondPick = 0;
    return true;
  }
  if (db_.LoadElem(corner[1].Index)) {
    db_.Current.Group = static_cast<std::int16_t>(slot);
    db_.SaveElem(corner[1].Index);
    view_.DrawElement(db_.Current, ColourIndex::kChain);
    chains.State.RecordEnd = ToChain(corner[1].ChainEnd);
    chains.State.ArcStart = corner[1].ArcStart;
    chains.State.ArcEnd = corner[1].ArcEnd;
    chains.State.ArcRadius = corner[1].ArcRadius;
    if (db_.Current.Type == ElementType::kArc) {
      WriteChainArc(chains);
    } else {
      WriteChainPoint(chains);
    }
  }
  EndChain(chains);
  corner_elements_[0] = corner[0].Index;
  corner_elements_[1] = corner[1].Index;
  state_.FirstPick = corner[0].Index;
  state_.SecondPick = corner[1].Index;
  corner_slot_ = static_cast<std::int16_t>(slot);
  corner_open_ = true;
  corner_inside_side_ = InsideSide(corner[0], corner[1]);
  SaveOops();

  state_.SingleInputMode = kCornerMode;
  state_.nCommand = CommandCode::kOffsetChain;
  ValueDialogRequest request;
  request.Mode = kCornerMode;
  request.Caption = Text(Texts::kCorner);
  request.FirstLabel = " " + Text(Texts::kRadius);
  request.FocusValueBox = state_.nCommand != state_.LastDialogCommand;
  state_.LastDialogCommand = state_.nCommand;
  engine_.Guards().AbortFlag = false;
  if (engine_.Steps.ShowSingleValueDialog) engine_.Steps.ShowSingleValueDialog(request);

  FreeCornerSlot();
  state_.SingleInputMode = 0;
  Prompt(Text(Texts::kPickCorner));
  state_.nSelect = 1;
  state_.nCommand = CommandCode::kCircleOnCorner;
  state_.FirstPick = state_.SecondPick = 0;
  return true;
}

// The temporary chain goes: its file, its slot with the chain count, and the membership of
// elements that were not rounded (a zero radius, Escape), which would otherwise point at a slot
// that is free.
void ConstructionClicks::FreeCornerSlot() {
  if (!corner_open_ || engine_.Chains == nullptr) return;
  for (std::int32_t index : corner_elements_) {
    if (index > 0 && index <= db_.Store.Count && db_.Store.TypeAt(index) > 0 &&
        db_.LoadElem(index) && db_.Current.Group == corner_slot_) {
      db_.Current.Group = 0;
      db_.SaveElem(index);
      view_.DrawElement(db_.Current, db_.Current.Colour);
    }
  }
  ChainContext& chains = *engine_.Chains;
  std::error_code ignored;
  std::filesystem::remove(ChainTempFilePath(chains.TempFolder, corner_slot_), ignored);
  FreeChainSlot(chains, corner_slot_);
  corner_open_ = false;
  corner_slot_ = 0;
}

// The two corner elements leave the temporary chain unchanged.
void ConstructionClicks::CornerCancelCleanUp() {
  for (std::int32_t& index : corner_elements_) {
    if (index > 0 && index <= db_.Store.Count && db_.Store.TypeAt(index) > 0 &&
        db_.LoadElem(index)) {
      db_.Current.Group = 0;
      db_.SaveElem(index);
      view_.DrawElement(db_.Current, db_.Current.Colour);
    }
    index = 0;
  }
  state_.FirstPick = state_.SecondPick = 0;
  if (engine_.Deleter != nullptr) engine_.Deleter->Oops.OopsPicks = {0, 0};
}

void ConstructionClicks::Fillet(double v, bool corner) {
  const double radius = std::fabs(v);
  if (radius == 0) {
    Beep();
    state_.SingleInputMode = 0;
    return;
  }
  const int slot = corner ? corner_slot_ : FilletChainSlot;
  bool rounded = false;
  if (engine_.Chains != nullptr) {
    ChainContext& chains = *engine_.Chains;
    if (state_.ChainFileOpen) EndChain(chains);
    chains.State.FilletFlag = true;
    const double inside_side = corner ? corner_inside_side_ : 1;
    rounded = Hooks.RoundChainCorners && Hooks.RoundChainCorners(slot, radius, corner, inside_side);
    chains.State.FilletFlag = false;
  }
  if (corner) {
    if (rounded) {
      // The rounded copy replaced both elements: nothing is left to clean up.
      corner_elements_[0] = corner_elements_[1] = 0;
    } else {
      engine_.Guards().AbortFlag = false;
      SingleCancel();
      Report(ConstructionErrorCode::kTangencyImpossible);
    }
  } else if (!rounded) {
    // The chain is kept as it was: a corner could not be rolled without losing an end of it.
    Beep();
  }
  state_.nCommand = CommandCode::kChainOffsetMarker;
  state_.SingleInputMode = 0;
}

}  // namespace marvane::tessmark
