#pragma once
// The shared state of one machining run and what it keeps between runs: the operation record and
// its context, the dialog values, the toolpath options of the main settings, the values the driver
// derives for the writer, the chain in hand, the writer's running state, the open record file and
// the rest of the program as the engine reaches it. The driver (machining_driver.h), the writer
// (toolpath_writer.h) and the leads (lead_moves.h) all work on one session; a machining dialog
// fills its inputs and calls MachineChains.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessmark/drawing/element_record.h"
#include "tessmark/drawing/element_store_hooks.h"
#include "tessmark/drawing/settings_access.h"
#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/machining_dialog_state.h"
#include "tessmark/toolpath/offset_chain.h"
#include "tessmark/toolpath/operation_params.h"
#include "tessmark/toolpath/raster_fill.h"
#include "tessmark/toolpath/record_file.h"
#include "tessmark/toolpath/sweep_table.h"

namespace marvane::tessmark {

class DrawingDatabase;

// The toolpath options of section "RidaRevoDuzo" of the main settings file.
struct PathOptions {
  double TagHeight = 1;
  int ContinueQuestion = 0;
  int SlopeInPocket = 0;
  double TrailStepOver = 1.4286;
  int TrailFollowCorner = 0;
  int PocketAllChains = 0;
  int MultipleContourPocket = 0;
  // Read with the engine's other keys.
  bool ForceRapids = false;
  bool ForceToolchange = false;
  // 0 a stop after an element marked as a stop, 1 a stop before it, 2 the marked elements are
  // tags the tool rises over.
  int StopBeforeMove = 0;
};

// The tool panel of the main window, as the header takes it.
struct ToolPanelState {
  bool SpindleReverse = false;
  // The tool type shown, 1 to 9; record 11 carries it plus 4.
  int ToolType = 1;
};

// The running state of the writer, kept while the program runs.
struct PathState {
  std::string OperationLineText;
  double X = 0, Y = 0, Z = 0;
  bool HeaderWritten = false;
  double SafetyDistance = 0;
  std::string ZText = "0";
  std::string RapidText = "0";
  std::string CompensationText = "0";
  std::string ZFeedText = "0";
  std::string FeedText = "0";
  double AcceptedX = 0, AcceptedY = 0, AcceptedZ = 0;
  std::string DiameterText;
  double SweepStartAngle = 0, SweepEndAngle = 0;
  // The next operation approaches with a feed instead of a rapid.
  bool FeedApproachPending = false;
};

// What the driver derives for the writer and the offset.
struct DriverValues {
  double ToolRadius = 0;
  double LeadRadius = 0;
  double ExitRadius = 0;
  int OpenChain = 1;
  int StopCode = 0;
  int ErrorCount = 0;
  int CollisionFlag = 0;
  bool PathDissolved = false;
  // The chain in hand left no element after its offset.
  bool ChainDissolved = false;
  double LevelZ = 0;
  bool RepeatPass = false;
  int SweepRows = 0;
  int RowsLeft = 0;
  bool RasterDone = false;
  bool RasterActive = false;
  bool RasterEmpty = false;
  // The writer asks for contour passes over every chain file after a raster.
  bool ContourPassesOverAllChains = false;
  double BallEntry = 0;
  std::string CurrentChainName;
  // Slot 14 as the driver set it aside (sweeps), put back by the writer.
  std::optional<double> EdgeAllowanceAside;
  // The first chain of the operation has been read at its 3-D levels.
  bool LevelsStarted = false;
  // The ball radius of a sweep or revolve, signed like the tool radius.
  double SweepBallRadius = 0;
  // The raster began at the chain's slope entry point.
  bool RasterSlopeEntry = false;
};

// The pre-passes that build their own moves before the writer runs.
enum class PrePass { kRasterFill, kSweep, kTaper };

struct MachiningSession;

// What the acceptance step needs when the writer has written the last chain of an operation. The
// session gives it the rest: the operation record and context (tools, repeat markers, slot 14 and
// the value the driver set aside for it), the writer's positions and the toolpath file's state.
struct ToolpathHandOff {
  MachiningSession* Session = nullptr;
  std::filesystem::path RecordFilePath;
  std::filesystem::path ToolpathFile;
  bool PathDissolved = false;
  // The chain in hand left no element after its offset.
  bool ChainDissolved = false;
  int OffsetWarning = 0;
  int CollisionFlag = 0;
  // Records written by their dialog: the tool of their last operation header.
  double ReadyRecordsLastTool = 0;
};

// Everything the engine reaches outside its own state. A missing hook skips its step, except
// where a comment says what stands in for it.
struct MachiningHooks {
  std::function<void(const std::string& text, const std::string& title, MessageIcon icon)>
      ShowMessageBox;
  // Yes/No question; a missing hook answers No.
  std::function<bool(const std::string& text, const std::string& title)> AskYesNo;
  std::function<void()> Beep;
  std::function<void(const std::string&)> ShowStatus;
  std::function<void()> YieldEvents;
  std::function<bool()> AbortRequested;
  std::function<void()> SetAbortFlag;
  // The single-value window: caption, label and the proposed text; nothing when cancelled.
  std::function<std::optional<double>(const std::string& caption, const std::string& label,
                                      const std::string& proposed)>
      AskValue;
  // Shows the dialog of the DozoVire pages again after an abort.
  std::function<void()> ShowDozoVireDialog;
  // The read-only check before a file is replaced; false when the user refused.
  std::function<bool(const std::filesystem::path&)> CheckWritable;
  // An expression typed into a dialog box; plain numbers when missing.
  std::function<double(const std::string&)> Evaluate;
  // The pre-pass of an operation that needs one. True when it ran and left its moves for the
  // writer; false when it could not, after telling the user: the operation is then abandoned.
  // Missing: the engine's own pre-pass runs (machining_pre_passes.h).
  std::function<bool(PrePass)> RunPrePass;
  // Takes an operation written to the record file into the toolpath file, asking the user.
  std::function<void(const ToolpathHandOff&)> AcceptToolpath;
  // The backplot's toolpath was shown: its flag is cleared, the analysis menu entries enabled,
  // and the drawing's current point (the end of its current element) returned.
  std::function<std::optional<std::array<double, 3>>()> TakeShownToolpathEnd;
  // The drawing colour is set back after each chain.
  std::function<void()> RestoreDrawingColour;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("MachiningHooks")
        .Check("ShowMessageBox", ShowMessageBox)
        .Check("AskYesNo", AskYesNo)
        .Check("Beep", Beep)
        .Check("ShowStatus", ShowStatus)
        .Check("YieldEvents", YieldEvents)
        .Check("AbortRequested", AbortRequested)
        .Check("SetAbortFlag", SetAbortFlag)
        .Check("AskValue", AskValue)
        .Check("ShowDozoVireDialog", ShowDozoVireDialog)
        .Check("CheckWritable", CheckWritable)
        .Check("Evaluate", Evaluate)
        .Check("RunPrePass", RunPrePass)
        .Check("AcceptToolpath", AcceptToolpath)
        .Check("TakeShownToolpathEnd", TakeShownToolpathEnd)
        .Check("RestoreDrawingColour", RestoreDrawingColour)
        .Names();
  }
};
static_assert(sizeof(MachiningHooks) == HookStructSize(15), "list a new hook in UnsetHooks");

