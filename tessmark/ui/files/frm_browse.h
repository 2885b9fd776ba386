#pragma once
// frmBrowse, the thumbnail browser: a page of drawing thumbnails of one folder, each named below
// its picture. The user picks a drawing to open, pages through the folder, changes the folder,
// sorts by name or moves a drawing with its companions to the trash. Missing thumbnails are made
// for the page shown, and thumbnails whose drawing is gone are removed when a folder is shown.

#include <QDialog>
#include <string>
#include <vector>

#include "tessmark/files/thumbnail_browser.h"
#include "tessmark/ui/files/file_window_services.h"

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace marvane::tessmark::ui {

class frmBrowse : public QDialog {
 public:
  // The folder ends in "/". The grid and sort order come from the caller's settings.
  frmBrowse(FileWindowHooks& services, std::string folder, BrowseGrid grid, bool sorted,
            QWidget* parent);

  // Fills one page from the current list position.
  void ShowFiles();
  // The file chosen (a name without folder); empty when nothing was chosen.
  const std::string& Selection() const { return selection_; }
  const std::string& Folder() const { return folder_; }

  int ShownCount() const { return static_cast<int>(shown_.size()); }
  QToolButton* Picture(int k) const;
  QLabel* Panel(int k) const;
  // The file name a panel keeps.
  std::string PanelFile(int k) const;
  QPushButton* NextButton() const { return cmdNext_; }
  QPushButton* DirButton() const { return cmdDir_; }
  QPushButton* OpenButton() const { return cmdOpen_; }
  QPushButton* CloseButton() const { return cmdClose_; }
  QMenu* Popup() const { return popup_; }
  // "&Sort", "&Open", "&Delete", "&Cancel".
  QAction* PopupAction(int index) const;

  // Selects the picture k as a click does.
  void Choose(int k);
  // "&Delete": asks, then moves the selected drawing and its companions to the trash.
  void DeleteSelected();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  struct Tile {
    QToolButton* picture;
    QLabel* panel;
    std::string file;
  };
  void SetUp();
  void FillLists();
  void ChangeDir();
  void ClearPage();
  QImage ThumbnailOf(const std::string& file);
  void OpenPopup(int k, const QPoint& where);
  void CloseWithSelection();

  FileWindowHooks& services_;
  std::string folder_;
  BrowseGrid grid_;
  bool sorted_;
  BrowsePager sorted_list_{{}, 1};
  BrowsePager unsorted_list_{{}, 1};
  std::vector<Tile> shown_;
  int selected_ = -1;
  std::string selection_;
  bool abort_ = false;
  QPushButton* cmdNext_;
  QPushButton* cmdDir_;
  QPushButton* cmdOpen_;
  QPushButton* cmdClose_;
  QMenu* popup_;
  QAction* sort_;
};

}  // namespace marvane::tessmark::ui
