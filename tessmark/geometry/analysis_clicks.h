#pragma once
// What a press does for Dimension > Analyse, Dimension > Distance and the placing of an
// annotation, once the click engine has run the point pick:
// - Analyse describes the picked point, line or arc in the analysis window and stays ready for
//   the next element; a press on nothing, or on an element that is not plain geometry, beeps.
// - Distance takes two positions (the snapped point when the press lands on an element, else the
//   cursor) and shows their distance, the offsets along each axis and the direction; then it
//   asks for the first position again.
// - Annotate, after its dialog, puts the typed text at the picked position as a text element
//   with the height and angle the dialog gave; one text per dialog.
// Every value shown is also left in the expression variables, numbered as the read-out numbers
// its lines, so that typed values can use them.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/geometry/element_analysis.h"

namespace marvane::tessmark {

struct AnalysisClickTexts {
  static constexpr int kAnalyseArc = 218;
  static constexpr int kAnalyseLine = 219;
  static constexpr int kAnalysePoint = 220;
  static constexpr int kAngle = 227;
  static constexpr int kPickElementToAnalyse = 705;
  static constexpr int kPickFirstPosition = 716;
  static constexpr int kPickSecondPosition = 735;
};

struct AnalysisClickHooks {
  // The window the read-out goes to; none: the values are only computed.
  AnalysisHost* Window = nullptr;
  // The read-out's font, tags and log, as the settings stand now.
  std::function<ShowAnalysisOptions()> DisplayOptions;
  // Ctrl is held: values with all their decimals.
  std::function<bool()> CtrlHeld;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("AnalysisClickHooks")
        .Check("Window", Window)
        .Check("DisplayOptions", DisplayOptions)
        .Check("CtrlHeld", CtrlHeld)
        .Names();
  }
};
static_assert(sizeof(AnalysisClickHooks) == HookStructSize(2, 1), "list a new hook in UnsetHooks");

class AnalysisClicks {
 public:
  // `variables` are the expression variables (entry 0 is pi and stays).
  AnalysisClicks(CommandEngine& engine, DrawingDatabase& db, CommandState& state,
                 const ViewState& view, std::span<double> variables);

  AnalysisClickHooks Hooks;

  // The step of the command in nCommand; false when these steps do not handle it.
  bool Step(int step);

  // The lines shown last (also when no window is linked).
  const AnalysisLines& LastLines() const { return lines_; }

 private:
  bool Analyse();
  bool Distance(int step);
  bool PlaceAnnotation();
  PickPoint3 PickedPoint() const;
  AnalysisOptions Options() const;
  std::string Text(int number) const { return db_.Text(number); }
  void Show(bool analyse_command, std::int16_t layer);
  // Values in the order the read-out lists them, into variables 1, 2, ...
  void Remember(std::span<const double> values);

  CommandEngine& engine_;
  DrawingDatabase& db_;
  CommandState& state_;
  const ViewState& view_;
  std::span<double> variables_;
  AnalysisLines lines_;
  PickPoint3 first_;
};

}  // namespace marvane::tessmark
