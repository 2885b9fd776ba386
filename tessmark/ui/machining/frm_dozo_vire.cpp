/*
 * Keeps the widgets of a five-page dialog in step with one DozoVireOptions object. Build makes the
 * widgets of all pages once. After that, a change of page or compensation follows one path:
 * Fields() copies the widgets into the options, the options apply their rules, and ShowFields and
 * ShowOptions write the outcome back. Reading must come first, or the rules would work on old
 * values and the write-back could replace what the user has just typed. Each showing runs
 * Activate, which restores the home point and sets up the remembered page again, and the frame
 * buttons call the owner's callbacks.
 */
#include "tessmark/ui/machining/frm_dozo_vire.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/dialog_parts.h"

namespace marvane::tessmark::ui {

namespace {

QString Text(std::string_view text) {
  return platform::ToQString(std::string(text));
}

// Makes one radio button under its control-array name, with its caption as tooltip too. Qt makes
// radio buttons with the same parent exclusive, so the parent passed here decides which options
// form one group.
QRadioButton* Option(const char* name, int index, const char* caption, QWidget* parent,
                     QLayout* layout) {
  auto* button = new QRadioButton(caption, parent);
  button->setObjectName(Indexed(name, index));
  button->setToolTip(caption);
  layout->addWidget(button);
  return button;
}

// Shared fields and the C-Axis fields: number, label name and built-in label.
struct FieldRow {
  int field;
  const char* label;
  const char* caption;
};
// The captions of kSecond, kThird and kSixth are only starting texts: ChoosePage replaces them on
// each page that shows this panel.
constexpr FieldRow kSharedRows[] = {
    {DozoField::kClearance, "lblData(0)", "Clearance Height"},
    {DozoField::kRapid, "lblData(1)", "Rapid Height"},
    {DozoField::kSecond, "lblData(2)", "Trimming Plane"},
    {DozoField::kThird, "lblData(3)", "Maximum Peck"},
    {DozoField::kSixth, "lblData(6)", "Edge Allowance"},
};
// The order here is the order on screen. The field number, not the row, picks the slot in data_
// and labels_, so rows can be moved without changing what is stored.
constexpr FieldRow kAxisRows[] = {
    {DozoField::kAxisClearance, "lblData(15)", "Clearance Height"},
    {DozoField::kAxisRapid, "lblData(13)", "Rapid Height"},
    {DozoField::kAxisDepth, "lblData(11)", "Machining Depth"},
    {DozoField::kOutsideDiameter, "lblData(14)", "Outside Diameter"},
    {DozoField::kArcStep, "lblData(12)", "Arc Step Distance"},
};

}  // namespace

// No page is set up here. ChoosePage uses TempFolder and Caption, which the owner can assign only
// once the object exists, so the first set-up waits for Activate.
frmDozoVire::frmDozoVire(settings::RegistrySettings& registry, bool allow_check_entry,
                         QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(Text(kDozoVireWindow));
  setWindowTitle("DozoVire");
  setModal(true);
  Build(allow_check_entry);
}

void frmDozoVire::Build(bool allow_check_entry) {
  panel_ = AddContentPanel(*this);
  // Ctrl+Tab is caught on the panel, not the dialog: docked in the setup window, the panel's keys
  // never reach the dialog, and the setup window's own tabs would take the key instead.
  panel_->installEventFilter(this);
  // Widgets below are created with the dialog as parent, but the panel's layout reparents those
  // added to it. That is what lets them move along when the panel is docked elsewhere.
  auto* top = new QVBoxLayout(panel_);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName("tbsOptions");
  // Pages count from 1 and tabs from 0, so page 5 is tab 4; the conversions in this class all add
  // or take off this one.
  for (int n = 1; n <= kDozoVirePageCount; ++n) {
    const DozoVirePageInfo& info = PageInfo(static_cast<DozoVirePage>(n));
    tabs_->addTab(Text(info.Caption));
    tabs_->setTabToolTip(n - 1, Text(info.ToolTip));
  }
  top->addWidget(tabs_);
  connect(tabs_, &QTabBar::tabBarClicked, this,
          [this](int index) { ChoosePage(static_cast<DozoVirePage>(index + 1)); });

  // Makes the edit box of a field number and registers it in data_. Fields() reads all the slots
  // without a null check, so each number needs its box made here once, whichever page it lies on.
  // The event filter serves the double click on the comment box.
  const auto field = [this](int i, QWidget* parent) {
    auto* edit = new QLineEdit("0", parent);
    edit->setObjectName(Indexed("txtData", i));
    edit->installEventFilter(this);
    data_[static_cast<std::size_t>(i)] = edit;
    return edit;
  };
  const auto row = [this, &field](const FieldRow& r, QWidget* parent, QGridLayout* grid, int at) {
    auto* label = new QLabel(r.caption, parent);
    label->setObjectName(r.label);
    labels_[static_cast<std::size_t>(r.field)] = label;
    grid->addWidget(label, at, 0);
    grid->addWidget(field(r.field, parent), at, 1);
  };

  // The shared value panel of pages Sweep to Taper.
  entry_panel_ = new QWidget(this);
  entry_panel_->setObjectName("pnlEntry");
  auto* shared = new QGridLayout(entry_panel_);
  int at = 0;
  for (const FieldRow& r : kSharedRows) row(r, entry_panel_, shared, at++);
  index_ = new QCheckBox("Index", entry_panel_);
  index_->setObjectName("chkIndex");
  shared->addWidget(index_, at, 0);
  shared->addWidget(field(DozoField::kIndexAngle, entry_panel_), at, 1);
  top->addWidget(entry_panel_);

  // The pages' own controls.
  auto* page_row = new QHBoxLayout;
  top->addLayout(page_row);
  // Slot 2 gets no controls of its own below, but its widget must exist, since ChoosePage shows
  // and hides all the slots.
  for (int n = 0; n < kDozoVirePageCount; ++n) {
    pages_[static_cast<std::size_t>(n)] = new QWidget(this);
    pages_[static_cast<std::size_t>(n)]->setObjectName(Indexed("picOptions", n));
    page_row->addWidget(pages_[static_cast<std::size_t>(n)]);
  }
  {
    auto* layout = new QVBoxLayout(pages_[0]);
    auto* frame = new QGroupBox("Profile Compensation", pages_[0]);
    frame->setObjectName("fraComp");
    auto* options = new QHBoxLayout(frame);
    // The slots of comp_ follow the control numbers, which begin at 1, so comp_[0] stays null and
    // must not be used. Numbers 1 and 2 belong to this frame, 3 to 5 to the C-Axis frame.
    comp_[1] = Option("optComp", 1, "Left", frame, options);
    comp_[2] = Option("optComp", 2, "Right", frame, options);
    comp_[1]->setChecked(true);
    layout->addWidget(frame);
    swap_ = new QCheckBox("Swap", pages_[0]);
    swap_->setObjectName("chkSwap");
    allow3d_ = new QCheckBox("Allow 3D", pages_[0]);
    allow3d_->setObjectName("chkAllow3D");
    layout->addWidget(swap_);
    layout->addWidget(allow3d_);
  }
  {
    auto* layout = new QVBoxLayout(pages_[1]);
    auto* frame = new QGroupBox("Revolve Angle", pages_[1]);
    frame->setObjectName("fraRevolve");
    auto* grid = new QGridLayout(frame);
    row({DozoField::kRevolveStart, "lblData(9)", "Start"}, frame, grid, 0);
    row({DozoField::kRevolveEnd, "lblData(10)", "End"}, frame, grid, 1);
    end_swap_ = new QCheckBox("Swap", frame);
    end_swap_->setObjectName("chkEnd");
    grid->addWidget(end_swap_, 2, 0);
    layout->addWidget(frame);
  }
  {
    auto* layout = new QVBoxLayout(pages_[3]);
    constant_ = new QCheckBox("Constant Radius", pages_[3]);
    constant_->setObjectName("chkConstant");
    layout->addWidget(constant_);
  }
  {
    auto* layout = new QVBoxLayout(pages_[4]);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    at = 0;
    for (const FieldRow& r : kAxisRows) row(r, pages_[4], grid, at++);
    auto* comp = new QGroupBox("Compensation", pages_[4]);
    comp->setObjectName("fraCompDia");
    auto* comp_layout = new QHBoxLayout(comp);
    // Made in the order they appear, Left, Off, Right, which is why the numbers run 4, 5, 3.
    comp_[4] = Option("optComp", 4, "Left", comp, comp_layout);
    comp_[5] = Option("optComp", 5, "Off", comp, comp_layout);
    comp_[3] = Option("optComp", 3, "Right", comp, comp_layout);
    comp_[5]->setChecked(true);
    layout->addWidget(comp);
    auto* mode = new QGroupBox("Y Axis as", pages_[4]);
    mode->setObjectName("SSFrame4");
    auto* mode_layout = new QHBoxLayout(mode);
    length_[0] = Option("optLength", 0, "Length", mode, mode_layout);
    length_[1] = Option("optLength", 1, "Degree", mode, mode_layout);
    length_[0]->setChecked(true);
    layout->addWidget(mode);
  }

  // Entry, compensation and corner frames.
  entry_frame_ = new QGroupBox("Entry style", this);
  entry_frame_->setObjectName("fraEntry");
  auto* entry_grid = new QGridLayout(entry_frame_);
  auto* entry_options = new QHBoxLayout;
  entry_grid->addLayout(entry_options, 0, 0, 1, 2);
  // Fields() casts the slot number straight to EntryStyle, and ShowOptions casts back, so these
  // slots must keep the order of the enum. The same holds for profile_ and Compensation.
  entry_[0] = Option("optEntry", 0, "None", entry_frame_, entry_options);
  entry_[1] = Option("optEntry", 1, "Radius", entry_frame_, entry_options);
  entry_[2] = Option("optEntry", 2, "Line", entry_frame_, entry_options);
  entry_[0]->setChecked(true);
  row({DozoField::kRadius, "lblData(8)", "Radius"}, entry_frame_, entry_grid, 1);
  row({DozoField::kLine, "lblData(7)", "Line"}, entry_frame_, entry_grid, 2);
  entry_check_ = new QCheckBox("Entry", entry_frame_);
  entry_check_->setObjectName("chkEntry");
  // The box is made even when it is not offered, because Fields() reads it in either case.
  entry_check_->setVisible(allow_check_entry);
  entry_grid->addWidget(entry_check_, 3, 0);
  top->addWidget(entry_frame_);

  profile_frame_ = new QGroupBox("Compensation", this);
  profile_frame_->setObjectName("fraProfile");
  auto* profile_options = new QHBoxLayout(profile_frame_);
  profile_[0] = Option("optProfile", 0, "Off", profile_frame_, profile_options);
  profile_[1] = Option("optProfile", 1, "Left", profile_frame_, profile_options);
  profile_[2] = Option("optProfile", 2, "Right", profile_frame_, profile_options);
  profile_[1]->setChecked(true);
  top->addWidget(profile_frame_);
  corner_frame_ = new QGroupBox("Corner style", this);
  corner_frame_->setObjectName("fraCorner");
  auto* corner_options = new QHBoxLayout(corner_frame_);
  corner_[0] = Option("optCorner", 0, "Roll", corner_frame_, corner_options);
  corner_[1] = Option("optCorner", 1, "Sharp", corner_frame_, corner_options);
  corner_[0]->setChecked(true);
  top->addWidget(corner_frame_);
  for (int i = 0; i < 3; ++i) {
    // clicked comes from the user only, not from setChecked, so ShowOptions can tick a button
    // without starting this handler again. The button is already ticked when the signal arrives,
    // so Fields() picks up the new choice along with the rest before the rules run.
    connect(profile_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i]() {
      Fields();
      options_.ChooseCompensation(static_cast<Compensation>(i));
      ShowOptions();
    });
  }

