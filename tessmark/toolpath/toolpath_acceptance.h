#pragma once
// The end of every machining operation: the user accepts or rejects the records waiting in
// "Marvane V5.ln$", an accepted operation is copied into the current toolpath file (replacing it
// for the file's first operation, appended afterwards) with the repeat markers of drilling, the
// user may repeat the operation or release the chains, and the post processor is told the file's
// name through the main INI file and a poke. A rejected operation gives the tool memory back.
//
// The toolpath file on disk changes only when the whole new content has been written: a failed
// copy leaves the old file byte for byte, and the post processor is named the file only after it
// was written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tessmark/drawing/chain_slots.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/toolpath/operation_params.h"
#include "tessmark/toolpath/toolpath_file_selection.h"

namespace marvane::settings {
class MainIni;
}

namespace marvane::tessmark {

// Text numbers of the acceptance's questions and titles.
struct AcceptanceTextNumbers {
  static constexpr int kContinued = 332;
  static constexpr int kHandRough = 501;
  static constexpr int kMachining = 594;
  static constexpr int kRemove = 818;
  static constexpr int kStart = 922;
};

inline constexpr std::string_view kAcceptToolpathText = "Accept Toolpath";
inline constexpr std::string_view kPathDissolvedPrefix = "[Path dissolved] ";
inline constexpr std::string_view kLineArcWarningText =
    "Line Arc intersection Not found! Accept Toolpath";
inline constexpr std::string_view kSweepCollisionText = "Sweep Collision found! Accept Toolpath";
inline constexpr std::string_view kNotSavedStatus = "Toolpath NOT saved!";
inline constexpr std::string_view kRepeatPointsText = "Repeat with the same Points";
inline constexpr std::string_view kDrillingTitle = "Drilling";
inline constexpr std::string_view kRepeatAllowanceText = "Repeat with a new Edge Allowance";
inline constexpr std::string_view kUndoChainsText = "Undo Chain(s)";
inline constexpr std::string_view kShapeDrawingName = "SHAPE.MVN";
inline constexpr std::string_view kPostSection = "PostProcessor";
inline constexpr std::string_view kToolFileUsedKey = "ToolFileUsed";
// The group mark a released tool-path line keeps, so that it is not taken for a chain member.
inline constexpr std::int16_t kReleasedPathGroup = 32765;

// What the engine's run leaves for the acceptance. The acceptance clears the warnings.
struct EngineOutcome {
  bool PathDissolved = false;
  // 1: a line-arc intersection was not found; 2: an arc intersection was not found.
  int OffsetWarning = 0;
  // 3: the sweep collided; another non-zero value: the sweep could not be checked.
  int CollisionFlag = 0;
  bool KeepVanishingArcs = false;
  // The edge allowance (slot 14) the driver set aside for the run, put back first.
  std::optional<double> SetAsideEdgeAllowance;
  // Elements of the chain just machined; the points of a drilling with more than one hole can
  // be used again.
  int ChainElementCount = 0;
  // The last tool the pocket writers wrote (records written by their own caller).
  double PocketLastTool = 0;
};

// The windows and the rest of the program as the acceptance reaches them.
class AcceptanceHost {
 public:
  virtual ~AcceptanceHost() = default;
  // A Yes/No message box with the question icon; true for Yes.
  virtual bool AskBox(const std::string& text, const std::string& title) = 0;
  // The program's own Yes/No message window; true for Yes.
  virtual bool AskMessage(const std::string& text, const std::string& title) = 0;
  virtual void ShowBox(const std::string& text, const std::string& title, MessageIcon icon) = 0;
  virtual void ShowStatus(const std::string& text) { (void)text; }
  // The read-only question before the toolpath file is written; true allows the write.
  virtual bool AllowWriteAccess(const std::string& path) {
    (void)path;
    return false;
  }
  virtual void YieldEvents() {}
  virtual void DrawCurrent(CurrentElement& element, std::int16_t colour) {
    (void)element;
    (void)colour;
  }
  virtual void RedrawAll() {}
  // One chain of the chain count released.
  virtual void ChainReleased() {}
  virtual void DisableChainMenus() {}
  // The machining dialogs show the selection's caption.
  virtual void ShowPathCaption() {}
  // Reads the shape drawing a standard pocket left into the drawing, as an import.
  virtual void ImportShapeDrawing(const std::filesystem::path& path) { (void)path; }
  // Announces the toolpath file to the running post processor; silent when none runs.
  virtual void PokePostProcessor(const std::string& text) { (void)text; }
  // What every call ends with: the current layer back, the error count 0, the focus on the
  // drawing, the raster fill's empty-result flag cleared.
  virtual void EndOfCall() {}
};

// Everything one acceptance works on.
struct AcceptanceRun {
  AcceptanceRun(OperationParams& params, MachiningContext& context,
                ToolpathSelectionState& selection, EngineOutcome& outcome, DrawingDatabase& db,
                ChainSlotTable& chains)
      : Params(params),
        Context(context),
        Selection(selection),
        Outcome(outcome),
        Db(db),
        Chains(chains) {}

  OperationParams& Params;
  MachiningContext& Context;
  ToolpathSelectionState& Selection;
  EngineOutcome& Outcome;
  DrawingDatabase& Db;
  ChainSlotTable& Chains;
  // The toolpath file (native path) and the temp folder that holds the records and chain files.
  std::string ToolpathFile;
  std::filesystem::path TempFolder;
  // The main INI file, where "ToolFileUsed" is written; none: nothing is written.
  const settings::MainIni* Ini = nullptr;
  // "UpdateToolpath" of section "Options" as read at start-up.
  bool UpdateToolpath = true;
  ShellTextLookup Texts;
};

struct AcceptanceResult {
  // The user answered Yes.
  bool Accepted = false;
  // The records went into the toolpath file.
  bool Written = false;
};

// Runs the acceptance of the operation whose records wait in the temp folder.
AcceptanceResult AcceptToolpath(AcceptanceRun& run, AcceptanceHost& shell);

// The text poked to the post processor: "?" and the toolpath file's full path.
std::string PostProcessorPokeText(std::string_view toolpath_file);

// The records' lines as the copy takes them: code line and data line in turn, each without its
// line end (CR LF, LF or CR), bytes kept as they are. A final code line without its data line is
// reported by returning nothing.
std::optional<std::vector<std::string>> RecordFileLines(std::string_view bytes);

// An existing toolpath file's text made ready for records to follow: a last line without its line
// end (as an editor may leave it) gets CR LF, so the first record added is not joined to it.
void EndWithLineBreak(std::string& text);

}  // namespace marvane::tessmark
