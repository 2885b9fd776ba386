/*
 * Edits the tools of a material library through six boxes, a bar of tool types, a material list
 * and a safety box. record_ holds the number of the tool being edited, with 0 for none, and
 * together with the material's text it picks the library record. Typing marks a box as edited;
 * leaving the box writes that one value, while the number arrows save the whole tool before they
 * move on. Showing a tool clears the marks, so what should be kept has to be saved before another
 * tool is loaded. Notify then tells the owner through the Changed callback.
 */
#include "tessmark/ui/machining/tool_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>

#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "platform/text_helpers.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/ui/machining/frm_customise_bar.h"
#include "tessmark/ui/machining/machining_pictures.h"

namespace marvane::tessmark::ui {

namespace {

// Gives names such as box(3), which CopyToClipboard later uses to find the labels again.
std::string IndexedName(std::string_view name, int index) {
  return std::string(name) + "(" + std::to_string(index) + ")";
}

// The library key of each record field, by field number.
constexpr std::array<std::string_view, 6> kFieldKeys = {"Tool",     "Feed",  "Spindle",
                                                        "Diameter", "ZFeed", "Comment"};

// Turns a typed tool number into a record number, with 0 for no tool: 12.7 gives 12, while -3 and
// 1000000 give 0. The upper bound also keeps the cast to int in range.
int WholeNumber(const std::string& text) {
  const double value = platform::Int(EvaluateText(text));
  return value > 0 && value < 1e6 ? static_cast<int>(value) : 0;
}

// The registry key, in the window's own section, of the tool-type bar's arrangement.
constexpr std::string_view kBarLayoutKey = "ToolBarLayout";

std::string BoxText(double value) {
  return FormatValue(value, false, 1);
}

}  // namespace

ToolEditor::ToolEditor(const settings::MainIni& ini, settings::RegistrySettings& registry,
                       ToolEditorStyle style, QWidget* parent)
    : QWidget(parent), library_(ini), registry_(registry), style_(style) {
  // The order matters: LoadMaterials fills widgets that Build creates, and the customising needs
  // the final count of bar buttons.
  Build();
  LoadMaterials();
  SetUpBarCustomising(ini);
}

void ToolEditor::Build() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  bar_ = new QWidget(this);
  bar_->setObjectName("barTools");
  auto* bar = new QHBoxLayout(bar_);
  bar->setContentsMargins(0, 0, 0, 0);
  for (int i = 1; i <= 9; ++i) {
    auto* button = new QToolButton(bar_);
    button->setObjectName(platform::ToQString(IndexedName("barTools", i)));
    button->setIcon(ToolTypePicture(i));
    button->setIconSize(QSize(28, 28));
    button->setToolTip(platform::ToQString(ToolTypeName(i)));
    button->setCheckable(true);
    // A click toggles a checkable button, so clicking the chosen type would switch it off;
    // SelectType checks it again and unchecks the others. setChecked does not send clicked, so
    // this handler is not called again.
    connect(button, &QToolButton::clicked, this, [this, i]() {
      SelectType(i);
      // The number comes from the box, not from record_: by default a mouse click gives a tool
      // button no focus, so a number just typed may not have passed through FieldLeft yet.
      library_.WriteType(Material(), WholeNumber(text_[0]->text().toStdString()), i);
      Notify();
    });
    types_[static_cast<std::size_t>(i - 1)] = button;
    bar_buttons_.push_back(button);
    bar->addWidget(button);
  }
  QAbstractButton* clip = nullptr;
  if (style_.ClipInBar) {
    auto* button = new QToolButton(bar_);
    button->setObjectName("barTools(10)");
    button->setIcon(ClipboardPicture());
    button->setIconSize(QSize(28, 28));
    button->setToolTip("Place the Tool Data on the Clipboard");
    bar->addWidget(button);
    // As the tenth bar button it can be moved or hidden like the others, but it is not in types_,
    // so SelectType leaves it alone.
    bar_buttons_.push_back(button);
    clip = button;
  }
  bar->addStretch();
  top->addWidget(bar_);

