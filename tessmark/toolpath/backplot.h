#pragma once
// The backplot: a toolpath file read back record by record and drawn move by move over the
// drawing. The file is parsed once into `ParsedToolpath`; `Backplotter` walks those records with
// the plot's own state (current point, tool, drill cycle, statistics, extents) and hands every
// element it draws, every pause and every read-out to a `BackplotHost`. The host is the window
// side: it draws through the render layer, gives the message loop turns and shows the panel. Tests
// give it a host that records and answers the waits from a script.
//
// Every request the keys, clicks and the panel make reaches the plot only through the
// `BackplotState` flags, which the host's waits give the chance to change.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/geometry/element_analysis.h"
#include "tessmark/render/backplot_state.h"

namespace marvane::tessmark {

// At most this many values of a data line are read; a shorter line leaves the later ones as the
// previous line left them.
inline constexpr std::size_t kBackplotValueCount = 18;
using BackplotValues = std::array<double, kBackplotValueCount + 1>;  // 1-based, [0] unused

// The records of a toolpath file as the plot reads them: the code and the values of its data line.
struct ParsedToolpath {
  struct Record {
    std::int16_t Code = 0;
    std::uint8_t Count = 0;       // values read from the data line
    std::uint32_t First = 0;      // index of the first value in Values
    std::uint64_t EndOffset = 0;  // byte offset after the data line, for the progress bar
    // Bit k set: value k names no finite number ("nan", "inf", or too large for a double) and
    // reads as 0; a move that needs it is refused.
    std::uint32_t NotFinite = 0;
  };
  std::vector<Record> Records;
  std::vector<double> Values;
  std::uint64_t Bytes = 0;
  // The file ended after a code line without its data line.
  bool EndedUnexpectedly = false;
  // Lines where a code belongs that hold no code (a note added by hand, a data line whose code
  // line was deleted), passed over like blank lines; the 1-based number of the first.
  std::size_t NotCodeLines = 0;
  std::size_t FirstNotCodeLine = 0;
};

// The values of one data line. Runs of blanks are one separator and blanks at the ends are
// dropped, as the toolpath reader takes them: a line the pocket writers start or end with a blank
// reads the same as one without. Each value is the number at the start of its field (0 for none).
std::vector<double> ReadBackplotValues(std::string_view data);

// Whether the data line of a code holds values the plot reads (the comment, raw and fixed-word
// records are passed over unread).
bool BackplotReadsValues(int code);

ParsedToolpath ParseToolpathText(std::string_view bytes);

// The prompt that names the lines a parse passed over for holding no code; empty when none.
std::string NotCodeLinesText(const ParsedToolpath& parsed);

// The prompt that counts the moves a plot refused for a coordinate without a finite number;
// empty when none.
std::string RefusedMovesText(int refused);

// The magnitudes of the levels r + i x step for i = 1 to n (whole n, positive step) added up.
double PeckLevelSum(double r, double step, double n);

// Settings the plot reads.
struct BackplotSettings {
  bool NoAddPath = false;    // "NoAddPath" of "Options"
  bool HomeMoveOff = false;  // "HomeMoveOff"
  // "BackplotWithDecimalPlaces": every value read is rounded to "DimPlaces" places by its exact
  // value, a half away from zero, as the read-out's number forms round: 1.0005, stored a shade
  // below the half, plots at 1; 0.0625 plots at 0.063.
  bool RoundValues = false;
  int DimPlaces = 3;           // "DimPlaces"
  bool NotPostOut = false;     // "NotPostOut" of "Options"
  int SelectTools = 0;         // "SelectTools"
  int MakeRapidsLine = 0;      // "MakeRapidsLine"
  bool AllowTools = false;     // "AllowTools"
  bool AutoAnalyse = false;    // "AutoAnalyse"
  int ExpandPecking = 1;       // "ExpandPecking"
  double BackPlotDelay = 0.5;  // "BackPlotDelay" (seconds)
};

// The colour of the elements an import adds for a tool: entry 16 - tool of the drawing reader's
// colour table (an entry the table does not hold is its own number), the next tool's entry when
// that one is the Display colour, the default drawing colour for tools from 16 on.
int ImportToolColour(int tool, const std::vector<std::int16_t>& table, int default_colour);

// Colour indexes of the plot.
struct BackplotColour {
  static constexpr int kRapid = 20;
  static constexpr int kFeed = 21;
  static constexpr int kPlate = 22;
  static constexpr int kTaper = 23;
  static constexpr int kMarker = 16;
};

// What the plot draws: the element as the drawing stores it (type 1 line, 2 arc, 3 tool-path line,
// 4 tool-path arc, D1 to D6), or a circle of a radius in drawing units or pixels.
struct PlotElement {
  enum class Shape { kElement, kToolCircle, kMarker };
  Shape Kind = Shape::kElement;
  std::int16_t Type = 1;
  std::array<double, 7> D{};  // D[1]..D[6]
  int Colour = BackplotColour::kFeed;
  bool Dotted = false;
  // A circle: centre (D1, D2, D3) and radius D4 (drawing units; a marker: pixels).
};

struct BackplotStatistics {
  double RapidDistance = 0.0;
  double FeedDistance = 0.0;
  double FeedTime = 0.0;
  int ToolCount = 0;
  double LowestZ = 999999.0;
  // Moves passed over because a coordinate they need names no finite number.
  int RefusedMoves = 0;
};

// What the tool display shows when a tool is taken.
struct ToolShown {
  int Picture = 0;  // after the plan-view mapping
  int ToolNumber = 0;
  int SignedTool = 0;
  double Diameter = 0.0;
  double Feed = 0.0;
  double Spindle = 0.0;
  double HomeX = 0.0, HomeY = 0.0, HomeZ = 0.0;
};

// The window side of a plot. Every member has a do-nothing default.
class BackplotHost {
 public:
  virtual ~BackplotHost() = default;
  virtual void Draw(const PlotElement& element) { (void)element; }
  // A turn of the message loop (quick: at most one every so often).
  virtual void Yield(bool quick) { (void)quick; }
  // Waits the seconds while the message loop runs.
  virtual void WaitSeconds(double seconds) { (void)seconds; }
  // Gives the message loop turns until the state holds a request, `Interactive` is clear or
  // `NextOperationMode` or `PlotToEnd` is set. A host that cannot wait sets a request itself.
  virtual void WaitForStep(BackplotState& state) { state.BackplotKey = 27; }
  virtual void ShowReadOut(const AnalysisLines& lines) { (void)lines; }
  virtual void Prompt(const std::string& text) { (void)text; }
  virtual void ErrorBeep() {}
  virtual void Progress(std::uint64_t value, std::uint64_t maximum) {
    (void)value;
    (void)maximum;
  }
  // The plot has ended, however: the progress shown goes.
  virtual void EndProgress() {}
  virtual void ShowTool(const ToolShown& tool) { (void)tool; }
  // The include flag of an operation row (0-based operation count) is -1.
  virtual bool OperationExcluded(int operation) const {
    (void)operation;
    return false;
  }
  virtual void RedrawAll() {}
  // Import mode: the elements added to the drawing.
  virtual void AddLine(double x1, double y1, double z1, double x2, double y2, double z2,
                       int colour) {
    (void)x1, (void)y1, (void)z1, (void)x2, (void)y2, (void)z2, (void)colour;
  }
  virtual void AddArc(double cx, double cy, double z, double radius, double start, double end) {
    (void)cx, (void)cy, (void)z, (void)radius, (void)start, (void)end;
  }
  virtual void AddPoint(double x, double y, double z) { (void)x, (void)y, (void)z; }
  // "Arc Not in XY Plane: End Import": true ends the import, false skips the arc.
  virtual bool EndImportAtArc() { return true; }
  // The summary at the end of a fresh plot; `invisible` when an excluded operation was met.
  virtual void ShowSummary(const AnalysisLines& lines, bool invisible) {
    (void)lines;
    (void)invisible;
  }
  // "ToolFileUsed" of "PostProcessor" becomes the path.
  virtual void WriteToolFileUsed(const std::string& path) { (void)path; }
};

// The texts of the plot's prompts and messages.
inline constexpr std::string_view kEndOfFileText = "End of File reached unexpectedly";
inline constexpr std::string_view kBackplotCompleteText = "Backplot Complete";
inline constexpr std::string_view kPathsInvisibleText = "Some Path(s) are Invisible";
inline constexpr std::string_view kArcNotInPlaneText = "Arc Not in XY Plane: End Import";
std::string FileNotFoundText(const std::string& path);
std::string LoadedFileText(const std::string& path);

// The summary lines: the last read-out's position line, the extents, the distances, the time and
// the tools.
AnalysisLines BackplotSummary(const std::string& position_line, const BackplotState& state,
                              const BackplotStatistics& stats);

// How a plot ended.
enum class PlotEnd { kNotFound, kCompleted, kStopped, kImportEnded, kBusy };

class Backplotter {
 public:
  Backplotter(BackplotState& state, BackplotHost& host) : state_(state), host_(host) {}

