/*
 * Gathers the values for hand roughing and passes button presses to handlers that the owner of the
 * dialog sets. Build makes the widgets with their defaults and LoadSettings then lays the stored
 * values over them, so a default stands wherever nothing is stored. Each showing runs Activate,
 * which refreshes the home point and decides what is enabled. Fields reads the widgets back into
 * one record, and StoreSettings writes part of that record to the shared registry section.
 */
#include "tessmark/ui/machining/frm_hand.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/dialog_parts.h"
#include "tessmark/ui/machining/frm_mill.h"

namespace marvane::tessmark::ui {

namespace {

// The box number is appended to this prefix, so box 0 is stored as "Hand0". Loading and storing
// must use the same prefix and numbering.
constexpr std::string_view kHandPrefix = "Hand";
constexpr const char* kGridKey = "HandGrid";
constexpr const char* kStyleKey = "GridInUse";

}  // namespace

frmHand::frmHand(settings::RegistrySettings& registry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(platform::ToQString(kHandSection));
  setWindowTitle("Hand");
  setModal(true);
  Build();
  LoadSettings();
}

void frmHand::Build() {
  panel_ = AddContentPanel(*this);
  auto* top = new QVBoxLayout(panel_);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  const LabelledField boxes[] = {{HandField::kClearance, "Label7", "Clearance Height"},
                                 {HandField::kRapid, "Label2", "Rapid Height"},
                                 {HandField::kDepth, "Label1", "Machining Depth"},
                                 {HandField::kMaxPeck, "Label3", "Maximum Peck"},
                                 {HandField::kComment, "SSPanel2", " Program Comment"}};
  AddLabelledFields(*grid, this, boxes, data_);
  // The index row goes directly below the labelled boxes: they fill rows 0 to 4, so it gets row 5.
  index_ =
      AddIndexRow(*grid, static_cast<int>(std::size(boxes)), this, data_, HandField::kIndexAngle);

  auto* grid_frame =
      OptionGroup<3>("fraGrid", "Grid", style_, "optStyle", {"None", "Ortho", "Snap"}, this, false);
  grid_ = new QLineEdit("10", grid_frame);
  grid_->setObjectName("txtGrid");
  grid_frame->layout()->addWidget(grid_);
  style_[0]->setChecked(true);
  top->addWidget(grid_frame);
  retract_panel_ =
      OptionGroup<2>("pnlRetract", "Retract ", retract_, "Style", {"On", "Off"}, this, false);
  retract_[0]->setChecked(true);
  top->addWidget(retract_panel_);

  const auto [home_panel, select] = BuildToolchangePanel(this, home_, false);
  top->addWidget(home_panel);

  auto* move = new QWidget(this);
  move->setObjectName("picMove");
  auto* buttons = new QHBoxLayout(move);
  const auto button = [buttons, move](const char* name, const char* caption) {
    return AddButton(*buttons, move, name, caption);
  };
  QPushButton* new_path = button("cmdChangePath", "New Tool Path");
  change_tool_ = button("cmdChangeTool", "Change Tool");
  QPushButton* hand = button("tbButton(9)", "Hand Rough");
  hand->setToolTip("Hand Rough");
  ok_ = button("cmdGO", "Ok");
  QPushButton* cancel = button("cmdStop", "Cancel");
  top->addWidget(move);

  // The returned slot keeps a reference to the member, not a copy of the function. The handlers
  // are still empty while Build runs, so a copy would stay empty after the owner sets them. An
  // unset handler leaves only the hiding.
  const auto hiding = [this](std::function<void()>& handler) {
    return [this, &handler]() {
      hide();
      if (handler) handler();
    };
  };
  connect(select, &QPushButton::clicked, this, hiding(OnSelectPoint));
  // Unlike the other buttons, this one leaves the dialog showing.
  connect(new_path, &QPushButton::clicked, this, [this]() {
    if (OnNewToolpath) OnNewToolpath();
  });
  connect(change_tool_, &QPushButton::clicked, this, hiding(OnChangeTool));
  connect(hand, &QPushButton::clicked, this, hiding(OnHandRough));
  connect(ok_, &QPushButton::clicked, this, hiding(OnOk));
  connect(cancel, &QPushButton::clicked, this, hiding(OnCancel));
}

void frmHand::LoadSettings() {
  LoadNumbered(registry_, kSharedSection, kHandPrefix, std::span(data_).first(HandField::kStored));
  const std::string grid = registry_.Read(kSharedSection, kGridKey);
  // An empty reading keeps the "10" set in Build.
  if (!grid.empty()) grid_->setText(platform::ToQString(grid));
  // The style's numeric value picks the radio button, so the enum order must match the captions
  // None, Ortho, Snap. Fields relies on the same order in the other direction.
  style_[static_cast<std::size_t>(GridStyleFromStored(registry_.Read(kSharedSection, kStyleKey)))]
      ->setChecked(true);
}

HandFields frmHand::Fields() const {
  HandFields fields;
  for (std::size_t i = 0; i < data_.size(); ++i) fields.Data[i] = data_[i]->text().toStdString();
  for (std::size_t i = 0; i < 3; ++i) fields.Home[i] = home_[i]->text().toStdString();
  // Retract counts as on unless Off is checked.
  fields.RetractOn = !retract_[1]->isChecked();
  fields.Index = index_->isChecked();
  fields.GridText = grid_->text().toStdString();
  for (std::size_t i = 0; i < style_.size(); ++i) {
    if (style_[i]->isChecked()) fields.Grid = static_cast<HandGridStyle>(i);
  }
  return fields;
}

void frmHand::StoreSettings() {
  const HandFields fields = Fields();
  registry_.Write(kSharedSection, kGridKey, fields.GridText);
  registry_.Write(kSharedSection, kStyleKey, StoredGridStyle(fields.Grid));
  for (std::size_t i = 0; i < 3; ++i) {
    // The axis letter is picked by position, so i = 1 writes "HomeY".
    registry_.Write(kSharedSection, std::string("Home") + "XYZ"[i], fields.Home[i]);
  }
  // Only the first kStored boxes are kept, the same range that LoadSettings reads. The retract and
  // index choices are not written.
  for (int i = 0; i < HandField::kStored; ++i) {
    registry_.Write(kSharedSection, std::string(kHandPrefix) + std::to_string(i),
                    fields.Data[static_cast<std::size_t>(i)]);
  }
}

void frmHand::ShowChangeTool(bool shown) {
  change_tool_->setVisible(shown);
}

void frmHand::SetIndexTicked(bool ticked) {
  index_->setChecked(ticked);
}

void frmHand::SetPickedHome(const std::array<std::string, 3>& home, bool over_activation) {
  // Activate restores the home boxes on every showing, so text set here alone would be replaced.
  // Keeping the point lets RestoreHome use it; without `over_activation` only the boxes change.
  if (over_activation) picked_home_ = home;
  for (std::size_t i = 0; i < 3; ++i) home_[i]->setText(platform::ToQString(home[i]));
}

void frmHand::Activate() {
  for (int i = 0; i < HandField::kStored; ++i) data_[static_cast<std::size_t>(i)]->selectAll();
  RestoreHome(registry_, kSharedSection, home_, &picked_home_);
  // TempFolder must be set before the dialog is shown, because Ok and the retract choice follow
  // from what is found there.
  const HandEnablement on = HandActivation(TempFolder);
  ok_->setEnabled(on.Ok);
  retract_panel_->setEnabled(on.Retract);
}

void frmHand::showEvent(QShowEvent* event) {
  // The stored place is applied at the first showing only; later showings reuse the same window.
  // The size is settled before the move.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kHandSection);
  }
  QDialog::showEvent(event);
  Activate();
}

void frmHand::hideEvent(QHideEvent* event) {
  StorePlace(*this, registry_, kHandSection);
  QDialog::hideEvent(event);
}

}  // namespace marvane::tessmark::ui
