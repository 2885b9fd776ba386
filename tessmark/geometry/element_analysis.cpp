/*
 * Turns an element record into three lines of text, lays those lines out one value per row, then
 * shows and logs them. The line and arc routines fill an AnalysisLines; ShowAnalysis takes such a
 * set, sends the laid-out form to the window and the three plain lines to the log. The layout
 * splits at blanks, so the blanks that the first two routines write between values decide where
 * the rows break. What lasts between calls is held by the caller: the expression variables and the
 * backplot's lowest Z.
 */
#include "tessmark/geometry/element_analysis.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "platform/text_encoding.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {

namespace {

using Texts = AnalysisTextNumbers;

// Must match the starting value of BackplotReadout::LowestZ, so that a reset read-out looks like a
// fresh one.
constexpr double kLowestZReset = 999999;

// An unset text source gives an empty string, so labels drop out; code that compares with a text
// or uses it as a name has to test for empty first.
std::string TextOf(const std::function<std::string(int)>& texts, int number) {
  return texts ? texts(number) : std::string();
}

std::string Value(double value, const AnalysisOptions& options) {
  return FormatValue(value, options.CtrlHeld, options.XLabel.size());
}

}  // namespace

void AnalyseLineText(const CurrentElement& e, AnalysisLines& lines, const AnalysisOptions& options,
                     BackplotReadout* backplot) {
  lines.Line2 = options.XLabel + ":" + Value(e.D[1], options) + "  " + options.YLabel + ":" +
                Value(e.D[2], options);
  // Z is left out when it is exactly 0; the arc read-out shows it even then.
  if (e.D[3] != 0) lines.Line2 += "  Z:" + Value(e.D[3], options);
  if (backplot != nullptr && backplot->DrillHole) {
    lines.Line1 = TextOf(options.Texts, Texts::kDrill) + TextOf(options.Texts, Texts::kToolPrefix) +
                  platform::FormatPattern(backplot->ToolNumber, "###0") + "  ";
    lines.Line3 = TextOf(options.Texts, Texts::kDepth) + Value(backplot->HoleDepth, options);
  } else {
    // The caller may pass lines filled earlier, so old further values are removed here, before the
    // lowest Z is appended below.
    lines.Line3.clear();
  }
  if (backplot != nullptr && backplot->ReportLowestZ) {
    lines.Line3 += TextOf(options.Texts, Texts::kLowestZ) + Value(backplot->LowestZ, options);
    // The reset changes the caller's read-out, so analysing twice in a row does not report the
    // same lowest Z again.
    backplot->LowestZ = kLowestZReset;
  }
  if (!options.AnalyseMode) lines.Line2 += "  ";
}

void AnalyseArcText(const CurrentElement& e, AnalysisLines& lines, std::span<double> variables,
                    const AnalysisOptions& options) {
  const auto& d = e.D;
  std::array<double, kAnalysisVariableCount> v{};
  for (std::size_t k = 1; k <= 4; ++k) v[k] = d[k];
  const auto arc = ArcOf(e);
  v[5] = DegreesWithinTurn(arc.start);
  v[6] = DegreesWithinTurn(arc.end);
  // As the arc is drawn: a positive radius runs anticlockwise from the start to the end, a
  // negative one (an anticlockwise backplot move) clockwise; an end short of the start runs on
  // through 360, and equal angles make a whole circle.
  double sweep = arc.r < 0 ? arc.start - arc.end : arc.end - arc.start;
  // From 350 to 10 with a positive radius the difference is -340, which becomes a sweep of 20;
  // with a negative radius it is 340 and stays as it is.
  if (sweep <= 0) {
    sweep = DegreesWithinTurn(sweep);
    if (sweep == 0) sweep = 360;
  }
  const double start = platform::PBDEGTORAD(arc.start);
  const double end = platform::PBDEGTORAD(arc.end);
  v[7] = arc.cx + arc.r * std::cos(start);
  v[8] = arc.cy + arc.r * std::sin(start);
  v[9] = arc.cx + arc.r * std::cos(end);
  v[10] = arc.cy + arc.r * std::sin(end);
  const bool tapered = e.Colour == ColourIndex::kTaper;
  // Entry 11 has two meanings: the taper value for an element in the taper colour, otherwise the
  // arc length. Radius 10 over a sweep of 90 gives about 15.708. The label chosen for Line3 below
  // has to follow the same test.
  v[11] = tapered ? e.TaperValue : 2 * std::numbers::pi * std::fabs(arc.r) * sweep / 360;
  if (variables.size() >= kAnalysisVariableCount) {
    // Starts at 1 so that pi in entry 0 survives.
    for (std::size_t k = 1; k < kAnalysisVariableCount; ++k) variables[k] = v[k];
  }

  const auto item = [&](const std::string& label, std::size_t k) {
    return label + Value(v[k], options);
  };
  const std::string x = options.XLabel;
  const std::string y = options.YLabel;
  lines.Line2 = item(x + ":", 1) + "  " + item(y + ":", 2) + "  " + item("Z:", 3) + "  " +
                item(TextOf(options.Texts, Texts::kRadius), 4) + "  " +
                item(TextOf(options.Texts, Texts::kStartAngle), 5) + "  " +
                item(TextOf(options.Texts, Texts::kEndAngle), 6);
  const std::string start_suffix = TextOf(options.Texts, Texts::kStartSuffix);
  lines.Line3 = item(x + start_suffix, 7) + "  " + item(y + start_suffix, 8) + "  " +
                item(x + "e:", 9) + "  " + item(y + "e:", 10) + "  " +
                item(TextOf(options.Texts, tapered ? Texts::kTaper : Texts::kLength), 11);
  if (!options.AnalyseMode) lines.Line3 += "    ";
}

