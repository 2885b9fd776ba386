#pragma once
// frmHand ("Hand"): the hand-rough dialog. Its Hand Rough button hands over to the hand drawing
// in the drawing window, with the grid chosen here; Ok machines the drawn and chained paths. The
// dialog is made once and hidden between uses, so its choices stay as the user left them; the
// grid and the field texts are stored after every Ok, accepted or not.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <filesystem>
#include <functional>

#include "common/settings/registry_settings.h"
#include "tessmark/machining/hand_rough_operation.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kHandSection = "frmHand";

class frmHand : public QDialog {
 public:
  frmHand(settings::RegistrySettings& registry, QWidget* parent);

  // The temp folder whose chain files decide Ok and the retract choice.
  std::filesystem::path TempFolder;
  // The buttons; the dialog hides itself before each is handed on.
  std::function<void()> OnOk;
  std::function<void()> OnHandRough;
  std::function<void()> OnChangeTool;
  std::function<void()> OnNewToolpath;
  std::function<void()> OnCancel;
  std::function<void()> OnSelectPoint;

  // The values the widgets hold now.
  HandFields Fields() const;
  void StoreSettings();
  void ShowChangeTool(bool shown);
  void SetIndexTicked(bool ticked);
  // The home point picked in the drawing window. When the dialog comes back through its own
  // showing (`over_activation`), the point stands over the stored one that activation shows.
  void SetPickedHome(const std::array<std::string, 3>& home, bool over_activation = true);
  // The dialog's whole content, which the setup window docks into one of its tabs.
  QWidget* Panel() const { return panel_; }
  // The steps of each showing: the stored home point, Ok and the retract choice.
  void Activate();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Build();
  void LoadSettings();

  settings::RegistrySettings& registry_;
  QWidget* panel_ = nullptr;
  bool placed_ = false;
  std::optional<std::array<std::string, 3>> picked_home_;
  std::array<QLineEdit*, HandField::kCount> data_{};
  std::array<QLineEdit*, 3> home_{};
  QLineEdit* grid_ = nullptr;
  std::array<QRadioButton*, 3> style_{};
  std::array<QRadioButton*, 2> retract_{};
  QWidget* retract_panel_ = nullptr;
  QCheckBox* index_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* change_tool_ = nullptr;
};

}  // namespace marvane::tessmark::ui
