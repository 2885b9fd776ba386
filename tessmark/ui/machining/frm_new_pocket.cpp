/*
 * Collects the pocket settings as typed text and ticks, and passes button presses on to callbacks.
 * Stored texts are loaded once at construction and written back only by StoreSettings; between
 * showings the widgets themselves hold the state. Each showing runs Activate, which restores the
 * home point and enables Ok according to the files in TempFolder, so that folder must be set
 * beforehand. Two rules tie fields together: Profile Only and Edge exclude each other, and the
 * edge allowance is raised to the finish allowance when focus leaves either box.
 */
#include "tessmark/ui/machining/frm_new_pocket.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/dialog_parts.h"

namespace marvane::tessmark::ui {

namespace {

constexpr const char* kAngleKey = "RoughNewAngle";
// The finish allowance has its own key outside the kPocketPrefix numbering, so the numbered loops
// in LoadSettings and StoreSettings stop at kStepover and handle it separately.
constexpr const char* kFinishKey = "Finish8";

}  // namespace

frmNewPocket::frmNewPocket(settings::RegistrySettings& registry, double tool_diameter,
                           bool expand_pecking, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(platform::ToQString(kPocketSection));
  setWindowTitle("Pocket");
  setModal(true);
  Build();
  if (tool_diameter > 0) {
    // Key 6 is PocketField::kStepover. A tool diameter of 12 stores a stepover of 6, replacing the
    // earlier one; this has to happen before LoadSettings, which then reads it like any stored
    // text.
    registry_.Write(kSharedSection, std::string(kPocketPrefix) + "6",
                    FormatValue(tool_diameter * 0.5, false, 1));
  }
  LoadSettings();
  // Comes after Build, which creates Slope ticked.
  if (!expand_pecking) {
    slope_->setChecked(false);
    slope_->setEnabled(false);
  }
}

void frmNewPocket::Build() {
  panel_ = AddContentPanel(*this);
  auto* top = new QVBoxLayout(panel_);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  // Table order sets the row on screen, while `field` sets the slot in data_ and labels_. Finish
  // Allowance, for example, stands in row 5 but lives in slot 8.
  const struct {
    int field;
    const char* caption;
    const char* tip;
  } boxes[] = {
      {PocketField::kClearance, "Clearance Height", nullptr},
      {PocketField::kRapid, "Rapid Height", nullptr},
      {PocketField::kDepth, "Machining Depth", nullptr},
      {PocketField::kPeck, "Maximum Peck", nullptr},
      {PocketField::kEdge, "Edge Allowance", "Must be greater or equal to the Finish Allowance"},
      {PocketField::kFinish, "Finish Allowance",
       "Creates a pass around the edge leaving the value specified"},
      {PocketField::kStepover, "Stepover", nullptr},
      {PocketField::kComment, " Program Comment", nullptr},
  };
  int row = 0;
  for (const auto& box : boxes) {
    auto* label = new QLabel(box.caption, this);
    // The comment starts empty; the values start at 0 until their stored texts arrive.
    auto* edit = new QLineEdit(box.field == PocketField::kComment ? "" : "0", this);
    edit->setObjectName(Indexed("txtData", box.field));
    if (box.tip != nullptr) edit->setToolTip(box.tip);
    // Routes focus and double-click events of these boxes to eventFilter, which applies the
    // allowance rule and fills in the comment.
    edit->installEventFilter(this);
    labels_[static_cast<std::size_t>(box.field)] = label;
    data_[static_cast<std::size_t>(box.field)] = edit;
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    ++row;
  }
  labels_[PocketField::kStepover]->setObjectName("lblAngle");
  index_ = AddIndexRow(*grid, row, this, data_, PocketField::kIndexAngle);
  // Never shown: it only holds the angle text between LoadSettings, the accessors and
  // StoreSettings. It joins no layout, so it needs panel_ as its parent from the start.
  angle_ = new QLineEdit("45.0", panel_);
  angle_->setObjectName("txtAngle");
  angle_->hide();

  auto* home_panel = new QGroupBox(" Toolchange", this);
  auto* home_layout = new QHBoxLayout(home_panel);
  const char* home_names[] = {"HomeX", "HomeY", "HomeZ"};
  const char* home_labels[] = {"X", "Y", "Z"};
  home_panel_ = home_panel;
  for (std::size_t i = 0; i < 3; ++i) {
    home_labels_[i] = new QLabel(home_labels[i], home_panel);
    home_layout->addWidget(home_labels_[i]);
    home_[i] = new QLineEdit("0", home_panel);
    home_[i]->setObjectName(home_names[i]);
    home_layout->addWidget(home_[i]);
  }
  auto* select = new QPushButton("Select Point", home_panel);
  select->setObjectName("cmdSelect");
  // Push buttons in a QDialog are auto-default and could take the Enter key, which is meant for
  // Ok.
  select->setAutoDefault(false);
  home_layout->addWidget(select);
  top->addWidget(home_panel);

  const auto check = [this, top](const char* name, const char* caption, const char* tip,
                                 bool ticked) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setToolTip(tip);
    box->setChecked(ticked);
    top->addWidget(box);
    return box;
  };
  region_ = check("chkRegion", "Load Regions",
                  "Check this to load the uncut areas of geometry to layer 9", false);
  slope_ =
      check("chkSlope", "Slope", "Check this so that the Z plunge will slope in X and or Y", true);
  // A tick means retract, as the caption says, although the object and member names speak of
  // staying down.
  stay_down_ = check("chkStayDown", "Retract",
                     "Check this to force a retract from the pocket on all rapid moves", true);
  profile_ = check("chkProfile", "Profile Only",
                   "Check this to machine just the edge of the pocket", false);
  edge_ = check("chkEdge", "Edge", "Check this for a final pass around the pocket edge", false);
  reverse_ = check("chkReverse", "Reverse", "Check this to reverse the generated toolpath", false);
  // Connected to clicked, not toggled, so a setChecked from code does not run the interlock. The
  // two handlers can change each other's box without calling each other.
  connect(profile_, &QCheckBox::clicked, this, [this]() { ProfileClicked(); });
  connect(edge_, &QCheckBox::clicked, this, [this]() { EdgeClicked(); });

  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](const char* name, const char* caption) {
    return AddButton(*buttons, this, name, caption);
  };
  QPushButton* new_path = button("cmdChangePath", "New Tool Path");
  change_tool_ = button("cmdChangeTool", "Change Tool");
  QPushButton* old_style = button("tbButton(9)", "Old Style Pocketing");
  pockets_ = button("cmdPockets", "Standard Pockets");
  pockets_->hide();
  ok_ = button("cmdGO", "Ok");
  ok_->setDefault(true);
  QPushButton* cancel = button("cmdStop", "Cancel");
  top->addLayout(buttons);

  // Captures the callback member by reference, so a handler assigned after Build is still found at
  // click time. Ok and New Tool Path pass false and leave the dialog visible when their handlers
  // start.
  const auto hand_over = [this](std::function<void()>& handler, bool hide_first) {
    return [this, &handler, hide_first]() {
      if (hide_first) hide();
      if (handler) handler();
    };
  };
  connect(new_path, &QPushButton::clicked, this, hand_over(OnNewToolpath, false));
  connect(change_tool_, &QPushButton::clicked, this, hand_over(OnChangeTool, true));
  connect(old_style, &QPushButton::clicked, this, hand_over(OnOldStyle, true));
  connect(pockets_, &QPushButton::clicked, this, hand_over(OnStandardPockets, true));
  connect(select, &QPushButton::clicked, this, hand_over(OnSelectPoint, true));
  connect(ok_, &QPushButton::clicked, this, hand_over(OnOk, false));
  connect(cancel, &QPushButton::clicked, this, hand_over(OnCancel, true));
}

