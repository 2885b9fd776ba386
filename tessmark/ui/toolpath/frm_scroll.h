#pragma once
// frmScroll, the Modify/Arrange Toolpath window: the operations of one toolpath file as rows
// (thumbnail, tool-type picture, include box, caption "n - comment") beside a preview of the
// whole file, an edit panel for the selected operation, and the buttons that move, delete and
// append operations and write the result back with OK. The window works on the part files and
// rows of arrange_operations; everything it needs from the rest of the program comes through
// ArrangeHooks.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessmark/toolpath/arrange_operations.h"
#include "tessmark/toolpath/arrange_plot.h"

namespace marvane::tessmark::ui {

struct ArrangeHooks {
  // The toolpath folder (native, without a closing separator) and the temp folder.
  std::function<std::string()> ToolpathFolder;
  std::function<void(const std::string& folder)> SetToolpathFolder;
  std::function<std::filesystem::path()> TempFolder;
  // The selection's ToolpathFileName, read and written.
  std::function<std::string()> ToolpathFileName;
  std::function<void(const std::string& path)> SetToolpathFileName;
  // No row was left at OK: the next accepted operation starts a new file.
  std::function<void()> StartNewFile;
  // OK wrote the file: the tool of its last operation.
  std::function<void(double tool)> LastTool;
  // The outside toolpath editor over a file.
  std::function<void(const std::string& path)> StartEditor;
  // Add Toolpath: another file to append; empty when none was chosen.
  std::function<std::string()> ChooseAddFile;
  // The folder button: a folder, or nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& start)> ChooseFolder;
  // Place kept between runs.
  std::function<void(QWidget&)> RestorePlace;
  std::function<void(const QWidget&)> StorePlace;
  std::function<QString(int number, const char* fallback)> Text;
};

class frmScroll : public QDialog {
 public:
  frmScroll(std::vector<OperationRow>& rows, ArrangeHooks links, QWidget* parent = nullptr);
  ~frmScroll() override;

  // The part files of the temp folder are deleted.
  void KillPaths();
  // The file box's entry chosen (rows built from the file).
  void ChooseFile(const QString& name);
  void SelectRow(int row);
  int SelectedRow() const { return selected_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The tool number of the last operation the last load or OK reported.
  std::optional<double> LastToolNumber() const { return last_tool_; }
  // The list of toolpath files filled again from the toolpath folder.
  void FillList();
  // Shows the window modally until it is hidden by any route: a file handed to the outside editor
  // hides it without an answer, and may do so before a plain modal loop would have started.
  void RunModal();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct RowView {
    QGroupBox* Panel = nullptr;
    QLabel* Thumbnail = nullptr;
    QLabel* Tool = nullptr;
    QCheckBox* Include = nullptr;
  };
  void ClearRows(bool keep_includes);
  void LoadFile(const std::filesystem::path& path);
  void BuildPictures();
  void ShowRow(int row);
  void PaintPreview();
  void EnableButtons();
  void MoveSelected(int by);
  void DeleteSelected();
  void EditFinished(int box);
  void Accept();
  void Cancel();
  void AddToolpath();
  void ChooseFolder();
  void StartGridEditor();
  QString Caption(const std::string& tail) const;

  std::vector<OperationRow>& rows_;
  ArrangeHooks links_;
  std::vector<ToolpathPlot> plots_;  // per row, moved with it
  std::vector<QImage> thumbnails_;
  std::vector<RowView> views_;
  PlotExtents extents_;
  int selected_ = -1;
  int last_part_ = 0;
  std::optional<double> last_tool_;
  std::string list_folder_;
  bool choosing_ = false;
  // The file went to the outside editor: the window leaves as soon as it is showing.
  bool leave_for_editor_ = false;
  void LeaveForEditor();
  QEventLoop* modal_loop_ = nullptr;

  QScrollArea* area_ = nullptr;
  QWidget* row_holder_ = nullptr;
  QVBoxLayout* row_layout_ = nullptr;
  QGroupBox* edit_panel_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QPushButton* trash_ = nullptr;
  QLineEdit* boxes_[8] = {};
  QCheckBox* coolant_ = nullptr;
  QComboBox* files_ = nullptr;
  QPushButton* select_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* preview_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* add_ = nullptr;
  QLineEdit* program_ = nullptr;
  QPushButton* grid_editor_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace marvane::tessmark::ui
