#pragma once
// frmTool ("Select Tool type and Number"): edits the tool library of the main INI file and sets the
// current tool in the main window's tool panel on Ok. The library is written piecemeal as the user
// changes it (see ToolEditor), and the shown record whole on Ok.

#include <QDialog>
#include <functional>
#include <string>

#include "common/settings/main_ini.h"
#include "common/settings/registry_settings.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/machining/tool_library.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kToolSection = "frmTool";

class ToolEditor;

class frmTool : public QDialog {
 public:
  // `panel` reads and sets the main window's tool panel; `z_feed` is the current tool's Z feed.
  frmTool(const settings::MainIni& ini, settings::RegistrySettings& registry,
          std::function<ToolPanelTexts()> read_panel,
          std::function<void(const ToolPanelTexts&, int type)> set_panel, double& z_feed,
          QWidget* parent);

  ToolEditor& Editor() { return *editor_; }
  int RecordNumber() const;
  int SelectedType() const;
  std::string Material() const;
  std::string SafetyText() const;
  void SetSafetyText(const std::string& text);
  std::string Comment() const;
  // The tool type shown in the panel, as stored ("DrawToolInUse").
  int StoredType() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Ok();
  void Cancel();

  settings::RegistrySettings& registry_;
  std::function<ToolPanelTexts()> read_panel_;
  std::function<void(const ToolPanelTexts&, int)> set_panel_;
  double& z_feed_;
  bool placed_ = false;
  ToolEditor* editor_ = nullptr;
};

}  // namespace marvane::tessmark::ui
