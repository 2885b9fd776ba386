#pragma once
// frmFiles, the geometry file manager: the jobs (drawings) of the geometry folder with their date
// and time, the thumbnail of the one selected, and renaming or deleting a job together with its
// thumbnail and toolpath file. Used in place of file dialogs: the caller sets the mode, shows the
// window modally and reads the name box (empty: cancelled).

#include <QDialog>
#include <string>
#include <vector>

#include "tessmark/files/job_files.h"
#include "tessmark/ui/files/file_window_services.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace marvane::tessmark::ui {

enum class JobWindowMode { kOpen, kSave };

class frmFiles : public QDialog {
 public:
  // `drawing_path` gives the proposed name; `change_directory` shows the folder frame.
  frmFiles(FileWindowHooks& services, JobWindowMode mode, const std::string& drawing_path,
           bool change_directory, QWidget* parent);

  // The name box: the chosen job after OK, empty after Cancel.
  std::string FileName() const;
  std::string ProgramNumber() const;
  void ShowProgramNumber(bool shown);
  // Adds a job to the list with the current date and time unless one of that name is listed.
  void AddFileItem(const std::string& name);

  QTreeWidget* List() const { return lstFiles_; }
  QLineEdit* NameBox() const { return txtFilename_; }
  QLabel* Thumbnail() const { return picBMP_; }
  QLabel* Directory() const { return lblDirectory_; }
  QPushButton* OkButton() const { return cmdOk_; }
  QPushButton* CancelButton() const { return cmdClose_; }
  QPushButton* ChangeButton() const { return cmdChange_; }
  QMenu* Popup() const { return popup_; }

  // The popup's commands on the selected job.
  void RenameSelected();
  void DeleteSelected();
  void Ok();

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load();
  void Activate();
  void ItemChosen(QTreeWidgetItem* item);
  void ShowThumbnail(const std::string& name, bool make);
  void RenameEdited(QTreeWidgetItem* item);
  void Change();
  QTreeWidgetItem* FindItem(const std::string& name) const;
  std::string Text(int number, const char* fallback) const;
  void Message(const std::string& text, const std::string& title, bool critical);

  FileWindowHooks& services_;
  JobWindowMode mode_;
  std::string drawing_path_;
  QGroupBox* fraDirectory_;
  QLabel* lblDirectory_;
  QPushButton* cmdChange_;
  QTreeWidget* lstFiles_;
  QLineEdit* txtFilename_;
  QLabel* picBMP_;
  QPushButton* cmdOk_;
  QPushButton* cmdClose_;
  QGroupBox* fraProg_;
  QLineEdit* txtProgNo_;
  QMenu* popup_;
  QTreeWidgetItem* renaming_ = nullptr;
  std::string rename_from_;
};

}  // namespace marvane::tessmark::ui
