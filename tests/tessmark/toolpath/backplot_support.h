/*
 * Stands in for the screen and the user while a Backplotter runs, so a test can check afterwards
 * which calls the plot made. A test sets Keys, Excluded and EndImport beforehand; the overrides
 * fill the other fields. Nothing is reset between plots, so a second run on the same host adds to
 * the lists and counts of the first.
 */
#pragma once
// A backplot host for headless tests: keeps what the plot draws, shows and asks, and answers the
// waits for a step from a script of keys (a step when the script runs out).

#include <deque>
#include <string>
#include <vector>

#include "tessmark/toolpath/backplot.h"

namespace marvane::tessmark::backplot_test {

class ScriptedHost : public BackplotHost {
 public:
  std::vector<PlotElement> Drawn;
  std::vector<AnalysisLines> ReadOuts;
  std::vector<std::string> Prompts;
  std::vector<ToolShown> Tools;
  std::vector<double> Waits;
  int Beeps = 0;
  int WaitsForStep = 0;
  int Redraws = 0;
  bool SummaryShown = false;
  AnalysisLines Summary;
  bool Invisible = false;
  std::string ToolFileUsed;
  std::deque<int> Keys;
  std::vector<int> Excluded;
  bool EndImport = true;
  int ArcQuestions = 0;
  struct Added {
    char Kind;  // 'L' line, 'A' arc, 'P' point
    // Line: both end points. Arc: centre, Z, radius, then start and end angle in degrees, where
    // the end may pass 360 (180 to 450). Point: X, Y, Z and three zeros.
    double A[6];
    // Stays 0 for arcs and points, whose calls carry no colour.
    int Colour;
  };
  std::vector<Added> Elements;

  void Draw(const PlotElement& element) override { Drawn.push_back(element); }
  void WaitSeconds(double seconds) override { Waits.push_back(seconds); }
  void WaitForStep(BackplotState& state) override {
    ++WaitsForStep;
    // With Keys = {32, 43} the first wait steps once and the second runs the plot to its end.
    int key = 32;
    if (!Keys.empty()) {
      key = Keys.front();
      Keys.pop_front();
    }
    state.BackplotKey = key;
  }
  void ShowReadOut(const AnalysisLines& lines) override { ReadOuts.push_back(lines); }
  void Prompt(const std::string& text) override {
    // Blank prompts are dropped so that back() is the last message with text.
    if (!text.empty()) Prompts.push_back(text);
  }
  void ErrorBeep() override { ++Beeps; }
  void ShowTool(const ToolShown& tool) override { Tools.push_back(tool); }
  bool OperationExcluded(int operation) const override {
    for (int e : Excluded)
      if (e == operation) return true;
    return false;
  }
  void RedrawAll() override { ++Redraws; }
  void AddLine(double x1, double y1, double z1, double x2, double y2, double z2,
               int colour) override {
    Elements.push_back({'L', {x1, y1, z1, x2, y2, z2}, colour});
  }
  void AddArc(double cx, double cy, double z, double radius, double start, double end) override {
    Elements.push_back({'A', {cx, cy, z, radius, start, end}, 0});
  }
  void AddPoint(double x, double y, double z) override {
    Elements.push_back({'P', {x, y, z, 0, 0, 0}, 0});
  }
  bool EndImportAtArc() override {
    ++ArcQuestions;
    return EndImport;
  }
  void ShowSummary(const AnalysisLines& lines, bool invisible) override {
    SummaryShown = true;
    Summary = lines;
    Invisible = invisible;
  }
  void WriteToolFileUsed(const std::string& path) override { ToolFileUsed = path; }
};

}  // namespace marvane::tessmark::backplot_test
