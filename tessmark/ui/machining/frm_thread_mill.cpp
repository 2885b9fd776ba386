/*
 * Collects the values for milling a thread and lets the user go on only when the chain files pass
 * CheckThreadChains and the post checkbox is ticked. The constructor builds the widgets and loads
 * the stored numbers; each showing runs Activate, which checks the chains again and sets the Ok
 * button. Fields() gives the owner a snapshot of the whole dialog, and the buttons pass control
 * through callbacks. TempFolder has to be set before the dialog is shown, since the check reads
 * it.
 */
#include "tessmark/ui/machining/frm_thread_mill.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/dialog_parts.h"
#include "tessmark/ui/machining/frm_mill.h"

namespace marvane::tessmark::ui {

namespace {

// Loading and storing share this prefix, so changing it would leave the numbers already stored
// under the old keys unread.
constexpr std::string_view kThreadPrefix = "ThreadMill";

// The group box needs its layout before this is called, because the button is added through
// group->layout(). The button group makes the options exclude each other.
QRadioButton* Option(QGroupBox* group, QButtonGroup* buttons, const char* name, int index,
                     const char* caption) {
  auto* button = new QRadioButton(caption, group);
  button->setObjectName(Indexed(name, index));
  button->setToolTip(caption);
  buttons->addButton(button);
  group->layout()->addWidget(button);
  return button;
}

}  // namespace

frmThreadMill::frmThreadMill(settings::RegistrySettings& registry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(platform::ToQString(kThreadSection));
  setWindowTitle("ThreadMill");
  setModal(true);
  Build();
  LoadSettings();
}

void frmThreadMill::Build() {
  panel_ = AddContentPanel(*this);
  auto* top = new QVBoxLayout(panel_);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  const LabelledField boxes[] = {{ThreadField::kClearance, "lblClear", "Clearance Height"},
                                 {ThreadField::kRapid, "lblRapid", "Rapid Height"},
                                 {ThreadField::kDepth, "lblDepth", "Machining Depth"},
                                 {ThreadField::kPitch, "lblEdge", "Thread Pitch"},
                                 {ThreadField::kTaper, "lblTaper", "Taper Angle"},
                                 {ThreadField::kLine, "lblLine", "Line"},
                                 {ThreadField::kRadius, "lblRadius", "Radius"},
                                 {ThreadField::kComment, "SSPanel2", " Program Comment"}};
  const auto labels = AddLabelledFields(*grid, this, boxes, data_);
  // These two labels are kept because ShowEntry greys them together with their boxes.
  line_label_ = labels[ThreadField::kLine];
  radius_label_ = labels[ThreadField::kRadius];
  // Eight boxes take rows 0 to 7, which leaves row 8 for the index row.
  const int row = static_cast<int>(std::size(boxes));
  index_ = AddIndexRow(*grid, row, this, data_, ThreadField::kIndexAngle);

  const auto frame = [this, top](const char* name, const char* caption) {
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(name);
    // A layout created with a parent installs itself on it and is owned by it, so the pointer need
    // not be kept. Option finds it again through layout().
    new QHBoxLayout(group);
    top->addWidget(group);
    return group;
  };
  QGroupBox* side = frame("fraComp", "Side");
  auto* sides = new QButtonGroup(side);
  // Slots follow the number in the object name, so Internal is 1 and External is 2.
  comp_[1] = Option(side, sides, "optComp", 1, "Internal");
  comp_[2] = Option(side, sides, "optComp", 2, "External");
  comp_[1]->setChecked(true);
  QGroupBox* direction = frame("fraCorner", "Direction");
  // No direction is chosen at first: the thread is then cut anticlockwise.
  auto* directions = new QButtonGroup(direction);
  corner_[1] = Option(direction, directions, "optCorner", 1, "Clockwise");
  corner_[0] = Option(direction, directions, "optCorner", 0, "Anti-clockwise");
  // A checkable push button that sits in the same frame but not in the button group, so it keeps
  // its own state next to either direction.
  up_down_ = new QPushButton("Up/Down", direction);
  up_down_->setObjectName("chkUpDown");
  up_down_->setCheckable(true);
  up_down_->setAutoDefault(false);
  direction->layout()->addWidget(up_down_);
  QGroupBox* entry = frame("fraEntry", "Entry style");
  auto* entries = new QButtonGroup(entry);
  entry_[1] = Option(entry, entries, "optEntry", 1, "Radius");
  entry_[0] = Option(entry, entries, "optEntry", 0, "None");
  entry_[1]->setChecked(true);
  auto* post_panel = new QWidget(this);
  post_panel->setObjectName("SSPanel5");
  auto* post_layout = new QHBoxLayout(post_panel);
  post_ = new QCheckBox("The post configure file I plan to use is able to perform Thread Milling!",
                        post_panel);
  post_->setObjectName("chkPost");
  post_->setChecked(true);
  post_layout->addWidget(post_);
  top->addWidget(post_panel);

  const auto [home_panel, select] = BuildToolchangePanel(this, home_, false);
  top->addWidget(home_panel);

  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](const char* name, const char* caption) {
    return AddButton(*buttons, this, name, caption);
  };
  QPushButton* new_path = button("cmdChangePath", "New Tool Path");
  change_tool_ = button("cmdChangeTool", "Change Tool");
  ok_ = button("cmdGO", "Ok");
  QPushButton* cancel = button("cmdStop", "Cancel");
  top->addLayout(buttons);

