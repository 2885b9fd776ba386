#pragma once
// frmPrinters: the window in which File > Print chooses the printer, the orientation, the paper
// size and the copies, and whether the drawing's file name heads the page. Its answer is 6 after
// Ok and 7 after Cancel or any other close; Ok makes the chosen printer the current one and
// stores it and the orientation.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/settings/registry_settings.h"
#include "tessmark/drawing/text_table.h"

namespace marvane::tessmark::ui {

// The printer a print goes to, as Ok leaves it.
struct PrinterChoice {
  std::string Name;
  int Copies = 1;
  // 0 the printer's default, 9 A4, 8 A3.
  int PaperSize = 0;
  bool Portrait = false;
  // The colour mode Printer Setup chose for this printer: grey scale or colour. Without one the
  // printer prints in its own default mode.
  std::optional<bool> Grayscale;
};

// The list entry that prints into a PDF file, after the installed printers.
inline constexpr const char* kPdfPrinterName = "PDF File";

struct PrinterAnswers {
  static constexpr int kOk = 6;
  static constexpr int kCancel = 7;
};

class frmPrinters : public QDialog {
 public:
  // printers: the device names, the PDF entry last; paper_names gives a printer's paper names.
  frmPrinters(const TextTable& texts, settings::RegistrySettings& registry,
              std::vector<std::string> printers,
              std::function<std::vector<std::string>(const std::string& printer)> paper_names,
              QWidget* parent = nullptr);

  // Shows the window modally for the current printer; the answer, and on Ok the choice in
  // `current`.
  int Ask(PrinterChoice& current);

  bool PrintHeader() const { return chkPrintHeader_->isChecked(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Activate();
  void PrinterChosen();
  void ClampCopiesBox();
  void Ok();
  int Copies() const;

  const TextTable& texts_;
  settings::RegistrySettings& registry_;
  std::vector<std::string> printers_;
  std::function<std::vector<std::string>(const std::string&)> paper_names_;
  PrinterChoice* current_ = nullptr;
  int answer_ = PrinterAnswers::kCancel;

  QComboBox* lstPrinters_ = nullptr;
  std::array<QRadioButton*, 2> optOrientation_{};
  QLineEdit* txtCopies_ = nullptr;
  QToolButton* spinUp_ = nullptr;
  QToolButton* spinDown_ = nullptr;
  std::array<QRadioButton*, 3> optPaper_{};
  QCheckBox* chkPrintHeader_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace marvane::tessmark::ui