void frmNewPocket::LoadSettings() {
  // Covers slots 0 to 6, including the index angle in slot 5, whose edit comes from AddIndexRow in
  // Build. The comment in slot 7 is neither loaded nor stored.
  for (int i = 0; i <= PocketField::kStepover; ++i) {
    const std::string stored =
        registry_.Read(kSharedSection, std::string(kPocketPrefix) + std::to_string(i));
    SetText(i, stored.empty() ? "0" : stored);
  }
  const std::string finish = registry_.Read(kSharedSection, kFinishKey);
  SetText(PocketField::kFinish, finish.empty() ? "0" : finish);
  const std::string angle = registry_.Read(kSharedSection, kAngleKey);
  SetAngleText(angle.empty() ? "45.0" : angle);
}

std::string frmNewPocket::Text(int field) const {
  return Data(field)->text().toStdString();
}
void frmNewPocket::SetText(int field, const std::string& text) {
  Data(field)->setText(platform::ToQString(text));
}
std::string frmNewPocket::AngleText() const {
  return angle_->text().toStdString();
}
void frmNewPocket::SetAngleText(const std::string& text) {
  angle_->setText(platform::ToQString(text));
}
std::string frmNewPocket::HomeText(int axis) const {
  return home_[static_cast<std::size_t>(axis)]->text().toStdString();
}