  // The handler is held by reference, so a callback assigned after construction is the one that
  // runs. The dialog is hidden even when no callback is set.
  const auto hiding = [this](std::function<void()>& handler) {
    return [this, &handler]() {
      hide();
      if (handler) handler();
    };
  };
  connect(select, &QPushButton::clicked, this, hiding(OnSelectPoint));
  connect(new_path, &QPushButton::clicked, this, [this]() {
    if (OnNewToolpath) OnNewToolpath();
  });
  connect(change_tool_, &QPushButton::clicked, this, hiding(OnChangeTool));
  connect(ok_, &QPushButton::clicked, this, [this]() {
    if (OnOk) OnOk();
  });
  connect(cancel, &QPushButton::clicked, this, hiding(OnCancel));
  // Ticking the box is not enough to enable Ok: the last chain check must have passed too.
  // Activate applies the same two conditions, so both places have to agree.
  connect(post_, &QCheckBox::clicked, this,
          [this](bool ticked) { ok_->setEnabled(ticked && chains_found_); });
  // Moves the focus off the toggle after each click, so a following press of the space bar acts on
  // the post checkbox instead.
  connect(up_down_, &QPushButton::clicked, this, [this]() { post_->setFocus(); });
  for (QRadioButton* option : entry_) {
    connect(option, &QRadioButton::clicked, this, [this]() { ShowEntry(); });
  }
}

// Line and radius are used together here: Radius enables both boxes and None disables both. The
// texts stay as they are, so Fields() still returns them when greyed.
void frmThreadMill::ShowEntry() {
  const bool radius = entry_[1]->isChecked();
  for (QWidget* widget :
       {line_label_, radius_label_, static_cast<QWidget*>(data_[ThreadField::kLine]),
        static_cast<QWidget*>(data_[ThreadField::kRadius])}) {
    widget->setEnabled(radius);
  }
}

void frmThreadMill::LoadSettings() {
  LoadNumbered(registry_, kSharedSection, kThreadPrefix, data_);
}

ThreadFields frmThreadMill::Fields() const {
  ThreadFields fields;
  for (std::size_t i = 0; i < data_.size(); ++i) fields.Data[i] = data_[i]->text().toStdString();
  for (std::size_t i = 0; i < 3; ++i) fields.Home[i] = home_[i]->text().toStdString();
  // One button of each pair decides the flag: false stands for External, and for no radius entry.
  fields.Internal = comp_[1]->isChecked();
  fields.Clockwise = corner_[1]->isChecked();
  fields.EntryRadius = entry_[1]->isChecked();
  fields.UpDown = up_down_->isChecked();
  fields.Index = index_->isChecked();
  return fields;
}

// Saves the boxes and the home point. Side, direction, entry style and Up/Down are not saved, so a
// new dialog starts them from the choices made in Build.
void frmThreadMill::StoreSettings() {
  StoreNumbered(registry_, kSharedSection, kThreadPrefix, data_);
  StoreHome(registry_, kSharedSection, home_);
}

void frmThreadMill::ShowChangeTool(bool shown) {
  change_tool_->setVisible(shown);
}

void frmThreadMill::SetIndexTicked(bool ticked) {
  index_->setChecked(ticked);
}

void frmThreadMill::SetPickedHome(const std::array<std::string, 3>& home, bool over_activation) {
  // Remembered for Activate, which fills the home boxes again on the next showing and would
  // otherwise see the stored point alone.
  if (over_activation) picked_home_ = home;
  for (std::size_t i = 0; i < 3; ++i) home_[i]->setText(platform::ToQString(home[i]));
}

void frmThreadMill::Activate() {
  // With the whole text selected, typing in a box replaces the old value.
  for (QLineEdit* edit : data_) edit->selectAll();
  RestoreHome(registry_, kSharedSection, home_, &picked_home_);
  ShowEntry();
  const ThreadChainCheck check = CheckThreadChains(TempFolder);
  // Kept for the click handler of the post checkbox, which can then set Ok without reading the
  // files again.
  chains_found_ = check.Ok();
  ok_->setEnabled(check.Ok() && post_->isChecked());
  // The message comes over the dialog once it is shown.
  if (check.Refusal && ChainRefused) {
    // A zero timer runs the callback after control returns to the event loop, when the show event
    // has finished. The text is copied because check is gone by then, and passing this as context
    // drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this, text = *check.Refusal]() { ChainRefused(text); });
  }
}

void frmThreadMill::showEvent(QShowEvent* event) {
  // Only the first showing sizes and places the window; the chain check in Activate is repeated on
  // every one.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kThreadSection);
  }
  QDialog::showEvent(event);
  Activate();
}

void frmThreadMill::hideEvent(QHideEvent* event) {
  // Stored on each hide, so the place is also kept when the dialog steps aside for a point pick or
  // a tool change.
  StorePlace(*this, registry_, kThreadSection);
  QDialog::hideEvent(event);
}

}  // namespace marvane::tessmark::ui
