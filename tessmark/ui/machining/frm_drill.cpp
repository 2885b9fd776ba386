/*
 * Collects the input for a drilling operation: heights, peck, dwell, comment, index angle, home
 * point and one of the drilling cycles. Build makes the widgets, then LoadSettings fills them and
 * passes the stored cycle to ChooseCycle, the one place where the cycle changes and its dependent
 * controls follow. Each showing runs Activate, which restores the home point and decides whether
 * Ok is available. The owner reads the input through Fields(), saves it with StoreSettings and
 * does the actual work in the callbacks behind the buttons.
 */
#include "tessmark/ui/machining/frm_drill.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/dialog_parts.h"
#include "tessmark/ui/machining/drill_animation.h"

namespace marvane::tessmark::ui {

namespace {

// Numbers under which TakeTexts asks for the two captions of the peck label, which serves as the
// pitch label while tapping.
constexpr int kPeckTextNumber = 600;
constexpr int kPitchTextNumber = 742;

}  // namespace

frmDrill::frmDrill(settings::RegistrySettings& registry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(platform::ToQString(kDrillSection));
  setWindowTitle("Drill");
  setModal(true);
  // Build must come first: LoadSettings writes into the boxes and, through ChooseCycle, uses the
  // labels, the cycle buttons and the animation.
  Build();
  LoadSettings();
}

void frmDrill::Build() {
  panel_ = AddContentPanel(*this);
  auto* top = new QVBoxLayout(panel_);
  auto* upper = new QHBoxLayout;
  top->addLayout(upper);
  auto* grid = new QGridLayout;
  upper->addLayout(grid);
  const LabelledField boxes[] = {{DrillField::kClearance, "lblClear", "Clearance Height"},
                                 {DrillField::kRapid, "lblRapid", "Rapid Height"},
                                 {DrillField::kDepth, "lblDepth", "Machining Depth"},
                                 {DrillField::kPeck, "lblMaxPeck", "Maximum Peck"},
                                 {DrillField::kDwell, "lblDwell", "Dwell Time"},
                                 {DrillField::kComment, "SSPanel2", " Program Comment"}};
  const auto labels = AddLabelledFields(*grid, this, boxes, data_, this);
  peck_label_ = labels[DrillField::kPeck];
  dwell_label_ = labels[DrillField::kDwell];
  // The index row follows the last entry of the table, so adding a field above moves it down by
  // itself.
  const int row = static_cast<int>(std::size(boxes));
  index_ = AddIndexRow(*grid, row, this, data_, DrillField::kIndexAngle);

  auto* cycle_frame = new QGroupBox("G81", this);
  cycle_frame->setObjectName("fraAvi");
  cycle_frame_ = cycle_frame;
  auto* cycle_layout = new QGridLayout(cycle_frame);
  // Indexed by cycle number, not by position on screen, so the empty entry has to stay to keep the
  // last one at index 8.
  static constexpr const char* kTips[] = {"Feed in; Rapid out",
                                          "Feed in; Dwel; Rapid out",
                                          "Feed in; Radpi out; Rapid back; Feed in; etc.",
                                          "Tapping",
                                          "Feed in; Feed out",
                                          "Feed in; Orient Tool; Rapid out",
                                          "Feed in; Break chip; Feed in; etc.",
                                          "",
                                          "Feed in; Dwell; Feed out"};
  int place = 0;
  for (const int i : kCycleButtons) {
    // Cycle 0 reads G81 and cycle 8 reads G89, while the object name keeps the plain number.
    auto* button = new QRadioButton(QString("G8%1").arg(i + 1), cycle_frame);
    button->setObjectName(Indexed("optG80", i));
    button->setToolTip(kTips[i]);
    cycles_[static_cast<std::size_t>(i)] = button;
    // Two buttons to a row: the fourth, at place 3, goes to row 1, column 1.
    cycle_layout->addWidget(button, place / 2, place % 2);
    ++place;
    // setChecked does not emit clicked, so ChooseCycle can tick the button without calling itself
    // again.
    connect(button, &QRadioButton::clicked, this, [this, i]() { ChooseCycle(i); });
  }
  upper->addWidget(cycle_frame);
  auto* picture = new QWidget(this);
  picture->setObjectName("pnlAvi");
  auto* picture_layout = new QVBoxLayout(picture);
  animation_ = new DrillAnimation(picture);
  picture_layout->addWidget(animation_);
  upper->addWidget(picture);

  auto* move = new QWidget(this);
  move->setObjectName("picMove");
  auto* move_layout = new QVBoxLayout(move);
  const auto [home_panel, select] = BuildToolchangePanel(move, home_, true);
  move_layout->addWidget(home_panel);
  auto* buttons = new QHBoxLayout;
  move_layout->addLayout(buttons);
  const auto button = [buttons, move](const char* name, const char* caption) {
    return AddButton(*buttons, move, name, caption);
  };
  QPushButton* new_path = button("cmdChangePath", "New Tool Path");
  change_tool_ = button("cmdChangeTool", "Change Tool");
  QPushButton* wizard = button("cmdDrillWizard", "Multiple Drill Wizard");
  ok_ = button("cmdGO", "Ok");
  QPushButton* cancel = button("cmdStop", "Cancel");
  top->addWidget(move);

  // Builds the handler of a button. The callback is held by reference to the member because it is
  // normally still unset while the constructor runs; a copy would stay empty for good. With
  // hide_first the window is gone, and its place stored, before the owner acts. Ok and New Tool
  // Path leave it open and the decision to the owner.
  const auto hand_over = [this](std::function<void()>& action, bool hide_first) {
    return [this, &action, hide_first]() {
      if (hide_first) hide();
      if (action) action();
    };
  };
  connect(select, &QPushButton::clicked, this, hand_over(OnSelectPoint, true));
  connect(new_path, &QPushButton::clicked, this, hand_over(OnNewToolpath, false));
  connect(change_tool_, &QPushButton::clicked, this, hand_over(OnChangeTool, true));
  connect(wizard, &QPushButton::clicked, this, hand_over(OnWizard, true));
  connect(ok_, &QPushButton::clicked, this, hand_over(OnOk, false));
  connect(cancel, &QPushButton::clicked, this, hand_over(OnCancel, true));
}

void frmDrill::LoadSettings() {
  LoadNumbered(registry_, kSharedSection, kDrillPrefix, data_);
  // The home point is not loaded here; Activate restores it at each showing.
  ChooseCycle(CycleFromText(registry_.Read(kSharedSection, kCycleValue)));
}

// Also called with the cycle unchanged, to refresh the label texts. The number must belong to a
// button made in Build, since its slot in cycles_ is used without a null check.
void frmDrill::ChooseCycle(int cycle) {
  cycle_ = cycle;
  const DrillCycleControls controls = ControlsForCycle(cycle);
  // The tapping cycle uses the peck box for the pitch, so only the caption changes and the value
  // stays in the same field.
  peck_label_->setText(platform::ToQString(cycle == kTappingCycle ? pitch_text_ : peck_text_));
  peck_label_->setEnabled(controls.Peck);
  data_[DrillField::kPeck]->setEnabled(controls.Peck);
  dwell_label_->setEnabled(controls.Dwell);
  data_[DrillField::kDwell]->setEnabled(controls.Dwell);
  cycles_[static_cast<std::size_t>(cycle)]->setChecked(true);
  static_cast<QGroupBox*>(cycle_frame_)->setTitle(platform::ToQString(controls.FrameCaption));
  animation_->Open(controls.AnimationNumber);
}

void frmDrill::TakeTexts(const std::function<std::string(int)>& text) {
  peck_text_ = text(kPeckTextNumber);
  pitch_text_ = text(kPitchTextNumber);
  // The label shows a copy of the text, so the current cycle is applied again to bring the new one
  // in.
  ChooseCycle(cycle_);
}

DrillFields frmDrill::Fields() const {
  DrillFields fields;
  for (std::size_t i = 0; i < data_.size(); ++i) fields.Data[i] = data_[i]->text().toStdString();
  for (std::size_t i = 0; i < 3; ++i) fields.Home[i] = home_[i]->text().toStdString();
  // ChooseCycle keeps cycle_ in step with the ticked button, so the buttons need not be searched.
  fields.Cycle = cycle_;
  fields.Index = index_->isChecked();
  return fields;
}

void frmDrill::StoreSettings() {
  StoreNumbered(registry_, kSharedSection, kDrillPrefix, data_);
  // Cycle 3 is written as " 3", with a leading space; LoadSettings reads the value back through
  // CycleFromText.
  registry_.Write(kSharedSection, kCycleValue, " " + std::to_string(cycle_));
  StoreHome(registry_, kSharedSection, home_);
}

void frmDrill::SetIndexTicked(bool ticked) {
  index_->setChecked(ticked);
}

void frmDrill::SetPickedHome(const std::array<std::string, 3>& home, bool over_activation) {
  // Activate runs RestoreHome on these boxes at the next showing. A point meant to outlast that is
  // also kept in picked_home_, which RestoreHome is given; otherwise it is only put into the boxes
  // now.
  if (over_activation) picked_home_ = home;
  for (std::size_t i = 0; i < 3; ++i) home_[i]->setText(platform::ToQString(home[i]));
}

void frmDrill::ShowChangeTool(bool shown) {
  change_tool_->setVisible(shown);
}

void frmDrill::Activate() {
  for (QLineEdit* edit : data_) edit->selectAll();
  RestoreHome(registry_, kSharedSection, home_, &picked_home_);
  // Ok needs at least one chain file in the temp folder. They are counted at each showing, so the
  // button follows what was picked in between.
  ok_->setEnabled(CountChainFiles(TempFolder) > 0);
}

void frmDrill::showEvent(QShowEvent* event) {
  // Only the first showing moves the window to its stored place, after its size is settled; later
  // ones leave it where it is.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kDrillSection);
  }
  QDialog::showEvent(event);
  Activate();
}

void frmDrill::hideEvent(QHideEvent* event) {
  // Runs at each hide, including those done by the buttons before their callback, so the place is
  // up to date before the owner acts.
  StorePlace(*this, registry_, kDrillSection);
  QDialog::hideEvent(event);
}

bool frmDrill::eventFilter(QObject* watched, QEvent* event) {
  // The filter is installed for the comment's sake: a double click there replaces the text with
  // the tool's comment. With no callback set, the box handles the click as usual.
  if (watched == data_[DrillField::kComment] && event->type() == QEvent::MouseButtonDblClick &&
      ToolComment) {
    data_[DrillField::kComment]->setText(platform::ToQString(ToolComment()));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace marvane::tessmark::ui
