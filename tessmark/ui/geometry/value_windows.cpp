/*
 * Builds dialogs that collect typed values as plain strings; nothing here parses or checks a
 * number. The base constructor makes one field per label, then an empty area above the buttons
 * that derived windows fill with options from their own constructors. Each showing passes through
 * showEvent, where a derived window refreshes its contents first and the base then selects the
 * texts and sets the focus. OK runs a callback and leaves the window open, so the caller decides
 * whether to hide it. Captions come from a numbered text function, except in frmText, whose
 * wording is fixed.
 */
#include "tessmark/ui/geometry/value_windows.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"

namespace marvane::tessmark::ui {

namespace {

std::string Blank(const std::string& text) {
  return " " + text;
}

// The "Select Point" button of the windows that take a point picked in the drawing.
QPushButton* SelectPointButton(QWidget* parent, const std::function<void()>& clicked) {
  // The button and the connection both hang on `parent`, so a handler that captures the dialog is
  // dropped together with the dialog's widgets.
  auto* button = new QPushButton("Select Point", parent);
  button->setObjectName("cmdSelect");
  button->setToolTip("Select Point");
  // Without this the dialog could take the button as its default one, and Enter would start a
  // pick.
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, parent, clicked);
  return button;
}

// " X Position": a blank, the axis letter, a blank and the text.
std::string AxisLabel(const std::function<std::string(int)>& text, int axis_text, int word) {
  // Blanks around the letter are dropped, so the label keeps one blank on each side of it however
  // the text is padded: "X " and " X" both give " X " before the word.
  std::string letter = text(axis_text);
  std::erase(letter, ' ');
  return " " + letter + " " + text(word);
}

// Numbers of the axis letters, looked up through the same text function as the words that follow
// them.
constexpr int kAxisX = 13;
constexpr int kAxisY = 14;

}  // namespace

// The number of labels sets the number of fields. `initial` may be shorter, since a field without
// an entry starts at "0". Object names count from 1 while the loop counts from 0, so i = 0 makes
// Text1 on the panel with suffix 1.
ValueFieldsDialog::ValueFieldsDialog(const std::string& caption,
                                     const std::vector<std::string>& labels,
                                     const std::vector<std::string>& initial,
                                     const std::string& panel_prefix, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(platform::ToQString(caption));
  auto* layout = new QVBoxLayout(this);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    auto* panel = new QFrame(this);
    panel->setObjectName(platform::ToQString(panel_prefix + std::to_string(i + 1)));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(new QLabel(platform::ToQString(labels[i]), panel), 1);
    auto* field = new QLineEdit(panel);
    field->setObjectName(QString("Text%1").arg(i + 1));
    field->setText(platform::ToQString(i < initial.size() ? initial[i] : "0"));
    field->installEventFilter(this);
    row->addWidget(field, 1);
    layout->addWidget(panel);
    // The order in fields_ is the order Enter follows and the order Field(number) counts in.
    fields_.push_back(field);
  }
  // Made even when no derived window fills it; it has to exist before their constructor bodies
  // run, as they put their layouts on it.
  extra_ = new QWidget(this);
  layout->addWidget(extra_);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("Command3D1");
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("Command3D2");
  // Enter on OK runs it; Enter in a field only steps to the next one.
  ok_->setAutoDefault(true);
  cancel_->setAutoDefault(false);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this]() {
    // An unset callback is skipped, because calling an empty std::function throws.
    if (OnOk) OnOk();
  });
  connect(cancel_, &QPushButton::clicked, this, [this]() { reject(); });
}

// `number` counts from 1 and must not exceed the number of labels, as the index is not checked.
std::string ValueFieldsDialog::FieldText(int number) const {
  return Field(number)->text().toStdString();
}

void ValueFieldsDialog::Activate() {
  for (QLineEdit* field : fields_) field->selectAll();
  if (!fields_.empty()) fields_.front()->setFocus();
}

// Runs after anything a derived showEvent puts in the fields. Filling them later would lose the
// selection, and the first key typed would no longer replace the old value.
void ValueFieldsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Activate();
}