  auto* frame = new QGroupBox(platform::ToQString(style_.Captions.Frame), this);
  frame->setObjectName("SSFrame1");
  auto* frame_layout = new QHBoxLayout(frame);
  material_ = new QComboBox(frame);
  material_->setObjectName("cboMaterial");
  material_->setEditable(true);
  // Pressing Enter in the box does not add a name to the list; that is left to AddMaterial, after
  // the library has accepted it.
  material_->setInsertPolicy(QComboBox::NoInsert);
  add_ = new QPushButton("Add", frame);
  add_->setObjectName("cmdAdd");
  delete_ = new QPushButton("Delete", frame);
  delete_->setObjectName("cmdDelete");
  for (QWidget* w : std::initializer_list<QWidget*>{material_, add_, delete_}) {
    frame_layout->addWidget(w);
  }
  top->addWidget(frame);
  // This signal also comes when the text changes by a choice from the list, so ChooseMaterial has
  // to switch Add off again.
  connect(material_, &QComboBox::editTextChanged, this, [this]() { add_->setEnabled(true); });
  connect(material_, &QComboBox::activated, this, [this]() { ChooseMaterial(); });
  connect(add_, &QPushButton::clicked, this, [this]() { AddMaterial(); });
  connect(delete_, &QPushButton::clicked, this, [this]() { DeleteMaterial(); });
  material_->installEventFilter(this);

  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(platform::ToQString(IndexedName("Text1", i)));
    edit->installEventFilter(this);
    text_[static_cast<std::size_t>(i)] = edit;
    // textEdited is sent for the user's typing but not for setText, so showing a tool or stepping
    // a value does not mark the box as edited.
    connect(edit, &QLineEdit::textEdited, this,
            [this, i]() { field_edited_[static_cast<std::size_t>(i)] = true; });
    // The comment box takes a whole row of four columns and has neither a label nor arrows.
    if (i == 5) {
      grid->addWidget(edit, i, 0, 1, 4);
      continue;
    }
    auto* box =
        new QLabel(platform::ToQString(style_.Captions.Boxes[static_cast<std::size_t>(i)]), this);
    box->setObjectName(platform::ToQString(IndexedName("box", i)));
    grid->addWidget(box, i, 0);
    grid->addWidget(edit, i, 1);
    const char* arrows[] = {"Down", "Up"};
    for (int up = 0; up < 2; ++up) {
      auto* spin = new QToolButton(this);
      spin->setObjectName(platform::ToQString(IndexedName("Spin3", i) + "." + arrows[up]));
      spin->setArrowType(up != 0 ? Qt::UpArrow : Qt::DownArrow);
      connect(spin, &QToolButton::clicked, this, [this, i, up]() { Spin(i, up != 0); });
      grid->addWidget(spin, i, 2 + up);
    }
  }
  top->addLayout(grid);
  if (!style_.ClipInBar) {
    auto* button = new QPushButton(ClipboardPicture(), "", this);
    button->setObjectName("cmdClip");
    button->setToolTip("Place the Tool Data onto the clipboard");
    button->setAutoDefault(false);
    top->addWidget(button);
    clip = button;
  }
  // One of the two style branches has made the button by now, so clip is not null here.
  connect(clip, &QAbstractButton::clicked, this, [this]() { CopyToClipboard(); });

  auto* safety_panel = new QWidget(this);
  safety_panel->setObjectName("picSafety");
  auto* safety_row = new QHBoxLayout(safety_panel);
  safety_row->setContentsMargins(0, 0, 0, 0);
  auto* safety_label = new QLabel("Safety Allowance", safety_panel);
  safety_label->setObjectName("Label3");
  safety_ = new QLineEdit("2.0", safety_panel);
  safety_->setObjectName("txtSafety");
  safety_->installEventFilter(this);
  connect(safety_, &QLineEdit::textEdited, this, [this]() { safety_edited_ = true; });
  safety_row->addWidget(safety_label);
  safety_row->addWidget(safety_);
  top->addWidget(safety_panel);
}

