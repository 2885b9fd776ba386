/*
 * Runs a modal print window and turns what the user leaves in it into the PrinterChoice held by
 * the caller. Ask keeps a pointer to that choice while the modal loop runs; Activate fills the
 * controls from it and from the registry, and Ok writes back to both. A printer chosen by hand or
 * through Activate goes through PrinterChosen, which settles the papers on offer. The window's
 * place is separate from the answer: it is restored on showing and stored on hiding, whichever way
 * the window ends.
 */
#include "tessmark/ui/files/frm_printers.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "platform/qt/qt_strings.h"
#include "platform/text_helpers.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/drawing/screen_units.h"
#include "tessmark/files/print_layout.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

struct PrinterTexts {
  static constexpr int kPrinter = 1145;
  static constexpr int kPortrait = 1146;
  static constexpr int kLandscape = 1147;
  static constexpr int kCaption = 1148;
  static constexpr int kPrintGeometry = 782;
  static constexpr int kFilename = 467;
};

// These strings are the storage format: Activate and Ok must share them, and changing one leaves
// values stored earlier unread.
constexpr const char* kPrintersSection = "Printers";
constexpr const char* kPrinterInUse = "PrinterInUse";
constexpr const char* kOrientation = "PrinterOrinetation";
constexpr const char* kPlaceSection = "frmPrinters";

}  // namespace

frmPrinters::frmPrinters(
    const TextTable& texts, settings::RegistrySettings& registry, std::vector<std::string> printers,
    std::function<std::vector<std::string>(const std::string& printer)> paper_names,
    QWidget* parent)
    : QDialog(parent, Qt::Tool),
      texts_(texts),
      registry_(registry),
      printers_(std::move(printers)),
      paper_names_(std::move(paper_names)) {
  setObjectName("frmPrinters");
  setWindowTitle(ToQString(texts.Text(PrinterTexts::kCaption)));
  auto* layout = new QVBoxLayout(this);

  auto* fraPrinter = new QGroupBox(ToQString(texts.Text(PrinterTexts::kPrinter)), this);
  fraPrinter->setObjectName("fraPrinter");
  auto* printer_layout = new QVBoxLayout(fraPrinter);
  lstPrinters_ = new QComboBox(fraPrinter);
  lstPrinters_->setObjectName("lstPrinters");
  for (const std::string& name : printers_) lstPrinters_->addItem(ToQString(name));
  printer_layout->addWidget(lstPrinters_);
  auto* orientation = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    optOrientation_[i] = new QRadioButton(
        ToQString(texts.Text(i == 0 ? PrinterTexts::kPortrait : PrinterTexts::kLandscape)),
        fraPrinter);
    optOrientation_[i]->setObjectName(QString("optOrientation(%1)").arg(i));
    orientation->addWidget(optOrientation_[i]);
  }
  // Radio buttons exclude one another within their parent, so the orientations in fraPrinter and
  // the papers in fraPaper are independent choices. Landscape holds until Activate finds a stored
  // orientation.
  optOrientation_[1]->setChecked(true);
  printer_layout->addLayout(orientation);
  auto* copies = new QHBoxLayout;
  txtCopies_ = new QLineEdit("1", fraPrinter);
  txtCopies_->setObjectName("txtCopies");
  txtCopies_->setAlignment(Qt::AlignCenter);
  txtCopies_->installEventFilter(this);
  spinUp_ = new QToolButton(fraPrinter);
  spinUp_->setObjectName("SpinCopiesUp");
  spinUp_->setArrowType(Qt::UpArrow);
  spinDown_ = new QToolButton(fraPrinter);
  spinDown_->setObjectName("SpinCopiesDown");
  spinDown_->setArrowType(Qt::DownArrow);
  copies->addWidget(txtCopies_);
  copies->addWidget(spinUp_);
  copies->addWidget(spinDown_);
  printer_layout->addLayout(copies);
  layout->addWidget(fraPrinter);

  auto* fraPaper = new QGroupBox("Paper Size", this);
  fraPaper->setObjectName("fraPaper");
  auto* paper_layout = new QHBoxLayout(fraPaper);
  const char* papers[] = {"Printer Default", "A4 ", "A3"};
  for (int i = 0; i < 3; ++i) {
    optPaper_[i] = new QRadioButton(papers[i], fraPaper);
    optPaper_[i]->setObjectName(QString("optPaper(%1)").arg(i));
    paper_layout->addWidget(optPaper_[i]);
  }
  optPaper_[0]->setChecked(true);
  layout->addWidget(fraPaper);

  chkPrintHeader_ = new QCheckBox(ToQString(texts.Text(PrinterTexts::kPrintGeometry) + " " +
                                            texts.Text(PrinterTexts::kFilename)),
                                  this);
  chkPrintHeader_->setObjectName("chkPrintHeader");
  chkPrintHeader_->setChecked(true);
  layout->addWidget(chkPrintHeader_);

  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton("Ok", this);
  ok_->setObjectName("Command3D1");
  ok_->setToolTip("Ok");
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("Command3D2");
  cancel_->setToolTip("Cancel");
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);

  // activated comes only from the user's choice, not from setCurrentIndex, so Activate has to call
  // PrinterChosen itself.
  connect(lstPrinters_, &QComboBox::activated, this, [this]() { PrinterChosen(); });
  connect(spinUp_, &QToolButton::clicked, this,
          [this]() { txtCopies_->setText(QString::number(SpinCopiesUp(Copies()))); });
  connect(spinDown_, &QToolButton::clicked, this,
          [this]() { txtCopies_->setText(QString::number(SpinCopiesDown(Copies()))); });
  connect(ok_, &QPushButton::clicked, this, [this]() { Ok(); });
  connect(cancel_, &QPushButton::clicked, this, [this]() {
    answer_ = PrinterAnswers::kCancel;
    hide();
  });
}