// The name must equal an object name set in Build, such as "chkSlope"; a name that finds no box
// reads as unticked, and SetTicked ignores it.
bool frmNewPocket::Ticked(const char* name) const {
  const auto* box = findChild<QCheckBox*>(name);
  return box != nullptr && box->isChecked();
}

void frmNewPocket::SetTicked(const char* name, bool ticked) {
  if (auto* box = findChild<QCheckBox*>(name)) box->setChecked(ticked);
}

bool frmNewPocket::EdgeAllowanceEnabled() const {
  return Data(PocketField::kEdge)->isEnabled();
}

// setChecked does not emit clicked, so the interlock is run by hand here. SetTicked with
// "chkProfile" changes the tick alone.
void frmNewPocket::SetProfileOnly(bool ticked) {
  profile_->setChecked(ticked);
  ProfileClicked();
}

// Ticking sets the two texts aside and shows "0"; unticking puts them back. With edge "2" and
// stepover "5", a tick gives "0" and "0" in disabled boxes, and the next untick brings back "2"
// and "5".
void frmNewPocket::ProfileClicked() {
  if (profile_->isChecked()) {
    edge_->setChecked(false);
    edge_->setEnabled(false);
    saved_edge_ = Text(PocketField::kEdge);
    saved_stepover_ = Text(PocketField::kStepover);
    SetText(PocketField::kEdge, "0");
    SetText(PocketField::kStepover, "0");
  } else {
    edge_->setEnabled(true);
    // Only a text that is still "0" is replaced, so a value set while Profile Only was on is kept.
    if (Text(PocketField::kEdge) == "0") SetText(PocketField::kEdge, saved_edge_);
    if (Text(PocketField::kStepover) == "0") SetText(PocketField::kStepover, saved_stepover_);
  }
  // Uses the state of edge_ just set above, so the boxes and their labels are disabled exactly
  // when the Edge box is.
  for (int field : {PocketField::kEdge, PocketField::kStepover}) {
    Data(field)->setEnabled(edge_->isEnabled());
    labels_[static_cast<std::size_t>(field)]->setEnabled(edge_->isEnabled());
  }
}

// Mirror of the rule in ProfileClicked: a ticked Edge locks Profile Only, and unticking it frees
// the box again.
void frmNewPocket::EdgeClicked() {
  if (edge_->isChecked()) profile_->setChecked(false);
  profile_->setEnabled(!edge_->isChecked());
}

void frmNewPocket::ShowChangeTool(bool shown) {
  change_tool_->setVisible(shown);
}

