/*
 * Runs the small modal dialogs that ask for one or two values, and supplies the key filter and
 * focus rule that other value windows use too. ShowModal sets the mode, runs the dialog and
 * returns how it ended. In between, showEvent places the window and queues the focus rule, the
 * event filters handle Enter and the remembered field, and hideEvent stores the position. The
 * shared state links the dialogs, since the last one used and the remembered field influence where
 * the focus lands.
 */
#include "tessmark/ui/geometry/value_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "tessmark/geometry/value_dialog_focus.h"
#include "tessmark/machining/dialog_placement.h"
#include "tessmark/ui/frame/window_place.h"

namespace marvane::tessmark::ui {

namespace {

constexpr int kFieldWidth = 110;

int Pixels(int twips) {
  return twips / kTwipsPerPixel;
}

}  // namespace

ValueFieldKeys::ValueFieldKeys(ValueDialogShared& shared, QDialog& dialog)
    : QObject(&dialog), shared_(shared), dialog_(dialog) {
  dialog_.installEventFilter(this);
}

void ValueFieldKeys::Watch(QLineEdit* field) {
  field->installEventFilter(this);
}

// Watches without consuming: it returns false on each path, so a typed "?" still reaches the
// field. The first activation after a show is left alone; a later one returns to the remembered
// field once and then forgets it.
bool ValueFieldKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &dialog_) {
    if (event->type() == QEvent::Show) {
      just_shown_ = true;
    } else if (event->type() == QEvent::WindowActivate) {
      // The first activation after showing is the dialog's own focus rule's.
      if (just_shown_) {
        just_shown_ = false;
      } else if (!shared_.RememberedField.isNull()) {
        shared_.RememberedField->setFocus();
        shared_.RememberedField.clear();
      }
    }
    return false;
  }
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field == nullptr) return false;
  if (event->type() == QEvent::FocusIn) {
    if (shared_.ShowKeyboard) shared_.ShowKeyboard();
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() == "?" || key->text() == "`") shared_.RememberedField = field;
  }
  return false;
}

// The decision rests on the dialog used before this one, so LastValueDialog is overwritten only at
// the end. FocusOnActivation is told whether there is an OK button, because ok is used without a
// null check when that button is chosen.
void ApplyActivationFocus(ValueDialogShared& shared, int own,
                          const std::vector<QLineEdit*>& selected, QLineEdit* first,
                          QPushButton* ok) {
  const ActivationFocus focus = FocusOnActivation(shared.LastValueDialog, own, shared.TextFocus,
                                                  !shared.RememberedField.isNull(), ok != nullptr);
  switch (focus) {
    case ActivationFocus::kOkButton:
      ok->setFocus();
      break;
    case ActivationFocus::kFirstField:
      if (first != nullptr) first->setFocus();
      break;
    case ActivationFocus::kStay:
      shared.RememberedField.clear();
      break;
  }
  // After the focus has moved: a field that loses the focus loses its selection.
  for (QLineEdit* field : selected) field->selectAll();
  shared.LastValueDialog = own;
}

ValueDialog::ValueDialog(const char* window_name, int number, int width_twips, int height_twips,
                         ValueDialogShared& shared, QWidget* parent)
    : QDialog(parent),
      shared_(shared),
      keys_(new ValueFieldKeys(shared, *this)),
      name_(window_name),
      number_(number) {
  setObjectName(window_name);
  setModal(true);
  setFixedSize(Pixels(width_twips), Pixels(height_twips));
  ok_ = new QPushButton("Ok", this);
  ok_->setObjectName("Command3D1");
  ok_->setToolTip("Ok");
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("Command3D2");
  cancel_->setToolTip("Cancel");
  // Enter on a field moves on (the fields' filter takes it); a focused button takes Enter as its
  // press.
  ok_->setAutoDefault(true);
  cancel_->setAutoDefault(true);
  // hide() ends the loop in exec(), and ShowModal then returns the outcome set here.
  connect(ok_, &QPushButton::clicked, this, [this]() {
    outcome_ = DialogOutcome::kOk;
    hide();
  });
  connect(cancel_, &QPushButton::clicked, this, [this]() {
    outcome_ = DialogOutcome::kCancel;
    hide();
  });
}

// The row number is the count of fields so far, with rows 30 pixels apart from y 8. In a window
// 228 wide the label spans 8 to 106 and the field starts at 110. The constructor must have fixed
// the size already.
QLineEdit* ValueDialog::AddField(const char* panel_name, QLabel*& panel) {
  const int row = static_cast<int>(fields_.size());
  panel = new QLabel(this);
  panel->setObjectName(panel_name);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setGeometry(8, 8 + row * 30, width() - 16 - kFieldWidth - 4, 24);
  auto* field = new QLineEdit("0", this);
  field->setObjectName(row == 0 ? "Text1" : "Text2");
  field->setGeometry(width() - 8 - kFieldWidth, 8 + row * 30, kFieldWidth, 24);
  field->installEventFilter(this);
  // Qt runs the filter installed last first, so keys_ sees a key before this dialog's own filter
  // can swallow it.
  keys_->Watch(field);
  fields_.push_back(field);
  return field;
}

