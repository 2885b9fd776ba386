#pragma once
// frmNewPocket ("Pocket"): the machining dialog for pockets cleared by Hollowmill. A thin window:
// it holds the heights, depth, peck, allowances and stepover as typed, the options, and the
// Profile Only / Edge interlock; its buttons hand over to the pocket wiring, which runs the
// hand-off. Made once and hidden between uses, so the choices stay as the user left them; in the
// setup style its whole content is docked as the setup window's pocket tab.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kPocketSection = "frmNewPocket";
inline constexpr std::string_view kPocketPrefix = "RoughNew";

struct PocketField {
  static constexpr int kClearance = 0;
  static constexpr int kRapid = 1;
  static constexpr int kDepth = 2;
  static constexpr int kPeck = 3;
  static constexpr int kEdge = 4;
  static constexpr int kIndexAngle = 5;
  static constexpr int kStepover = 6;
  static constexpr int kComment = 7;
  static constexpr int kFinish = 8;
  static constexpr int kCount = 9;
};

class frmNewPocket : public QDialog {
 public:
  // `tool_diameter`: the tool panel's diameter; above 0 it sets the stored stepover to half of
  // it before the fields are read. `expand_pecking`: off, Slope is unticked and disabled.
  frmNewPocket(settings::RegistrySettings& registry, double tool_diameter, bool expand_pecking,
               QWidget* parent);

  // The temp folder whose chain files enable Ok.
  std::filesystem::path TempFolder;
  std::function<void()> OnOk;
  std::function<void()> OnChangeTool;
  std::function<void()> OnNewToolpath;
  std::function<void()> OnCancel;
  std::function<void()> OnOldStyle;
  std::function<void()> OnStandardPockets;
  std::function<void()> OnSelectPoint;
  std::function<std::string()> ToolComment;

  QLineEdit* Data(int field) const { return data_[static_cast<std::size_t>(field)]; }
  std::string Text(int field) const;
  void SetText(int field, const std::string& text);
  std::string AngleText() const;
  void SetAngleText(const std::string& text);
  std::string HomeText(int axis) const;
  bool Ticked(const char* name) const;
  void SetTicked(const char* name, bool ticked);
  // Profile Only as its click sets it: the Edge box, the saved texts and the enabled fields.
  void SetProfileOnly(bool ticked);
  bool EdgeAllowanceEnabled() const;
  void ShowChangeTool(bool shown);
  // With a language file in use: the caption, labels and tool tips from the text table.
  void TakeTexts(const std::function<std::string(int)>& text);
  // The field texts, home point and angle, stored after an accepted operation.
  void StoreSettings();
  // The home point the user picked in the drawing; it stays over the stored one when the dialog
  // comes back.
  void SetPickedHome(const std::array<std::string, 3>& home);
  // The dialog's whole content, which the setup window docks into its pocket tab.
  QWidget* Panel() const { return panel_; }
  // The steps of each showing, also run by the setup window when it docks the panel.
  void Activate();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void LoadSettings();
  void ProfileClicked();
  void EdgeClicked();

  settings::RegistrySettings& registry_;
  bool placed_ = false;
  QWidget* panel_ = nullptr;
  std::array<QLineEdit*, PocketField::kCount> data_{};
  std::array<QLabel*, PocketField::kCount> labels_{};
  std::array<QLineEdit*, 3> home_{};
  std::array<QLabel*, 3> home_labels_{};
  QWidget* home_panel_ = nullptr;
  QLineEdit* angle_ = nullptr;
  QCheckBox* region_ = nullptr;
  QCheckBox* slope_ = nullptr;
  QCheckBox* stay_down_ = nullptr;
  QCheckBox* profile_ = nullptr;
  QCheckBox* edge_ = nullptr;
  QCheckBox* reverse_ = nullptr;
  QCheckBox* index_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* change_tool_ = nullptr;
  QPushButton* pockets_ = nullptr;
  // The edge allowance and stepover texts Profile Only set aside.
  std::string saved_edge_;
  std::string saved_stepover_;
  std::optional<std::array<std::string, 3>> picked_home_;
};

}  // namespace marvane::tessmark::ui
