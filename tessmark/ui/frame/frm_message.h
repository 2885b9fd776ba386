#pragma once
// frmMessage: the program's own Yes / No / Cancel question window. It keeps its place between
// questions (each one a little lower) and answers to single keys, so that a toolpath can be
// accepted or a pocket abandoned from the keyboard.

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/drawing/screen_units.h"

namespace marvane::tessmark::ui {

struct MessageAnswers {
  static constexpr std::int16_t kYes = 6;
  static constexpr std::int16_t kNo = 7;
  static constexpr std::int16_t kCancel = 2;
};

struct MessageStyles {
  static constexpr std::int16_t kYesNoCancel = 35;
  static constexpr std::int16_t kYesNo = 36;
};

class frmMessage : public QDialog {
 public:
  static constexpr int kWidthTwips = 4680;
  static constexpr int kHeightTwips = 1635;
  // Each question stands this much lower than the last.
  static constexpr int kStepDownTwips = 300;

  // yes_letter is the first letter of the translated "Yes" (text 1055).
  frmMessage(settings::RegistrySettings& registry, std::string yes_letter,
             QWidget* parent = nullptr);

  // Fills and shows the window modally; 6 Yes, 7 No, 2 Cancel.
  std::int16_t ShowMessage(const std::string& text, std::int16_t style, const std::string& caption);
  // The first half of ShowMessage: fills, places and shows the window without waiting.
  void Open(const std::string& text, std::int16_t style, const std::string& caption);

  std::int16_t Answer() const { return answer_; }
  // Given the focus back after each question unless it returns false.
  std::function<void()> FocusMainWindow;

  QPushButton* YesButton() const { return yes_; }
  QPushButton* NoButton() const { return no_; }
  QPushButton* CancelButton() const { return cancel_; }
  QString MessageText() const { return msg_->toPlainText(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void showEvent(QShowEvent* event) override;

 private:
  bool HandleKey(QKeyEvent* event);
  void Choose(std::int16_t answer);
  void PlaceFromRegistry();
  void StorePosition();

  settings::RegistrySettings& registry_;
  std::string yes_letter_;
  std::int16_t answer_ = 0;
  QLabel* image_ = nullptr;
  QPlainTextEdit* msg_ = nullptr;
  QPushButton* yes_ = nullptr;
  QPushButton* no_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace marvane::tessmark::ui
