#pragma once
// The analysis read-out: a point or straight move and an arc described in three text lines, the
// expression variables that typed values can use afterwards, the layout of the read-out one value
// per line, and the analysis log "ANALYSE.TXT".

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/file_io.h"
#include "tessmark/drawing/element_record.h"

namespace marvane::tessmark {

class WriteAccessAsker;

struct AnalysisLines {
  std::string Line1;  // heading or drilling data
  std::string Line2;  // coordinates
  std::string Line3;  // further values
};

struct AnalysisTextNumbers {
  static constexpr int kToolPrefix = 8;
  static constexpr int kAnalyse = 221;
  static constexpr int kLogFileName = 224;
  static constexpr int kDepth = 378;
  static constexpr int kDistance = 398;
  static constexpr int kDrill = 403;
  static constexpr int kEndAngle = 417;
  static constexpr int kLength = 540;
  static constexpr int kRadius = 795;
  static constexpr int kStartSuffix = 853;
  static constexpr int kStartAngle = 854;
  static constexpr int kTaper = 944;
  static constexpr int kLowestZ = 1076;
};

// The expression variables hold pi in entry 0 and the values of the arc analysed last in 1 to 11.
inline constexpr std::size_t kAnalysisVariableCount = 12;

struct AnalysisOptions {
  std::function<std::string(int)> Texts;
  std::string XLabel = "X";  // axis letters of the view
  std::string YLabel = "Y";
  bool CtrlHeld = false;  // values with all their decimals
  // Dimension > Analyse is the command in progress; otherwise the lines get trailing blanks.
  bool AnalyseMode = true;
};

// What the backplot tells about the move being analysed.
struct BackplotReadout {
  bool DrillHole = false;
  int ToolNumber = 0;
  double HoleDepth = 0;
  // The lowest Z is tracked and shown; it is reset to 999999 once shown.
  bool ReportLowestZ = false;
  double LowestZ = 999999;
};

// A point or straight move (D1, D2, D3). Line1 is left as the caller set it unless the backplot
// reports a drill hole.
void AnalyseLineText(const CurrentElement& element, AnalysisLines& lines,
                     const AnalysisOptions& options, BackplotReadout* backplot = nullptr);

// An arc (centre D1, D2, Z D3, radius D4, angles D5, D6); fills expression variables 1 to 11
// (nothing is filled when fewer than 12 are given).
void AnalyseArcText(const CurrentElement& element, AnalysisLines& lines,
                    std::span<double> variables, const AnalysisOptions& options);

struct AnalysisDisplayOptions {
  std::function<std::string(int)> Texts;
  // Lines get "(vN)=" tags naming the expression variables.
  bool ShowVariables = false;
  bool CtrlHeld = false;
  bool AllowCtrl = false;
  // Dimension > Analyse: the element's layer name comes first.
  bool AnalyseCommand = false;
  std::string LayerName;
};

// The read-out as the analysis window shows it, lines joined with CR LF.
std::string AnalysisDisplayText(const AnalysisLines& lines, const AnalysisDisplayOptions& options);

// Appends the three lines (and an empty line when the third is not empty) to the log file, CR LF
// and Windows-1252. The file is rewritten whole through a scratch file, so a failed write leaves
// the old log as it was. A read-only log is asked about first when an asker is given.
platform::FileError AppendAnalysisLog(const std::filesystem::path& log_file,
                                      const AnalysisLines& lines,
                                      WriteAccessAsker* asker = nullptr);

// The analysis window and the drawing window as ShowAnalysis reaches them.
class AnalysisHost {
 public:
  virtual ~AnalysisHost() = default;
  // Shows the laid-out read-out, sized to its lines.
  virtual void ShowAnalysisText(const std::string& text) = 0;
  virtual void FocusDrawingWindow() {}
};

struct ShowAnalysisOptions {
  AnalysisDisplayOptions Display;
  // The analysis log is on: the lines are appended to "ANALYSE.TXT" in the folder.
  bool LogOn = false;
  std::filesystem::path LogFolder;
  WriteAccessAsker* Asker = nullptr;
};

// Shows the read-out, logs it when the log is on and gives the focus back to the drawing window.
// A log that cannot be written leaves the read-out shown; the failure is returned.
platform::FileError ShowAnalysis(const AnalysisLines& lines, const ShowAnalysisOptions& options,
                                 AnalysisHost& window);

}  // namespace marvane::tessmark
