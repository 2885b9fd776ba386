#include "tessmark/commands/command_state.h"

#include "tessmark/drawing/command_code.h"

namespace marvane::tessmark {

namespace {
constexpr int kDoubleTrimText = 1084;
constexpr int kSingleTrimText = 1083;
constexpr int kCopyWordText = 1081;
constexpr int kMoveWordText = 1082;
}  // namespace

void CommandShell::ShowPrompt() {
  if (Hooks.SetPromptCaption) Hooks.SetPromptCaption(" " + state_.PromptText);
}

void CommandShell::SetTrimPrompt() {
  state_.PromptText = Text(state_.TrimDouble ? kDoubleTrimText : kSingleTrimText);
}

void CommandShell::Unhighlight(std::int32_t index) {
  if (!db_.LoadElem(index)) return;
  Call(Hooks.HighlightCurrent);
}

void CommandShell::CancelCommand() {
  Call(Hooks.DefaultAnalysisPointer);
  state_.WindowView = 0;
  state_.MessageAnswer = 0;
  state_.ChainOffsetStart = 0;
  backplot_.FeedStepping = false;
  guards_.BusyFlag = false;
  if (state_.Candidates > 0) state_.BranchStop = true;
  Call(Hooks.EndChain);
  state_.PointChainOpen = false;
  state_.ChainPoints = false;
  state_.GrooveMode = false;
  state_.MachiningSelectPending = false;
  state_.TextRoundArc = false;
  state_.MachiningTextPlacement = false;
  state_.nSelect = 0;
  state_.nCommand = 0;
  state_.PromptText.clear();
  ShowPrompt();
  if (state_.CandidatePickMode) {
    for (int slot = 1; slot <= ElementStore::kTemporarySlots; ++slot) {
      if (db_.Store.TypeAt(slot) >= 0) Unhighlight(slot);
    }
    state_.CandidatePickMode = false;
  }
  state_.CandidateCount = 0;
  for (std::int32_t* pick : {&state_.FirstPick, &state_.SecondPick}) {
    if (*pick > 0) Unhighlight(*pick);
  }
  state_.FirstPick = 0;
  state_.SecondPick = 0;
  state_.PickWaitEvent = 2;
  // The drawing's count parked while candidates took the temporary slots comes back.
  if (db_.Store.SavedCount > ElementStore::kEmptyCount) {
    db_.Store.Count = db_.Store.SavedCount;
    db_.Store.SavedCount = ElementStore::kEmptyCount;
  }
  Call(Hooks.HideProgressBar);
  guards_.AbortFlag = true;
  Call(Hooks.FocusDrawingWindow);
  Call(Hooks.YieldOnce);
  // A redraw the turn ran (the window laid out again once the progress bar went) starts by
  // clearing the flag; the read or run the Escape was meant for must still see it.
  guards_.AbortFlag = true;
}

void CommandShell::ToggleMoveCopy() {
  state_.CopyToggleImage = state_.CopyToggleImage == 5 ? 11 : 5;
  if (Hooks.ShowCopyToggleImage) Hooks.ShowCopyToggleImage(state_.CopyToggleImage);
  state_.CopyMode = !state_.CopyMode;
  if (state_.nCommand != CommandCode::kMoveByPoint) return;
  const std::string word = Text(state_.CopyMode ? kCopyWordText : kMoveWordText);
  const std::size_t blank = state_.PromptText.find(' ');
  if (blank != std::string::npos) state_.PromptText = word + state_.PromptText.substr(blank + 1);
  ShowPrompt();
}

void CommandShell::BeginChainCommand() {
  Call(Hooks.EndChain);
  DisableChainMenus();
  if (!state_.ChainFileOpen && slots_.ChainInUse == 1) {
    int text = 0;
    switch (state_.nCommand) {
      case CommandCode::kUndoChain:
        text = 701;
        break;
      case CommandCode::kDeleteChain:
        text = 700;
        break;
      case CommandCode::kOffsetChain:
        text = 698;
        break;
      case CommandCode::kReverseChain:
        text = 699;
        break;
      case CommandCode::kFilletChain:
        text = 697;
        break;
      default:
        break;
    }
    if (text != 0) state_.PromptText = Text(text);
    state_.nSelect = 1;
  }
  state_.PromptBeforeZoom = state_.PromptText;
}

void CommandShell::UpdateMenusByCounts() {
  tessmark::UpdateMenusByCounts(db_.Counters, menus_);
}

void CommandShell::EnableChainMenus() {
  ChainMenuFacts facts;
  facts.chain_file_exists = Hooks.ChainFileExists && Hooks.ChainFileExists();
  facts.chain_started = state_.ChainStarted;
  tessmark::EnableChainMenus(slots_, facts, menus_);
}

void CommandShell::DisableChainMenus() {
  if (!tessmark::DisableChainMenus(slots_, menus_)) return;
  if (state_.GroupCount == 0 && state_.ChainCount == 0) return;
  state_.GroupCount = 0;
  state_.ChainCount = 0;
  for (std::int32_t index = ElementStore::kFirstDrawingIndex; index <= db_.Store.Count; ++index) {
    if (!db_.Store.Holds(index)) break;
    const ElementRecord& record = db_.Store[index];
    if (db_.Store.TypeAt(index) < 0 || record.Group == 0) continue;
    if (!db_.LoadElem(index)) continue;
    db_.Current.Group = 0;
    db_.SaveElem(index);
    Call(Hooks.DrawCurrent);
  }
}

void CommandShell::DeleteChainFiles() {
  state_.GroupCount = state_.LastTransformGroup;
  menus_.Enable("mnuMWindowToFileChain", true);
  state_.LastTransformGroup = 0;
  Call(Hooks.DeleteChainFiles);
}

void CommandShell::ClearChains() {
  Call(Hooks.EndChain);
  slots_.FreeAll();
  Call(Hooks.DeleteChainFiles);
}

}  // namespace marvane::tessmark
