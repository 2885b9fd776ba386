#pragma once
// Turns the paths Hollowmill wrote into the toolpath records of one pocket operation: which path
// files are machined and in which order (clearing or profile, edge pass, finishing profile), each
// repeated for the depth passes, optionally reversed, entered at the user's start point when the
// way there is clear, every rapid link kept at depth when the collision test lets it, and the
// plunges, retracts and markers the post processor expects. The records go through the pocket
// record writers into the open record file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/machining/pocket_collision.h"
#include "tessmark/machining/pocket_exchange.h"
#include "tessmark/toolpath/backplot.h"
#include "tessmark/toolpath/pocket_writers.h"

namespace marvane::tessmark {

inline constexpr std::string_view kFinishPassText = "Finsh Pass using Edge Allowance";
inline constexpr std::string_view kStartPointIgnoredText =
    "Start Point Ignored - Collision Avoidance";
inline constexpr std::string_view kSlopeIgnoredText = "Slope Ignored - Arc Avoidance";
inline constexpr std::string_view kProcessingMoveText = "Processing Move";

struct PocketConversionInputs {
  double Clearance = 0, RapidHeight = 0, Depth = 0, Safety = 0;
  // The home point the first move is drawn from.
  double HomeX = 0, HomeY = 0, HomeZ = 0;
  int Passes = 1;
  double DepthPerPass = 0;
  bool ExpandPecking = true;
  bool AllowMultiPocket = false;
  // The corridor's half-width: tool radius plus stepover.
  double CorridorHalfWidth = 0;
  double EdgeAllowance = 0;
  // |finish allowance|, and the value as typed (the finish question needs it to be 0).
  double FinishAllowance = 0;
  double FinishAllowanceTyped = 0;
  double Stepover = 0;
  bool Edge = false, ProfileOnly = false, Slope = false, Reverse = false;
  std::vector<PocketBoundaryEntry> Boundary;
  std::optional<std::pair<double, double>> StartPoint;
  double ToolDiameter = 0;
  std::string FeedRateText = "0";
  bool ToolpathAppend = false;
  bool IndexTicked = false;
  std::string IndexAngleText;
  PocketDialogTexts Dialog;
  PocketToolPanel Panel;
  std::filesystem::path ExchangeFolder;
};

enum class PocketAnswer { kYes, kNo, kCancel };

struct PocketConversionHooks {
  std::function<bool()> AbortRequested;
  std::function<void()> YieldEvents;
  std::function<void(const std::string&)> ShowPrompt;
  // A warning box: text, title.
  std::function<void(const std::string&, const std::string&)> ShowWarning;
  // A Yes/No/Cancel question: text, title. Missing: No.
  std::function<PocketAnswer(const std::string&, const std::string&)> AskYesNoCancel;
  // The collision test; missing: TestLinkCollision over the inputs' boundary.
  std::function<bool(double ax, double ay, double bx, double by)> LinkBlocked;
  // Draws one move on the toolpath layer: rapids dotted in the rapid colour, cuts solid in the
  // feed colour. Missing: nothing is drawn.
  std::function<void(const PlotElement&)> DrawMove;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("PocketConversionHooks")
        .Check("AbortRequested", AbortRequested)
        .Check("YieldEvents", YieldEvents)
        .Check("ShowPrompt", ShowPrompt)
        .Check("ShowWarning", ShowWarning)
        .Check("AskYesNoCancel", AskYesNoCancel)
        .Check("LinkBlocked", LinkBlocked)
        .Check("DrawMove", DrawMove)
        .Names();
  }
};
static_assert(sizeof(PocketConversionHooks) == HookStructSize(7), "list a new hook in UnsetHooks");

struct PocketConversionResult {
  // Every record up to record 12 was written and the record file closed.
  bool Completed = false;
  bool Aborted = false;
  // The finish-pass question was answered Cancel: nothing is to be accepted.
  bool FinishCancelled = false;
  // The edge allowance after the finish question (0 after a Yes).
  double EdgeAllowance = 0;
  // The index record was written.
  bool IndexWritten = false;
  // Why writing stopped.
  std::string Error;
};

// The lines of a path file in the order a run machines them (with `reverse` the last first), as
// read afresh for every run. Anything after the last line break is a record cut short
// (ExchangeRecordsCutShort): it is never machined. Blank lines hold no move and are left out.
std::vector<std::string> PocketPathLines(std::string_view bytes, bool reverse);

// Writes the whole operation through `writer` into its open record file, ending with record 12,
// and closes the file. When no path file held a move there is no operation: Error says so and
// no end record is written.
PocketConversionResult ConvertPocketPaths(const PocketConversionInputs& inputs,
                                          PocketRecordWriter& writer,
                                          const PocketConversionHooks& hooks);

}  // namespace marvane::tessmark
