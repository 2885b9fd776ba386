/*
 * Builds the windows that take the values for moving, mirroring, rotating and offsetting geometry,
 * on a base that handles placement, focus and Enter. The owner builds a window, may call
 * ShareWith, calls Activate before showing it, and connects OK itself. Activate records a focus
 * rule, except in the mirror window; showEvent runs that rule once the window is up, and hideEvent
 * stores the position and returns the focus to the drawing.
 */
#include "tessmark/ui/geometry/transform_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "platform/qt/qt_strings.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/geometry/value_dialog_focus.h"
#include "tessmark/ui/frame/window_place.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

QVBoxLayout* Column(QWidget* owner) {
  auto* layout = qobject_cast<QVBoxLayout*>(owner->layout());
  if (layout == nullptr) layout = new QVBoxLayout(owner);
  return layout;
}

// The button gets its parent when the layout is installed on a window or box. Radio buttons with
// the same parent exclude one another, so two independent choices in one window need a box each.
QRadioButton* AddOption(QLayout* layout, const std::string& name, const std::string& caption) {
  auto* option = new QRadioButton(ToQString(caption));
  option->setObjectName(ToQString(name));
  layout->addWidget(option);
  return option;
}

std::string Shown(double value) {
  return FormatValue(value, false, 1);
}

}  // namespace

// The stored place is applied at the first show only. Without a registry placed_ stays false, so
// one given later still counts at the next show. adjustSize comes first so that the window has its
// final size when it is placed.
void ValueWindow::showEvent(QShowEvent* event) {
  if (!placed_ && registry_ != nullptr) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, *registry_, objectName().toStdString());
  }
  QDialog::showEvent(event);
  if (focus_rule_) QTimer::singleShot(0, this, [this]() { focus_rule_(); });
}

// The position is stored under the object name that showEvent also reads, so renaming a window
// loses its stored place.
void ValueWindow::hideEvent(QHideEvent* event) {
  if (registry_ != nullptr) {
    StorePlace(*this, *registry_, objectName().toStdString());
  }
  if (shared_ != nullptr && shared_->FocusDrawingWindow) shared_->FocusDrawingWindow();
  QDialog::hideEvent(event);
}

// Only the first call counts, which keeps a field from getting two key filters. Fields added after
// the call would not be watched, so it belongs after construction. The window keeps a pointer to
// the shared state, which must outlive it.
void ValueWindow::ShareWith(ValueDialogShared& shared) {
  if (shared_ != nullptr) return;
  shared_ = &shared;
  auto* keys = new ValueFieldKeys(shared, *this);
  for (QLineEdit* field : fields_) keys->Watch(field);
}

// The rule runs once the window is up: a field's selection does not survive the window's
// activation, and the focus goes where the rule says only in a shown window.
void ValueWindow::FocusOnShow(int own, const std::vector<QLineEdit*>& selected, QLineEdit* first,
                              QPushButton* ok) {
  // The list is captured by value because the rule can run after the caller has returned. shared_
  // is looked up only at that moment, so ShareWith may still come between Activate and showing.
  focus_rule_ = [this, own, selected, first, ok]() {
    if (shared_ != nullptr) {
      ApplyActivationFocus(*shared_, own, selected, first, ok);
      return;
    }
    first->setFocus();
    for (QLineEdit* field : selected) field->selectAll();
  };
  // A window already on the screen gets no show event, so the rule runs at once.
  if (isVisible()) focus_rule_();
}

QLineEdit* ValueWindow::AddField(const std::string& name, const std::string& caption,
                                 const std::string& value) {
  auto* panel = new QGroupBox(ToQString(caption));
  auto* inside = new QVBoxLayout(panel);
  auto* field = new QLineEdit(ToQString(value));
  field->setObjectName(ToQString(name));
  inside->addWidget(field);
  Column(this)->addWidget(panel);
  fields_.push_back(field);
  return field;
}

