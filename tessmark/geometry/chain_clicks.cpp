// The Chain command's presses: the start element, the last element of the chain, and the
// Ctrl+Alt start that breaks the picked element at the cursor and starts on its longer piece.

#include <cmath>

#include "platform/helper_routines.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/break_element.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/command_engine.h"

namespace marvane::tessmark {

namespace {

constexpr int kPickLastElementText = 717;

double LineLength(const ElementRecord& record) {
  const auto& d = record.D;
  return platform::PBRAD(d[4] - d[1], d[5] - d[2]);
}

// The angle an arc sweeps, as its record holds it.
double ArcSweep(const ElementRecord& record) {
  return record.D[6] - record.D[5];
}

}  // namespace

void CommandEngine::CopyPickToChains() {
  const PickState& pick = state_.Pick;
  ChainPickState& chain_pick = Chains->Pick;
  chain_pick.FoundElement = pick.FoundElement;
  chain_pick.Pen = {pick.Pen.X, pick.Pen.Y, pick.Pen.Z};
  chain_pick.ChainEnd = {pick.ChainEnd.X, pick.ChainEnd.Y, pick.ChainEnd.Z};
  chain_pick.PickPointX = pick.PickPointX;
  chain_pick.PickPointY = pick.PickPointY;
  chain_pick.CtrlHeld = pick.CtrlHeld;
  chain_pick.AltHeld = pick.AltHeld;
  Chains->State.ArcRadius = pick.ArcRadius;
  Chains->State.ArcStart = pick.ArcStart;
  Chains->State.ArcEnd = pick.ArcEnd;
}

bool CommandEngine::ChainStep(int step) {
  if (Chains == nullptr || step > 2) return false;
  CopyPickToChains();
  Chains->State.BranchMode = state_.BranchMode;
  if (step == 1 || !state_.ChainStarted) {
    StartChain(*Chains);
    // A started chain waits for its last element, or for the Chain button to close it.
    if (state_.ChainStarted) {
      state_.nSelect = 2;
      SetPrompt(Text(kPickLastElementText));
    }
    return true;
  }
  // The element picked is where the follow stops.
  if (Chains->Pick.FoundElement == -1) {
    Beep();
    return true;
  }
  ChainFrom(*Chains, 0);
  // A cancelled or stopped follow leaves the command as the cancel left it.
  if (state_.nCommand != CommandCode::kChain || state_.ChainFileOpen) return true;
  // The command repeats: the next press starts a new chain. A follow that ended on a message
  // keeps it on show.
  if (state_.PromptText.empty()) {
    state_.PromptText = Text(FindCommandCode(CommandCode::kChain)->prompt);
  }
  shell_.ShowPrompt();
  state_.nSelect = CommandState::RepeatCommand;
  return true;
}

bool CommandEngine::ChainReleaseStep(int step) {
  const bool undo = state_.nCommand == CommandCode::kUndoChain;
  if (Chains == nullptr || step != 1 || (!undo && state_.nCommand != CommandCode::kDeleteChain)) {
    return false;
  }
  DrawingDatabase& db = ctx_.db;
  const std::int32_t found = state_.Pick.FoundElement;
  if (found < ElementStore::kFirstDrawingIndex || found > db.Store.Count) {
    Beep();
    return true;
  }
  // A hatch line's positive word names its hatch, not a chain.
  const std::int16_t word =
      db.Store.TypeAt(found) == ElementType::kHatchLine ? std::int16_t{0} : db.Store[found].Group;
  if (word == 0) {
    Beep();
    return true;
  }
  // ReleaseChain reads the command: Delete Chain/Group deletes the members and keeps the copy
  // that Oops restores, Undo Chain/Group sets them free.
  ReleaseChain(*Chains, word);
  if (state_.ChainCount > 0) {
    FinishStep(Text(FindCommandCode(state_.nCommand)->prompt));
  } else {
    state_.nSelect = 0;
    SetPrompt("");
  }
  return true;
}

void CommandEngine::AdjustChainStart() {
  if (Chains == nullptr) return;
  PickState& pick = state_.Pick;
  DrawingDatabase& db = ctx_.db;
  if (pick.FoundElement == -1) {
    Beep();
    return;
  }
  ConstructionContext construction(db, state_, Chains->View);
  construction.Tolerance = ConstructionTolerance(Chains->Settings.ChainingTolerance);
  construction.Pen = {pick.CursorX, pick.CursorY, pick.Pen.Z};
  const std::int32_t count_before = db.Store.Count;
  std::int32_t broken = pick.FoundElement;
  BreakElement(construction, broken);

  if (Picks.PickNearestPoint() == -1) Picks.PickElement();
  // A break refused at an end of the element adds no piece: the pick stands as it is.
  if (pick.FoundElement > 0 && db.Store.Count > count_before &&
      pick.FoundElement <= db.Store.Count) {
    const ElementRecord& found = db.Store[pick.FoundElement];
    const ElementRecord& piece = db.Store[db.Store.Count];
    const std::int16_t type = db.Store.TypeAt(pick.FoundElement);
    if (type == ElementType::kLine || type == ElementType::kPathLine) {
      const double a = LineLength(found);
      const double b = LineLength(piece);
      if (b > a) {
        const auto& d = piece.D;
        const double theta = platform::PBANG(d[1] - d[4], d[2] - d[5]);
        const double step = std::sqrt(a * a + b * b) / 3;
        pick.CursorX -= std::cos(theta) * step;
        pick.CursorY -= std::sin(theta) * step;
        Picks.PickElement();
      }
    } else {
      const double a = ArcSweep(found);
      const double b = ArcSweep(piece);
      if (a < b) {
        const auto& d = piece.D;
        const double angle = platform::PBDEGTORAD(d[5] + (d[6] - d[5]) / 3);
        pick.CursorX = d[1] + d[4] * std::cos(angle);
        pick.CursorY = d[2] + d[4] * std::sin(angle);
        Picks.PickElement();
      }
    }
  }
  // The chain starts from the pick as it now stands.
  CopyPickToChains();
}

}  // namespace marvane::tessmark