// Starts from the full bar and replaces it only when the ini flag allows changes; a flag that is
// missing or cannot be parsed counts as off. The event filter and the context menu are attached
// only in the allowed case, so a fixed bar does not react to a double click.
void ToolEditor::SetUpBarCustomising(const settings::MainIni& ini) {
  const int buttons = static_cast<int>(bar_buttons_.size());
  bar_layout_ = ToolBarLayout(buttons);
  bar_customisable_ =
      settings::ParseIniFlag(ini.Read("RidaRevoDuzo", "AllowToolBarChange")).value_or(false);
  // Without "AllowToolBarChange" a stored arrangement is ignored: a bar the user cannot change
  // shows all its buttons.
  if (!bar_customisable_) return;
  const std::string stored = registry_.Read(style_.BarSection, kBarLayoutKey);
  if (!stored.empty()) bar_layout_ = ToolBarLayout::FromText(stored, buttons);
  ApplyBarLayout();
  bar_->installEventFilter(this);
  bar_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(bar_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(bar_);
    QAction* customise = menu.addAction("Customise Tool Bar...");
    customise->setObjectName("mnuCustomiseBar");
    if (menu.exec(bar_->mapToGlobal(at)) == customise) CustomiseBar();
  });
}

// Takes the buttons out of the layout and puts them back at places 0, 1, 2 and so on, which keeps
// the stretch behind them. Entry numbers count from 1: a first entry with number 3 puts
// bar_buttons_[2] at place 0. A hidden button keeps its place in the order.
void ToolEditor::ApplyBarLayout() {
  auto* bar = static_cast<QHBoxLayout*>(bar_->layout());
  for (QAbstractButton* button : bar_buttons_) bar->removeWidget(button);
  int place = 0;
  for (const ToolBarButton& entry : bar_layout_.Buttons()) {
    QAbstractButton* button = bar_buttons_[static_cast<std::size_t>(entry.Number - 1)];
    bar->insertWidget(place++, button);
    button->setVisible(entry.Shown);
  }
}

void ToolEditor::CustomiseBar() {
  if (!bar_customisable_) return;
  std::map<int, BarButtonLook> looks;
  for (std::size_t i = 0; i < bar_buttons_.size(); ++i) {
    // Keyed from 1 to match the button numbers in the layout, while bar_buttons_ counts from 0.
    looks[static_cast<int>(i) + 1] = {bar_buttons_[i]->icon(), bar_buttons_[i]->toolTip()};
  }
  frmCustomiseBar dialog(bar_layout_, std::move(looks), this);
  // A cancelled dialog leaves the arrangement, the registry and the bar as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  bar_layout_ = dialog.Layout();
  registry_.Write(style_.BarSection, kBarLayoutKey, bar_layout_.Text());
  ApplyBarLayout();
}

void ToolEditor::LoadMaterials() {
  for (const std::string& name : library_.Materials()) {
    material_->addItem(platform::ToQString(name));
  }
  material_->setCurrentIndex(0);
  // The first material is already current here, as Material() reads the box. Without a stored
  // distance the 2.0 set in Build stays.
  if (const auto safety = library_.SafetyDistance(Material())) {
    safety_->setText(platform::ToQString(BoxText(EvaluateText(*safety))));
  }
  SelectType(StoredType());
}

// Takes over the machining panel's values without reading or writing the library. The panel
// carries no comment, so the one shown is kept, and record_ follows the number so that later edits
// go to that tool.
void ToolEditor::ShowPanel(const ToolPanelTexts& panel, double z_feed) {
  ShowFields({panel.Number, panel.Feed, BoxText(z_feed), panel.Spindle, panel.Diameter,
              text_[5]->text().toStdString()});
  record_ = WholeNumber(panel.Number);
}

// A stored type outside 1 to 9 falls back to 1: 4 stays 4, 12 becomes 1.
int ToolEditor::StoredType() const {
  const int type = static_cast<int>(platform::Val(registry_.Read("RidaRevoDuzo", "DrawToolInUse")));
  return type >= 1 && type <= 9 ? type : 1;
}

std::string ToolEditor::Material() const {
  return material_->currentText().toStdString();
}

std::string ToolEditor::SafetyText() const {
  return safety_->text().toStdString();
}

void ToolEditor::SetSafetyText(const std::string& text) {
  safety_->setText(platform::ToQString(text));
}

std::string ToolEditor::Comment() const {
  return text_[5]->text().toStdString();
}

void ToolEditor::SetComment(const std::string& text) {
  text_[5]->setText(platform::ToQString(text));
}

ToolFields ToolEditor::ShownFields() const {
  const auto t = [this](int i) { return text_[static_cast<std::size_t>(i)]->text().toStdString(); };
  // The struct has the Z feed third, but the boxes have it fifth, hence index 4 before 2 and 3;
  // ShowFields makes the reverse mapping.
  return {t(0), t(1), t(4), t(2), t(3), t(5)};
}

