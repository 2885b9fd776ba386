#pragma once
// frmPocket ("Rectangular Pocket" / "Circular Pocket"): the standard pockets dialog. Two pages of
// sizes, chosen by the pocket style toggle, over one frame of cutting details and the home point.
// The dialog only holds the values; Ok hands over to the standard pocket wiring, which runs the
// generator of the page shown and keeps the dialog up when the generator refuses the values.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>

#include "common/settings/registry_settings.h"
#include "tessmark/machining/standard_pocket_captions.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kStandardPocketSection = "frmPocket";

class frmPocket : public QDialog {
 public:
  frmPocket(settings::RegistrySettings& registry, QWidget* parent);

  std::function<void()> OnOk;
  std::function<void()> OnChangeTool;
  std::function<void()> OnNewToolpath;
  std::function<void()> OnCancel;
  // Select Home Point; `centre`: the pick is the page's datum instead.
  std::function<void(bool centre)> OnSelectPoint;

  // txtData(0) to txtData(10), txtTool(8) to txtTool(12).
  std::string Data(int index) const;
  std::string Tool(int index) const;
  double Value(const std::string& text) const;
  bool Circular() const { return circular_->isChecked(); }
  // The chosen datum option, 0 to 9; -1 when none.
  int Datum() const;
  bool Clockwise() const { return direction_[0]->isChecked(); }
  bool Plunge() const { return style_[0]->isChecked(); }
  bool ArcsOnly() const { return arcs_->isChecked(); }
  bool Geometry() const { return geometry_->isChecked(); }
  std::array<std::string, 3> Home() const;
  // A picked point: the page's datum after Select Centre Point, else the home point.
  void SetPicked(const std::array<std::string, 3>& point);
  void StoreSettings();
  void ShowChangeTool(bool shown);
  // The title and the centre box's caption of each page, shown at once for the page shown.
  void SetPageCaptions(PocketPageCaptions captions);
  void Activate();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Build();
  void LoadSettings();
  void ShowPage();

  settings::RegistrySettings& registry_;
  bool placed_ = false;
  bool centre_pick_ = false;
  std::array<QLineEdit*, 11> data_{};
  std::array<QLineEdit*, 13> tool_{};
  std::array<QRadioButton*, 10> datum_{};
  std::array<QRadioButton*, 2> direction_{};
  std::array<QRadioButton*, 2> style_{};
  std::array<QLineEdit*, 3> home_{};
  QWidget* rectangular_page_ = nullptr;
  QWidget* circular_page_ = nullptr;
  QCheckBox* arcs_ = nullptr;
  QCheckBox* geometry_ = nullptr;
  QCheckBox* circular_ = nullptr;
  QCheckBox* index_ = nullptr;
  QPushButton* change_tool_ = nullptr;
  PocketPageCaptions page_captions_;
};

}  // namespace marvane::tessmark::ui
