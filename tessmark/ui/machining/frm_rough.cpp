/*
 * Shows the settings of a raster pocket and hands them out as one RoughFields value, while the
 * buttons pass control to callbacks set by the owner. The constructor builds the widgets and loads
 * the stored numbers; Activate, run on each showing, brings the home point, the buttons and the
 * island options into line with the chain files in TempFolder. That folder and Docked therefore
 * have to be set before the dialog is shown. Picking a point hides the dialog, and SetPickedHome
 * brings the result back.
 */
#include "tessmark/ui/machining/frm_rough.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/dialog_parts.h"

namespace marvane::tessmark::ui {

namespace {}  // namespace

frmRough::frmRough(settings::RegistrySettings& registry, bool allow_check_entry,
                   bool profile_all_depths, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(platform::ToQString(kRoughSection));
  setWindowTitle("Pocket");
  setModal(true);
  Build(allow_check_entry);
  LoadSettings();
  // This tick comes from the caller and not from the registry, and StoreSettings does not save it.
  multi_->setChecked(profile_all_depths);
}

void frmRough::Build(bool allow_check_entry) {
  panel_ = AddContentPanel(*this);
  auto* top = new QVBoxLayout(panel_);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  const LabelledField boxes[] = {{RoughField::kClearance, "lblClear", "Clearance Height", "0"},
                                 {RoughField::kRapid, "lblRapid", "Rapid Height", "0"},
                                 {RoughField::kDepth, "lblDepth", "Machining Depth", "0"},
                                 {RoughField::kMaxPeck, "lblMaxPeck", "Maximum Peck", "0"},
                                 {RoughField::kEdge, "lblEdge", "Edge Allowance", "0"},
                                 {RoughField::kLine, "lblLine", "Line", "0"},
                                 {RoughField::kRadius, "lblRadius", "Radius", "0"},
                                 {RoughField::kStepover, "lblPercent", "% Stepover", "70"},
                                 {RoughField::kAngle, "lblAngle", "Pocketing Angle", "0"},
                                 {RoughField::kComment, "SSPanel2", " Program Comment", "0"}};
  const auto labels = AddLabelledFields(*grid, this, boxes, data_, this);
  // The labels are kept by RoughField number, like data_, so that ChooseEntry can grey a box and
  // its label with the same index.
  std::copy(labels.begin(), labels.end(), labels_.begin());
  // Ten boxes take rows 0 to 9, so the index row becomes row 10. Adding a box to the table moves
  // it down by itself.
  const int row = static_cast<int>(std::size(boxes));
  index_ = AddIndexRow(*grid, row, this, data_, RoughField::kIndexAngle);

  const auto [home_panel, select] = BuildToolchangePanel(this, home_, true);
  for (QLineEdit* box : home_) box->installEventFilter(this);
  select->setToolTip("Select Point");
  top->addWidget(home_panel);

  island_panel_ =
      OptionGroup<2>("pnlIsland", "Island style", island_, "Style", {"Hop", "Follow"}, this);
  auto* entry_frame = OptionGroup<3>("fraEntry", "Entry style", entry_, "optEntry",
                                     {"None", "Radius", "Line"}, this);
  entry_check_ = new QCheckBox("Entry", entry_frame);
  entry_check_->setObjectName("chkEntry");
  entry_check_->setChecked(true);
  // Hiding the checkbox does not clear it: Fields() still reports EntryTicked as true when the
  // caller does not allow the choice.
  entry_check_->setVisible(allow_check_entry);
  entry_frame->layout()->addWidget(entry_check_);
  auto* corner_frame =
      OptionGroup<2>("fraCorner", "Corner style", corner_, "optCorner", {"Roll", "Sharp"}, this);
  auto* direction_frame = OptionGroup<3>("fraComp", "Direction", direction_, "optComp",
                                         {"Off", "Climb Cut", "Conventional Cut"}, this);
  auto_select_ = new QCheckBox("Auto Select", direction_frame);
  auto_select_->setObjectName("chkAuto");
  auto_select_->setChecked(true);
  direction_frame->layout()->addWidget(auto_select_);
  auto* multi_panel = new QWidget(this);
  multi_panel->setObjectName("SSPanel5");
  auto* multi_layout = new QHBoxLayout(multi_panel);
  multi_ = new QCheckBox("Profile at all depths", multi_panel);
  multi_->setObjectName("chkMulti");
  multi_layout->addWidget(multi_);
  // The casts give the list a single element type, without which the loop would not compile.
  for (QWidget* w :
       {island_panel_, static_cast<QWidget*>(entry_frame), static_cast<QWidget*>(corner_frame),
        static_cast<QWidget*>(direction_frame), multi_panel}) {
    top->addWidget(w);
  }
  // These starting choices are the same ones that Fields() falls back to. setChecked does not emit
  // clicked, so the entry boxes get their enabled state later, from Activate.
  island_[1]->setChecked(true);
  entry_[1]->setChecked(true);
  corner_[0]->setChecked(true);
  direction_[1]->setChecked(true);
  for (int i = 0; i < 3; ++i) {
    // The loop number is cast straight to EntryStyle, so the order None, Radius, Line of the
    // buttons has to match the values of the enum. It is captured by value, since the loop is over
    // when a click comes.
    connect(entry_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
            [this, i]() { ChooseEntry(static_cast<EntryStyle>(i)); });
  }

  auto* buttons = new QHBoxLayout;
  top->addLayout(buttons);
  const auto button = [this, buttons](const char* name, const char* caption) {
    return AddButton(*buttons, this, name, caption);
  };
  QPushButton* new_style = button("tbButton(9)", "");
  new_style->setToolTip("Old Style Pocketing");
  new_style->setText("Pocket");
  pockets_ = button("cmdPockets", "Standard Pockets");
  // Stays hidden until Activate looks at Docked.
  pockets_->hide();
  QPushButton* new_path = button("cmdChangePath", "New Tool Path");
  change_tool_ = button("cmdChangeTool", "Change Tool");
  ok_ = button("cmdGO", "Ok");
  ok_->setDefault(true);
  // Ok waits for Activate to find at least one chain file.
  ok_->setEnabled(false);
  QPushButton* cancel = button("cmdStop", "Cancel");
  // Holds a reference to the callback member and not a copy, because the owner assigns the
  // callbacks after the constructor has made these connections. An unset callback is skipped. Ok
  // and New Tool Path pass false and leave the dialog on screen.
  const auto hand_over = [this](std::function<void()>& action, bool hide_first) {
    return [this, &action, hide_first]() {
      if (hide_first) hide();
      if (action) action();
    };
  };
  connect(select, &QPushButton::clicked, this, hand_over(OnSelectPoint, true));
  connect(new_style, &QPushButton::clicked, this, hand_over(OnNewStyle, true));
  connect(pockets_, &QPushButton::clicked, this, hand_over(OnStandardPockets, true));
  connect(new_path, &QPushButton::clicked, this, hand_over(OnNewToolpath, false));
  connect(change_tool_, &QPushButton::clicked, this, hand_over(OnChangeTool, true));
  connect(ok_, &QPushButton::clicked, this, hand_over(OnOk, false));
  connect(cancel, &QPushButton::clicked, this, hand_over(OnCancel, true));
}

// Only the first kStored boxes are loaded, and StoreSettings saves the same range. Changing one
// range alone would break the match between boxes and keys.
void frmRough::LoadSettings() {
  LoadNumbered(registry_, kSharedSection, kRoughPrefix,
               std::span(data_).first(RoughField::kStored));
}

// Radius entry enables both boxes, Line enables the line box alone, and None disables both.
// Calling this from a click handler does not loop, because setChecked emits no clicked signal.
void frmRough::ChooseEntry(EntryStyle entry) {
  entry_[static_cast<std::size_t>(entry)]->setChecked(true);
  const bool radius = entry == EntryStyle::kRadius;
  const bool line = entry != EntryStyle::kNone;
  labels_[RoughField::kRadius]->setEnabled(radius);
  data_[RoughField::kRadius]->setEnabled(radius);
  labels_[RoughField::kLine]->setEnabled(line);
  data_[RoughField::kLine]->setEnabled(line);
}

RoughFields frmRough::Fields() const {
  RoughFields fields;
  for (std::size_t i = 0; i < data_.size(); ++i) fields.Data[i] = data_[i]->text().toStdString();
  for (std::size_t i = 0; i < 3; ++i) fields.Home[i] = home_[i]->text().toStdString();
  // Each choice is made by testing the options other than the default, so a group with nothing
  // checked gives Follow, Radius, Roll or Climb. The texts are copied as typed, with no check of
  // their numbers.
  fields.Island = island_[0]->isChecked() ? RasterIslandStyle::kHop : RasterIslandStyle::kFollow;
  fields.Entry = entry_[0]->isChecked()   ? EntryStyle::kNone
                 : entry_[2]->isChecked() ? EntryStyle::kLine
                                          : EntryStyle::kRadius;
  fields.EntryTicked = entry_check_->isChecked();
  fields.Corner = corner_[1]->isChecked() ? CornerStyle::kSharp : CornerStyle::kRoll;
  fields.Direction = direction_[0]->isChecked()   ? CutDirection::kOff
                     : direction_[2]->isChecked() ? CutDirection::kConventional
                                                  : CutDirection::kClimb;
  fields.AutoSelect = auto_select_->isChecked();
  fields.ProfileAllDepths = multi_->isChecked();
  fields.Index = index_->isChecked();
  return fields;
}

void frmRough::StoreSettings() {
  StoreNumbered(registry_, kSharedSection, kRoughPrefix,
                std::span(data_).first(RoughField::kStored));
  StoreHome(registry_, kSharedSection, home_);
}

void frmRough::SetIndexTicked(bool ticked) {
  index_->setChecked(ticked);
}

void frmRough::SetPickedHome(const std::array<std::string, 3>& home, bool over_activation) {
  // Kept besides the boxes because Activate rewrites them; it passes this value to RestoreHome
  // along with the stored point. With over_activation false, just the boxes change.
  if (over_activation) picked_home_ = home;
  for (std::size_t i = 0; i < 3; ++i) home_[i]->setText(platform::ToQString(home[i]));
}

void frmRough::ShowChangeTool(bool shown) {
  change_tool_->setVisible(shown);
}

// Has to be called by the host when Panel() is shown inside another window, as the dialog's own
// showEvent does not run then.
void frmRough::Activate() {
  RestoreHome(registry_, kSharedSection, home_, &picked_home_);
  const std::size_t chains = CountChainFiles(TempFolder);
  ok_->setEnabled(chains > 0);
  pockets_->setVisible(Docked);
  // Islands are possible only with two chains or more.
  const bool islands = chains > 1;
  // With one chain Ok works but the island choice is greyed; with three, both are usable. Greying
  // keeps the checked option, so Fields() still returns an island style for a single chain.
  island_panel_->setEnabled(islands);
  for (QRadioButton* b : island_) b->setEnabled(islands);
  // Applies the current entry choice again to set the enabled state of the line and radius boxes,
  // which no click may have done yet.
  ChooseEntry(Fields().Entry);
}

void frmRough::showEvent(QShowEvent* event) {
  // Size and stored place are applied once, while Activate below runs on every showing because the
  // chain files may have changed in between.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kRoughSection);
  }
  QDialog::showEvent(event);
  Activate();
}

void frmRough::hideEvent(QHideEvent* event) {
  StorePlace(*this, registry_, kRoughSection);
  QDialog::hideEvent(event);
}

bool frmRough::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the comment box replaces its text with the tool's comment. Returning true
  // stops the event, so the box does not also select a word; without a ToolComment callback the
  // click works as usual.
  if (watched == data_[RoughField::kComment] && event->type() == QEvent::MouseButtonDblClick &&
      ToolComment) {
    data_[RoughField::kComment]->setText(platform::ToQString(ToolComment()));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace marvane::tessmark::ui
