/*
 * Runs the contour milling dialog as a set of widgets around one ProfileOptions object, options_.
 * Option clicks change options_, and ShowOptions then paints the buttons and enabled states from
 * it; in the other direction, Fields copies the texts and ticks back into it. Each showing goes
 * through Activate, which reads the widgets, lets options_ look at TempFolder and repaints.
 * TempFolder therefore has to be set before the dialog is shown. Button presses end in callbacks
 * that are tested when clicked, so they can be assigned after construction.
 */
#include "tessmark/ui/machining/frm_mill.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/dialog_parts.h"

namespace marvane::tessmark::ui {

frmMill::frmMill(settings::RegistrySettings& registry, bool allow_check_entry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(platform::ToQString(kMillSection));
  setWindowTitle("Mill");
  setModal(true);
  Build(allow_check_entry);
  LoadSettings();
  ShowOptions();
}

// Widgets created with the dialog as parent move under panel_ once its layout takes them, which
// lets Panel() hand over the content as one piece.
void frmMill::Build(bool allow_check_entry) {
  panel_ = AddContentPanel(*this);
  auto* top = new QVBoxLayout(panel_);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  const LabelledField boxes[] = {{MillField::kClearance, "lblClear", "Clearance Height"},
                                 {MillField::kRapid, "lblRapid", "Rapid Height"},
                                 {MillField::kDepth, "lblDepth", "Machining Depth"},
                                 {MillField::kMaxPeck, "lblMaxPeck", "Maximum Peck"},
                                 {MillField::kEdge, "lblEdge", "Edge Allowance"},
                                 {MillField::kLine, "lblLine", "Line"},
                                 {MillField::kRadius, "lblRadius", "Radius"},
                                 {MillField::kComment, "SSPanel2", " Program Comment"}};
  const auto labels = AddLabelledFields(*grid, this, boxes, data_, this);
  edge_label_ = labels[MillField::kEdge];
  line_label_ = labels[MillField::kLine];
  radius_label_ = labels[MillField::kRadius];
  // The table has eight entries, so the index row goes into grid row 8. It supplies the
  // kIndexAngle edit, which the table does not list.
  const int row = static_cast<int>(std::size(boxes));
  index_ = AddIndexRow(*grid, row, this, data_, MillField::kIndexAngle);
  const auto [home_panel, select] = BuildToolchangePanel(this, home_, true);
  // The dialog is modal and would block the drawing window while visible, so it hides before the
  // handler runs.
  connect(select, &QPushButton::clicked, this, [this]() {
    hide();
    if (OnSelectPoint) OnSelectPoint();
  });
  top->addWidget(home_panel);

  comp_frame_ =
      OptionGroup<3>("fraComp", "Compensation", comp_, "optComp", {"Off", "Left", "Right"}, this);
  corner_frame_ =
      OptionGroup<2>("fraCorner", "Corner style", corner_, "optCorner", {"Roll", "Sharp"}, this);
  entry_frame_ = OptionGroup<3>("fraEntry", "Entry style", entry_, "optEntry",
                                {"None", "Radius", "Line"}, this);
  retract_panel_ = OptionGroup<2>("pnlRetract", "Retract ", retract_, "Style", {"On", "Off"}, this);
  for (QWidget* group : {comp_frame_, corner_frame_, entry_frame_, retract_panel_}) {
    top->addWidget(group);
  }
  // The button index is cast straight to the enum, so the caption order above must match the enum
  // order. ShowOptions uses the opposite cast. It calls setChecked, which does not emit clicked,
  // so repainting never re-enters these handlers.
  for (int i = 0; i < 3; ++i) {
    connect(comp_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i]() {
      options_.ChooseCompensation(static_cast<Compensation>(i), TempFolder);
      ShowOptions();
    });
    connect(entry_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i]() {
      options_.ChooseEntry(static_cast<EntryStyle>(i));
      ShowOptions();
    });
  }
  // The corner and retract choices are kept with the others, so that showing the options after a
  // later compensation or entry click keeps them.
  for (int i = 0; i < 2; ++i) {
    connect(corner_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i]() {
      options_.Fields.Corner = i == 1 ? CornerStyle::kSharp : CornerStyle::kRoll;
    });
    // Button 0 is "On", so index 0 stores true and index 1 stores false.
    connect(retract_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
            [this, i]() { options_.Fields.RetractOn = i == 0; });
  }
  auto* slope_panel = new QWidget(this);
  slope_panel->setObjectName("pnlSlope");
  auto* slope_layout = new QHBoxLayout(slope_panel);
  slope_ = new QCheckBox("Slope with first move", slope_panel);
  slope_->setObjectName("chkSlope");
  slope_layout->addWidget(slope_);
  top->addWidget(slope_panel);
  allow3d_ = new QCheckBox("Allow 3D", this);
  allow3d_->setObjectName("chkAllow3D");
  top->addWidget(allow3d_);
  entry_check_ = new QCheckBox("Entry", this);
  entry_check_->setObjectName("chkEntry");
  entry_check_->setChecked(true);
  // A hidden box still counts: LoadSettings sets it from the registry and Fields reports its tick.
  entry_check_->setVisible(allow_check_entry);
  top->addWidget(entry_check_);

  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](const char* name, const char* caption) {
    return AddButton(*buttons, this, name, caption);
  };
  QPushButton* new_path = button("cmdChangePath", "New Tool Path");
  change_tool_ = button("cmdChangeTool", "Change Tool");
  ok_ = button("cmdGO", "Ok");
  QPushButton* cancel = button("cmdStop", "Cancel");
  top->addLayout(buttons);
  connect(new_path, &QPushButton::clicked, this, [this]() {
    if (OnNewToolpath) OnNewToolpath();
  });
  connect(change_tool_, &QPushButton::clicked, this, [this]() {
    hide();
    if (OnChangeTool) OnChangeTool();
  });
  connect(ok_, &QPushButton::clicked, this, [this]() { Ok(); });
  connect(cancel, &QPushButton::clicked, this, [this]() {
    hide();
    if (OnCancel) OnCancel();
  });
}