  // Comment, home point and the frame's buttons.
  auto* comment = new QGroupBox(" Program Comment", this);
  comment->setObjectName("SSPanel2");
  auto* comment_layout = new QHBoxLayout(comment);
  comment_layout->addWidget(field(DozoField::kComment, comment));
  top->addWidget(comment);
  const auto [home, select] = BuildToolchangePanel(this, home_, true);
  top->addWidget(home);
  // Hiding a visible window runs hideEvent at once, so its place is stored before the owner starts
  // the picking. The next showing then goes through Activate.
  connect(select, &QPushButton::clicked, this, [this]() {
    hide();
    if (OnSelectPoint) OnSelectPoint();
  });

  auto* buttons = new QHBoxLayout;
  top->addLayout(buttons);
  const auto button = [this, buttons](const char* name, const char* caption) {
    return AddButton(*buttons, this, name, caption);
  };
  QPushButton* new_path = button("cmdChangePath", "New Tool Path");
  change_tool_ = button("cmdChangeTool", "Change Tool");
  ok_ = button("cmdGO", "Ok");
  ok_->setDefault(true);
  QPushButton* cancel = button("cmdStop", "Cancel");
  connect(new_path, &QPushButton::clicked, this, [this]() {
    if (OnNewToolpath) OnNewToolpath();
  });
  connect(change_tool_, &QPushButton::clicked, this, [this]() {
    hide();
    if (OnChangeTool) OnChangeTool();
  });
  // The options are refreshed before the owner is called, so it finds the current input in them.
  // The window is not hidden here, unlike for Cancel; that is left to OnOk.
  connect(ok_, &QPushButton::clicked, this, [this]() {
    Fields();
    if (OnOk) OnOk();
  });
  connect(cancel, &QPushButton::clicked, this, [this]() {
    hide();
    if (OnCancel) OnCancel();
  });
}

