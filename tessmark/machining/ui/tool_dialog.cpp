/*
 * Runs a modal dialog over a tool library: six text boxes show one record of the chosen material,
 * and record_ holds the number that record is stored under. Build must make the widgets before
 * Load fills them from the tool panel. Typing sets field_edited_ and record_changed_, and the
 * event filter turns focus changes into FieldLeft and GetTool, which write single keys and reload
 * the record. Ok hands the shown values to the panel, the registry and the library, while Cancel
 * goes back to the panel's values and record.
 */
#include "tessmark/machining/ui/tool_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/machining/dialog_placement.h"

namespace marvane::tessmark::ui {

namespace {


std::string Indexed(std::string_view name, int index) {
  return std::string(name) + "(" + std::to_string(index) + ")";
}

// The library key of each record field, by field number.
constexpr std::array<std::string_view, 6> kFieldKeys = {"Tool",     "Feed",  "Spindle",
                                                        "Diameter", "ZFeed", "Comment"};
// Field 5, the comment, has no caption, so the loop in Build must leave that pass before it
// indexes this array.
constexpr std::array<const char*, 5> kBoxCaptions = {" Tool No.", " XY Feed", " Spindle",
                                                     " Diameter", " Z Feed"};

// Gives 0 for anything not above zero or from a million up, which also keeps the cast within int.
// SaveTool, FieldLeft and Spin take a number below 1 as no record and write nothing to it.
int WholeNumber(const std::string& text) {
  const double value = platform::Int(EvaluateText(text));
  return value > 0 && value < 1e6 ? static_cast<int>(value) : 0;
}

std::string Shown(double value) {
  return FormatValue(value, false, 1);
}

}  // namespace

frmTool::frmTool(const settings::MainIni& ini, settings::RegistrySettings& registry,
                 std::function<ToolPanelTexts()> read_panel,
                 std::function<void(const ToolPanelTexts&, int)> set_panel, double& z_feed,
                 QWidget* parent)
    : QDialog(parent),
      library_(ini),
      registry_(registry),
      read_panel_(std::move(read_panel)),
      set_panel_(std::move(set_panel)),
      z_feed_(z_feed) {
  setObjectName(platform::ToQString(kToolSection));
  setWindowTitle("Select Tool type and Number");
  setModal(true);
  Build();
  Load();
}

void frmTool::Build() {
  auto* top = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  for (int i = 1; i <= 10; ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(platform::ToQString(Indexed("barTools", i)));
    if (i <= 9) {
      button->setText(QString::number(i));
      button->setToolTip(platform::ToQString(ToolTypeName(i)));
      button->setCheckable(true);
      connect(button, &QToolButton::clicked, this, [this, i]() {
        SelectType(i);
        // The type is stored at once, under the number in the box and not under record_: a click
        // on a tool button does not take the focus, so a number just typed has not reached record_
        // yet.
        library_.WriteType(Material(), WholeNumber(text_[0]->text().toStdString()), i);
      });
    } else {
      button->setText("Clip");
      button->setToolTip("Place the Tool Data on the Clipboard");
      connect(button, &QToolButton::clicked, this, [this]() { CopyToClipboard(); });
    }
    types_[static_cast<std::size_t>(i - 1)] = button;
    bar->addWidget(button);
  }
  top->addLayout(bar);

  auto* frame = new QGroupBox("Material", this);
  frame->setObjectName("SSFrame1");
  auto* frame_layout = new QHBoxLayout(frame);
  material_ = new QComboBox(frame);
  material_->setObjectName("cboMaterial");
  material_->setEditable(true);
  material_->setInsertPolicy(QComboBox::NoInsert);
  add_ = new QPushButton("Add", frame);
  add_->setObjectName("cmdAdd");
  delete_ = new QPushButton("Delete", frame);
  delete_->setObjectName("cmdDelete");
  for (QWidget* w : std::initializer_list<QWidget*>{material_, add_, delete_}) {
    frame_layout->addWidget(w);
  }
  top->addWidget(frame);
  // Picking a list entry also changes the edit text and so enables Add; ChooseMaterial, run by the
  // activated signal that follows, disables it again.
  connect(material_, &QComboBox::editTextChanged, this, [this]() { add_->setEnabled(true); });
  connect(material_, &QComboBox::activated, this, [this]() { ChooseMaterial(); });
  connect(add_, &QPushButton::clicked, this, [this]() { AddMaterial(); });
  connect(delete_, &QPushButton::clicked, this, [this]() { DeleteMaterial(); });
  material_->installEventFilter(this);

  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(platform::ToQString(Indexed("Text1", i)));
    edit->installEventFilter(this);
    text_[static_cast<std::size_t>(i)] = edit;
    // textEdited comes only from the user's typing, not from setText, so filling the boxes in
    // ShowFields or Spin never marks the record as changed.
    connect(edit, &QLineEdit::textEdited, this, [this, i]() {
      field_edited_[static_cast<std::size_t>(i)] = true;
      record_changed_ = true;
    });
    if (i == 5) {
      grid->addWidget(edit, i, 0, 1, 4);
      continue;
    }
    auto* box = new QLabel(kBoxCaptions[static_cast<std::size_t>(i)], this);
    box->setObjectName(platform::ToQString(Indexed("box", i)));
    grid->addWidget(box, i, 0);
    grid->addWidget(edit, i, 1);
    const char* arrows[] = {"Down", "Up"};
    for (int up = 0; up < 2; ++up) {
      auto* spin = new QToolButton(this);
      spin->setObjectName(platform::ToQString(Indexed("Spin3", i) + "." + arrows[up]));
      spin->setArrowType(up != 0 ? Qt::UpArrow : Qt::DownArrow);
      connect(spin, &QToolButton::clicked, this, [this, i, up]() { Spin(i, up != 0); });
      grid->addWidget(spin, i, 2 + up);
    }
  }
  top->addLayout(grid);
  auto* safety_row = new QHBoxLayout;
  auto* safety_label = new QLabel("Safety Allowance", this);
  safety_label->setObjectName("Label3");
  safety_ = new QLineEdit("2.0", this);
  safety_->setObjectName("txtSafety");
  safety_row->addWidget(safety_label);
  safety_row->addWidget(safety_);
  top->addLayout(safety_row);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("Command3D1");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Command3D2");
  for (QPushButton* b : {ok, cancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this]() { Ok(); });
  connect(cancel, &QPushButton::clicked, this, [this]() { Cancel(); });
}

