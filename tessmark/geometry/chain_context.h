#pragma once
// What chaining, groups, Group to Chain and the chain export share: the slot table and the chain
// state, the command state of the shell, the drawing database, and the points where the drawing
// window answers (branch choice, start picks, questions). The window fills the interfaces; tests
// script them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessmark/commands/command_state.h"
#include "tessmark/drawing/chain_slots.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/drawing/settings_access.h"
#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/geometry/construction_context.h"
#include "tessmark/geometry/dimension_geometry.h"

namespace marvane::tessmark {

// The two chaining options of section "RidaRevoDuzo".
struct ChainSettings {
  static constexpr int kDefaultMaxChains = 99;
  static constexpr int kLargestMaxChains = 8192;
  static constexpr double kDefaultChainingTolerance = 0.001;

  int MaxChains = kDefaultMaxChains;
  double ChainingTolerance = kDefaultChainingTolerance;
};

// "MaximumChains": 99 when the value is missing, unreadable, 0, negative or above 8192.
int MaxChainsFromOption(const std::optional<std::string>& value);
// "ChainingTolerance": 0.001 when the value is missing, unreadable, 0 or negative.
double ChainingToleranceFromOption(const std::optional<std::string>& value);
ChainSettings LoadChainSettings(const SettingsReader& read);

struct ChainPoint {
  double X = 0, Y = 0, Z = 0;
};

// Numbers of the texts chaining shows.
struct ChainTexts {
  static constexpr int kGroupWord = 37;
  static constexpr int kLineWord = 49;
  static constexpr int kOfArcs = 60;
  static constexpr int kOfColour = 61;
  static constexpr int kOfLinesAndArcs = 62;
  static constexpr int kOfLines = 63;
  static constexpr int kOfPoints = 64;
  static constexpr int kChainError = 293;
  static constexpr int kChainNotClosed = 294;
  static constexpr int kCompletedOutput = 328;
  static constexpr int kElementInChain = 421;
  static constexpr int kElementInGroup = 422;
  static constexpr int kError = 437;
  static constexpr int kFileOpen = 464;
  static constexpr int kHitEscToAbort = 506;
  static constexpr int kMaximumExceeded = 599;
  static constexpr int kWindowFirstPosition = 715;
  static constexpr int kPickNextPoint = 725;
  static constexpr int kPickStartOnGroup = 738;
  static constexpr int kReadingChain = 803;
  static constexpr int kReplaceFile = 823;
  static constexpr int kSelectNextElement = 875;
  static constexpr int kFileExistsClose = 1087;
  static constexpr int kForChain = 1088;
};

// The chain state of the drawing; all of it starts at 0.
struct ChainState {
  // Slot taken last by NewChainSlot; 0 when the table was full.
  std::int16_t CurrentSlot = 0;
  // The chain's start element closes the chain (set before a follow to closure).
  bool ResumeChain = false;
  // Group to Chain is building a chain out of one group: only its members are followed.
  bool GroupChaining = false;
  std::int16_t GroupTag = 0;
  // Members of a new chain get CurrentSlot times the sign of this.
  std::int16_t ChainSign = 0;
  std::int32_t StartElement = 0;
  // The far end of the first element: the chain end after StartChain.
  ChainPoint StartEnd;
  double ChainStartX = 0, ChainStartY = 0;
  // The end point of the next record, and the arc of the next arc record.
  ChainPoint RecordEnd;
  double ArcRadius = 0, ArcStart = 0, ArcEnd = 0;
  // The first nine branch candidates of a scan (positions 1 to 9): index and direction
  // (1 forward, 2 reversed).
  std::array<std::int32_t, 10> CandidateIndex{};
  std::array<std::int16_t, 10> CandidateDirection{};
  // The group word of the chain or group deleted last.
  std::int16_t LastDeletedChain = 0;
  std::filesystem::path ChainFileName;
  std::filesystem::path PointChainFileName;
  // The selection toggle: set, the first joining element is taken; clear, the user chooses.
  bool BranchMode = false;
  // The chain offset replaces a chain by its filleted copy.
  bool FilletFlag = false;
  // Fields 2 and 3 of each slot (field 1 lives in the slot table): start y and z.
  std::vector<std::array<double, 2>> SlotStartYZ;
};

// The pick as the drawing window left it: the element found (-1 none), its start Pen and other
// end ChainEnd (an arc with its signed radius and angles in the chain state), the pick point.
struct ChainPickState {
  std::int32_t FoundElement = -1;
  ChainPoint Pen;
  ChainPoint ChainEnd;
  double PickPointX = 0, PickPointY = 0;
  bool CtrlHeld = false, AltHeld = false;
};

// What the user did while a chain waited for a pick.
struct ChainPickAnswer {
  enum class Kind {
    kElement,        // a left click found Element (its pick point in X, Y)
    kNothing,        // a left click found nothing
    kCancel,         // Escape or the right button (PickWaitEvent 2)
    kStop,           // a top-level menu click (BranchStop)
    kBranchModeSet,  // the selection toggle was set while Group to Chain waited
  };
  Kind What = Kind::kNothing;
  std::int32_t Element = -1;
  double X = 0, Y = 0;
};

// The drawing window's side of the modal pick waits. Each call is one pick; a pick that does not
// fit is answered with a beep and the wait asks again.
class ChainPickSource {
 public:
  virtual ~ChainPickSource() = default;
  // Branch choice: candidates (element indexes) are on show; the pick searches only them.
  virtual ChainPickAnswer PickBranch(const std::vector<std::int32_t>& candidates) = 0;
  // Group to Chain: the start of the next chain of a group, picked with end and point snapping.
  virtual ChainPickAnswer PickGroupStart(int group, int chain_number) = 0;
};

// The questions of the chain export.
class ChainQuestions {
 public:
  virtual ~ChainQuestions() = default;
  // "Replace File?": true for Yes.
  virtual bool AskReplace(const std::string& text, const std::string& title) = 0;
};

// The rest of the program as chaining reaches it; a missing hook skips its step.
struct ChainHooks {
  // One turn of the message loop, and the 1.2-second yield of long loops.
  std::function<void()> ProcessEventsOnce;
  std::function<void()> YieldEvents;
  // The status-line progress bar.
  std::function<void(int value, int maximum)> ShowProgress;
  std::function<void()> HideProgress;
  // The chain menus from the slots (the shell's EnableChainMenus and DisableChainMenus).
  std::function<void()> EnableChainMenus;
  std::function<void()> DisableChainMenus;
  std::function<void(const std::string& entry, bool enabled)> EnableMenu;
  // Redraws the current view (after spline control points became plain points).
  std::function<void()> RefreshView;
  // The read-only check before a write; false when the user declined (the abort flag is set).
  std::function<bool(const std::filesystem::path& path)> CheckWritable;
  // The view is rotated: points are turned by the view angles before the window test.
  std::function<bool()> ViewRotated;
  std::function<void(double& x, double& y, double& z)> RotateToView;
  // Text extent for the window test of texts (pixels), and the view scale as it stands at the
  // test (none: 1).
  std::function<TextExtent(const std::string& text, double height)> MeasureText;
  std::function<double()> ViewScale;
  // The window's group label of Group to Chain: the group number drawn at a point, and erased.
  std::function<void(const std::string& text, double x, double y, bool erase)> DrawLabel;
  // "ColourLayer" of section "RidaRevoDuzo" and "WindowPathByLayer" of section "Options".
  bool ColourLayer = false;
  int WindowPathByLayer = 0;
  // Direction by layer of Group to Chain: whether a positive offset makes the chain of the file
  // larger (+1), smaller (-1) or neither (0), and writing it back reversed (the toolpath engine's
  // orientation test and SaveChain).
  std::function<bool(int slot, int& growth)> MeasureChainGrowth;
  std::function<void(int slot)> ReverseChainFile;
  // The Ctrl+Alt start adjustment of a chain (breaks the picked element at the cursor and picks
  // the longer piece); "AllowCTRL" of section "RidaRevoDuzo".
  std::function<void()> AdjustChainStart;
  bool AllowCtrl = true;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("ChainHooks")
        .Check("ProcessEventsOnce", ProcessEventsOnce)
        .Check("YieldEvents", YieldEvents)
        .Check("ShowProgress", ShowProgress)
        .Check("HideProgress", HideProgress)
        .Check("EnableChainMenus", EnableChainMenus)
        .Check("DisableChainMenus", DisableChainMenus)
        .Check("EnableMenu", EnableMenu)
        .Check("RefreshView", RefreshView)
        .Check("CheckWritable", CheckWritable)
        .Check("ViewRotated", ViewRotated)
        .Check("RotateToView", RotateToView)
        .Check("MeasureText", MeasureText)
        .Check("ViewScale", ViewScale)
        .Check("DrawLabel", DrawLabel)
        .Check("MeasureChainGrowth", MeasureChainGrowth)
        .Check("ReverseChainFile", ReverseChainFile)
        .Check("AdjustChainStart", AdjustChainStart)
        .Names();
  }
};
static_assert(sizeof(ChainHooks) == HookStructSize(17, 2), "list a new hook in UnsetHooks");