// Copies the widgets into options_.Fields and returns a reference to it, not a snapshot: a later
// call or page set-up changes what the caller sees. The boxes are taken as plain text, with no
// check that they hold numbers. In the two radio groups of three, the ticked slot becomes the enum
// value, so slot 2 gives value 2; with none ticked, the earlier value stays.
const DozoVireFields& frmDozoVire::Fields() {
  DozoVireFields& f = options_.Fields;
  for (std::size_t i = 0; i < data_.size(); ++i) f.Data[i] = data_[i]->text().toStdString();
  for (std::size_t i = 0; i < 3; ++i) f.Home[i] = home_[i]->text().toStdString();
  for (std::size_t i = 0; i < 3; ++i) {
    if (profile_[i]->isChecked()) f.Profile = static_cast<Compensation>(i);
    if (entry_[i]->isChecked()) f.Entry = static_cast<EntryStyle>(i);
  }
  f.Corner = corner_[1]->isChecked() ? CornerStyle::kSharp : CornerStyle::kRoll;
  f.EntryTicked = entry_check_->isChecked();
  f.Index = index_->isChecked();
  f.SweepRight = comp_[2]->isChecked();
  f.SweepSwap = swap_->isChecked();
  f.Allow3D = allow3d_->isChecked();
  f.RevolveSwap = end_swap_->isChecked();
  f.ConstantRadius = constant_->isChecked();
  // Off is what remains when neither side is ticked, so comp_[5] itself need not be read.
  f.AxisCompensation = comp_[4]->isChecked()   ? RotaryCompensation::kLeft
                       : comp_[3]->isChecked() ? RotaryCompensation::kRight
                                               : RotaryCompensation::kOff;
  f.YMode = length_[1]->isChecked() ? RotaryYMode::kDegree : RotaryYMode::kLength;
  return f;
}