// The material list comes first because Material() reads the combo box and the safety distance is
// looked up by that name. The fields are taken from the panel, not from the library; the library
// record replaces them once GetTool runs.
void frmTool::Load() {
  for (const std::string& name : library_.Materials()) material_->addItem(platform::ToQString(name));
  material_->setCurrentIndex(0);
  if (const auto safety = library_.SafetyDistance(Material())) {
    safety_->setText(platform::ToQString(Shown(EvaluateText(*safety))));
  }
  SelectType(StoredType());
  const ToolPanelTexts panel = read_panel_();
  ShowFields({panel.Number, panel.Feed, Shown(z_feed_), panel.Spindle, panel.Diameter,
              text_[5]->text().toStdString()});
  record_ = WholeNumber(panel.Number);
}

// Ok stores the type with a leading blank, as " 3" for type 3, and the text is read back as a
// number here. Anything outside 1 to 9 counts as type 1.
int frmTool::StoredType() const {
  const int type = static_cast<int>(platform::Val(registry_.Read("RidaRevoDuzo", "DrawToolInUse")));
  return type >= 1 && type <= 9 ? type : 1;
}

std::string frmTool::Material() const {
  return material_->currentText().toStdString();
}

std::string frmTool::SafetyText() const {
  return safety_->text().toStdString();
}

std::string frmTool::Comment() const {
  return text_[5]->text().toStdString();
}

// ToolFields lists the Z feed third, while its box is number 4; hence the order 0, 1, 4, 2, 3, 5.
// ShowFields undoes the same shuffle, so the two must change together.
ToolFields frmTool::ShownFields() const {
  const auto t = [this](int i) { return text_[static_cast<std::size_t>(i)]->text().toStdString(); };
  return {t(0), t(1), t(4), t(2), t(3), t(5)};
}

void frmTool::ShowFields(const ToolFields& fields) {
  const std::array<const std::string*, 6> texts = {&fields.Tool,    &fields.Feed,
                                                   &fields.Spindle, &fields.Diameter,
                                                   &fields.ZFeed,   &fields.Comment};
  for (std::size_t i = 0; i < 6; ++i) text_[i]->setText(platform::ToQString(*texts[i]));
  field_edited_ = {};
  record_changed_ = false;
}

// A click on the type already chosen toggles its button off, and this loop checks it again, so one
// of the nine stays down.
void frmTool::SelectType(int type) {
  type_ = type;
  for (int i = 1; i <= 9; ++i) types_[static_cast<std::size_t>(i - 1)]->setChecked(i == type);
}