struct MachiningSession {
  // Inputs filled by the dialog.
  OperationParams Params;
  MachiningContext Context;
  MachiningDialogState Dialog;
  ToolPanelState ToolPanel;
  PathOptions Options;
  // The toolpath file and whether the next accepted operation continues it.
  std::filesystem::path ToolpathFile;
  bool ToolpathAppend = false;
  std::filesystem::path TempFolder;
  double ChainingTolerance = ConstructionTolerance::kDefaultChainingTolerance;
  int ChainCapacity = ChainArray::kDefaultCapacity;
  // The old-style pocket dialog's values for the raster fill.
  double PocketingAngle = 0;
  RasterIslandStyle IslandStyle = RasterIslandStyle::kHop;
  // The DozoVire pages' values for a sweep or revolve; the ball radius, row step, allowance and
  // tool side are filled from the operation by the driver.
  SweepRequest SweepPage;

  // The engine's own state.
  DriverValues Driver;
  PathState Path;
  ChainArray Chain;
  // The chain as drawn beside its offset, and the distance the cutter centre keeps from it, for
  // measuring the leads onto the offset; a distance of 0 when the chain is not measured.
  ChainArray DrawnChain{1};
  double DrawnReach = 0;
  RecordFile Records;
  OffsetContext Offset;
  // What the sweep build leaves for the driver and keeps between builds.
  SweepState Sweep;

  // The drawing the writer draws its moves into (layer 10); nothing is drawn without it.
  DrawingDatabase* Drawing = nullptr;
  MachiningHooks Hooks;

  std::filesystem::path RecordFilePath() const { return TempFolder / std::string(kRecordFileName); }
  bool CompensationOn() const {
    return Params[OperationParams::kCompensation] != CompensationCode::kOff;
  }
  double Kind() const { return Params[OperationParams::kOperationKind]; }
  bool AbortRequested() const { return Hooks.AbortRequested && Hooks.AbortRequested(); }
  void Yield() const {
    if (Hooks.YieldEvents) Hooks.YieldEvents();
  }
};

// The toolpath options of section "RidaRevoDuzo", read when a machining mode starts: the values
// above with their defaults, "PocketAllChains" and "MultipleContourPocket" forced off when the
// post processor repeats the passes ("ExpandPecking" 0). Also sets the last written tool to 0.
// The toolpath folder is given back with a closing separator.
void LoadPathOptions(MachiningSession& session, const SettingsReader& ini,
                     std::string* toolpath_folder = nullptr);

}  // namespace marvane::tessmark
