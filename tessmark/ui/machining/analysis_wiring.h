#pragma once
// Connects Dimension > Analyse and Dimension > Distance to the running program: the backplot
// panel, with its button area hidden, becomes the analysis window; the picks of the two commands
// and the placing of an annotation are handed to the analysis clicks; the read-out is laid out
// in the panel's font, sized to its lines and logged when the analysis log is on. Analyse mode
// ends when another command starts, when the top-level menus open or when the panel closes.

#include <QObject>
#include <QPointer>
#include <string>

#include "tessmark/geometry/analysis_clicks.h"

namespace marvane::tessmark {
class CommandEngine;
}

namespace marvane::tessmark::ui {

class frmMain;
class BackplotPanelWiring;

class AnalysisWiring : public QObject, private AnalysisHost {
 public:
  // Takes over the dimension steps of the engine, passing on the steps it does not handle.
  AnalysisWiring(frmMain& window, BackplotPanelWiring& panel, CommandEngine& engine);
  AnalysisWiring(const AnalysisWiring&) = delete;
  AnalysisWiring& operator=(const AnalysisWiring&) = delete;
  ~AnalysisWiring() override;

  AnalysisClicks& Clicks() { return clicks_; }
  // The analysis window is up for Analyse or Distance.
  bool AnalysisShown() const { return shown_; }

 private:
  // AnalysisHost
  void ShowAnalysisText(const std::string& text) override;
  void FocusDrawingWindow() override;

  void Open(const std::string& caption);
  void End();
  void Close();
  void DefaultPointer();
  ShowAnalysisOptions DisplayOptions() const;

  frmMain& window_;
  QPointer<QObject> alive_;
  BackplotPanelWiring& panel_;
  CommandEngine& engine_;
  AnalysisClicks clicks_;
  bool shown_ = false;
};

}  // namespace marvane::tessmark::ui
