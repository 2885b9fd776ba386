#pragma once
// The Settings dialog frmOptions: six pages of options for the current user and the installation
// (General, Folder, Milling, Turning, Wire, Burn), filled afresh at every showing. Pages of
// sibling programs that are not installed, and the Folder page without path changes allowed, are
// left out. Ok writes and applies every setting; Cancel for a new user acts as Ok, so a new
// profile is always written.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "tessmark/shell/settings_form.h"

namespace marvane::tessmark::ui {

class frmMain;

// What Ok needs of the rest of the program.
struct SettingsWindowHooks {
  std::function<void(double milliseconds)> SetTimer;
  std::function<bool()> AskCreateFolders;
  std::function<std::string(const std::string& start, const QString& caption)> ChooseFolder;
  // Gives the pointer (0 or 99) to the main controls.
  std::function<void(int pointer)> SetControlPointers;
  std::function<void(int pointer)> SetDrawingPointer;
  std::function<void()> RefillFileList;
  std::function<void(double tag_height)> SetTagHeight;
};

class frmOptions : public QDialog {
 public:
  frmOptions(frmMain& window, SettingsContext context, SettingsWindowHooks links, bool new_user);

  QTabWidget* Tabs() const { return tabs_; }
  QCheckBox* Option(int index) const;
  QLineEdit* Box(const std::string& name) const;
  QRadioButton* CrossHair() const { return cross_hair_; }
  QLabel* KeyboardNote() const { return keyboard_note_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // The tab texts in order.
  std::vector<std::string> TabNames() const;

  void Ok();
  // Cancel, Escape and the close box: for a new user the same as Ok.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QCheckBox* AddOption(QWidget* page, int index, const QString& caption, bool ticked);
  QLineEdit* AddBox(QWidget* page, const std::string& name, const QString& caption,
                    const std::string& text);
  SettingsForm Collect() const;

  frmMain& window_;
  SettingsContext context_;
  SettingsWindowHooks links_;
  SettingsForm form_;
  bool new_user_ = false;
  QTabWidget* tabs_ = nullptr;
  std::map<int, QCheckBox*> options_;
  std::map<std::string, QLineEdit*, std::less<>> boxes_;
  std::array<QLineEdit*, 8> folders_{};
  QRadioButton* cross_hair_ = nullptr;
  QRadioButton* default_pointer_ = nullptr;
  QLabel* keyboard_note_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace marvane::tessmark::ui
