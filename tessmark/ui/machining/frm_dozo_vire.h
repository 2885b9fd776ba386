#pragma once
// frmDozoVire ("DozoVire"): the form-cutting dialog of five pages (Sweep, Revolve, Trail, Taper,
// C-Axis). A thin window over DozoVireOptions: choosing a tab runs the page set-up, the options
// follow its rules, Ctrl+Tab steps to the next page, and the frame buttons hand over to the
// DozoVire wiring, which runs the operation. Made once and hidden between uses, so its page and
// choices stay as the user left them. Its whole content lies in one panel, which the setup window
// borrows while its "Auto Form" tab is chosen.

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/machining/dozovire_pages.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kDozoVireWindow = "frmDozoVire";

class frmDozoVire : public QDialog {
 public:
  frmDozoVire(settings::RegistrySettings& registry, bool allow_check_entry, QWidget* parent);

  // The temp folder whose chain files the page set-up looks at.
  std::filesystem::path TempFolder;
  std::function<void()> OnOk;
  // Cancel: the dialog goes, and so does the setup window it is docked in.
  std::function<void()> OnCancel;
  std::function<void()> OnChangeTool;
  std::function<void()> OnNewToolpath;
  std::function<void()> OnSelectPoint;
  std::function<std::string()> ToolComment;
  // The caption of a label that changes with the page: its text table entry when the language
  // file was read, else its own text.
  std::function<std::string(const NumberedText&)> Caption;

  // The whole content, which the setup window docks as its tab "Auto Form".
  QWidget* Panel() const { return panel_; }
  DozoVireOptions& Options() { return options_; }
  // The values the widgets hold now.
  const DozoVireFields& Fields();
  // The page set-up of a tab (1 to 5), as a click on it runs it.
  void ChoosePage(DozoVirePage page);
  // Each showing: the abort flag's side is the wiring's; the home point and the page come back.
  void Activate();
  // The home point and all sixteen fields, under the current page's kind.
  void StoreSettings();
  // The writer clears the Index option once it has written the index record.
  void SetIndexTicked(bool ticked);
  void ShowChangeTool(bool shown);
  void SetPickedHome(const std::array<std::string, 3>& home);
  // Gives the focus to a field and selects its text (after a beep).
  void FocusField(int field);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build(bool allow_check_entry);
  void ShowOptions();
  void ShowFields();

  settings::RegistrySettings& registry_;
  DozoVireOptions options_;
  bool placed_ = false;
  std::optional<std::array<std::string, 3>> picked_home_;
  QWidget* panel_ = nullptr;
  QTabBar* tabs_ = nullptr;
  std::array<QWidget*, kDozoVirePageCount> pages_{};
  std::array<QLineEdit*, DozoField::kCount> data_{};
  std::array<QLabel*, DozoField::kCount> labels_{};
  std::array<QLineEdit*, 3> home_{};
  std::array<QRadioButton*, 3> profile_{};
  std::array<QRadioButton*, 3> entry_{};
  std::array<QRadioButton*, 2> corner_{};
  // optComp(1) to optComp(5): Sweep's Left and Right, C-Axis's Right, Left and Off.
  std::array<QRadioButton*, 6> comp_{};
  std::array<QRadioButton*, 2> length_{};
  QWidget* entry_panel_ = nullptr;
  QGroupBox* profile_frame_ = nullptr;
  QWidget* entry_frame_ = nullptr;
  QWidget* corner_frame_ = nullptr;
  QCheckBox* entry_check_ = nullptr;
  QCheckBox* index_ = nullptr;
  QCheckBox* swap_ = nullptr;
  QCheckBox* allow3d_ = nullptr;
  QCheckBox* end_swap_ = nullptr;
  QCheckBox* constant_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* change_tool_ = nullptr;
};

}  // namespace marvane::tessmark::ui