void frmMill::LoadSettings() {
  LoadNumbered(registry_, kSharedSection, kMillPrefix, data_);
  const std::string entry = registry_.Read(kSharedSection, "Mill9", "1");
  // Only an exact "0" unticks the box; a missing value falls back to "1".
  entry_check_->setChecked(entry != "0");
}

// Refreshes options_.Fields in place and returns a copy. Compensation and entry style are not read
// from their buttons: the click handlers keep them in options_, so code that changes them has to
// go through options_ as well.
ProfileFields frmMill::Fields() {
  ProfileFields& fields = options_.Fields;
  for (std::size_t i = 0; i < data_.size(); ++i) fields.Data[i] = data_[i]->text().toStdString();
  for (std::size_t i = 0; i < 3; ++i) fields.Home[i] = home_[i]->text().toStdString();
  fields.EntryTicked = entry_check_->isChecked();
  fields.Corner = corner_[1]->isChecked() ? CornerStyle::kSharp : CornerStyle::kRoll;
  fields.RetractOn = !retract_[1]->isChecked();
  // A disabled Slope box counts as off even if it is still ticked.
  fields.Slope = slope_->isEnabled() && slope_->isChecked();
  fields.Allow3D = allow3d_->isChecked();
  fields.Index = index_->isChecked();
  return fields;
}

void frmMill::ShowOptions() {
  const ProfileFields& fields = options_.Fields;
  const ProfileEnablement& on = options_.Enabled;
  comp_[static_cast<std::size_t>(fields.Comp)]->setChecked(true);
  corner_[static_cast<std::size_t>(fields.Corner)]->setChecked(true);
  entry_[static_cast<std::size_t>(fields.Entry)]->setChecked(true);
  retract_[fields.RetractOn ? 0 : 1]->setChecked(true);
  // A disabled frame also disables the buttons inside it, so the frame has to be on whenever None
  // may be chosen, even if EntryFrame is off.
  entry_frame_->setEnabled(on.EntryFrame || on.EntryNone);
  entry_[0]->setEnabled(on.EntryNone);
  entry_[1]->setEnabled(on.EntryRadius);
  entry_[2]->setEnabled(on.EntryLine);
  radius_label_->setEnabled(on.RadiusBox);
  data_[MillField::kRadius]->setEnabled(on.RadiusBox);
  line_label_->setEnabled(on.LineBox);
  data_[MillField::kLine]->setEnabled(on.LineBox);
  edge_label_->setEnabled(on.Edge);
  data_[MillField::kEdge]->setEnabled(on.Edge);
  corner_frame_->setEnabled(on.Corner);
  retract_panel_->setEnabled(on.Retract);
  slope_->setEnabled(on.Slope);
  // The tick is dropped, not remembered: when Slope becomes available again it comes back
  // unticked.
  if (!on.Slope) slope_->setChecked(false);
  ok_->setEnabled(on.Ok);
}

void frmMill::ShowChangeTool(bool shown) {
  change_tool_->setVisible(shown);
}

void frmMill::SetIndexTicked(bool ticked) {
  index_->setChecked(ticked);
}

// Without over_activation only the boxes change; picked_home_ keeps its earlier state, and that is
// what the next Activate passes to RestoreHome.
void frmMill::SetPickedHome(const std::array<std::string, 3>& home, bool over_activation) {
  if (over_activation) picked_home_ = home;
  for (std::size_t i = 0; i < 3; ++i) home_[i]->setText(platform::ToQString(home[i]));
}

void frmMill::Activate() {
  for (QLineEdit* edit : data_) edit->selectAll();
  RestoreHome(registry_, kSharedSection, home_, &picked_home_);
  // Called for its side effect: options_ must hold the current widget values before it applies its
  // rules, because ShowOptions then writes its choices back over the buttons.
  Fields();
  options_.Activate(TempFolder);
  ShowOptions();
}

void frmMill::Ok() {
  // Brings options_ up to date first, so a handler that reads Options() finds what the widgets
  // show.
  Fields();
  if (OnOk) OnOk();
}

void frmMill::StoreSettings() {
  StoreNumbered(registry_, kSharedSection, kMillPrefix, data_);
  registry_.Write(kSharedSection, "Mill9", entry_check_->isChecked() ? "1" : "0");
  StoreHome(registry_, kSharedSection, home_);
}

void frmMill::showEvent(QShowEvent* event) {
  // Only the first showing sizes and places the window; Activate runs on every one.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kMillSection);
  }
  QDialog::showEvent(event);
  Activate();
}

void frmMill::hideEvent(QHideEvent* event) {
  StorePlace(*this, registry_, kMillSection);
  QDialog::hideEvent(event);
}

bool frmMill::eventFilter(QObject* watched, QEvent* event) {
  if (watched == data_[MillField::kComment] && event->type() == QEvent::MouseButtonDblClick &&
      ToolComment) {
    data_[MillField::kComment]->setText(platform::ToQString(ToolComment()));
    // Consuming the event keeps the line edit from selecting a word in the new text. With no
    // ToolComment set, the double-click behaves as usual.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace marvane::tessmark::ui
