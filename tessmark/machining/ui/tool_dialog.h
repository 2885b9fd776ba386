#pragma once
// frmTool ("Select Tool type and Number"): edits the tool library of the main INI file and sets the
// current tool in the main window's tool panel on Ok. The library is written piecemeal as the user
// changes it (type buttons, spin buttons, leaving an edited field, Add, Delete); a record is
// written only when the user changed it, so browsing through tool numbers never rewrites a record.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <array>
#include <functional>
#include <string>

#include "common/settings/main_ini.h"
#include "common/settings/registry_settings.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/machining/tool_library.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kToolSection = "frmTool";

class frmTool : public QDialog {
 public:
  // `panel` reads and sets the main window's tool panel; `z_feed` is the current tool's Z feed.
  frmTool(const settings::MainIni& ini, settings::RegistrySettings& registry,
          std::function<ToolPanelTexts()> read_panel,
          std::function<void(const ToolPanelTexts&, int type)> set_panel, double& z_feed,
          QWidget* parent);

  // The record the fields show, loaded from the library (empty fields for a missing record).
  void GetTool();
  // Writes the shown record when the user changed it.
  void SaveTool();
  int RecordNumber() const { return record_; }
  int SelectedType() const { return type_; }
  std::string Material() const;
  std::string SafetyText() const;
  std::string Comment() const;
  // The tool type shown in the panel, as stored ("DrawToolInUse").
  int StoredType() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Load();
  void SelectType(int type);
  void Spin(int field, bool up);
  void FieldLeft(int field);
  void ChooseMaterial();
  void AddMaterial();
  void DeleteMaterial();
  void CopyToClipboard();
  void Ok();
  void Cancel();
  ToolFields ShownFields() const;
  void ShowFields(const ToolFields& fields);

  ToolLibrary library_;
  settings::RegistrySettings& registry_;
  std::function<ToolPanelTexts()> read_panel_;
  std::function<void(const ToolPanelTexts&, int)> set_panel_;
  double& z_feed_;
  int record_ = 1;
  int type_ = 1;
  // The user changed the shown record since it was loaded or saved.
  bool record_changed_ = false;
  std::array<bool, 6> field_edited_{};
  bool placed_ = false;

  QComboBox* material_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  std::array<QLineEdit*, 6> text_{};
  QLineEdit* safety_ = nullptr;
  std::array<QToolButton*, 10> types_{};
};

}  // namespace marvane::tessmark::ui
