#pragma once
// frmDrill ("Drill"): the drilling dialog. One canned cycle, G81 to G89, is chosen by its button
// and plays in the picture beside the buttons; the cycle decides which of the peck and dwell
// boxes are usable. The frame buttons hand over to the drilling wiring, which runs the
// operation; "Multiple Drill Wizard" opens the wizard on the same holes.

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
#include "tessmark/machining/drilling_operation.h"

namespace marvane::tessmark::ui {

class DrillAnimation;

inline constexpr std::string_view kDrillSection = "frmDrill";

class frmDrill : public QDialog {
 public:
  frmDrill(settings::RegistrySettings& registry, QWidget* parent);

  std::filesystem::path TempFolder;
  std::function<void()> OnOk;
  std::function<void()> OnChangeTool;
  std::function<void()> OnNewToolpath;
  std::function<void()> OnCancel;
  std::function<void()> OnSelectPoint;
  std::function<void()> OnWizard;
  std::function<std::string()> ToolComment;

  // With a language file in use: the peck box's two labels from the text table.
  void TakeTexts(const std::function<std::string(int)>& text);
  DrillFields Fields() const;
  // A cycle button clicked (also at load, for the stored cycle).
  void ChooseCycle(int cycle);
  int Cycle() const { return cycle_; }
  DrillAnimation& Animation() { return *animation_; }
  // The texts of the fields, the cycle and the home point, stored after an accepted operation.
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
  void Build();
  void LoadSettings();

  settings::RegistrySettings& registry_;
  QWidget* panel_ = nullptr;
  int cycle_ = 0;
  std::string peck_text_ = "Maximum Peck";
  std::string pitch_text_ = "Pitch";
  bool placed_ = false;
  std::optional<std::array<std::string, 3>> picked_home_;
  std::array<QLineEdit*, DrillField::kCount> data_{};
  std::array<QLineEdit*, 3> home_{};
  std::array<QRadioButton*, 9> cycles_{};
  QWidget* cycle_frame_ = nullptr;
  QLabel* peck_label_ = nullptr;
  QLabel* dwell_label_ = nullptr;
  QCheckBox* index_ = nullptr;
  DrillAnimation* animation_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* change_tool_ = nullptr;
};

}  // namespace marvane::tessmark::ui