void frmNewPocket::TakeTexts(const std::function<std::string(int)>& text) {
  const auto q = [&text](int number) { return platform::ToQString(text(number)); };
  setWindowTitle(q(762));
  const std::pair<const char*, int> tips[] = {{"cmdChangeTool", 305},
                                              {"cmdStop", 287},
                                              {"cmdGO", 660},
                                              {"cmdChangePath", 634},
                                              {"cmdSelect", 877}};
  for (const auto& [name, number] : tips) {
    if (auto* button = findChild<QPushButton*>(name)) button->setToolTip(q(number));
  }
  // The index angle must stay out of this table: Build creates no label for it, so its labels_
  // slot is null. Its caption sits on index_, set below. Finish Allowance has no entry and keeps
  // its built-in caption.
  const std::pair<int, int> labels[] = {
      {PocketField::kStepover, 931}, {PocketField::kEdge, 418}, {PocketField::kRapid, 801},
      {PocketField::kDepth, 589},    {PocketField::kPeck, 600}, {PocketField::kClearance, 314},
      {PocketField::kComment, 70}};
  for (const auto& [field, number] : labels) {
    labels_[static_cast<std::size_t>(field)]->setText(q(number));
  }
  if (auto* panel = qobject_cast<QGroupBox*>(home_panel_)) panel->setTitle(q(87));
  home_labels_[0]->setText(q(1041));
  home_labels_[1]->setText(q(1055));
  home_labels_[2]->setText("Z");
  index_->setText(q(517));
}

// Writes the same keys that LoadSettings reads, as raw text, so an expression typed by the user
// comes back unchanged.
void frmNewPocket::StoreSettings() {
  for (int i = 0; i <= PocketField::kStepover; ++i) {
    registry_.Write(kSharedSection, std::string(kPocketPrefix) + std::to_string(i), Text(i));
  }
  registry_.Write(kSharedSection, kFinishKey, Text(PocketField::kFinish));
  registry_.Write(kSharedSection, kAngleKey, AngleText());
  StoreHome(registry_, kSharedSection, home_);
}

void frmNewPocket::Activate() {
  for (int i = 0; i <= PocketField::kStepover; ++i) Data(i)->selectAll();
  RestoreHome(registry_, kSharedSection, home_, &picked_home_);
  // Checked only here, so a chain file that appears while the dialog is open does not enable Ok
  // until the next Activate.
  ok_->setEnabled(platform::FolderHoldsMatch(TempFolder, "*.CM$"));
}

// The pick is both shown now and remembered, because Activate calls RestoreHome on the next
// showing and passes it the remembered point.
void frmNewPocket::SetPickedHome(const std::array<std::string, 3>& home) {
  picked_home_ = home;
  for (std::size_t i = 0; i < 3; ++i) home_[i]->setText(platform::ToQString(home[i]));
}

bool frmNewPocket::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut &&
      (watched == Data(PocketField::kEdge) || watched == Data(PocketField::kFinish))) {
    // Compared as the Ok reads them, so that "0,5" is not taken for 0.
    const double finish = EvaluateText(Text(PocketField::kFinish));
    const double edge = EvaluateText(Text(PocketField::kEdge));
    // A finish of 0.5 with an edge of 0.2 changes the edge text to "0.5"; equal values are left
    // alone. The text is copied, not the number, so the user's spelling survives.
    if (finish > edge) SetText(PocketField::kEdge, Text(PocketField::kFinish));
  }
  if (event->type() == QEvent::MouseButtonDblClick && watched == Data(PocketField::kComment) &&
      ToolComment) {
    SetText(PocketField::kComment, ToolComment());
  }
  // Nothing is consumed here, so the line edit still handles its own focus loss and double-click.
  return QDialog::eventFilter(watched, event);
}

void frmNewPocket::showEvent(QShowEvent* event) {
  // Sizing and placing happen once, on the first showing; later ones leave the window where it is
  // and only run Activate.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kPocketSection);
  }
  QDialog::showEvent(event);
  Activate();
}

void frmNewPocket::hideEvent(QHideEvent* event) {
  // Runs on every hide, including the one hand_over triggers before a callback, so the place is
  // saved without a separate step.
  StorePlace(*this, registry_, kPocketSection);
  QDialog::hideEvent(event);
}

}  // namespace marvane::tessmark::ui
