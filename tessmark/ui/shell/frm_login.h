#pragma once
// The login window frmLogin: the list of workshop users, a name box and OK, Delete and Cancel.
// OK logs the typed name in (a name not listed becomes a new user, whose Settings dialog opens);
// Delete removes the selected user and logs the last one left in. The chosen user's folders and
// options are then loaded into the running program.

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "tessmark/shell/user_profiles.h"

namespace marvane::tessmark::ui {

class frmMain;

struct LoginHooks {
  // Opens the Settings dialog modal; true for a new user.
  std::function<void(bool new_user)> OpenSettings;
  std::function<void(int pointer)> SetControlPointers;
  std::function<void(int pointer)> SetDrawingPointer;
  std::function<void()> RefillFileList;
  std::function<void(double milliseconds)> SetTimer;
  // The helper routines' timing figure a zero draw delay is derived from.
  std::int32_t SpeedFigure = 1000;
};

class frmLogin : public QDialog {
 public:
  frmLogin(frmMain& window, LoginHooks links);

  void Open();
  void Login();
  void DeleteSelected();
  QListWidget* Users() const { return list_; }
  QLineEdit* NameBox() const { return name_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  void LoadProfile(const std::string& user);
  void FillList();

  frmMain& window_;
  LoginHooks links_;
  std::vector<std::string> users_;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool suppressed_ = false;
  bool loaded_ = false;
};

}  // namespace marvane::tessmark::ui