void ToolEditor::ShowFields(const ToolFields& fields) {
  const std::array<const std::string*, 6> texts = {&fields.Tool,    &fields.Feed,
                                                   &fields.Spindle, &fields.Diameter,
                                                   &fields.ZFeed,   &fields.Comment};
  for (std::size_t i = 0; i < 6; ++i) text_[i]->setText(platform::ToQString(*texts[i]));
  // The values now shown are the new starting point, so edits not yet saved are forgotten here.
  field_edited_ = {};
}

void ToolEditor::SelectType(int type) {
  type_ = type;
  for (int i = 1; i <= 9; ++i) types_[static_cast<std::size_t>(i - 1)]->setChecked(i == type);
}

void ToolEditor::DisableMaterialButtons() {
  add_->setEnabled(false);
  delete_->setEnabled(false);
}

// Loads the tool record_ points to in the current material. A record without a valid type leaves
// the chosen type alone, and with CommentOnlyWhenStored a record without a comment leaves the
// comment box as it is.
void ToolEditor::GetTool() {
  const ToolRecord record = library_.Read(Material(), record_);
  if (record.ToolInUse) {
    const int type = static_cast<int>(platform::Val(*record.ToolInUse));
    if (type >= 1 && type <= 9) SelectType(type);
  }
  ToolFields fields = FieldsForRecord(record, ShownFields());
  if (style_.CommentOnlyWhenStored && !record.Comment) fields.Comment = Comment();
  ShowFields(fields);
}

// With record_ at 0 nothing is written, yet the marks are still cleared. The safety distance is
// stored for the material, not the tool, and only when it was typed.
void ToolEditor::SaveTool() {
  if (record_ >= 1) {
    const bool edited = std::ranges::any_of(field_edited_, [](bool e) { return e; });
    // A number the user only passed through does not become a tool.
    if (edited || library_.Read(Material(), record_).Present()) {
      library_.Write(Material(), record_, ShownFields());
    }
    if (safety_edited_) library_.WriteSafetyDistance(Material(), SafetyText());
  }
  field_edited_ = {};
  safety_edited_ = false;
}

// Unlike SaveTool, writes the tool even if no box was edited, and leaves a typed safety distance
// still marked.
void ToolEditor::SaveWholeTool() {
  if (record_ >= 1) library_.Write(Material(), record_, ShownFields());
  field_edited_ = {};
}

void ToolEditor::Notify() {
  if (Changed) Changed();
}

void ToolEditor::Spin(int field, bool up) {
  QLineEdit* edit = text_[static_cast<std::size_t>(field)];
  if (field == static_cast<int>(ToolSpin::kNumber)) {
    // The old tool is saved before the number moves; once record_ has changed, its values would be
    // written under the new number.
    SaveTool();
    edit->setText(platform::ToQString(SpinStep(ToolSpin::kNumber, edit->text().toStdString(), up)));
    record_ = WholeNumber(edit->text().toStdString());
    GetTool();
  } else {
    edit->setText(platform::ToQString(
        SpinStep(static_cast<ToolSpin>(field), edit->text().toStdString(), up)));
    // A stepped value is written at once, because setText does not mark the box and leaving it
    // later would not save it.
    if (record_ >= 1) {
      library_.WriteKey(Material(), kFieldKeys[static_cast<std::size_t>(field)], record_,
                        edit->text().toStdString());
    }
  }
  Notify();
  // Waiting events, further clicks among them, are handled here, so the boxes and record_ must
  // already agree at this point.
  QCoreApplication::processEvents();
}

// Leaving the number box switches to that tool and loads it, storing the number itself only if it
// was typed. Leaving another box writes just that key, and only after typing; the mark is cleared
// even when there is no tool to write to.
void ToolEditor::FieldLeft(int field) {
  const std::size_t i = static_cast<std::size_t>(field);
  const std::string text = text_[i]->text().toStdString();
  if (field == 0) {
    record_ = WholeNumber(text);
    if (field_edited_[0] && record_ >= 1) library_.WriteKey(Material(), "Tool", record_, text);
    field_edited_[0] = false;
    GetTool();
    Notify();
    return;
  }
  if (field_edited_[i] && record_ >= 1) library_.WriteKey(Material(), kFieldKeys[i], record_, text);
  field_edited_[i] = false;
  Notify();
}

