#pragma once
// frmMill ("Mill"): the contour milling dialog. A thin window over ProfileOptions: the option
// buttons follow its rules, and the frame buttons (Ok, Cancel, Change Tool, New Tool Path) hand
// over to the machining wiring, which runs the operation. The dialog is made once and hidden
// between uses, so its choices stay as the user left them.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/ui/machining/dialog_parts.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kMillSection = "frmMill";
inline constexpr std::string_view kMillPrefix = "Mill";

class frmMill : public QDialog {
 public:
  // `allow_check_entry`: the entry check box is shown.
  frmMill(settings::RegistrySettings& registry, bool allow_check_entry, QWidget* parent);

  // The temp folder whose chain files decide Ok, the slope and the retract options.
  std::filesystem::path TempFolder;
  // The frame's buttons; the dialog hides itself before Ok, Change Tool and Cancel are handed on.
  std::function<void()> OnOk;
  std::function<void()> OnChangeTool;
  std::function<void()> OnNewToolpath;
  std::function<void()> OnCancel;
  std::function<void()> OnSelectPoint;
  // The comment box takes the tool comment on a double-click.
  std::function<std::string()> ToolComment;

  // The values the widgets hold now.
  ProfileFields Fields();
  ProfileOptions& Options() { return options_; }
  // The texts of the fields and the home point, stored after an accepted operation.
  void StoreSettings();
  void ShowChangeTool(bool shown);
  // The writer clears the Index option once it has written the index record.
  void SetIndexTicked(bool ticked);
  // The home point picked in the drawing window. When the dialog comes back through its own
  // showing (`over_activation`), the point stands over the stored one that activation shows.
  void SetPickedHome(const std::array<std::string, 3>& home, bool over_activation);
  // The dialog's whole content, which the setup window docks into one of its tabs.
  QWidget* Panel() const { return panel_; }
  // The steps of each showing, also run by the setup window when it docks the panel.
  void Activate();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build(bool allow_check_entry);
  void LoadSettings();
  void ShowOptions();
  void Ok();

  settings::RegistrySettings& registry_;
  ProfileOptions options_;
  QWidget* panel_ = nullptr;
  std::optional<std::array<std::string, 3>> picked_home_;
  bool placed_ = false;
  std::array<QLineEdit*, MillField::kCount> data_{};
  std::array<QLineEdit*, 3> home_{};
  QCheckBox* entry_check_ = nullptr;
  std::array<QRadioButton*, 3> comp_{};
  std::array<QRadioButton*, 2> corner_{};
  std::array<QRadioButton*, 3> entry_{};
  std::array<QRadioButton*, 2> retract_{};
  QWidget* comp_frame_ = nullptr;
  QWidget* corner_frame_ = nullptr;
  QWidget* entry_frame_ = nullptr;
  QWidget* retract_panel_ = nullptr;
  QCheckBox* slope_ = nullptr;
  QCheckBox* allow3d_ = nullptr;
  QCheckBox* index_ = nullptr;
  QWidget* edge_label_ = nullptr;
  QWidget* line_label_ = nullptr;
  QWidget* radius_label_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* change_tool_ = nullptr;
};

}  // namespace marvane::tessmark::ui