std::string AnalysisDisplayText(const AnalysisLines& lines, const AnalysisDisplayOptions& options) {
  const bool marked = lines.Line1.find('<') != std::string::npos;
  // Without a mark, two blanks keep the last value of Line2 apart from the first of Line3. Line1
  // gets no separator, so it has to bring its own trailing blanks, as the drilling text does.
  std::string text = marked ? lines.Line1 + lines.Line2 + lines.Line3
                            : lines.Line1 + lines.Line2 + "  " + lines.Line3;

  std::vector<std::string> rows;
  if (marked) {
    // A '<' in Line1 keeps the text as a single row, with its blanks untouched.
    rows.push_back(text);
  } else {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::string row;
    bool after_blank = false;
    for (const char c : text) {
      if (c == ' ') {
        // A run of blanks ends a row only once, so "X:1  Y:2" gives the two rows "X:1" and "Y:2".
        // A blank at the very start still gives an empty first row, which counts in the numbering
        // below.
        if (!after_blank) rows.push_back(row);
        row.clear();
        after_blank = true;
      } else {
        row += c;
        after_blank = false;
      }
    }
    rows.push_back(row);
  }

  if (options.ShowVariables || (options.CtrlHeld && options.AllowCtrl)) {
    const auto tag = [](int n) { return "(v" + std::to_string(n) + ")="; };
    const std::string analyse = TextOf(options.Texts, Texts::kAnalyse);
    const std::string distance = TextOf(options.Texts, Texts::kDistance);
    const std::string whole = lines.Line1 + lines.Line2;
    // Every string starts with an empty one, so without the empty test a missing heading text
    // would match any read-out.
    if (!analyse.empty() && whole.starts_with(analyse)) {
      // The first four rows stay untagged: row 4 becomes (v1), row 5 (v2). A distance read-out is
      // tagged from its first row.
      for (std::size_t row = 4; row < rows.size(); ++row) {
        rows[row] = tag(static_cast<int>(row) - 3) + rows[row];
      }
    } else if (!distance.empty() && whole.starts_with(distance)) {
      for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row] = tag(static_cast<int>(row) + 1) + rows[row];
      }
    }
  }

  std::string joined;
  // Added after the tagging, so the layer name does not shift the variable numbers.
  if (options.AnalyseCommand) joined = options.LayerName + "\r\n";
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (row > 0) joined += "\r\n";
    joined += rows[row];
  }
  return joined;
}

platform::FileError AppendAnalysisLog(const std::filesystem::path& log_file,
                                      const AnalysisLines& lines, WriteAccessAsker* asker) {
  if (asker != nullptr && CheckWritable(log_file, *asker) == WriteCheck::kGiveUp) {
    return "Write access to " + log_file.string() + " was not allowed";
  }
  std::string contents;
  std::error_code error;
  if (std::filesystem::exists(log_file, error)) {
    // A log that cannot be read whole is left alone rather than replaced by the new lines only.
    if (auto failure = platform::ReadWholeFile(log_file, contents)) return failure;
  }
  std::string added = lines.Line1 + "\n" + lines.Line2 + "\n" + lines.Line3 + "\n";
  // An empty Line3 has already written an empty line, so with or without it an entry is closed by
  // one blank line.
  if (!lines.Line3.empty()) added += "\n";
  // Only the new lines are converted; the existing bytes of the log are carried over as read.
  contents += platform::Utf8ToCp1252(platform::ToCrLf(added));
  return platform::ReplaceFile(log_file, contents);
}

platform::FileError ShowAnalysis(const AnalysisLines& lines, const ShowAnalysisOptions& options,
                                 AnalysisHost& window) {
  window.ShowAnalysisText(AnalysisDisplayText(lines, options.Display));
  platform::FileError failure;
  if (options.LogOn) {
    const std::string name = TextOf(options.Display.Texts, Texts::kLogFileName);
    // The log name comes from the program's texts, with a fixed name when that text is missing or
    // empty.
    failure = AppendAnalysisLog(options.LogFolder / (name.empty() ? "ANALYSE.TXT" : name), lines,
                                options.Asker);
  }
  // The failure is held until here rather than returned at once, so the focus goes back even when
  // logging failed.
  window.FocusDrawingWindow();
  return failure;
}

}  // namespace marvane::tessmark