// Keeps the tool number and looks it up in the newly chosen material. Of the values read here, one
// that is not stored leaves its box unchanged, and an unstored number is shown from record_.
void ToolEditor::ChooseMaterial() {
  const ToolRecord record = library_.Read(Material(), record_);
  text_[0]->setText(record.Tool ? platform::ToQString(*record.Tool) : QString::number(record_));
  if (record.Feed) text_[1]->setText(platform::ToQString(*record.Feed));
  if (record.ZFeed) text_[4]->setText(platform::ToQString(*record.ZFeed));
  if (record.Spindle) text_[2]->setText(platform::ToQString(*record.Spindle));
  field_edited_ = {};
  add_->setEnabled(false);
}

void ToolEditor::AddMaterial() {
  const std::string name = Material();
  if (const std::optional<std::string> error = library_.AddMaterial(name)) {
    QMessageBox::warning(this, "Add Material", platform::ToQString(*error));
    return;
  }
  // The list gets the name without surrounding blanks, so a typed " Brass " is listed as "Brass".
  material_->addItem(platform::ToQString(platform::TrimSpacesTabsAndFeeds(name)));
  add_->setEnabled(false);
}

void ToolEditor::DeleteMaterial() {
  // The name is taken before the item is removed, because removing the current item changes the
  // box's text.
  const std::string name = Material();
  delete_->setEnabled(false);
  QMessageBox box(QMessageBox::Critical, "Delete Material",
                  platform::ToQString("Remove Material [" + name + "]? from list"),
                  QMessageBox::Yes | QMessageBox::No, this);
  if (box.exec() != QMessageBox::Yes) return;
  const int index = material_->findText(platform::ToQString(name));
  if (index >= 0) material_->removeItem(index);
  // Collected after the removal, so the list given to the library no longer holds the deleted
  // name.
  std::vector<std::string> remaining;
  for (int i = 0; i < material_->count(); ++i) {
    remaining.push_back(material_->itemText(i).toStdString());
  }
  library_.RemoveMaterial(name, remaining);
  material_->setCurrentIndex(0);
}

// Frame and box captions are read from the live widgets, so captions changed since Build reach the
// list; the style's own captions serve where a widget is not found.
void ToolEditor::CopyToClipboard() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ToolListCaptions captions = style_.Captions;
  if (auto* frame = findChild<QGroupBox*>("SSFrame1"))
    captions.Frame = frame->title().toStdString();
  for (std::size_t i = 0; i < captions.Boxes.size(); ++i) {
    auto* box = findChild<QLabel*>(platform::ToQString(IndexedName("box", static_cast<int>(i))));
    if (box != nullptr) captions.Boxes[i] = box->text().toStdString();
  }
  QApplication::clipboard()->setText(
      platform::ToQString(ToolListText(library_, Material(), captions)));
  text_[static_cast<std::size_t>(style_.FocusAfterClip)]->setFocus();
  QApplication::restoreOverrideCursor();
}

// Only the double click on the bar is swallowed; other events are acted on and then passed on, so
// the boxes still handle their own focus. Delete becomes available when the material list gains
// focus, and entering the number box reloads its tool.
bool ToolEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bar_ && event->type() == QEvent::MouseButtonDblClick) {
    CustomiseBar();
    return true;
  }
  if (watched == material_) {
    if (event->type() == QEvent::FocusIn) delete_->setEnabled(true);
    if (event->type() == QEvent::FocusOut) Notify();
  }
  if (watched == safety_ && event->type() == QEvent::FocusIn) safety_->setSelection(0, 5);
  if (watched == safety_ && event->type() == QEvent::FocusOut && SafetyLeft) {
    SafetyLeft(SafetyText());
  }
  for (int i = 0; i < 6; ++i) {
    if (watched != text_[static_cast<std::size_t>(i)]) continue;
    if (event->type() == QEvent::FocusIn) {
      text_[static_cast<std::size_t>(i)]->setSelection(0, 5);
      if (i == 0) GetTool();
    } else if (event->type() == QEvent::FocusOut) {
      FieldLeft(i);
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace marvane::tessmark::ui
