#pragma once
// frmThreadMill ("ThreadMill"): the thread milling dialog. A thin window over the thread milling
// rules: at each showing it checks that every chain is one full circle, and Ok stays off until
// they are and the post processor box is ticked. The dialog is made once and hidden between uses.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/settings/registry_settings.h"
#include "tessmark/machining/thread_milling.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kThreadSection = "frmThreadMill";

class frmThreadMill : public QDialog {
 public:
  frmThreadMill(settings::RegistrySettings& registry, QWidget* parent);

  std::filesystem::path TempFolder;
  // The buttons; the dialog hides itself before Ok, Change Tool, Cancel and Select Point.
  std::function<void()> OnOk;
  std::function<void()> OnChangeTool;
  std::function<void()> OnNewToolpath;
  std::function<void()> OnCancel;
  std::function<void()> OnSelectPoint;
  // A chain that is not one full circle: the text number of the message.
  std::function<void(int text)> ChainRefused;

  ThreadFields Fields() const;
  // The pitch box: the fitted pitch while the driver runs, the typed text back afterwards.
  QLineEdit& PitchBox() { return *data_[ThreadField::kPitch]; }
  void StoreSettings();
  void ShowChangeTool(bool shown);
  void SetIndexTicked(bool ticked);
  // The home point picked in the drawing window. When the dialog comes back through its own
  // showing (`over_activation`), the point stands over the stored one that activation shows.
  void SetPickedHome(const std::array<std::string, 3>& home, bool over_activation = true);
  // The dialog's whole content, which the setup window docks into one of its tabs.
  QWidget* Panel() const { return panel_; }
  void Activate();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Build();
  void LoadSettings();
  void ShowEntry();

  settings::RegistrySettings& registry_;
  QWidget* panel_ = nullptr;
  bool placed_ = false;
  // Every chain of the last showing is one full circle.
  bool chains_found_ = false;
  std::optional<std::array<std::string, 3>> picked_home_;
  std::array<QLineEdit*, ThreadField::kCount> data_{};
  std::array<QLineEdit*, 3> home_{};
  std::array<QRadioButton*, 3> comp_{};
  std::array<QRadioButton*, 2> corner_{};
  std::array<QRadioButton*, 2> entry_{};
  QWidget* line_label_ = nullptr;
  QWidget* radius_label_ = nullptr;
  QPushButton* up_down_ = nullptr;
  QCheckBox* post_ = nullptr;
  QCheckBox* index_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* change_tool_ = nullptr;
};

}  // namespace marvane::tessmark::ui