// With three fields, Enter in Text1 (i = 0) goes to Text2, and in Text3 (i = 2, where i + 1 is 3)
// it goes to OK. Both the main and the keypad Enter count.
bool ValueFieldsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i] != watched) continue;
        if (i + 1 < fields_.size()) {
          fields_[i + 1]->setFocus();
          fields_[i + 1]->selectAll();
        } else {
          ok_->setFocus();
        }
        // The key is swallowed here; passed on, it would reach the dialog and press its default
        // button while values are still being typed.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

frmPointValues::frmPointValues(const std::function<std::string(int)>& text, QWidget* parent)
    : ValueFieldsDialog(text(766), {Blank(text(1039)), Blank(text(1054)), Blank(text(1067))},
                        {"0", "0", "0"}, "pnlDouble", parent) {
  setObjectName("frmPointValues");
}

frmCircleValues::frmCircleValues(const std::function<std::string(int)>& text, QWidget* parent)
    : ValueFieldsDialog(text(309),
                        {AxisLabel(text, kAxisX, 291), AxisLabel(text, kAxisY, 291),
                         Blank(text(798)), Blank(text(920)), Blank(text(423))},
                        {"0", "0", "0", "0", "0"}, "pnlDouble", parent) {
  setObjectName("frmCircleValues");
}

frmLVal::frmLVal(const std::function<std::string(int)>& text, QWidget* parent)
    : ValueFieldsDialog(text(427), {AxisLabel(text, kAxisX, 775), AxisLabel(text, kAxisY, 775)},
                        {"0", "0"}, "pnlDouble", parent) {
  setObjectName("frmLVal");
  auto* row = new QHBoxLayout(Extra());
  absolute_ = new QRadioButton(platform::ToQString(text(204)), Extra());
  absolute_->setObjectName("Option3D1");
  incremental_ = new QRadioButton(platform::ToQString(text(515)), Extra());
  incremental_->setObjectName("Option3D2");
  // The two options exclude each other because they share a parent, so one checked at the start
  // keeps Absolute() meaningful.
  absolute_->setChecked(true);
  row->addWidget(absolute_);
  row->addWidget(incremental_);
  select_ = SelectPointButton(Extra(), [this]() {
    // The window is hidden before the callback runs, so the drawing is free for the pick.
    hide();
    if (OnSelectPoint) OnSelectPoint();
  });
  row->addWidget(select_);
}

void frmLVal::showEvent(QShowEvent* event) {
  // Filled before the base handler, which selects the texts just written.
  if (FillFromCurrentPoint) FillFromCurrentPoint();
  ValueFieldsDialog::showEvent(event);
}

frmRect::frmRect(const std::function<std::string(int)>& text, QWidget* parent)
    : ValueFieldsDialog(
          text(810),
          {AxisLabel(text, kAxisX, 364), AxisLabel(text, kAxisY, 364), AxisLabel(text, kAxisX, 566),
           AxisLabel(text, kAxisY, 566), Blank(text(342))},
          {"0", "0", "150", "100", "0"}, "pnlDouble", parent) {
  setObjectName("frmRect");
  auto* frame = new QGroupBox(platform::ToQString(text(360)), Extra());
  frame->setObjectName("Frame3D2");
  auto* outer = new QVBoxLayout(Extra());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  // The options sit at the corners and the centre of a small sketch of the rectangle.
  auto* sketch = new QGridLayout(frame);
  // Grid row 0 is the top, so the arrays turn a datum number into its place in the sketch: k = 0
  // goes to row 2, column 0 (lower left), and k = 3 to row 2, column 2 (lower right).
  const int rows[] = {2, 0, 0, 2, 1};
  const int columns[] = {0, 0, 2, 2, 1};
  for (int k = 0; k < 5; ++k) {
    auto* option = new QRadioButton(frame);
    option->setObjectName(QString("Option3D1(%1)").arg(k));
    // No caption: the button is just its indicator, so a click anywhere on it takes.
    option->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The id given here is what Datum() returns, so it must stay equal to the index into the two
    // arrays.
    datum_.addButton(option, k);
    sketch->addWidget(option, rows[k], columns[k]);
  }
  datum_.button(4)->setChecked(true);
}