// Runs the set-up of a page, whether it comes from a click, Ctrl+Tab or Activate; choosing the
// current page again is allowed and simply repeats it. The options get a reader for the stored
// values, so they need not know the registry.
void frmDozoVire::ChoosePage(DozoVirePage page) {
  Fields();
  options_.ChoosePage(page, TempFolder, [this](const std::string& key) {
    return registry_.Read(kDozoVireSection, key);
  });
  const int index = static_cast<int>(page) - 1;
  {
    // After Ctrl+Tab or Activate the tab bar has not moved yet and has to follow. Its signals are
    // held back until the closing brace.
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(index);
  }
  for (int n = 0; n < kDozoVirePageCount; ++n) {
    pages_[static_cast<std::size_t>(n)]->setVisible(n == index);
    pages_[static_cast<std::size_t>(n)]->setEnabled(n == index);
  }
  // The C-Axis page brings its own heights and compensation, so the shared panel and the two
  // frames give way to it. The corner frame stays in view and is only enabled or disabled, by
  // ShowOptions.
  const bool shared = page != DozoVirePage::kCAxis;
  entry_panel_->setVisible(shared);
  profile_frame_->setVisible(shared);
  entry_frame_->setVisible(shared);
  if (shared) {
    const DozoVireLabels labels = PageLabels(page);
    // The owner's translation is used when a callback is set, else the text built into the label
    // table.
    const auto caption = [this](const NumberedText& text) {
      return Caption ? platform::ToQString(Caption(text)) : Text(text.Text);
    };
    labels_[DozoField::kSecond]->setText(caption(labels.Second));
    labels_[DozoField::kThird]->setText(caption(labels.Third));
    labels_[DozoField::kSixth]->setText(caption(labels.Sixth));
    profile_frame_->setTitle(caption(labels.Compensation));
  }
  ShowFields();
  ShowOptions();
}

