#pragma once
// The windows that name a toolpath file: the file dialog with a thumbnail of the job's drawing and
// the program-number box beside the file list (frmToolpathFile, the form frmDialog as the toolpath
// file shows it), the plain file dialog that serves when that one is not available, and the job
// list (frmJobList, the form frmFiles as a list of jobs), which names jobs without folders or
// extensions. Each takes the
// request of the toolpath file selection and gives its answer back; the program number lives in
// the per-user value "ProgNo" of section "RidaRevoDuzo", loaded when a window opens and stored
// when it closes.

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/files/thumbnail_names.h"
#include "tessmark/toolpath/toolpath_file_selection.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kProgramNumberSection = "RidaRevoDuzo";
inline constexpr std::string_view kProgramNumberKey = "ProgNo";

// Qt's filter list for a filter text of the old form: "Toolpath Files *.pst|*.pst|All files
// *.*|*.*" gives "Toolpath Files *.pst (*.pst)" and "All files *.* (*)".
QStringList NameFilters(const std::string& filter);

// Sets up a file dialog for the request: open or save form, folder, proposed file, filters and
// default extension; never the desktop's own dialog, and no overwrite question (the selection
// asks its own).
void ConfigureFileDialog(QFileDialog& dialog, const ToolpathFileDialogRequest& request);

// The toolpath file dialog with its picture panel.
class frmToolpathFile : public QDialog {
 public:
  frmToolpathFile(const ToolpathFileDialogRequest& request, ThumbnailFolders folders,
                  settings::RegistrySettings& registry, QWidget* parent = nullptr);

  QFileDialog* Files() const { return files_; }
  QLineEdit* ProgramNumberBox() const { return txt_prog_no_; }
  QLabel* Picture() const { return pic_bmp_; }
  ToolpathFileDialogAnswer Answer() const;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void ShowThumbnail(const QString& path);

  ThumbnailFolders folders_;
  settings::RegistrySettings& registry_;
  QFileDialog* files_ = nullptr;
  QLabel* pic_bmp_ = nullptr;
  QLineEdit* txt_prog_no_ = nullptr;
  std::string chosen_;
};

// The plain file dialog; the chosen path, empty when cancelled.
ToolpathFileDialogAnswer RunPlainFileDialog(const ToolpathFileDialogRequest& request,
                                            QWidget* parent);

// The job list: the drawings of the geometry folder (open form) or the jobs of the toolpath
// folder (save form) with their date and time, a name box and the program number.
class frmJobList : public QDialog {
 public:
  frmJobList(const JobListRequest& request, ThumbnailFolders folders,
             settings::RegistrySettings& registry, QWidget* parent = nullptr);

  QTreeWidget* Jobs() const { return lvw_files_; }
  QLineEdit* NameBox() const { return txt_filename_; }
  QLabel* Picture() const { return pic_bmp_; }
  QLineEdit* ProgramNumberBox() const { return txt_prog_no_; }
  QWidget* ProgramNumberFrame() const { return fra_prog_; }
  QPushButton* OkButton() const { return cmd_ok_; }
  QPushButton* CloseButton() const { return cmd_close_; }
  JobListAnswer Answer() const;

  // Adds a job to the list with the current date and time unless it is listed.
  void AddFileItem(const QString& name);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void FillList();
  void SelectProposedJob();
  void Choose();
  void Close();

  JobListRequest request_;
  ThumbnailFolders folders_;
  settings::RegistrySettings& registry_;
  QTreeWidget* lvw_files_ = nullptr;
  QLineEdit* txt_filename_ = nullptr;
  QLabel* pic_bmp_ = nullptr;
  QWidget* fra_prog_ = nullptr;
  QLineEdit* txt_prog_no_ = nullptr;
  QPushButton* cmd_ok_ = nullptr;
  QPushButton* cmd_close_ = nullptr;
};

}  // namespace marvane::tessmark::ui