// How a follow finds the elements that meet the chain end: the plain scan over the store, or an
// index of end points that gives the same elements in the same order.
enum class ChainFollowSearch { kPlainScan, kIndexed };

class ChainEndIndex;

struct ChainContext {
  ChainContext(DrawingDatabase& database, CommandState& command, ChainSlotTable& chain_slots,
               GuardFlags& guards, ConstructionView* view = nullptr)
      : Db(database),
        Command(command),
        Slots(chain_slots),
        Guards(guards),
        View(view != nullptr ? view : &quiet_view_) {}
  ChainContext(const ChainContext&) = delete;
  ChainContext& operator=(const ChainContext&) = delete;

  // Sizes the slot table from the settings: every slot free.
  void Allocate(const ChainSettings& settings);

  DrawingDatabase& Db;
  CommandState& Command;
  ChainSlotTable& Slots;
  GuardFlags& Guards;
  ConstructionView* View;
  ChainSettings Settings;
  ChainState State;
  ChainPickState Pick;
  OpenChainFile File;
  std::filesystem::path TempFolder;
  ChainHooks Hooks;
  ChainPickSource* Picks = nullptr;
  ChainQuestions* Questions = nullptr;
  ChainFollowSearch Search = ChainFollowSearch::kIndexed;
  // An index of element ends that a run of many follows (Group to Chain) builds once and lends to
  // each of them, instead of every follow indexing the whole drawing again. A follow uses it only
  // while it still covers the drawing; the run takes it back before it ends.
  const ChainEndIndex* HeldEndIndex = nullptr;

  int MaxChains() const { return Slots.SlotCount(); }
  // Fields 1 to 3 of a slot: its chain's start point (field 1 is the free marker when free).
  void SetSlotStart(int slot, const ChainPoint& point);
  ChainPoint SlotStart(int slot) const;
  // Records ending this near the chain start end exactly on it.
  double ConstructionTolerance() const;
  std::string Text(int number) const { return Db.Text(number); }
  void ShowPrompt(const std::string& text) {
    Command.PromptText = text;
    View->ShowPrompt(text);
  }

 private:
  ConstructionView quiet_view_;
};

}  // namespace marvane::tessmark