// Rewrites only the boxes that the current page loads. The others keep their text, so input made
// on one page survives a visit to another that does not load the same field.
void frmDozoVire::ShowFields() {
  for (const LoadedField& loaded : FieldsLoaded(options_.Page)) {
    QLineEdit* edit = data_[static_cast<std::size_t>(loaded.Field)];
    edit->setText(
        platform::ToQString(options_.Fields.Data[static_cast<std::size_t>(loaded.Field)]));
    edit->selectAll();
  }
}

// Writes back the entry style, the compensation and Constant Radius, and applies the enablement
// the rules worked out. The remaining choices, such as the corner style and the swaps, are not
// touched and stay as their widgets show them.
void frmDozoVire::ShowOptions() {
  const DozoVireFields& f = options_.Fields;
  const DozoVireEnablement& on = options_.Enabled;
  entry_[static_cast<std::size_t>(f.Entry)]->setChecked(true);
  profile_[static_cast<std::size_t>(f.Profile)]->setChecked(true);
  entry_frame_->setEnabled(on.EntryFrame);
  entry_[1]->setEnabled(on.EntryRadius);
  entry_[2]->setEnabled(on.EntryLine);
  corner_frame_->setEnabled(on.Corner);
  labels_[DozoField::kSixth]->setEnabled(on.Sixth);
  data_[DozoField::kSixth]->setEnabled(on.Sixth);
  // This acts within the box's own page: while that page is hidden the box stays out of sight even
  // when the rule says shown.
  constant_->setVisible(on.ConstantShown);
  constant_->setEnabled(on.ConstantEnabled);
  constant_->setChecked(f.ConstantRadius);
  labels_[DozoField::kArcStep]->setVisible(on.ArcStepShown);
  data_[DozoField::kArcStep]->setVisible(on.ArcStepShown);
  ok_->setEnabled(on.Ok);
}

// The set-up is repeated even though the page has not changed, because the chain files in the temp
// folder may have changed since the last showing.
void frmDozoVire::Activate() {
  RestoreHome(registry_, kDozoVireSection, home_, &picked_home_);
  ChoosePage(options_.Page);
}

void frmDozoVire::StoreSettings() {
  // Fields() is read at this point, so text typed since the last page change is stored as well.
  for (const auto& [key, text] : StoredFields(options_.Page, Fields())) {
    registry_.Write(kDozoVireSection, key, text);
  }
}

void frmDozoVire::SetIndexTicked(bool ticked) {
  index_->setChecked(ticked);
}

void frmDozoVire::ShowChangeTool(bool shown) {
  change_tool_->setVisible(shown);
}

// The boxes do not change yet: the point is kept until the next Activate hands it to RestoreHome.
void frmDozoVire::SetPickedHome(const std::array<std::string, 3>& home) {
  picked_home_ = home;
}

// The number must be a valid DozoField index, as it is used unchecked. The box can take the focus
// only while its page is shown and enabled.
void frmDozoVire::FocusField(int field) {
  QLineEdit* edit = data_[static_cast<std::size_t>(field)];
  edit->setFocus();
  edit->selectAll();
}

void frmDozoVire::showEvent(QShowEvent* event) {
  // The stored place is applied at the first showing only; later ones leave the window where it
  // is. The size is settled first, so that the move works with the final measurements.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kDozoVireWindow);
  }
  QDialog::showEvent(event);
  Activate();
}

void frmDozoVire::hideEvent(QHideEvent* event) {
  StorePlace(*this, registry_, kDozoVireWindow);
  QDialog::hideEvent(event);
}

namespace {

// Plain Tab does not match and goes on moving the focus between the boxes.
bool IsNextPageKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ControlModifier);
}

}  // namespace

// Serves the key when it reaches the dialog itself; a key pressed inside the panel is taken by
// eventFilter before it gets this far.
void frmDozoVire::keyPressEvent(QKeyEvent* event) {
  if (IsNextPageKey(*event)) {
    ChoosePage(NextPage(options_.Page));
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frmDozoVire::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested before the cast, which is valid for key events only. Returning true ends
  // the key's journey, so it changes the page once and no parent window acts on it.
  if (watched == panel_ && event->type() == QEvent::KeyPress &&
      IsNextPageKey(*static_cast<QKeyEvent*>(event))) {
    ChoosePage(NextPage(options_.Page));
    return true;
  }
  // Without a ToolComment callback the double click keeps its usual effect of selecting a word.
  if (watched == data_[DozoField::kComment] && event->type() == QEvent::MouseButtonDblClick &&
      ToolComment) {
    data_[DozoField::kComment]->setText(platform::ToQString(ToolComment()));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace marvane::tessmark::ui