QRadioButton* frmRect::DatumOption(int k) const {
  // The cast holds because the constructor puts just radio buttons in the group. A k outside 0 to
  // 4 gives null.
  return static_cast<QRadioButton*>(datum_.button(k));
}

// The list of "0" texts is made as long as the labels, so a derived window passes its labels
// alone.
PatternDialog::PatternDialog(const std::function<std::string(int)>& text,
                             const std::string& caption, const std::vector<std::string>& labels,
                             const std::string& panel_prefix, QWidget* parent)
    : ValueFieldsDialog(caption, labels, std::vector<std::string>(labels.size(), "0"), panel_prefix,
                        parent) {
  auto* row = new QHBoxLayout(Extra());
  chain_ = new QRadioButton(platform::ToQString(text(297)), Extra());
  chain_->setObjectName("optCopy(0)");
  points_ = new QRadioButton(platform::ToQString(text(771)), Extra());
  points_->setObjectName("optCopy(2)");
  chain_->setChecked(true);
  row->addWidget(chain_);
  row->addWidget(points_);
}

frmPCD::frmPCD(const std::function<std::string(int)>& text, QWidget* parent)
    : PatternDialog(text, text(741),
                    {Blank(text(798)), Blank(text(649)), Blank(text(920)), Blank(text(228))},
                    "pnlDouble", parent) {
  setObjectName("frmPCD");
}

frmPOL::frmPOL(const std::function<std::string(int)>& text, QWidget* parent)
    : PatternDialog(text, text(769), {Blank(text(649))}, "pnlSingle", parent) {
  setObjectName("frmPOL");
  setSizeGripEnabled(true);
}

frmText::frmText(const std::vector<std::string>& fonts, QWidget* parent)
    : ValueFieldsDialog(
          "Machining Fonts",
          {" Text String", " Text Height", " Spacing as % of Height", " X Location", " Y Location"},
          {"", "10", "20", "0", "0"}, "pnlText", parent) {
  setObjectName("frmText");
  auto* column = new QVBoxLayout(Extra());
  column->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(" Font Style", Extra()));
  fonts_ = new QComboBox(Extra());
  fonts_->setObjectName("lstText");
  for (const std::string& font : fonts) fonts_->addItem(platform::ToQString(font));
  fonts_->setCurrentIndex(0);
  row->addWidget(fonts_);
  column->addLayout(row);
  top_ = new QCheckBox("Around Top of Circle", Extra());
  top_->setObjectName("optTopOfArc");
  bottom_ = new QCheckBox("Around Bottom of Circle", Extra());
  bottom_->setObjectName("optBottomOfArc");
  column->addWidget(top_);
  column->addWidget(bottom_);
  select_ = SelectPointButton(Extra(), [this]() {
    hide();
    if (OnSelectPoint) OnSelectPoint();
  });
  column->addWidget(select_);
  // `clicked` comes from the user's click and not from setChecked, so code that sets the boxes has
  // to call ArcChoiceClicked itself.
  connect(top_, &QCheckBox::clicked, this, [this]() { ArcChoiceClicked(); });
  connect(bottom_, &QCheckBox::clicked, this, [this]() { ArcChoiceClicked(); });
}

// Ticking one box disables the other, so the two cannot both be ticked by hand; the first must be
// cleared before the second can be chosen.
void frmText::ArcChoiceClicked() {
  const bool top = top_->isChecked();
  const bool bottom = bottom_->isChecked();
  bottom_->setEnabled(!top);
  top_->setEnabled(!bottom);
  // Fields 4 and 5 are the X and Y location. Disabling their panel greys the label along with the
  // field.
  for (int field : {4, 5}) Field(field)->parentWidget()->setEnabled(!top && !bottom);
  select_->setEnabled(!top && !bottom);
}

void frmText::showEvent(QShowEvent* event) {
  // Each showing starts with no arc chosen and the location fields enabled again. This handler
  // leaves the typed texts and the chosen font as they were.
  top_->setChecked(false);
  bottom_->setChecked(false);
  ArcChoiceClicked();
  ValueFieldsDialog::showEvent(event);
}

}  // namespace marvane::tessmark::ui