// Unsaved edits are lost here, since ShowFields overwrites the boxes and clears the flags;
// whatever has to be kept must be written before the call. A stored type outside 1 to 9 leaves the
// selected type as it is.
void frmTool::GetTool() {
  const ToolRecord record = library_.Read(Material(), record_);
  if (record.ToolInUse) {
    const int type = static_cast<int>(platform::Val(*record.ToolInUse));
    if (type >= 1 && type <= 9) SelectType(type);
  }
  ShowFields(FieldsForRecord(record, text_[0]->text().toStdString()));
}

void frmTool::SaveTool() {
  if (!record_changed_ || record_ < 1) return;
  library_.Write(Material(), record_, ShownFields());
  field_edited_ = {};
  record_changed_ = false;
}

void frmTool::Spin(int field, bool up) {
  QLineEdit* edit = text_[static_cast<std::size_t>(field)];
  if (field == static_cast<int>(ToolSpin::kNumber)) {
    // The old record must be saved before the number changes: SaveTool writes under record_, and
    // GetTool then replaces the boxes with the new record.
    SaveTool();
    edit->setText(platform::ToQString(SpinStep(ToolSpin::kNumber, edit->text().toStdString(), up)));
    record_ = WholeNumber(edit->text().toStdString());
    GetTool();
  } else {
    // Setting the text raises no edited flag, so the stepped value is written straight away under
    // its own key. The field number serves both as the ToolSpin value and as the index into
    // kFieldKeys.
    edit->setText(platform::ToQString(SpinStep(static_cast<ToolSpin>(field), edit->text().toStdString(), up)));
    if (record_ >= 1) {
      library_.WriteKey(Material(), kFieldKeys[static_cast<std::size_t>(field)], record_,
                        edit->text().toStdString());
    }
  }
  QCoreApplication::processEvents();
}

// Leaving the number box reloads the record even when nothing was typed. Leaving another box
// writes its one key, and only after an edit.
void frmTool::FieldLeft(int field) {
  const std::size_t i = static_cast<std::size_t>(field);
  const std::string text = text_[i]->text().toStdString();
  if (field == 0) {
    record_ = WholeNumber(text);
    if (field_edited_[0] && record_ >= 1) library_.WriteKey(Material(), "Tool", record_, text);
    GetTool();
    return;
  }
  if (!field_edited_[i] || record_ < 1) return;
  library_.WriteKey(Material(), kFieldKeys[i], record_, text);
  field_edited_[i] = false;
  record_changed_ = false;
  // The record stays changed while another field is still unsaved: with fields 1 and 3 edited,
  // leaving 1 keeps record_changed_ true because of 3.
  for (bool edited : field_edited_) record_changed_ = record_changed_ || edited;
}

// Looks up the same record number in the new material and replaces only the values found there; a
// missing feed, Z feed or spindle leaves the box as it was, and diameter and comment are not
// touched. With the flags cleared, the mixture is not taken for the user's edit.
void frmTool::ChooseMaterial() {
  const ToolRecord record = library_.Read(Material(), record_);
  text_[0]->setText(record.Tool ? platform::ToQString(*record.Tool) : QString::number(record_));
  if (record.Feed) text_[1]->setText(platform::ToQString(*record.Feed));
  if (record.ZFeed) text_[4]->setText(platform::ToQString(*record.ZFeed));
  if (record.Spindle) text_[2]->setText(platform::ToQString(*record.Spindle));
  field_edited_ = {};
  record_changed_ = false;
  add_->setEnabled(false);
}

void frmTool::AddMaterial() {
  const std::string name = Material();
  material_->addItem(platform::ToQString(name));
  library_.AddMaterial(name);
  add_->setEnabled(false);
}

void frmTool::DeleteMaterial() {
  // Kept before the list changes, because removing the current entry changes what Material()
  // returns. Delete stays disabled until the material box gets the focus again.
  const std::string name = Material();
  delete_->setEnabled(false);
  QMessageBox box(QMessageBox::Critical, "Delete Material",
                  platform::ToQString("Remove Material [" + name + "]? from list"),
                  QMessageBox::Yes | QMessageBox::No, this);
  if (box.exec() != QMessageBox::Yes) return;
  const int index = material_->findText(platform::ToQString(name));
  if (index >= 0) material_->removeItem(index);
  std::vector<std::string> remaining;
  for (int i = 0; i < material_->count(); ++i)
    remaining.push_back(material_->itemText(i).toStdString());
  library_.RemoveMaterial(name, remaining);
  material_->setCurrentIndex(0);
}

