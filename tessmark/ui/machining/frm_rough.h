#pragma once
// frmRough ("Pocket"): the old-style pocket dialog. The chained boundary and its islands are
// cleared by raster passes inside this program and finished with contour passes. A thin window
// over RoughFields: the island options are usable only with two chains or more, the entry
// buttons decide which entry boxes are usable, and the frame buttons hand over to the drilling
// wiring, which runs the operation. Its switch button goes back to the pocket dialog of the
// pocketing program.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/machining/old_pocket.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kRoughSection = "frmRough";

class frmRough : public QDialog {
 public:
  frmRough(settings::RegistrySettings& registry, bool allow_check_entry, bool profile_all_depths,
           QWidget* parent);

  std::filesystem::path TempFolder;
  // Standard Pockets is offered while the dialogs are docked.
  bool Docked = false;
  std::function<void()> OnOk;
  std::function<void()> OnChangeTool;
  std::function<void()> OnNewToolpath;
  std::function<void()> OnCancel;
  std::function<void()> OnSelectPoint;
  std::function<void()> OnNewStyle;
  std::function<void()> OnStandardPockets;
  std::function<std::string()> ToolComment;

  RoughFields Fields() const;
  void ChooseEntry(EntryStyle entry);
  void StoreSettings();
  void SetIndexTicked(bool ticked);
  // The home point picked in the drawing window. When the dialog comes back through its own
  // showing (`over_activation`), the point stands over the stored one that activation shows.
  void SetPickedHome(const std::array<std::string, 3>& home, bool over_activation = true);
  // The dialog's whole content, which the setup window docks into one of its tabs.
  QWidget* Panel() const { return panel_; }
  void ShowChangeTool(bool shown);
  void Activate();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build(bool allow_check_entry);
  void LoadSettings();

  settings::RegistrySettings& registry_;
  QWidget* panel_ = nullptr;
  bool placed_ = false;
  std::optional<std::array<std::string, 3>> picked_home_;
  std::array<QLineEdit*, RoughField::kCount> data_{};
  std::array<QLabel*, RoughField::kCount> labels_{};
  std::array<QLineEdit*, 3> home_{};
  std::array<QRadioButton*, 2> island_{};
  std::array<QRadioButton*, 3> entry_{};
  std::array<QRadioButton*, 2> corner_{};
  std::array<QRadioButton*, 3> direction_{};
  QWidget* island_panel_ = nullptr;
  QCheckBox* entry_check_ = nullptr;
  QCheckBox* auto_select_ = nullptr;
  QCheckBox* multi_ = nullptr;
  QCheckBox* index_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* change_tool_ = nullptr;
  QPushButton* pockets_ = nullptr;
};

}  // namespace marvane::tessmark::ui
