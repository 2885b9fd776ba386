#pragma once
// The open and save dialog with a drawing preview, frmDialog: a file dialog whose layout holds a
// panel beside the file list with the thumbnail of the selected file's drawing (made on the spot
// when missing) and the program-number box. Pressing the thumbnail opens frmBig, a large preview
// drawn from the drawing itself; the drawing in memory is never touched. AskDrawingFile is the one
// door through which File > Open and File > Save As ask for a drawing's name.

#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <optional>
#include <string>

#include "tessmark/files/file_preview.h"
#include "tessmark/ui/files/file_window_services.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace marvane::tessmark::ui {

inline constexpr std::string_view kPictureDialogMissingMessage = "Picture dialog not available";
inline constexpr std::string_view kPictureDialogMissingCaption = "Missing - CMDLGD6.DLL";

// The large preview: a borderless picture the size of the window; a click closes it. It keeps
// its place in the settings section "frmBig".
class frmBig : public QDialog {
 public:
  static constexpr int kWidth = 511;  // 7665 x 5295 twips
  static constexpr int kHeight = 353;
  frmBig(FileWindowHooks& services, QWidget* parent);
  void ShowPicture(const QImage& picture);
  QToolButton* Picture() const { return picBig_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  FileWindowHooks& services_;
  QToolButton* picBig_;
};

// The file dialog with its preview panel (never the desktop's own dialog, so the panel can sit
// in its layout).
class frmDialog : public QFileDialog {
 public:
  frmDialog(FileWindowHooks& services, QWidget* owner, bool program_number);
  ~frmDialog() override;

  // A file of the list became the selected one.
  void FileChange(const QString& path);
  const PreviewSelection& Selection() const { return selection_; }
  QToolButton* PictureButton() const { return picBMP_; }
  QLineEdit* ProgramNumberBox() const { return txtProgNo_; }
  QLabel* ProgramNumberLabel() const { return lblProgNo_; }
  // The large preview while it is open.
  frmBig* BigPreview() const { return big_; }
  // Whether the picture shows a thumbnail (false: the "no picture" picture).
  bool ShowsThumbnail() const { return shows_thumbnail_; }

 private:
  void ShowNone();
  void PictureToggled(bool pressed);
  void DialogClose();

  FileWindowHooks& services_;
  PreviewSelection selection_;
  QToolButton* picBMP_;
  QLabel* lblProgNo_;
  QLineEdit* txtProgNo_;
  frmBig* big_ = nullptr;
  bool shows_thumbnail_ = false;
};

struct DrawingFileRequest {
  bool OpenForm = true;  // an existing file must be chosen
  std::string Title;
  // Filters in the form "Text|pattern|Text|pattern".
  std::string Filter;
  int FilterIndex = 1;  // from 1
  std::string InitialFolder;
  std::string FileName;          // proposal, with or without its folder
  std::string DefaultExtension;  // without its dot
  bool ProgramNumber = false;    // the program-number box is enabled
};

struct DrawingFileAnswer {
  std::string Path;
  int FilterIndex = 1;
  std::string ProgramNumber;
};

// Asks for a drawing's name with the picture dialog, or with the plain file dialog when the
// picture option is off or the picture dialog cannot be made (said once, then the plain one
// serves until the program ends). Nothing when cancelled.
std::optional<DrawingFileAnswer> AskDrawingFile(FileWindowHooks& services, QWidget* owner,
                                                const DrawingFileRequest& request,
                                                bool picture_dialog = true);

}  // namespace marvane::tessmark::ui