// The number the spin buttons step from; empty or non-numeric text counts as 1, so a box holding
// "abc" steps as if it held 1.
int frmPrinters::Copies() const {
  bool ok = false;
  const int value = txtCopies_->text().trimmed().toInt(&ok);
  return ok ? value : 1;
}

// exec() returns once Ok, Cancel or a close hides the window. The answer is preset to cancel
// because Escape and the title bar's close set none. `current` must outlive the call; the pointer
// is cleared afterwards so that nothing writes through it later.
int frmPrinters::Ask(PrinterChoice& current) {
  current_ = &current;
  answer_ = PrinterAnswers::kCancel;
  Activate();
  exec();
  current_ = nullptr;
  return answer_;
}

void frmPrinters::Activate() {
  const std::string in_use = registry_.Read(kPrintersSection, kPrinterInUse);
  bool found = false;
  if (!in_use.empty() && current_ != nullptr) {
    for (int i = 0; i < lstPrinters_->count(); ++i) {
      if (lstPrinters_->itemText(i).toStdString() == current_->Name) {
        lstPrinters_->setCurrentIndex(i);
        txtCopies_->setText(QString::number(current_->Copies));
        found = true;
        break;
      }
    }
  }
  if (!found && lstPrinters_->count() > 1) lstPrinters_->setCurrentIndex(1);
  const std::string portrait = registry_.Read(kPrintersSection, kOrientation);
  // With nothing stored the orientation stays as it is. Ok stores "-1" or "0", but any text other
  // than "0", "False" and "false" reads as portrait.
  if (!portrait.empty()) {
    const bool on = portrait != "0" && portrait != "False" && portrait != "false";
    optOrientation_[on ? 0 : 1]->setChecked(true);
  }
  PrinterChosen();
}

