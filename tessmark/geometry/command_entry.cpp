// Command entry: menu entries, tool-bar buttons and the popup menu start or change commands.

#include <string>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/geometry/window_selection.h"

namespace marvane::tessmark {

namespace {

// Tags of the two tool bars of the left panel.
struct ToggleTag {
  static constexpr int kArcOver180 = 1;
  static constexpr int kMidPointSnap = 2;
  static constexpr int kTrimDouble = 3;
  static constexpr int kAutoTrim = 4;
  static constexpr int kCopyMove = 5;
  static constexpr int kBranch = 6;
};

struct SelectTag {
  static constexpr int kTrim = 1;
  static constexpr int kOops = 2;
  static constexpr int kZoomWindow = 3;
  static constexpr int kZoomLast = 4;
  static constexpr int kDelete = 5;
  static constexpr int kUndelete = 6;
  static constexpr int kZoomFit = 7;
  static constexpr int kZoomHalf = 8;
};

// Backplot key codes of the Delete button's cycle.
constexpr int kRunOnKey = 65;
constexpr int kSingleStepKey = 83;

}  // namespace

// Picks is declared before ctx_ and so is built first; it has to take the parameters, not the
// members. The engine holds its context, shell, state and zoom window by reference, so they must
// outlive it.
CommandEngine::CommandEngine(DrawingContext& context, CommandShell& shell, CommandState& state,
                             ZoomWindow& zoom_window)
    : Picks(context.db, context.view, state),
      ctx_(context),
      shell_(shell),
      state_(state),
      zoom_window_(zoom_window) {}

void CommandEngine::SetPrompt(const std::string& text) {
  state_.PromptText = text;
  shell_.ShowPrompt();
}

void CommandEngine::Beep() {
  if (Window.ErrorBeep) Window.ErrorBeep();
}

// The common start, at step 1 of the given code. A command in progress is not cancelled here, only
// overwritten.
void CommandEngine::StartPlain(std::int16_t code, const std::string& prompt) {
  SetPrompt(prompt);
  state_.nSelect = 1;
  state_.nCommand = code;
}

// True means that the control is in the table, not that its command began: a dimension refused in
// a rotated view returns true too.
bool CommandEngine::StartFromControl(std::string_view control) {
  const MenuCommand* entry = FindMenuCommand(control);
  if (entry == nullptr) return false;
  Start(*entry);
  return true;
}

void CommandEngine::Start(const MenuCommand& entry) {
  const CommandCodeInfo* info = FindCommandCode(entry.code);
  // A code without a row, or with prompt 0, gives an empty text: mnuPSketch fetches text 910,
  // mnuDHatch nothing. Trim, move, chain and group-window starts set their own text and leave this
  // one unused.
  const std::string prompt = info != nullptr && info->prompt > 0 ? Text(info->prompt) : "";
  switch (entry.kind) {
    case EntryKind::kPlain:
      StartPlain(entry.code, prompt);
      break;
    case EntryKind::kClearsDimension:
      state_.DimensionDrawn = false;
      StartPlain(entry.code, prompt);
      break;
    case EntryKind::kDimension:
      state_.DimensionDrawn = false;
      // A refusal leaves step, command and prompt as they were, but DimensionDrawn is already
      // cleared by then.
      if (ctx_.view.Rotated()) {
        if (Window.ShowInformation) {
          Window.ShowInformation(Text(EntryTexts::kSelectXYFirst),
                                 Text(EntryTexts::kDimensioningNotAllowed));
        }
        break;
      }
      StartPlain(entry.code, prompt);
      break;
    case EntryKind::kTrim:
      shell_.SetTrimPrompt();
      shell_.ShowPrompt();
      state_.nSelect = 1;
      state_.nCommand = entry.code;
      break;
    case EntryKind::kGroove:
      StartPlain(entry.code, state_.GrooveMode ? Text(EntryTexts::kGroovePrompt) : prompt);
      break;
    case EntryKind::kMoveByPoint:
      state_.nCommand = entry.code;
      state_.nSelect = 1;
      // The two texts are joined without a separator, so the word must bring its own trailing
      // space.
      SetPrompt(Text(state_.CopyMode ? EntryTexts::kCopyWord : EntryTexts::kMoveWord) +
                Text(EntryTexts::kPickFirstPoint));
      break;
    case EntryKind::kModifyGroup:
      if (Chains != nullptr) {
        // A running chain ends before a slot is reserved. Only a start with ModifyGroupSlot at 0
        // takes a new slot; later starts go on with the same one.
        EndChain(*Chains);
        if (ModifyGroupSlot == 0) {
          NewChainSlot(*Chains);
          ModifyGroupSlot = Chains->State.CurrentSlot;
        }
      }
      StartPlain(entry.code, prompt);
      break;
    case EntryKind::kDeleteChain:
      TopMenuOpened();
      [[fallthrough]];
    case EntryKind::kChainCommand:
      // Cleared so that the last command's prompt does not stay when BeginChainCommand sets none.
      // The code is stored before that call, and nSelect is not set here.
      state_.PromptText.clear();
      state_.nCommand = entry.code;
      shell_.BeginChainCommand();
      shell_.ShowPrompt();
      break;
    case EntryKind::kGroupWindow:
    case EntryKind::kGroupNotColour:
      state_.PromptText = Text(EntryTexts::kGroupWindowFirst);
      state_.nCommand = entry.code;
      if (GroupWindow != nullptr && Chains != nullptr) {
        // Written at each start, so that a by-colour window does not inherit the not-colour choice
        // of the one before. It must be set before GroupType receives the state.
        GroupWindow->GroupNotColour = entry.kind == EntryKind::kGroupNotColour;
        GroupType(*Chains, *GroupWindow);
      }
      zoom_window_.Start();
      if (Window.EndAnalyseMode && Window.AnalysisCursor) Window.EndAnalyseMode();
      shell_.ShowPrompt();
      state_.nSelect = 1;
      break;
    case EntryKind::kDialogAtOnce:
      state_.nSelect = 1;
      state_.nCommand = entry.code;
      // An empty record, with no button and position 0, 0, takes the place of the first click, so
      // step and code must be set before it.
      MouseDown(MouseRecord{});
      break;
    case EntryKind::kAnalysis:
      if (Window.EndAnalyseMode) Window.EndAnalyseMode();
      StartPlain(entry.code, prompt);
      if (Window.OpenAnalysisWindow) {
        Window.OpenAnalysisWindow(Text(entry.code == CommandCode::kAnalyse
                                           ? EntryTexts::kAnalyseCaption
                                           : EntryTexts::kDistanceCaption));
      }
      break;
    case EntryKind::kChainButton:
      ChainButton();
      break;
    case EntryKind::kDeleteButton:
      DeleteButton();
      break;
    case EntryKind::kNoPick:
      // Step and prompt stay as they are; without the hook only the code is recorded.
      state_.nCommand = entry.code;
      if (Steps.RunWithoutPick) Steps.RunWithoutPick(entry.code);
      break;
  }
}

// Four plain flags share the flip and the picture update at the end. The trim and copy/move tags
// return earlier, and an unknown tag returns before the null pointer could be used.
void CommandEngine::ToggleButton(int tag) {
  bool* toggle = nullptr;
  switch (tag) {
    case ToggleTag::kArcOver180:
      toggle = &state_.ArcOver180;
      break;
    case ToggleTag::kMidPointSnap:
      toggle = &state_.MidPointSnap;
      break;
    case ToggleTag::kTrimDouble:
      // Flipped before SetTrimPrompt, which words the prompt by this flag. The new prompt is shown
      // at once only while trimming is the current command.
      state_.TrimDouble = !state_.TrimDouble;
      shell_.SetTrimPrompt();
      if (state_.nCommand == CommandCode::kTrimOrExtend) shell_.ShowPrompt();
      if (Window.ShowToggle) Window.ShowToggle(tag, state_.TrimDouble);
      return;
    case ToggleTag::kAutoTrim:
      toggle = &state_.AutoTrim;
      break;
    case ToggleTag::kCopyMove:
      shell_.ToggleMoveCopy();
      return;
    case ToggleTag::kBranch:
      toggle = &state_.BranchMode;
      break;
    default:
      return;
  }
  *toggle = !*toggle;
  if (Window.ShowToggle) Window.ShowToggle(tag, *toggle);
}

void CommandEngine::SelectButton(int tag) {
  switch (tag) {
    case SelectTag::kTrim:
      StartFromControl("barSelect(1)");
      break;
    case SelectTag::kOops:
      if (Steps.Oops) Steps.Oops();
      break;
    case SelectTag::kZoomWindow:
      zoom_window_.Start();
      break;
    case SelectTag::kDelete:
      DeleteButton();
      break;
    case SelectTag::kUndelete:
      if (Steps.Undelete) Steps.Undelete();
      break;
    case SelectTag::kZoomLast:
    case SelectTag::kZoomFit:
    case SelectTag::kZoomHalf:
      // The dispatch sends these to the Screen menu's entries (see RegisterWith).
      break;
    default:
      break;
  }
}

// The backplot's mode word decides between its cycle and the Delete command. At the "Auto" text a
// press sends key 65 and sets "Single"; the next press sets the pause, sends key 83 and sets the
// "Auto" text again. Any other word starts Delete, unless the busy flag is set.
void CommandEngine::DeleteButton() {
  // Comes first, so a command in progress is cancelled even when the press then only serves the
  // backplot or stops at the busy flag.
  if (state_.nSelect > 0) shell_.CancelCommand();
  const std::string word =
      Window.BackplotModeWord ? Window.BackplotModeWord() : Text(EntryTexts::kDeleteWord);
  // Auto is compared as a numbered program text, Single as a fixed word, so the hooks must hand
  // back the word exactly as it was set.
  if (word == Text(EntryTexts::kAutoWord)) {
    if (Window.SetBackplotKey) Window.SetBackplotKey(kRunOnKey);
    if (Window.SetBackplotModeWord) Window.SetBackplotModeWord("Single");
    return;
  }
  if (word == "Single") {
    if (Window.SetBackplotPause) Window.SetBackplotPause(Window.BackplotDelay);
    if (Window.SetBackplotKey) Window.SetBackplotKey(kSingleStepKey);
    if (Window.SetBackplotModeWord) Window.SetBackplotModeWord(Text(EntryTexts::kAutoWord));
    return;
  }
  if (ctx_.guards.BusyFlag) return;
  // The row is used without a null test, so kDelete must keep its place in the code table.
  StartPlain(CommandCode::kDelete, Text(FindCommandCode(CommandCode::kDelete)->prompt));
  if (Window.FocusDrawingWindow) Window.FocusDrawingWindow();
}

// Resumes a started chain, or begins the chain command when none is started or the chaining
// partner is absent. The focus moves before the busy test, so a busy press still gives it to the
// drawing window.
void CommandEngine::ChainButton() {
  if (Window.FocusDrawingWindow) Window.FocusDrawingWindow();
  if (ctx_.guards.BusyFlag) return;
  if (Chains != nullptr) Chains->State.ChainSign = 1;
  if (state_.ChainStarted && Chains != nullptr) {
    Chains->State.ResumeChain = true;
    Chains->Pick.FoundElement = -1;
    ChainFrom(*Chains, 0);
    shell_.ShowPrompt();
  } else {
    StartPlain(CommandCode::kChain, Text(FindCommandCode(CommandCode::kChain)->prompt));
    state_.PointChainOpen = false;
  }
  if (Window.FocusDrawingWindow) Window.FocusDrawingWindow();
}

void CommandEngine::TopMenuOpened() {
  if (state_.Candidates > 0) {
    // Set before the hook runs, so that the stop is already in place when the branch wait ends.
    // Starting Delete Chain passes through here as well.
    state_.BranchStop = true;
    if (Steps.EndBranchWait) Steps.EndBranchWait();
  }
  if (Window.AnalysisCursor && Window.CloseAnalyseWindow) Window.CloseAnalyseWindow();
  if (Window.StopBackplot) Window.StopBackplot();
}

bool CommandEngine::PopupEntry(std::string_view control) {
  if (control == "mnuPopUpCancel") {
    shell_.CancelCommand();
  } else if (control == "mnuPopUpContinue") {
    state_.PickWaitEvent = 0;
  } else if (control == "mnuPopupXY") {
    if (Steps.ViewXY) Steps.ViewXY();
  } else if (control == "mnuPopupISO") {
    if (Steps.ViewIso) Steps.ViewIso();
  } else if (control == "mnuPopUpRotate") {
    if (Steps.ShowRotationDialog) Steps.ShowRotationDialog();
  } else {
    return false;
  }
  return true;
}

// Uses the same code and prompt as mnuPPolarPoint; the pending flag, which the menu start does not
// set, marks the pick as a dialog's.
void CommandEngine::SelectPointForDialog() {
  StartPlain(CommandCode::kSelectPoint, Text(EntryTexts::kPickPoint));
  state_.MachiningSelectPending = true;
  ++DialogPointRequests;
}

// The handlers hold a bare pointer to the engine, which must therefore live as long as the
// dispatch can call them.
void CommandEngine::RegisterWith(CommandDispatch& dispatch) {
  for (const MenuCommand& entry : MenuCommandTable()) {
    const std::string_view control = entry.control;
    // Capturing the view is enough because the table's names are string literals. This loop also
    // covers barSelect(1) and barSelect(5), which is why the tag lists below leave them out.
    dispatch.Register(control, [this, control]() { StartFromControl(control); });
  }
  for (const char* name :
       {"mnuPopUpCancel", "mnuPopUpContinue", "mnuPopupXY", "mnuPopupISO", "mnuPopUpRotate"}) {
    const std::string control(name);
    dispatch.Register(control, [this, control]() { PopupEntry(control); });
  }
  dispatch.Register("mnuWZoomWindow", [this]() { zoom_window_.Start(); });
  dispatch.Register("mnuWScreenCentre", [this]() { zoom_window_.StartScreenCentre(); });
  for (int tag : {SelectTag::kOops, SelectTag::kZoomWindow, SelectTag::kUndelete}) {
    dispatch.Register("barSelect(" + std::to_string(tag) + ")",
                      [this, tag]() { SelectButton(tag); });
  }
  // The zoom buttons are the Screen menu's entries.
  const struct {
    int tag;
    const char* entry;
  } zooms[] = {{SelectTag::kZoomLast, "mnuWZoomLast"},
               {SelectTag::kZoomFit, "mnuWZoomFit"},
               {SelectTag::kZoomHalf, "mnuWZoomHalf"}};
  for (const auto& zoom : zooms) {
    const std::string entry(zoom.entry);
    // The entry is looked up by name at the press, not here, so the Screen menu may be registered
    // later. barSelect(4), for one, runs mnuWZoomLast.
    dispatch.Register("barSelect(" + std::to_string(zoom.tag) + ")",
                      [&dispatch, entry]() { dispatch.Dispatch(entry); });
  }
  // The window lays the six toggles out as three bars of two.
  const struct {
    const char* control;
    int tag;
  } toggles[] = {
      {"barToggle(0).0", ToggleTag::kArcOver180}, {"barToggle(0).1", ToggleTag::kMidPointSnap},
      {"barToggle(1).0", ToggleTag::kTrimDouble}, {"barToggle(1).1", ToggleTag::kAutoTrim},
      {"barToggle(2).0", ToggleTag::kBranch},     {"barToggle(2).1", ToggleTag::kCopyMove}};
  for (const auto& toggle : toggles) {
    // Copied, since the local array is gone when the handler runs. Positions do not follow the
    // tags: barToggle(2).0 is tag 6 and barToggle(2).1 is tag 5.
    const int tag = toggle.tag;
    dispatch.Register(toggle.control, [this, tag]() { ToggleButton(tag); });
  }
}

}  // namespace marvane::tessmark
