#pragma once
// Connects the backplot control panel to the running program: the Backplot button asks for a
// toolpath file through the toolpath file selection and plots it with the panel up; the panel's
// buttons, the Tool Path and Delete buttons and the drawing window's keys steer the plot; another
// command stops it; the animation timer (`Timer2`) moves the tool picture along every traced
// move, with the interval the draw delay gives it; the panel keeps its place on the screen in the
// registry.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/machining/backplot_panel.h"

namespace marvane::tessmark {
class CommandEngine;
}

namespace marvane::tessmark::ui {

class frmMain;
class frmAnalyse;
class BackplotWiring;
class ToolpathFileWiring;

class BackplotPanelWiring : public QObject, private BackplotPanelHost {
 public:
  // What the Tool Path button does when no plot runs; the program gives it the setup window.
  std::function<void()> ToolpathOutsidePlot;
  // Registers the Backplot and Tool Path buttons and the Delete button's backplot words.
  BackplotPanelWiring(frmMain& window, BackplotWiring& backplot, ToolpathFileWiring& toolpaths,
                      CommandEngine& engine, settings::RegistrySettings registry);
  BackplotPanelWiring(const BackplotPanelWiring&) = delete;
  BackplotPanelWiring& operator=(const BackplotPanelWiring&) = delete;
  ~BackplotPanelWiring() override;

  BackplotPanel& Panel() { return panel_; }
  // The panel window; made at its first use.
  frmAnalyse& PanelWindow();
  bool PanelMade() const { return analyse_ != nullptr; }
  // Timer2, the tool-picture animation, and its interval in milliseconds (SetTimer).
  QTimer& AnimationTimer() { return timer2_; }
  void SetTimer(double milliseconds);
  const ToolAnimation& Animation() const { return animation_; }
  // Traced positions the animation has taken during this program's life.
  int PositionsTaken() const { return positions_; }
  // Analyse and Distance share the panel: their mode ends with the panel hidden, and the panel
  // closes as when the user closes it (its place kept, the display ended).
  void EndAnalysis() { EndAnalyseMode(); }
  // Told whenever analyse mode ends, whoever ends it (a plot starting, the panel closing).
  std::function<void()> AnalyseModeEnded;
  void ClosePanel();
  // Shows a read-out already laid out one value per line (or a marked text whole), in the
  // analysis font, the box and the window fitted to the widest line and kept on the screen.
  void ShowFittedReadOut(const std::string& text);

 private:
  // BackplotPanelHost
  std::string ChooseFile() override;
  PlotEnd Plot(const std::string& path) override;
  void EndAnalyseMode() override;
  void ClearCommand() override;
  void CancelCommand() override;
  void SetAbort() override;
  void SetBusy(bool busy) override;
  void EnableAnalyseMenus(bool enabled) override;
  void ShowPlotPanel() override;
  void EndBackplotPanels() override;
  void SetAccelerateEnabled(bool enabled) override;
  void ShowDrawMove(bool pressed) override;
  void ShowButtonState(BackplotButtonState state) override;
  void UnloadPanel() override;
  void FocusDrawing() override;
  void Yield() override;

  void ConnectEngine(CommandEngine& engine);
  void ShowCurrentTool();
  void StepWait(int x, int y);
  void AnimationTick();
  void SavePlace();
  std::string Text(int number) const;

  frmMain& window_;
  QPointer<QObject> alive_;
  BackplotWiring& backplot_;
  ToolpathFileWiring& toolpaths_;
  settings::RegistrySettings registry_;
  BackplotPanel panel_;
  frmAnalyse* analyse_ = nullptr;
  QTimer timer2_;
  ToolAnimation animation_;
  int positions_ = 0;
  // Which of the main window's panels the plot found shown, put back at its end.
  struct KeptPanels {
    bool Kept = false;
    bool IconPanelShown = true, ToolPanelShown = true;
  };
  KeptPanels kept_;
};

}  // namespace marvane::tessmark::ui