// Auto-default is off so that Enter in a field does not press a button through QDialog; ChainEnter
// alone decides where it goes. Cancel rejects the window, while OK is reached by the owner through
// OkButton.
void ValueWindow::AddButtons() {
  auto* row = new QHBoxLayout;
  ok_ = new QPushButton("OK");
  ok_->setObjectName("cmdOK");
  ok_->setAutoDefault(false);
  cancel_ = new QPushButton("Cancel");
  cancel_->setObjectName("cmdCancel");
  cancel_->setAutoDefault(false);
  row->addWidget(ok_);
  row->addWidget(cancel_);
  Column(this)->addLayout(row);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// A null target gives the focus to OK without pressing it. ok_ is read when Enter arrives, so
// AddButtons may run before or after this call, but must have run before the window is used.
void ValueWindow::ChainEnter(QLineEdit* from, QLineEdit* to) {
  connect(from, &QLineEdit::returnPressed, this, [this, to]() {
    if (to != nullptr) {
      to->setFocus();
      to->selectAll();
    } else {
      ok_->setFocus();
    }
  });
}

frmXform::frmXform(const TextOf& text, QWidget* parent) : ValueWindow(parent) {
  setObjectName("frmXform");
  setWindowTitle(ToQString(text(1043)));
  XOffset = AddField("txtXOffset", " " + text(1038), "0");
  YOffset = AddField("txtYOffset", " " + text(1053), "0");
  ZOffset = AddField("txtZOffset", " " + text(1065), "0");
  Scale = AddField("txtScale", " " + text(861), "1");
  RotationAngle = AddField("txtRotationAngle", " " + text(848), "0");
  Repetitions = AddField("txtRepetitions", " " + text(822), "0");
  auto* options = new QHBoxLayout;
  CopyOption = AddOption(options, "optCopy", text(337));
  MoveOption = AddOption(options, "optMove", text(624));
  Column(this)->addLayout(options);
  auto* centre = new QGroupBox(ToQString(text(849)));
  auto* centre_row = new QHBoxLayout(centre);
  CentreX = new QPushButton;
  CentreX->setObjectName("cmdCentreX");
  CentreY = new QPushButton;
  CentreY->setObjectName("cmdCentreY");
  centre_row->addWidget(CentreX);
  centre_row->addWidget(CentreY);
  Column(this)->addWidget(centre);
  AddButtons();
  ChainEnter(XOffset, YOffset);
  ChainEnter(YOffset, Scale);
  // A user who clicked into the Z offset rejoins the chain at the scale, as if coming from the Y
  // offset.
  ChainEnter(ZOffset, Scale);
  ChainEnter(Scale, RotationAngle);
  ChainEnter(RotationAngle, Repetitions);
  ChainEnter(Repetitions, nullptr);
  for (QRadioButton* option : {CopyOption, MoveOption}) {
    connect(option, &QRadioButton::clicked, this, [this, option]() {
      if (!activating_ && CopyModeChosen) CopyModeChosen(option == CopyOption);
    });
  }
}

// Takes the copy mode and centre afresh from the caller, while the values typed last time stay in
// the fields. activating_ holds back CopyModeChosen, so showing the mode does not report it as a
// new choice.
void frmXform::Activate(bool copy_mode, double centre_x, double centre_y,
                        const std::string& x_label, const std::string& y_label) {
  activating_ = true;
  (copy_mode ? CopyOption : MoveOption)->setChecked(true);
  activating_ = false;
  CentreX->setText(ToQString(x_label + " " + Shown(centre_x)));
  CentreY->setText(ToQString(y_label + " " + Shown(centre_y)));
  // The Z offset is left as it is: the mouse reaches it, Enter passes it by.
  FocusOnShow(ValueDialogNumber::kTransform, {XOffset, YOffset, Scale, RotationAngle, Repetitions},
              XOffset, nullptr);
}

frmMirror::frmMirror(const TextOf& text, QWidget* parent) : ValueWindow(parent) {
  setObjectName("frmMirror");
  setWindowTitle(ToQString(text(612)));
  auto* axes = new QVBoxLayout;
  Both = AddOption(axes, "optMirror0", text(607));
  XOnly = AddOption(axes, "optMirror1", text(608));
  YOnly = AddOption(axes, "optMirror2", text(609));
  Both->setChecked(true);
  // The axes and the Copy and Move pair sit in separate boxes, since with one common parent
  // choosing Move would clear the chosen axis.
  auto* axes_box = new QGroupBox;
  axes_box->setLayout(axes);
  Column(this)->addWidget(axes_box);
  auto* options = new QHBoxLayout;
  CopyOption = AddOption(options, "optCopy", text(337));
  MoveOption = AddOption(options, "optMove", text(624));
  auto* options_box = new QGroupBox;
  options_box->setLayout(options);
  Column(this)->addWidget(options_box);
  auto* centre = new QGroupBox(ToQString(text(849)));
  auto* centre_row = new QHBoxLayout(centre);
  CentreX = new QPushButton;
  CentreY = new QPushButton;
  centre_row->addWidget(CentreX);
  centre_row->addWidget(CentreY);
  Column(this)->addWidget(centre);
  AddButtons();
  for (QRadioButton* option : {CopyOption, MoveOption}) {
    connect(option, &QRadioButton::clicked, this, [this, option]() {
      if (!activating_ && CopyModeChosen) CopyModeChosen(option == CopyOption);
    });
  }
}

// No focus rule is recorded, so showEvent queues none; the dialog number is therefore set here
// instead of by ApplyActivationFocus.
void frmMirror::Activate(bool copy_mode, double centre_x, double centre_y,
                         const std::string& x_label, const std::string& y_label) {
  activating_ = true;
  (copy_mode ? CopyOption : MoveOption)->setChecked(true);
  activating_ = false;
  CentreX->setText(ToQString(x_label + " " + Shown(centre_x)));
  CentreY->setText(ToQString(y_label + " " + Shown(centre_y)));
  // The mirror has no field: a remembered field of another dialog stays remembered.
  if (shared_ != nullptr) shared_->LastValueDialog = ValueDialogNumber::kMirror;
}

int frmMirror::Choice() const {
  if (XOnly->isChecked()) return 1;
  if (YOnly->isChecked()) return 2;
  return 0;
}

frmRotate::frmRotate(const TextOf& text, QWidget* parent) : ValueWindow(parent) {
  setObjectName("frmRotate");
  setWindowTitle(ToQString("Z " + text(1151)));
  Angle = AddField("txtAngle", text(76), "-90");
  auto* planes = new QHBoxLayout;
  RotateX = AddOption(planes, "optRotate0", text(1151) + " X");
  RotateY = AddOption(planes, "optRotate1", text(1151) + " Y");
  RotateX->setChecked(true);
  Column(this)->addLayout(planes);
  AddButtons();
}

// The last number is passed as this window's own, so ApplyActivationFocus writes the same number
// back. It is read here and not when the window appears, so showing should follow directly.
void frmRotate::Activate() {
  // Not one of the numbered value dialogs: the last one stays what it was.
  FocusOnShow(shared_ != nullptr ? shared_->LastValueDialog : ValueDialogNumber::kNone, {Angle},
              Angle, nullptr);
}

frmOffset::frmOffset(const TextOf& text, QWidget* parent) : ValueWindow(parent) {
  setObjectName("frmOffset");
  setWindowTitle(ToQString(text(657)));
  Distance = AddField("Text1", " " + text(397), "0");
  Repetitions = AddField("Text2", " " + text(822), "0");
  SidePanel = new QGroupBox;
  SidePanel->setObjectName("pnlLR");
  auto* sides = new QHBoxLayout(SidePanel);
  Left = AddOption(sides, "Option3D1(1)", text(564));
  Right = AddOption(sides, "Option3D1(2)", text(836));
  Left->setChecked(true);
  Column(this)->addWidget(SidePanel);
  RollCorners = new QCheckBox(ToQString(text(838)));
  RollCorners->setObjectName("chkRoll");
  FilletChain = new QCheckBox(ToQString(text(470)));
  FilletChain->setObjectName("chkFillet");
  Column(this)->addWidget(RollCorners);
  Column(this)->addWidget(FilletChain);
  AddButtons();
  ChainEnter(Distance, Repetitions);
  ChainEnter(Repetitions, nullptr);
  // Fillet Chain only with rolled corners; a fillet has no side.
  connect(RollCorners, &QCheckBox::toggled, this, [this](bool checked) {
    FilletChain->setVisible(checked);
    // A hidden Fillet Chain must not stay ticked; clearing a ticked one also brings the side panel
    // back through the handler below.
    if (!checked) {
      FilletChain->setChecked(false);
      SidePanel->setVisible(true);
    }
  });
  connect(FilletChain, &QCheckBox::toggled, this,
          [this](bool checked) { SidePanel->setVisible(!checked); });
}

// The distance, repetitions and side are not reset, so they carry over from one chain to the next.
void frmOffset::Activate(bool fillet) {
  SidePanel->setVisible(true);
  RollCorners->setChecked(fillet);
  FilletChain->setChecked(fillet);
  // setChecked emits toggled only on a change: at a first Activate(false) both boxes are already
  // clear and no handler runs, so the Fillet Chain box has to be hidden here.
  FilletChain->setVisible(fillet);
  // Shown again for the next chain with nothing in between, OK has the focus: Enter repeats
  // the offset with the values shown.
  FocusOnShow(ValueDialogNumber::kOffsetChain, {Distance, Repetitions}, Distance, ok_);
}

}  // namespace marvane::tessmark::ui
