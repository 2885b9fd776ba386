#pragma once
// frmToolPath ("ToolPath"): the toolpath setup window of the setup style. The tool library on the
// left edits the current tool and follows each change into the main window's tool panel at once;
// the tab strip on the right shows the content panel of one machining dialog at a time, docked
// into the window's own area and given back to its dialog when another tab is chosen or the
// window closes. A tab whose dialog this program does not have says so in its place.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTabBar>
#include <functional>
#include <string>
#include <string_view>

#include "common/settings/main_ini.h"
#include "common/settings/registry_settings.h"
#include "tessmark/machining/toolpath_setup.h"

namespace marvane::tessmark::ui {

class ToolEditor;

// What the setup window reaches outside itself.
struct SetupHooks {
  std::function<ToolPanelTexts()> ReadPanel;
  // The main window's tool panel, its two toggles and the tool picture follow the window's tool.
  std::function<void(const SetupToolOutcome& outcome, int type)> SetPanel;
  std::function<void(bool coolant_pressed, bool spindle_pressed)> SetToggles;
  std::function<bool()> CoolantPressed;
  std::function<bool()> SpindlePressed;
  // A machining dialog's content panel and its own window; nothing for a dialog not in this
  // program.
  std::function<QWidget*(std::string_view dialog)> PanelOf;
  std::function<QWidget*(std::string_view dialog)> WindowOf;
  std::function<void(std::string_view dialog)> ActivateDialog;
  // Makes sure a toolpath file is chosen; false when the user chose none.
  std::function<bool()> EnsureToolpath;
  std::function<void()> LoadPathOptions;
  std::function<void(const std::string& text)> SafetyLeft;
  std::function<void()> FocusDrawing;
  // Whether Hollowmill can be started: asked whenever a tab is docked, so that one installed or
  // removed while the window stays loaded decides the pocket tab's dialog.
  std::function<bool()> PocketProgramAvailable;
};

class frmToolPath : public QDialog, private SetupPanels {
 public:
  frmToolPath(const settings::MainIni& ini, settings::RegistrySettings& registry, double& z_feed,
              SetupHooks partners, QWidget* parent);
  ~frmToolPath() override;

  // The load: the tool side from the tool panel, the toolpath file, the path options and the
  // stored tab. False when no toolpath file was chosen; the window is then not to be shown.
  bool Open();
  // Gives back the docked panel, docks tab `tab`'s dialog and activates it.
  void SetTab(int tab);
  // Gives the docked panel back to its dialog.
  void LastTabSelected();
  // The window closed: the panel given back, the tab and the position stored. After it the
  // window is to be made anew.
  void Unload();
  bool Unloaded() const { return unloaded_; }
  // Escape and the close box close the window.
  void reject() override;

  // Loads the shown record; follows the shown tool into the main window.
  void GetTool();
  void SaveTool();
  ToolpathSetup& State() { return state_; }
  ToolEditor& Editor() { return *editor_; }
  std::string SafetyText() const;
  void SetSafetyText(const std::string& text);
  std::string Comment() const;
  // The text shown in place of a dialog this program does not have, or empty.
  std::string NotAvailableShown() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void Activate();
  void GiveBack(std::string_view dialog) override;
  void Dock(std::string_view dialog) override;
  void Activate(std::string_view dialog) override;

  settings::RegistrySettings& registry_;
  double& z_feed_;
  SetupHooks partners_;
  ToolpathSetup state_;
  bool placed_ = false;
  bool unloaded_ = false;
  const settings::MainIni& ini_;
  ToolEditor* editor_ = nullptr;
  QCheckBox* spindle_ = nullptr;
  QCheckBox* coolant_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QWidget* dock_ = nullptr;
  QLabel* not_available_ = nullptr;
};

}  // namespace marvane::tessmark::ui
