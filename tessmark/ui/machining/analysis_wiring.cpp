/*
 * Turns the backplot panel into the read-out window of the analysis commands by installing
 * callbacks in the engine, the shell and the panel. A step goes first to the analysis clicks, and
 * their text comes back through ShowAnalysisText to the panel. shown_ tells an analysis showing
 * from a plot that uses the same panel. The callbacks capture this object, and the destructor
 * touches the window and its partners only while the window still exists.
 */
#include "tessmark/ui/machining/analysis_wiring.h"

#include <QFont>
#include <QGuiApplication>
#include <algorithm>
#include <filesystem>

#include "platform/qt/qt_strings.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/backplot_panel_wiring.h"
#include "tessmark/ui/machining/frm_analyse.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

}  // namespace

AnalysisWiring::AnalysisWiring(frmMain& window, BackplotPanelWiring& panel, CommandEngine& engine)
    : QObject(&window),
      window_(window),
      alive_(&window),
      panel_(panel),
      engine_(engine),
      clicks_(engine, window.Session().Db, window.Session().Command, window.Session().View,
              window.Session().ExpressionVariables) {
  clicks_.Hooks.Window = this;
  clicks_.Hooks.DisplayOptions = [this]() { return DisplayOptions(); };
  clicks_.Hooks.CtrlHeld = []() {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
  };

  ClickHooks& steps = engine_.Steps;
  // The handler already installed is copied into the lambda before it is replaced. It gets the
  // steps that the analysis clicks return false for, so wirings made earlier keep working.
  steps.EditingAndDimensions = [this, others = steps.EditingAndDimensions](int step) {
    return clicks_.Step(step) || (others && others(step));
  };

  EngineWindowHooks& links = engine_.Window;
  links.OpenAnalysisWindow = [this](const std::string& caption) { Open(caption); };
  links.EndAnalyseMode = [this]() { End(); };
  links.CloseAnalyseWindow = [this]() { Close(); };
  window_.Shell().Hooks.DefaultAnalysisPointer = [this]() { DefaultPointer(); };
  panel_.AnalyseModeEnded = [this]() {
    shown_ = false;
    engine_.Window.AnalysisCursor = false;
    DefaultPointer();
  };
}

AnalysisWiring::~AnalysisWiring() {
  // The window is this object's parent and may be deleting it; alive_ is then already null and the
  // references must not be used.
  if (!alive_) return;
  panel_.AnalyseModeEnded = nullptr;
  window_.Shell().Hooks.DefaultAnalysisPointer = nullptr;
  EngineWindowHooks& links = engine_.Window;
  links.OpenAnalysisWindow = nullptr;
  links.EndAnalyseMode = nullptr;
  links.CloseAnalyseWindow = nullptr;
}

// The panel without its buttons, captioned for the command, waits for the first pick; the
// drawing keeps the focus.
void AnalysisWiring::Open(const std::string& caption) {
  frmAnalyse& w = panel_.PanelWindow();
  w.setWindowTitle(ToQString(caption));
  w.ShowPlotArea(false);
  w.SetReadOut(QString());
  w.show();
  w.raise();
  shown_ = true;
  engine_.Window.AnalysisCursor = true;
  FocusDrawingWindow();
}

void AnalysisWiring::End() {
  // While a plot and not an analysis has the panel, shown_ is false and the plot is left alone.
  // The flag is cleared by the AnalyseModeEnded callback, not here.
  if (!shown_) return;
  panel_.EndAnalysis();
}

void AnalysisWiring::Close() {
  engine_.Window.AnalysisCursor = false;
  panel_.ClosePanel();
}

void AnalysisWiring::DefaultPointer() {
  // PanelWindow() makes the panel on demand, so without this test resetting a pointer would create
  // it.
  if (!panel_.PanelMade()) return;
  frmAnalyse& w = panel_.PanelWindow();
  w.unsetCursor();
  w.ReadOut()->viewport()->unsetCursor();
}

// Built afresh on each call, so a changed setting or a Ctrl key pressed since counts at once. The
// error_code form of current_path does not throw; on failure the folder is empty.
ShowAnalysisOptions AnalysisWiring::DisplayOptions() const {
  const TessmarkSession& session = window_.Session();
  ShowAnalysisOptions options;
  options.Display.ShowVariables = session.Settings.ShowVariables;
  options.Display.AllowCtrl = session.Settings.AllowCtrl;
  options.Display.CtrlHeld = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
  options.LogOn = session.Command.AnalysisLog;
  std::error_code error;
  options.LogFolder = std::filesystem::current_path(error);
  return options;
}

void AnalysisWiring::ShowAnalysisText(const std::string& text) {
  panel_.ShowFittedReadOut(text);
}

void AnalysisWiring::FocusDrawingWindow() {
  if (alive_) window_.DrawWindow()->setFocus();
}

}  // namespace marvane::tessmark::ui