  BackplotSettings Settings;
  AnalysisOptions Analysis;
  // The view is the plan view; the view is rotated (tool numbers made positive).
  bool PlanView = true;
  bool ViewRotated = false;
  // A plot started by the Backplot command (waits and read-outs of drill cycles).
  bool Batch = false;

  // Plots the file: completes a name without "." with ".pst" (the caller's path holds it after),
  // parses it unless the records parsed last are of the same file unchanged.
  PlotEnd PlotToolPath(std::string& path);
  // Plots records already parsed; `path` names them in the messages.
  PlotEnd PlotParsed(const ParsedToolpath& parsed, const std::string& path);

  const BackplotStatistics& Statistics() const { return stats_; }
  // Whether a plot runs now: a second call while one runs returns kBusy at once.
  bool Running() const { return running_; }
  // The records of the last file parsed (kept for re-plots; dropped when the file changes).
  const ParsedToolpath& Parsed() const { return parsed_; }
  void DropParsed();
  // Incremented on every parse: tests see re-plots read no file.
  int ParseCount() const { return parse_count_; }

 private:
  struct Run;
  BackplotState& state_;
  BackplotHost& host_;
  BackplotStatistics stats_;
  ParsedToolpath parsed_;
  std::filesystem::path parsed_path_;
  std::filesystem::file_time_type parsed_time_{};
  std::uintmax_t parsed_size_ = 0;
  bool running_ = false;
  int parse_count_ = 0;
};

}  // namespace marvane::tessmark