void frmTool::CopyToClipboard() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ToolListCaptions captions;
  captions.Frame = "Material";
  for (std::size_t i = 0; i < captions.Boxes.size(); ++i) captions.Boxes[i] = kBoxCaptions[i];
  // The list is built from the library, so text typed in a box that still has the focus is not in
  // it. Moving the focus afterwards makes the event filter store that box and reload the record.
  QApplication::clipboard()->setText(platform::ToQString(ToolListText(library_, Material(), captions)));
  text_[0]->setFocus();
  QApplication::restoreOverrideCursor();
}

void frmTool::Ok() {
  const ToolFields fields = ShownFields();
  ToolPanelTexts panel;
  panel.Number = platform::GeneralForm(EvaluateText(fields.Tool));
  const double feed = EvaluateText(fields.Feed);
  // A feed of 0 falls back to the Z feed: with Feed 0 and Z Feed 50 the panel gets 50.
  panel.Feed = Shown(feed != 0 ? feed : EvaluateText(fields.ZFeed));
  panel.Spindle = FormatTrimmed("#####.#", EvaluateText(fields.Spindle));
  panel.Diameter = Shown(EvaluateText(fields.Diameter));
  set_panel_(panel, type_);
  registry_.Write("RidaRevoDuzo", "DrawToolInUse", " " + std::to_string(type_ < 1 ? 1 : type_));
  registry_.Write("RidaRevoDuzo", "MillToolInUse", panel.Number);
  library_.WriteSafetyDistance(Material(), SafetyText());
  // Ok confirms the shown tool: its record is written whole, changed or not.
  record_changed_ = true;
  SaveTool();
  z_feed_ = EvaluateText(fields.ZFeed);
  hide();
}

// ShowFields clears the edited flags before hide, so a focus loss caused by hiding writes no
// field. Keys already written to the library stay there.
void frmTool::Cancel() {
  const ToolPanelTexts panel = read_panel_();
  ShowFields({panel.Number, panel.Feed, Shown(z_feed_), panel.Spindle, panel.Diameter,
              text_[5]->text().toStdString()});
  hide();
  record_ = WholeNumber(panel.Number);
  // The type buttons write to the library at once, so the stored type is put back into the panel's
  // record; a record that does not exist is not created.
  if (record_ >= 1 && library_.Read(Material(), record_).Present()) {
    library_.WriteType(Material(), record_, StoredType());
  }
  GetTool();
}

void frmTool::showEvent(QShowEvent* event) {
  // The stored position is applied at the first show only. The size is settled beforehand because
  // PlaceWindow is given the width and height.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    const auto stored = [this](const char* key) -> std::optional<std::string> {
      std::string value = registry_.Read(kToolSection, key);
      if (value.empty()) return std::nullopt;
      return value;
    };
    const QScreen* screen = QApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    const ScreenRect placed =
        PlaceWindow(stored("Top"), stored("Left"),
                    {area.left(), area.top(), area.width(), area.height()}, width(), height());
    move(placed.Left, placed.Top);
  }
  QDialog::showEvent(event);
  add_->setEnabled(false);
  delete_->setEnabled(false);
}

// Runs for Ok and Cancel alike, since both end the dialog with hide.
void frmTool::hideEvent(QHideEvent* event) {
  registry_.Write(kToolSection, "Top", std::to_string(y() * kTwipsPerPixel));
  registry_.Write(kToolSection, "Left", std::to_string(x() * kTwipsPerPixel));
  QDialog::hideEvent(event);
}

// Passes the event on after acting, so the boxes still handle their own focus changes. Qt delivers
// the focus loss before the gain, so an edited field is stored before entering the number box
// reloads the record.
bool frmTool::eventFilter(QObject* watched, QEvent* event) {
  if (watched == material_ && event->type() == QEvent::FocusIn) delete_->setEnabled(true);
  for (int i = 0; i < 6; ++i) {
    if (watched != text_[static_cast<std::size_t>(i)]) continue;
    if (event->type() == QEvent::FocusIn) {
      text_[static_cast<std::size_t>(i)]->setSelection(0, 5);
      if (i == 0) GetTool();
    } else if (event->type() == QEvent::FocusOut) {
      FieldLeft(i);
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace marvane::tessmark::ui