void frmPrinters::PrinterChosen() {
  // The default is checked first because a radio button stays checked when disabled: A3 picked for
  // the last printer would otherwise still be taken by Ok for a printer without A3.
  optPaper_[0]->setChecked(true);
  optPaper_[1]->setEnabled(false);
  optPaper_[2]->setEnabled(false);
  if (!paper_names_) return;
  const PaperOffer offer = OfferedPapers(paper_names_(lstPrinters_->currentText().toStdString()));
  optPaper_[1]->setEnabled(offer.A4);
  optPaper_[2]->setEnabled(offer.A3);
}

// Text that is no whole number stays as typed, since Ok evaluates the box with EvaluateInput
// rather than toInt.
void frmPrinters::ClampCopiesBox() {
  bool ok = false;
  const int value = txtCopies_->text().trimmed().toInt(&ok);
  if (ok) txtCopies_->setText(QString::number(ClampCopies(value)));
}

bool frmPrinters::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtCopies_ && event->type() == QEvent::FocusOut) ClampCopiesBox();
  // The event is passed on so that the line edit still handles the loss of focus itself.
  return QDialog::eventFilter(watched, event);
}

void frmPrinters::Ok() {
  std::string text = txtCopies_->text().toStdString();
  std::int16_t state = 0;
  const double value = EvaluateInput(text, {}, state).value;
  // A fraction is rounded and anything below 1 becomes one copy: 2.5 gives 3, while 0.4 rounds to
  // 0 and gives 1.
  const int copies = std::max(1, static_cast<int>(std::lround(value)));
  if (current_ != nullptr) {
    const std::string name = lstPrinters_->currentText().toStdString();
    // A colour mode chosen in Printer Setup belongs to the printer it was chosen for.
    if (name != current_->Name) current_->Grayscale.reset();
    // Replaced only after the comparison above, which needs the old name.
    current_->Name = name;
    current_->Copies = copies;
    current_->PaperSize = optPaper_[1]->isChecked() ? 9 : optPaper_[2]->isChecked() ? 8 : 0;
    current_->Portrait = optOrientation_[0]->isChecked();
  }
  registry_.Write(kPrintersSection, kPrinterInUse,
                  std::string(platform::TrimSpaces(lstPrinters_->currentText().toStdString())));
  registry_.Write(kPrintersSection, kOrientation, optOrientation_[0]->isChecked() ? "-1" : "0");
  answer_ = PrinterAnswers::kOk;
  hide();
}

void frmPrinters::showEvent(QShowEvent* event) {
  const std::string top = registry_.Read(kPlaceSection, "Top");
  const std::string left = registry_.Read(kPlaceSection, "Left");
  const QRect screen = this->screen() != nullptr ? this->screen()->availableGeometry() : QRect();
  // The window is centred only if neither key is stored; with just one of them, the other reads as
  // 0 and puts the window at that edge.
  if (top.empty() && left.empty()) {
    if (!screen.isEmpty()) move(screen.center() - rect().center());
  } else {
    int x = std::max(0, std::atoi(left.c_str()) / kTwipsPerPixel);
    int y = std::max(0, std::atoi(top.c_str()) / kTwipsPerPixel);
    if (!screen.isEmpty()) {
      // The position is limited by the screen's size: at 1920 wide, a window 300 wide stored at
      // 1900 moves to 1620. The inner max gives 0 for a window larger than the screen.
      x = std::min(x, std::max(0, screen.width() - width()));
      y = std::min(y, std::max(0, screen.height() - height()));
    }
    move(x, y);
  }
  QDialog::showEvent(event);
}

void frmPrinters::hideEvent(QHideEvent* event) {
  // Stored in twips; showEvent divides by the same factor to get pixels back.
  registry_.Write(kPlaceSection, "Top", std::to_string(y() * kTwipsPerPixel));
  registry_.Write(kPlaceSection, "Left", std::to_string(x() * kTwipsPerPixel));
  QDialog::hideEvent(event);
}

}  // namespace marvane::tessmark::ui