void ValueDialog::Finish(int top_twips) {
  const int top = Pixels(top_twips);
  ok_->setGeometry(width() / 2 - 84, top, 80, 26);
  cancel_->setGeometry(width() / 2 + 4, top, 80, 26);
}

// Escape sets no outcome, so kEscape is the starting value and stands unless a button or
// closeEvent changes it. If this dialog was also the last one used but in another mode, say 4 and
// now 5, the shared number becomes kModeChanged, so the focus rule no longer finds this dialog's
// own number there.
DialogOutcome ValueDialog::ShowModal(int mode) {
  mode_ = mode;
  if (last_mode_ != mode && shared_.LastValueDialog == number_) {
    shared_.LastValueDialog = ValueDialogNumber::kModeChanged;
  }
  last_mode_ = mode;
  outcome_ = DialogOutcome::kEscape;
  exec();
  return outcome_;
}

// Runs once, even without ReadSetting, so that callback must be set before the first show. An
// empty setting counts as not stored.
void ValueDialog::Place() {
  if (placed_) return;
  placed_ = true;
  MoveToStoredPlace(*this, [this](const char* key) -> std::optional<std::string> {
    if (!shared_.ReadSetting) return std::nullopt;
    std::string value = shared_.ReadSetting(name_, key);
    if (value.empty()) return std::nullopt;
    return value;
  });
}

void ValueDialog::ApplyFocusRule() {
  ApplyActivationFocus(shared_, number_, fields_, fields_.empty() ? nullptr : fields_.front(), ok_);
}

void ValueDialog::showEvent(QShowEvent* event) {
  Place();
  QDialog::showEvent(event);
  // The fields take the focus once the window is up.
  QTimer::singleShot(0, this, [this]() { ApplyFocusRule(); });
}

void ValueDialog::hideEvent(QHideEvent* event) {
  if (shared_.WriteSetting) {
    StorePlace(*this, [this](const char* key, const std::string& value) {
      shared_.WriteSetting(name_, key, value);
    });
  }
  Deactivated();
  if (shared_.FocusDrawingWindow) shared_.FocusDrawingWindow();
  QDialog::hideEvent(event);
}

// Closing by the window frame arrives here with the outcome still kEscape and turns it into
// kClosed. Escape rejects a dialog without a close event, which keeps the two apart.
void ValueDialog::closeEvent(QCloseEvent* event) {
  if (isVisible() && outcome_ == DialogOutcome::kEscape) outcome_ = DialogOutcome::kClosed;
  QDialog::closeEvent(event);
}

bool ValueDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field == nullptr) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) {
    FieldLeft(field);
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter goes to the next enabled field: with the second field of frmDouble disabled, it goes
      // from the first to Ok. Returning true matters, since QDialog would otherwise press the
      // auto-default Ok at once.
      auto at = std::find(fields_.begin(), fields_.end(), field);
      QWidget* next = ok_;
      for (++at; at != fields_.end(); ++at) {
        if ((*at)->isEnabled()) {
          next = *at;
          break;
        }
      }
      next->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

frmSingle::frmSingle(ValueDialogShared& shared, QWidget* parent)
    : ValueDialog("frmSingle", ValueDialogNumber::kSingle, 3420, 1455, shared, parent) {
  setWindowTitle("Single Input");
  text1_ = AddField("pnlSingle", label_);
  Finish(660);
}

frmDouble::frmDouble(ValueDialogShared& shared, QWidget* parent)
    : ValueDialog("frmDouble", ValueDialogNumber::kDouble, 3450, 1965, shared, parent) {
  setWindowTitle("Double Input");
  text1_ = AddField("pnlDouble1", label1_);
  text2_ = AddField("pnlDouble2", label2_);
  Finish(1110);
}

// Runs on each loss of focus, so in mode 4 leaving the first field by Enter, Tab or a click copies
// its text over the second.
void frmDouble::FieldLeft(QLineEdit* field) {
  // The second chamfer follows the first until the user types another.
  if (mode_ == 4 && field == text1_) {
    text2_->setText(text1_->text());
    text2_->selectAll();
  }
}

// Called at every hide, so a caller that wants the second value disabled must disable it again
// before each showing.
void frmDouble::Deactivated() {
  text2_->setEnabled(true);
  label2_->setEnabled(true);
}

}  // namespace marvane::tessmark::ui
