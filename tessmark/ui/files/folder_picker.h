#pragma once
// Two small modal windows other windows reuse: frmDir picks a folder on a local drive or a
// network share, frmStorename asks for the name a hole pattern is stored under. Callers use the
// two functions at the end; the classes are open for window tests.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeView;
class QFileSystemModel;

namespace marvane::tessmark::ui {

class frmDir : public QDialog {
 public:
  // Texts by number from the text table (caption 392 "Directory", tooltips 660 "Ok", 287
  // "Cancel"); empty: the built-in English texts.
  explicit frmDir(QWidget* parent, const std::function<std::string(int)>& text = {});

  // Moves the drive list and the folder list to the folder.
  void SetFolder(const std::string& folder);
  // The folder list's folder, without a closing separator.
  std::string Folder() const;
  // Set by Cancel and by a network browse that chose nothing.
  bool Aborted() const { return aborted_; }
  // Chooses a network share; nothing when the user chose none. Tests answer in its place.
  std::function<std::optional<std::string>()> BrowseNetwork;

  QComboBox* Drives() const { return Drive1_; }
  QTreeView* Folders() const { return Dir1_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* NetworkButton() const { return cmdNetwork_; }

 private:
  void DriveChosen(int index);
  void Network();

  QGroupBox* fraDir_;
  QComboBox* Drive1_;
  QTreeView* Dir1_;
  QFileSystemModel* model_;
  QPushButton* cmdNetwork_;
  QPushButton* ok_;
  QPushButton* cancel_;
  int kept_drive_ = 0;
  bool aborted_ = true;
};

// The folder the user picked starting at `start`, without a closing separator; nothing when the
// window was cancelled (the caller keeps its folder).
std::optional<std::string> PickFolder(QWidget* parent, const std::string& start,
                                      const std::string& caption = {},
                                      const std::function<std::string(int)>& text = {});

class frmStorename : public QDialog {
 public:
  frmStorename(QWidget* parent, settings::RegistrySettings* registry);
  QLineEdit* NameBox() const { return txtstylename_; }
  // 0 after OK, -1 after Cancel.
  int Result() const { return result_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  settings::RegistrySettings* registry_;
  QLineEdit* txtstylename_;
  int result_ = -1;
};

// The name to store a hole pattern under, proposed as `proposal`; nothing when cancelled. The
// window keeps its place in the settings section "frmStorename".
std::optional<std::string> AskStoreName(QWidget* parent, settings::RegistrySettings* registry,
                                        const std::string& proposal);

}  // namespace marvane::tessmark::ui
