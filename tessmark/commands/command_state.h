#pragma once
// The command in progress and what a half-done command leaves behind: the command code and pick
// step, the prompt, the picks and candidates on show, the toggles of the tool bar, and the routines
// that show the prompt, reset everything on Escape and keep the chain and element menus in step.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tessmark/drawing/chain_slots.h"
#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/render/drawing_context.h"
#include "tessmark/commands/menu_state.h"
#include "tessmark/commands/pick_state.h"

namespace marvane::tessmark {

// The pick state at a pick of a construction: the picked element's start (Pen) and other end,
// the pick point with its z, and where the pick aperture crossed a picked line.
struct PickSet {
  static constexpr std::size_t kStartX = 0, kStartY = 1, kStartZ = 2;
  static constexpr std::size_t kEndX = 3, kEndY = 4, kEndZ = 5;
  static constexpr std::size_t kPickX = 6, kPickY = 7, kPickZ = 8;
  static constexpr std::size_t kLineHitX = 9, kLineHitY = 10;
  std::array<double, 11> Values{};

  double& operator[](std::size_t index) { return Values[index]; }
  double operator[](std::size_t index) const { return Values[index]; }
};

struct CommandState {
  std::int16_t nCommand = 0;
  std::int16_t nSelect = 0;
  std::string PromptText;
  std::string PromptBeforeZoom;
  // Elements picked at steps 1 and 2, highlighted while the command runs (0: none).
  std::int32_t FirstPick = 0;
  std::int32_t SecondPick = 0;
  // The pick state kept at the first and at the second pick.
  PickSet PickSet1;
  PickSet PickSet2;
  // Construction candidates are on show in the temporary slots.
  bool CandidatePickMode = false;
  std::int16_t CandidateCount = 0;
  // A modal pick wait: 1 a pick came, 2 cancelled.
  std::int16_t PickWaitEvent = 0;
  std::int16_t WindowView = 0;
  std::int16_t MessageAnswer = 0;
  std::int32_t ChainOffsetStart = 0;
  // Chaining waits for a branch choice while above 0; BranchStop ends that wait.
  std::int16_t Candidates = 0;
  bool BranchStop = false;
  bool GrooveMode = false;
  bool PointChainOpen = false;
  bool ChainPoints = false;
  bool MachiningSelectPending = false;
  bool TextRoundArc = false;
  bool MachiningTextPlacement = false;
  // Chains and groups of the drawing.
  std::int16_t GroupCount = 0;
  std::int16_t ChainCount = 0;
  bool ChainStarted = false;
  bool ChainFileOpen = false;
  std::int16_t LastTransformGroup = 0;
  // Tool-bar toggles.
  bool ArcOver180 = false;
  bool MidPointSnap = false;
  bool TrimDouble = false;
  bool AutoTrim = false;
  bool CopyMode = true;
  bool BranchMode = false;
  // The image of the copy/move button: 5 or 11.
  int CopyToggleImage = 5;

  // The step a finished command returns to, so that every command repeats until Escape.
  static constexpr std::int16_t RepeatCommand = 1;
  // The dimension renderer could lay out the dimension just drawn.
  bool DimensionDrawn = false;
  // Analysis texts are appended to the analysis log file (Ctrl+O opens and closes it).
  bool AnalysisLog = false;
  // The command for which a value dialog was opened last.
  std::int16_t LastDialogCommand = 0;
  // A routine of another part waits for picks in its own loop; presses only set PickWaitEvent.
  bool PickWaitActive = false;
  // The prompt as it stood at the last press at step 1, shown again after a construction error.
  std::string SavedPrompt;
  std::int16_t SingleInputMode = 0;
  std::int16_t DoubleInputMode = 0;
  // The pixel of the press that started a pan drag.
  PixelPoint PanPress;
  // The cursor, the last pick and the window pick in progress.
  PickState Pick;
};

// What the routines need of the window and of the layers above them, set by whoever owns each.
struct CommandShellHooks {
  // Sets the caption of the prompt line.
  std::function<void(const std::string& caption)> SetPromptCaption;
  // The analysis window and its read-out back to the default pointer.
  std::function<void()> DefaultAnalysisPointer;
  // Ends a chain being built (closes its chain file).
  std::function<void()> EndChain;
  // Draws the current element with the pick highlight (a second call removes it).
  std::function<void()> HighlightCurrent;
  // Draws the current element in its colour.
  std::function<void()> DrawCurrent;
  std::function<void()> HideProgressBar;
  // The main drawing window takes the focus, the drawing cursor and a solid draw style.
  std::function<void()> FocusDrawingWindow;
  std::function<void()> YieldOnce;
  // The copy/move button shows the image.
  std::function<void(int image)> ShowCopyToggleImage;
  // Whether a chain temp file lies in the temp folder, and deleting them all.
  std::function<bool()> ChainFileExists;
  std::function<void()> DeleteChainFiles;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("CommandShellHooks")
        .Check("SetPromptCaption", SetPromptCaption)
        .Check("DefaultAnalysisPointer", DefaultAnalysisPointer)
        .Check("EndChain", EndChain)
        .Check("HighlightCurrent", HighlightCurrent)
        .Check("DrawCurrent", DrawCurrent)
        .Check("HideProgressBar", HideProgressBar)
        .Check("FocusDrawingWindow", FocusDrawingWindow)
        .Check("YieldOnce", YieldOnce)
        .Check("ShowCopyToggleImage", ShowCopyToggleImage)
        .Check("ChainFileExists", ChainFileExists)
        .Check("DeleteChainFiles", DeleteChainFiles)
        .Names();
  }
};
static_assert(sizeof(CommandShellHooks) == HookStructSize(11), "list a new hook in UnsetHooks");

class CommandShell {
 public:
  CommandShell(CommandState& state, GuardFlags& guards, DrawingDatabase& db,
               BackplotState& backplot, ChainSlotTable& chain_slots, MenuSwitches& menus)
      : state_(state),
        guards_(guards),
        db_(db),
        backplot_(backplot),
        slots_(chain_slots),
        menus_(menus) {}

  CommandShellHooks Hooks;

  // The prompt line shows a blank and the prompt text.
  void ShowPrompt();
  // The trim prompt by the single/double toggle; not shown.
  void SetTrimPrompt();
  // Escape: everything a command in progress left behind is undone.
  void CancelCommand();
  void ToggleMoveCopy();
  // Common start of the commands that pick a chain; the caller has set nCommand.
  void BeginChainCommand();
  void UpdateMenusByCounts();
  void EnableChainMenus();
  // Disables the chain menus when no chain is in use, and then releases every group and chain
  // member of the drawing.
  void DisableChainMenus();
  // After a transform of groups: the groups stay, the chain files go.
  void DeleteChainFiles();
  // Every chain slot free, the chain files deleted.
  void ClearChains();

 private:
  std::string Text(int number) const { return db_.Texts ? db_.Texts(number) : ""; }
  void Call(const std::function<void()>& hook) {
    if (hook) hook();
  }
  void Unhighlight(std::int32_t index);

  CommandState& state_;
  GuardFlags& guards_;
  DrawingDatabase& db_;
  BackplotState& backplot_;
  ChainSlotTable& slots_;
  MenuSwitches& menus_;
};

}  // namespace marvane::tessmark
